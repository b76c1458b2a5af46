// The editor side of the test plug-in: the dialog and the toolbar of "Orvek GmbH Test UI Device" and
// the dialog of "Orvek GmbH Test UI Unit". Every control has an object name, so tests find it.
//
// Device dialog: "period" edits the configuration variable of that name, "command" the output;
// "apply" writes "period" and resets the state variable "status" as one transaction; "post" sends
// the direct command "post" with the argument "hello"; "value" and "status" show the histories of
// the input and the state variable; "events" lists the connection events, messages and answers.
// Device toolbar: "connect" connects or disconnects the device, "state" shows the connection.
// Unit dialog: "in" edits the input, "out" shows the output's history, "mode" the execution mode.

#include "TypeIds.h"

#include <plugin/gui/DeviceDelegate.h>
#include <plugin/gui/DeviceWidget.h>
#include <plugin/gui/HistoryBundle.h>
#include <plugin/gui/Interface.h>
#include <plugin/gui/UnitDelegate.h>
#include <plugin/gui/UnitWidget.h>

#include <QAction>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

#include <string>

namespace {

using orvek::core::Variant;
using plugin::gui::DeviceHistoryBundle;
using plugin::gui::UnitHistoryBundle;

// Converts any variant to text for a label or list entry through its standard-string form.
QString textOf(const Variant& value) { return QString::fromStdString(value.toString()); }

// Creates a widget of the given type as a child of parent, sets its object name and appends it to
// the parent's layout; the parent must already have a layout, or layout() returns null.
template <class Widget>
Widget* named(QWidget* parent, const char* name) {
    auto* widget = new Widget(parent);
    widget->setObjectName(QString::fromLatin1(name));
    parent->layout()->addWidget(widget);
    return widget;
}

// Reads the configuration once when it is built, writes every edit straight back through the
// delegate, and refreshes its labels and spin boxes from the history bundle in update().
class TestDeviceDialog : public plugin::gui::DeviceWidget {
public:
    explicit TestDeviceDialog(plugin::gui::DeviceDelegate& delegate) : DeviceWidget(delegate) {
        // The layout becomes this widget's own, and named() needs it to exist before any control
        // is added.
        new QVBoxLayout(this);
        title_ = named<QLabel>(this, "title");
        period_ = named<QSpinBox>(this, "period");
        period_->setRange(0, 100000);
        // The starting value is the configuration as it stands when the dialog opens; later
        // changes arrive through update().
        period_->setValue(readConfigVariable("period").toInt());
        command_ = named<QSpinBox>(this, "command");
        command_->setRange(-100000, 100000);
        apply_ = named<QPushButton>(this, "apply");
        post_ = named<QPushButton>(this, "post");
        value_ = named<QLabel>(this, "value");
        status_ = named<QLabel>(this, "status");
        events_ = named<QListWidget>(this, "events");
        // The action gets no place in the layout; libraryActions() hands it out, and the dialog
        // owns it as its QObject parent.
        libraryAction_ = new QAction(this);
        libraryAction_->setObjectName(QStringLiteral("testAction"));

        // Requests history depths of three values for the input and one for each other variable,
        // matching what update() shows.
        getDelegate().registerInput("value", 3);
        getDelegate().registerOutput("command", 1);
        getDelegate().registerStateVariable("status", 1);
        getDelegate().registerConfigVariable("period", 1);

        // Each spin box change is written at once, outside any transaction; update() blocks these
        // signals while it sets the value itself, so a refresh is not written back.
        connect(period_, qOverload<int>(&QSpinBox::valueChanged), this,
                [this](int period) { writeConfigVariable("period", Variant(period)); });
        connect(command_, qOverload<int>(&QSpinBox::valueChanged), this,
                [this](int command) { writeOutput("command", Variant(command)); });
        // Both writes sit between beginTransaction and endTransaction, so the host receives them
        // as one named change.
        connect(apply_, &QPushButton::clicked, this, [this] {
            beginTransaction(trans(QStringLiteral("Apply test settings")));
            writeConfigVariable("period", Variant(period_->value()));
            writeStateVariable("status", Variant(0));
            endTransaction();
        });
        connect(post_, &QPushButton::clicked, this, [this] {
            // The direct command runs synchronously, and its answer goes into the events list
            // after the word answer.
            const Variant answer = simulationDirectExec(Variant(std::string("post")), Variant(std::string("hello")));
            events_->addItem(QStringLiteral("answer ") + textOf(answer));
        });
    }

    void translate() override {
        title_->setText(trans(QStringLiteral("Test device")));
        apply_->setText(trans(QStringLiteral("Apply")));
        post_->setText(trans(QStringLiteral("Post")));
        libraryAction_->setText(trans(QStringLiteral("Test action")));
    }

    void connected() override { events_->addItem(QStringLiteral("connected")); }
    void disconnected() override { events_->addItem(QStringLiteral("disconnected")); }
    // Logs the role as its integer; for example role 42 with value hello gives "message 42 hello".
    void on_messageReceived(plugin::plugin::DataRole role, const Variant& value) override {
        events_->addItem(QStringLiteral("message %1 %2").arg(static_cast<int>(role)).arg(textOf(value)));
    }

    // A history that is absent leaves its control as it was. The input label lists every buffered
    // value, separated by spaces, in the order the history iterates. The other controls show only
    // the last value.
    void update(const DeviceHistoryBundle& bundle) override {
        if (auto history = bundle.getInputHistory("value")) {
            QStringList values;
            for (const Variant& value : *history)
                values << textOf(value);
            value_->setText(values.join(QLatin1Char(' ')));
        }
        if (auto history = bundle.getStateVariableHistory("status"))
            status_->setText(textOf(history->last()));
        if (auto history = bundle.getConfigVariableHistory("period")) {
            // Blocks valueChanged while data sets the value, so the connection above does not
            // write the same value back to the configuration.
            const QSignalBlocker blocker(period_);
            period_->setValue(history->last().toInt());
        }
        if (auto history = bundle.getOutputHistory("command")) {
            const QSignalBlocker blocker(command_);
            command_->setValue(history->last().toInt());
        }
    }
    using DeviceWidget::update;

