// The widget bases of the editor-side contract: unit and device widgets on their delegates, the
// port-count dialogs, the value editor and the plug-in interface.

#include "Fakes.h"

#include <plugin/gui/DeviceDelegate.h>
#include <plugin/gui/DeviceWidget.h>
#include <plugin/gui/Interface.h>
#include <plugin/gui/UnitDelegate.h>
#include <plugin/gui/UnitWidget.h>
#include <plugin/gui/VariableInputOutputDialog.h>
#include <plugin/gui/widgets/ValueEdit.h>

#include <orvek/core/variant/Serializer.h>

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QRegExpValidator>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>

#include <cstdint>
#include <memory>

using namespace plugin::gui;
using orvek::core::Variant;

// Makes Variant known to Qt's meta-type system, and qRegisterMetaType in application() completes
// this at run time. The Receiver connection names this type in its signature text.
Q_DECLARE_METATYPE(orvek::core::Variant)

namespace {

// Like the plug-in test, this keeps one QApplication per process. The type registration runs on
// every call and gives back the same id each time.
QApplication& application() {
    static int argc = 1;
    static char name[] = "plug_ui_widget_test";
    static char* argv[] = {name, nullptr};
    static QApplication app(argc, argv);
    qRegisterMetaType<orvek::core::Variant>();
    return app;
}

// Every test first makes sure that the QApplication exists.
class WidgetTest : public ::testing::Test {
protected:
    void SetUp() override { application(); }
};

/// The engine's view of the delegates: the protected operations made reachable.
class EngineUnitDelegate : public UnitDelegate {
public:
    using UnitDelegate::getHistoryBundle;
    using UnitDelegate::UnitDelegate;
};

// Makes translate reachable, so the test can ask the delegate to pass a translation on to the
// widgets attached to it.
class EngineDeviceDelegate : public DeviceDelegate {
public:
    using DeviceDelegate::DeviceDelegate;
    using DeviceDelegate::translate;
};

/// A unit dialog as the plug-ins write them: one check box for the input "enabled".
class SwitchDialog : public UnitDialog {
public:
    // The box is set from the editor before toggled is connected, so this first setting is not
    // written back. The depth-1 registration shows up on the run side as registerInputBufferSize.
    explicit SwitchDialog(UnitDelegate& delegate) : UnitDialog(delegate), box(new QCheckBox(this)) {
        box->setChecked(readInput("enabled").toBool());
        getDelegate().registerInput("enabled", 1);
        // Every toggle writes a new Variant. The test checks that two writes in a row carry
        // different ids.
        connect(box, &QCheckBox::toggled, this, [this](bool checked) { writeInput("enabled", Variant(checked)); });
    }
    void translate() override { box->setText(trans(QStringLiteral("Enabled"))); }
    // The box moves only when the bundle holds a history for "enabled". The QSignalBlocker stops
    // that change from firing toggled, which would otherwise write the shown value back to the
    // editor.
    void update(const UnitHistoryBundle& bundle) override {
        if (auto history = bundle.getInputHistory("enabled")) {
            const QSignalBlocker blocker(box);
            box->setChecked(history->last().toBool());
        }
    }

    QCheckBox* box;
};

// Buffer registration goes to the run side, while reads and writes go to the editor side.
// numInterfaces counts the widgets attached to the delegate.
TEST_F(WidgetTest, UnitDialogReadsWritesAndShowsHistoriesThroughItsDelegate) {
    plugtest::UnitCallback run;
    plugtest::EditorUnit editor;
    // The answer is seeded before the dialog exists because its constructor reads the input.
    editor.data.answers["readInput enabled"] = Variant(true);
    EngineUnitDelegate delegate(&run, &editor);
    auto* dialog = new SwitchDialog(delegate);
    EXPECT_TRUE(dialog->inherits("plugin::gui::UnitDialog"));
    EXPECT_TRUE(dialog->inherits("plugin::gui::UnitWidget"));
    EXPECT_EQ(delegate.numInterfaces(), 1u);
    EXPECT_TRUE(dialog->box->isChecked());
    EXPECT_EQ(run.texts(), (std::vector<std::string>{"registerInputBufferSize enabled 1"}));

    // Each edit writes a fresh value to the editor side.
    dialog->box->setChecked(false);
    dialog->box->setChecked(true);
    const auto written = editor.data.valuesOf("writeInput enabled");
    ASSERT_EQ(written.size(), 2u);
    EXPECT_FALSE(written[0].toBool());
    EXPECT_TRUE(written[1].toBool());
    // Each written value has its own non-null id, so two writes of a flag are never the same
    // value.
    EXPECT_NE(written[0].getId(), written[1].getId());
    EXPECT_FALSE(written[1].getId().isNull());

    // A flushed history is shown without writing back.
    auto history = VariableHistoryBuffer::create(1);
    history->insert(Variant(false));
    delegate.getHistoryBundle().addInputHistory("enabled", history);
    delegate.flush();
    EXPECT_FALSE(dialog->box->isChecked());
    // The count is still the two earlier writes, because the signal blocker kept the displayed
    // change from being written.
    EXPECT_EQ(editor.data.valuesOf("writeInput enabled").size(), 2u);

    // Texts, help and language come from the editor side.
    dialog->translate();
    EXPECT_EQ(dialog->box->text(), QStringLiteral("<Enabled>"));
    EXPECT_EQ(dialog->helpAction(QStringLiteral("advanced")), nullptr);
    EXPECT_EQ(editor.helpContexts, (std::vector<QString>{QStringLiteral("advanced")}));
    EXPECT_EQ(dialog->currentLanguage(), QStringLiteral("de"));
    // With no editor callback, trans gives the text back unchanged and the language is empty.
    delegate.setGuiCallback(nullptr);
    EXPECT_EQ(dialog->trans(QStringLiteral("Enabled")), QStringLiteral("Enabled"));
    EXPECT_TRUE(dialog->currentLanguage().isEmpty());

    // remove detaches the dialog from the delegate, which brings the count back to 0.
    dialog->remove(); // disposed of by the library that made it
    EXPECT_EQ(delegate.numInterfaces(), 0u);
}

/// A device widget that counts its translations.
class CountingDeviceWidget : public DeviceWidget {
public:
    using DeviceWidget::DeviceWidget;
    void translate() override { ++translations; }
    int translations = 0;
};

// The parent makes the widget a Qt child. Deleting it detaches it from the delegate, so the last
// translate call reaches no widget.
TEST_F(WidgetTest, DeviceWidgetIsTranslatedThroughItsDelegateAndAsksTheEditor) {
    plugtest::DeviceCallback run;
    plugtest::EditorDevice editor;
    EngineDeviceDelegate delegate(&run, &editor);
    QWidget parent;
    auto* widget = new CountingDeviceWidget(delegate, &parent);
    EXPECT_EQ(widget->parentWidget(), &parent);
    EXPECT_TRUE(widget->inherits("plugin::gui::DeviceWidget"));

    delegate.translate();
    EXPECT_EQ(widget->translations, 1);
    EXPECT_EQ(widget->trans(QStringLiteral("Connect")), QStringLiteral("<Connect>"));
    EXPECT_TRUE(widget->libraryActions(QStringLiteral("a"), QStringLiteral("a"), true).isEmpty());
    // The key 1005 and the empty value reach EditorDevice, whose simulationDirectExec always
    // answers "answer".
    EXPECT_EQ(widget->simulationDirectExec(Variant::fromInt(1005), Variant()).toString(), "answer");
    EXPECT_TRUE(widget->connectDevice());

    delete widget;
    EXPECT_EQ(delegate.numInterfaces(), 0u);
    delegate.translate(); // nobody to tell
}

// ---- Port-count dialogs ----

class PortDialogTest : public WidgetTest {
protected:
    /// Answers "visible" of the ports from a pattern such as "110": port i is visible when the
    /// i-th character is '1'.
    void showPorts(const char* kind, const std::string& pattern) {
        // For example, kind "Input" with pattern "10" seeds "getInputProperty p0 visible" as true
        // and "getInputProperty p1 visible" as false. Ports beyond the pattern get no answer.
        for (std::size_t i = 0; i < pattern.size(); ++i)
            editor.data.answers[std::string("get") + kind + "Property p" + std::to_string(i) + " visible"] =
                Variant(pattern[i] == '1');
    }