    // Every library entry gets the same action; only its data is replaced by the entry name, which
    // the handler reads back to tell which entry was triggered.
    QList<QAction*> libraryActions(const QString& entryName, const QString&, bool) override {
        libraryAction_->setData(entryName);
        return {libraryAction_};
    }

private:
    QLabel* title_;
    QSpinBox* period_;
    QSpinBox* command_;
    QPushButton* apply_;
    QPushButton* post_;
    QLabel* value_;
    QLabel* status_;
    QListWidget* events_;
    QAction* libraryAction_;
};

class TestDeviceToolbar : public plugin::gui::DeviceWidget {
public:
    explicit TestDeviceToolbar(plugin::gui::DeviceDelegate& delegate) : DeviceWidget(delegate) {
        new QHBoxLayout(this);
        button_ = named<QToolButton>(this, "connect");
        state_ = named<QLabel>(this, "state");
        // Picks the direction from the state at the moment of the click, so a single button both
        // connects and disconnects.
        connect(button_, &QToolButton::clicked, this, [this] {
            if (isConnected())
                disconnectDevice();
            else
                connectDevice();
        });
    }

    // Both texts are recomputed from isConnected(), which is why connected() and disconnected()
    // simply call this.
    void translate() override {
        button_->setText(trans(isConnected() ? QStringLiteral("Disconnect") : QStringLiteral("Connect")));
        state_->setText(trans(isConnected() ? QStringLiteral("Connected") : QStringLiteral("Not connected")));
    }
    QString helpContext() const override { return QStringLiteral("toolbar"); }
    void connected() override { translate(); }
    void disconnected() override { translate(); }

private:
    QToolButton* button_;
    QLabel* state_;
};

class TestUnitDialog : public plugin::gui::UnitDialog {
public:
    explicit TestUnitDialog(plugin::gui::UnitDelegate& delegate) : UnitDialog(delegate) {
        new QVBoxLayout(this);
        in_ = named<QDoubleSpinBox>(this, "in");
        in_->setRange(-1e6, 1e6);
        // readInput is read as a float while the spin box holds a double; the edit handler narrows
        // it back to float.
        in_->setValue(readInput("in").toFloat());
        out_ = named<QLabel>(this, "out");
        mode_ = named<QLabel>(this, "mode");
        // The mode is shown as its number; executionModeChanged() keeps it current.
        mode_->setText(QString::number(getDelegate().executionMode()));
        // Depth three is registered for the output, but update() shows only its last value.
        getDelegate().registerInput("in", 1);
        getDelegate().registerOutput("out", 3);
        connect(in_, qOverload<double>(&QDoubleSpinBox::valueChanged), this,
                [this](double value) { writeInput("in", Variant(static_cast<float>(value))); });
    }

    void translate() override { setWindowTitle(trans(QStringLiteral("Test unit"))); }

    void update(const UnitHistoryBundle& bundle) override {
        if (auto history = bundle.getInputHistory("in")) {
            // Sets the input with its signal blocked, so the refresh is not written back as an
            // edit.
            const QSignalBlocker blocker(in_);
            in_->setValue(history->last().toFloat());
        }
        if (auto history = bundle.getOutputHistory("out"))
            out_->setText(textOf(history->last()));
    }
    using UnitDialog::update;

    void executionModeChanged(plugin::gui::ExecutionMode_t mode) override { mode_->setText(QString::number(mode)); }

private:
    QDoubleSpinBox* in_;
    QLabel* out_;
    QLabel* mode_;
};

using testui::is;

// Editor-side entry point that serves a dialog and a toolbar for the test device type and a dialog
// for the test unit type; any other type or kind gets null.
class GuiInterface : public plugin::gui::Interface {
public:
    GuiInterface() : Interface(plugin::plugin::PluginInfo("Orvek GmbH", "test_ui", "not specified", -1, -1, -1, -1)) {}

    // With probe set, it only reports whether this type and kind are served, by returning the
    // probe marker instead of building a widget; null means not served.
    plugin::gui::DeviceWidget* loadDeviceWidget(const char* typeId, const char* kind,
                                                plugin::gui::DeviceDelegate& delegate, bool probe) const override {
        if (!is(typeId, "Orvek GmbH Test UI Device"))
            return nullptr;
        if (is(kind, "dialog"))
            return probe ? plugin::gui::probeMarker<plugin::gui::DeviceWidget>() : new TestDeviceDialog(delegate);
        if (is(kind, "toolbar"))
            return probe ? plugin::gui::probeMarker<plugin::gui::DeviceWidget>() : new TestDeviceToolbar(delegate);
        return nullptr;
    }

    plugin::gui::UnitWidget* loadUnitWidget(const char* typeId, const char* kind, plugin::gui::UnitDelegate& delegate,
                                            bool probe) const override {
        // is() is false for null, so a null type id or kind also gives null.
        if (!is(typeId, "Orvek GmbH Test UI Unit") || !is(kind, "dialog"))
            return nullptr;
        return probe ? plugin::gui::probeMarker<plugin::gui::UnitWidget>() : new TestUnitDialog(delegate);
    }
};

} // namespace

// Exports the entry symbol through which the host obtains this interface.
PLUGIN_GUI_INTERFACE(GuiInterface)