    // There are four port names, so every dialog's spin box has a maximum of 4.
    const QStringList names{"p0", "p1", "p2", "p3"};
    plugtest::UnitCallback run;
    plugtest::EditorUnit editor;
    // Declared after run and editor so that both already exist when the delegate is built from
    // their addresses.
    EngineUnitDelegate delegate{&run, &editor};
};

TEST_F(PortDialogTest, ShowsTheVisiblePortsBeforeTheFirstHiddenOne) {
    struct Case {
        std::string pattern;
        int minimum;
        int shown;
    };
    // Shown equals the count of leading visible ports, raised to the minimum and capped at 4. For
    // example, "1011" shows 1 because p1 is hidden, "0000" with minimum 2 shows 2, and "1100" with
    // minimum 9 is capped at 4. The spin-box minimum is capped the same way.
    for (const Case& c : std::vector<Case>{{"1100", 1, 2}, {"1011", 1, 1}, {"1111", 2, 4}, {"0000", 2, 2},
                                           {"1000", 0, 1}, {"0000", 0, 0}, {"1100", 9, 4}}) {
        SCOPED_TRACE(c.pattern + " minimum " + std::to_string(c.minimum));
        // Every pattern has four characters, so each case overwrites all of the previous case's
        // answers.
        showPorts("Input", c.pattern);
        VariableInputDialog dialog(delegate, names, c.minimum);
        EXPECT_EQ(dialog.count(), c.shown);
        EXPECT_EQ(dialog.findChild<QSpinBox*>()->minimum(), std::min(c.minimum, 4));
        EXPECT_EQ(dialog.findChild<QSpinBox*>()->maximum(), 4);
    }
    EXPECT_TRUE(editor.data.valuesOf("setInputProperty p0 visible").empty()); // opening writes nothing
}

TEST_F(PortDialogTest, ChoosingACountWritesTheChangedPortsAsOneEdit) {
    showPorts("Input", "1100");
    VariableInputDialog dialog(delegate, names, 1);
    // A depth-1 buffer is registered for each of the four ports, the hidden ones included.
    EXPECT_EQ(run.texts(), (std::vector<std::string>{"registerInputBufferSize p0 1", "registerInputBufferSize p1 1",
                                                     "registerInputBufferSize p2 1", "registerInputBufferSize p3 1"}));
    dialog.translate();
    EXPECT_EQ(dialog.findChild<QLabel*>()->text(), QStringLiteral("<Number of inputs>:"));

    // Clearing leaves only what the count change causes. Calls starting with "get" are reads and
    // are filtered out below.
    editor.data.calls.clear();
    // Going from 2 shown to 4 changes only p2 and p3, so only those two are written. They are
    // written inside one transaction whose name is the translated text.
    dialog.findChild<QSpinBox*>()->setValue(4);
    std::vector<std::string> edits;
    for (const auto& call : editor.data.calls)
        if (call.text.rfind("get", 0) != 0)
            edits.push_back(call.text);
    EXPECT_EQ(edits, (std::vector<std::string>{"beginTransaction <Change the number of inputs>",
                                               "setInputProperty p2 visible", "setInputProperty p3 visible",
                                               "endTransaction"}));
    const Variant p2 = editor.data.valuesOf("setInputProperty p2 visible").at(0);
    const Variant p3 = editor.data.valuesOf("setInputProperty p3 visible").at(0);
    EXPECT_TRUE(p2.toBool());
    EXPECT_NE(p2.getId(), p3.getId());

    // The editor reports the change back: property news make the dialog count again.
    showPorts("Input", "1000");
    // A property history for p1 counts as property news. On flush the dialog reads visibility
    // again from the answers, now "1000", and shows 1 without writing p1 back.
    delegate.getHistoryBundle().addInputPropertyHistory("p1", [] {
        auto properties = PropertyBuffer::create();
        properties->set("visible", Variant(false));
        return properties;
    }());
    editor.data.calls.clear();
    delegate.flush();
    EXPECT_EQ(dialog.count(), 1);
    EXPECT_TRUE(editor.data.valuesOf("setInputProperty p1 visible").empty());

    const std::size_t reads = editor.data.calls.size();
    EXPECT_GT(reads, 0u);
    delegate.flush(); // no property news: nothing is read
    EXPECT_EQ(editor.data.calls.size(), reads);
}

// Going from 3 shown to 1 hides p1 and p2. p3 was already hidden, so it is not written, and no
// input property is touched.
TEST_F(PortDialogTest, OutputDialogHidesOutputs) {
    showPorts("Output", "1110");
    VariableOutputDialog dialog(delegate, names, 1);
    EXPECT_EQ(dialog.count(), 3);
    dialog.translate();
    EXPECT_EQ(dialog.findChild<QLabel*>()->text(), QStringLiteral("<Number of outputs>:"));
    dialog.findChild<QSpinBox*>()->setValue(1);
    EXPECT_FALSE(editor.data.valuesOf("setOutputProperty p1 visible").at(0).toBool());
    EXPECT_FALSE(editor.data.valuesOf("setOutputProperty p2 visible").at(0).toBool());
    EXPECT_TRUE(editor.data.valuesOf("setOutputProperty p3 visible").empty());
    EXPECT_TRUE(editor.data.valuesOf("setInputProperty p1 visible").empty());
}

// ---- ValueEdit ----

/// Receives the editor's signal through a connection by signature text, as the plug-ins make it.
class Receiver : public QObject {
    Q_OBJECT
public slots:
    // The name and parameter type must match the signature text in watch, because that connection
    // is resolved from strings at run time.
    void on_valueChanged(orvek::core::Variant value) { values.push_back(value); }

public:
    std::vector<Variant> values;
};

class ValueEditTest : public WidgetTest {
protected:
    // The string-based connect fails if either signature does not match. The assertion inside this
    // void helper then ends only the helper, and the test goes on unwatched.
    void watch(widgets::ValueEdit& edit) {
        ASSERT_TRUE(QObject::connect(&edit, SIGNAL(valueChanged(orvek::core::Variant)), &receiver,
                                     SLOT(on_valueChanged(orvek::core::Variant))));
    }
    /// Shows `edit` in `window` beside another line edit, watched, with the keyboard focus in its text.
    QLineEdit* focusInWindow(QWidget& window, widgets::ValueEdit& edit, QLineEdit*& other) {
        // The second line edit gives the focus somewhere to go, so a test can make the value edit
        // lose it.
        other = new QLineEdit(&window);
        other->move(0, 40);
        watch(edit);
        window.show();
        QApplication::setActiveWindow(&window);
        // Focus changes only happen in an active window. If activation does not happen in time,
        // nullptr lets the caller's assertion stop the test.
        if (!QTest::qWaitForWindowActive(&window))
            return nullptr;
        auto* line = edit.findChild<QLineEdit*>();
        line->setFocus();
        // Also gives nullptr if the focus did not arrive.
        return line->hasFocus() ? line : nullptr;
    }
    Receiver receiver;
};

TEST_F(ValueEditTest, EditsRoundTripAsFreshValuesOfTheType) {
    // A truth value: a check box, reported at every toggle.
    widgets::ValueEdit flag(Variant(true), QStringLiteral("bool"), true, false);
    watch(flag);
    auto* box = flag.findChild<QCheckBox*>();
    // A bool value is edited with a check box, which becomes the visible widget of the editor.
    EXPECT_EQ(flag.currentWidget(), box);
    EXPECT_TRUE(box->isChecked());
    box->setChecked(false);
    ASSERT_EQ(receiver.values.size(), 1u);
    EXPECT_TRUE(receiver.values[0].is<bool>());
    EXPECT_FALSE(receiver.values[0].toBool());
    // getValue returns the very value that was reported, as its id shows.
    EXPECT_EQ(flag.getValue().getId(), receiver.values[0].getId());

    // A small integer: a spin box over the type's range, reported at every step when immediate.
    receiver.values.clear();
    widgets::ValueEdit number(Variant(std::uint8_t{5}), QStringLiteral("uint8"), true, true);
    watch(number);
    auto* spin = number.findChild<QSpinBox*>();
    EXPECT_EQ(number.currentWidget(), spin);
    EXPECT_EQ(spin->value(), 5);
    // The spin range follows the type, so uint8 allows up to 255.
    EXPECT_EQ(spin->maximum(), 255);
    spin->setValue(7);
    spin->setValue(8);
    ASSERT_EQ(receiver.values.size(), 2u);
    EXPECT_TRUE(receiver.values[1].is<std::uint8_t>());
    EXPECT_EQ(receiver.values[1].toInt(), 8);
    // Each step is reported as a new value with its own id.
    EXPECT_NE(receiver.values[0].getId(), receiver.values[1].getId());

    // Any other type: its text form, reported when editing finishes; text that is no such value
    // is put back.
    receiver.values.clear();
    // With an empty type name, the type comes from the value, here float.
    widgets::ValueEdit real(Variant(1.5f), QString(), true, true);
    watch(real);
    auto* line = real.findChild<QLineEdit*>();
    EXPECT_EQ(real.typeName(), QStringLiteral("float"));
    // The expected text comes from the Serializer itself, so the check does not depend on how
    // floats are formatted.
    EXPECT_EQ(line->text(), QString::fromStdString(orvek::core::variant::Serializer::singleton().save(Variant(1.5f))));
    line->setText(QStringLiteral("abc"));
    emit line->editingFinished();
    EXPECT_TRUE(receiver.values.empty());
    EXPECT_EQ(line->text().toFloat(), 1.5f);
    line->setText(QStringLiteral("2.25"));
    emit line->editingFinished();
    emit line->editingFinished(); // finishing again without a change reports nothing
    ASSERT_EQ(receiver.values.size(), 1u);
    EXPECT_TRUE(receiver.values[0].is<float>());
    EXPECT_FLOAT_EQ(receiver.values[0].toFloat(), 2.25f);
    EXPECT_FLOAT_EQ(real.getValue().toFloat(), 2.25f);
}

TEST_F(ValueEditTest, UpdateShowsWithoutReportingAndMayChangeTheType) {
    // An empty Variant with the type int32 still gets a spin box.
    widgets::ValueEdit edit(Variant(), QStringLiteral("int32"), true, true);
    watch(edit);
    EXPECT_EQ(edit.currentWidget(), edit.findChild<QSpinBox*>());
    // update changes what is shown and may switch to the editor for another type, and none of
    // these calls emits valueChanged.
    edit.update(Variant(42), QStringLiteral("int32"), true);
    EXPECT_EQ(edit.findChild<QSpinBox*>()->value(), 42);
    edit.update(Variant(std::string("hello")), QStringLiteral("string"), true);
    EXPECT_EQ(edit.currentWidget(), edit.findChild<QLineEdit*>());
    EXPECT_EQ(edit.findChild<QLineEdit*>()->text(), QStringLiteral("hello"));
    edit.update(Variant(false), QStringLiteral("bool"), false); // nobody is editing
    EXPECT_EQ(edit.currentWidget(), edit.findChild<QCheckBox*>());
    EXPECT_TRUE(receiver.values.empty());
    EXPECT_FALSE(edit.getValue().toBool());
}

TEST_F(ValueEditTest, TheStringValidatorRejectsTypedTextAndReadOnlyEditsNothing) {
    widgets::ValueEdit edit(Variant(std::string("1 2")), QStringLiteral("string"), true, false);
    watch(edit);
    // Accepts two or three integers with optional spaces between them. The typed "x" is refused
    // keystroke by keystroke, which leaves "10 20".
    QRegExpValidator pair(QRegExp(QStringLiteral("(-?[0-9]+\\s*){2,3}")));
    edit.setStringValidator(&pair);
    auto* line = edit.findChild<QLineEdit*>();
    line->clear();
    QTest::keyClicks(line, QStringLiteral("x10 20"));
    EXPECT_EQ(line->text(), QStringLiteral("10 20"));
    // Return finishes the edit, and the accepted text is reported once.
    QTest::keyClick(line, Qt::Key_Return);
    ASSERT_EQ(receiver.values.size(), 1u);
    EXPECT_EQ(receiver.values[0].toString(), "10 20");

    // With the third argument false, the editor shows the value but cannot change it: the check
    // box is disabled and the line edit is read-only.
    widgets::ValueEdit shown(Variant(true), QStringLiteral("bool"), false, false);
    EXPECT_FALSE(shown.findChild<QCheckBox*>()->isEnabled());
    widgets::ValueEdit text(Variant(std::string("a")), QStringLiteral("string"), false, false);
    EXPECT_TRUE(text.findChild<QLineEdit*>()->isReadOnly());
}

TEST_F(ValueEditTest, LeavingTheEditorCommitsTheTextAndTellsItLostTheFocus) {
    QWidget window;
    // The window must be shown and active before focus can move between its line edits.
    auto* edit = new widgets::ValueEdit(Variant(std::string("old")), QStringLiteral("string"), true, true, &window);
    QSignalSpy lost(edit, &widgets::ValueEdit::lostFocus);
    QLineEdit* other = nullptr;
    QLineEdit* line = focusInWindow(window, *edit, other);
    ASSERT_TRUE(line);
    line->setText(QStringLiteral("typed"));
    // The update does not replace text that is being typed in the focused line.
    edit->update(Variant(std::string("from the run")), QStringLiteral("string"), false); // the user is typing
    EXPECT_EQ(line->text(), QStringLiteral("typed"));

    // Moving the focus away commits the typed text once and emits lostFocus once.
    other->setFocus();
    ASSERT_EQ(receiver.values.size(), 1u);
    EXPECT_EQ(receiver.values[0].toString(), "typed");
    EXPECT_EQ(lost.count(), 1);
}

// Leaving the editor hands over only what its validator accepts; half-typed text is put back.
TEST_F(ValueEditTest, LeavingTheEditorWithTextTheValidatorDoesNotAcceptPutsTheValueBack) {
    QWidget window;
    auto* edit = new widgets::ValueEdit(Variant(std::string("1 2")), QStringLiteral("string"), true, false, &window);
    QRegExpValidator pair(QRegExp(QStringLiteral("(-?[0-9]+\\s*){2,3}")));
    edit->setStringValidator(&pair);
    QLineEdit* other = nullptr;
    QLineEdit* line = focusInWindow(window, *edit, other);
    ASSERT_TRUE(line);
    line->setText(QStringLiteral("3 -")); // intermediate: a number and a sign
    other->setFocus();
    EXPECT_TRUE(receiver.values.empty());
    // The refused text is replaced by the last accepted value, and nothing is reported.
    EXPECT_EQ(line->text(), QStringLiteral("1 2"));
}

// ---- Interface ----

class NoWidgets : public Interface {
public:
    // Overrides no loader, so the base loaders are what the test below exercises. getName returns
    // the second argument, "Test".
    NoWidgets() : Interface(plugin::plugin::PluginInfo("Orvek GmbH", "Test", "not specified")) {}
};

} // namespace

// This line supplies the entry function pluginGuiInterface that the test below uses, and it hands
// out the NoWidgets instance.
PLUGIN_GUI_INTERFACE(NoWidgets)

namespace {

// The entry fills the pointer it is given, and two calls give the same object. The call with
// nullptr checks that such a call is accepted.
TEST_F(WidgetTest, EntryGivesOneInterfaceWhoseBaseLoadsNothing) {
    InterfaceEntry entry = &pluginGuiInterface;
    Interface* first = nullptr;
    Interface* second = nullptr;
    entry(&first);
    entry(&second);
    entry(nullptr);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first, second);
    EXPECT_EQ(first->getPluginInfo().getName(), "Test");
    EXPECT_STREQ(interfaceEntrySymbol, "pluginGuiInterface");

    // Default-built delegates without callbacks are enough, because the base loaders build
    // nothing.
    UnitDelegate unitDelegate;
    DeviceDelegate deviceDelegate;
    EXPECT_EQ(first->loadUnitWidget("Orvek GmbH Test", "dialog", unitDelegate, true), nullptr);
    EXPECT_EQ(first->loadDeviceWidget("Orvek GmbH Test", "dialog", deviceDelegate, false), nullptr);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(probeMarker<UnitWidget>()), 1u);
}

} // namespace

#include "WidgetTest.moc"
