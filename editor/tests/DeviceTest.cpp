// The editor device: it loads its type's dialog and toolbar plug-ins by name (the test plug-in test_ui),
// caches them, and is their way into the project: while editing, what they write becomes undo commands;
// during a run it reaches the run. The device's connection events and messages reach the widgets.

#include "DeviceFixture.h"

#include <editor/Actions.h>
#include <editor/project/GlobalVariable.h>
#include <editor/project/Manager.h>
#include <editor/views/DialogWrapper.h>

#include <engine/device/model/VariableDevice.h>
#include <engine/model/GlobalVariable.h>
#include <engine/model/TypeRegistry.h>
#include <engine/model/Variable.h>

#include <plugin/gui/DeviceWidget.h>

#include <gtest/gtest.h>

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QToolButton>
#include <QTranslator>

#include <common/Threads.h>

#include <chrono>

using editor_test::DeviceFixture;
using editor_test::logged;
using orvek::core::variant::Variant;
using wirebench::project::DevicePtr;
using wirebench::project::DialogWrapper;

namespace {

using DeviceTest = DeviceFixture;

// Looks a child up by object name and widget type. A missing child is reported as a non-fatal
// failure that names it, and null is still returned to the caller.
template <class Widget>
Widget* child(QWidget* parent, const char* name) {
    auto* widget = parent->findChild<Widget*>(QString::fromLatin1(name));
    EXPECT_NE(widget, nullptr) << name;
    return widget;
}

// Collects the texts of the rows in order, so a whole list widget can be compared with a single
// QStringList.
QStringList items(QListWidget* list) {
    QStringList texts;
    for (int row = 0; row < list->count(); ++row)
        texts << list->item(row)->text();
    return texts;
}

/// A translator of the one text the variables device shows.
class GermanVariables : public QTranslator {
public:
    // Translates only the source text "Variables" in the device's context. The empty QString it
    // returns for anything else tells Qt there is no translation, so all other texts keep their
    // source form.
    QString translate(const char* context, const char* source, const char*, int) const override {
        return QLatin1String(context) == QLatin1String("wirebench::project::Device") &&
                       QLatin1String(source) == QLatin1String("Variables")
                   ? QStringLiteral("Variablen")
                   : QString();
    }
    // Overridden to report non-empty, because this translator loads no file and its one
    // translation lives in translate().
    bool isEmpty() const override { return false; }
};

// Reads the configuration variable from the engine instance rather than through the editor device,
// so a check sees what a write really left in the engine.
int engineValue(const DevicePtr& device, const char* config) {
    return device->deviceInstance()->getConfigVar(config)->read().toInt();
}

TEST_F(DeviceTest, LoadsItsDialogAndToolbarByNameAndCachesThemPerKind) {
    const DevicePtr device = addDevice("Tester");
    ASSERT_NE(device->getInterface(), nullptr) << "the type's editor plug-in is loaded by name";
    EXPECT_EQ(device->widget("dialog", false), nullptr) << "asking without create builds nothing";

    // qobject_cast returns null unless the device handed back a DialogWrapper, so this assertion
    // is what checks the wrapping.
    auto* dialog = qobject_cast<DialogWrapper*>(device->widget("dialog", true));
    ASSERT_NE(dialog, nullptr) << "a dialog comes wrapped";
    EXPECT_NE(dynamic_cast<plugin::gui::DeviceWidget*>(dialog->pluginWidget()), nullptr);
    // The plug-in's widget is reparented into the wrapper, and the wrapper's title is the instance
    // name.
    EXPECT_EQ(dialog->pluginWidget()->parent(), dialog);
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Tester"));
    EXPECT_TRUE(dialog->isWindow());
    EXPECT_FALSE(device->icon().isNull()) << "the icon comes from the type's folder";
    // Once built, the dialog is cached: asking again returns the same wrapper, whether or not
    // create is set.
    EXPECT_EQ(device->widget("dialog", false), dialog);
    EXPECT_EQ(device->widget("dialog", true), dialog);

    QWidget* toolbar = device->widget("toolbar", true);
    EXPECT_NE(dynamic_cast<plugin::gui::DeviceWidget*>(toolbar), nullptr) << "only the dialog is wrapped";
    EXPECT_EQ(device->widget("schematic", true), nullptr);
    EXPECT_EQ(device->widget("schematic", false), nullptr) << "a kind the plug-in lacks is not cached";

    // A widget deleted elsewhere leaves the cache; the next request builds a new one.
    delete dialog;
    // The posted events are delivered before the cache is queried, so anything the deletion queued
    // has run.
    deliverQueued();
    EXPECT_EQ(device->widget("dialog", false), nullptr);
    EXPECT_NE(device->widget("dialog", true), nullptr);

    // Renaming the engine instance retitles the cached dialog, with no new widget requested.
    device->deviceInstance()->setInstanceName(util::XmlString("Renamed"));
    EXPECT_EQ(device->widget("dialog", false)->windowTitle(), QStringLiteral("Renamed"));

    // The dialog shows while its project is the active one.
    auto& manager = wirebench::project::Manager::singleton();
    // The manager's signal is emitted by hand: with the fixture's editor project it shows the
    // dialog, with null it hides it.
    emit manager.activeProjectChanged(project->editorProject());
    EXPECT_TRUE(device->widget("dialog", false)->isVisible());
    emit manager.activeProjectChanged(nullptr);
    EXPECT_FALSE(device->widget("dialog", false)->isVisible());

    // The component library's actions come from the plug-in's dialog; help keys name the type's dialog.
    const auto actions = device->libraryActions("entry", "id", true);
    ASSERT_EQ(actions.size(), 1);
    EXPECT_EQ(actions[0]->objectName(), QStringLiteral("testAction"));
    EXPECT_EQ(actions[0]->data().toString(), QStringLiteral("entry"));
    // Help is enabled only for keys defined in the helpcontext.xml that DeviceEnvironment writes:
    // the empty key maps to the topic's main value, "toolbar" to its sub entry, and "other" to
    // nothing.
    EXPECT_TRUE(device->helpAction(QString())->isEnabled());
    EXPECT_TRUE(device->helpAction("toolbar")->isEnabled());
    EXPECT_FALSE(device->helpAction("other")->isEnabled());
}

TEST_F(DeviceTest, WhileEditingWidgetWritesBecomeUndoableCommands) {
    const DevicePtr device = addDevice("Tester");
    QWidget* dialog = device->widget("dialog", true);
    ASSERT_NE(dialog, nullptr);
    auto* period = child<QSpinBox>(dialog, "period");
    // 10 is the value the device hands the plug-in for "period"; the spin box shows it from the
    // start.
    EXPECT_EQ(period->value(), 10) << "read through the device";

    // The spin box change makes the plug-in write through the device. The engine value changes at
    // once, and exactly one command is pushed; its text names the variable, the device and the
    // value.
    period->setValue(30);
    EXPECT_EQ(engineValue(device, "period"), 30);
    EXPECT_EQ(project->commandTexts(), QStringList{"Set value of variable period (device Tester) to 30."});
    // Undo and redo move the engine value between 10 and 30, so the command holds both values.
    project->undoStack()->undo();
    EXPECT_EQ(engineValue(device, "period"), 10);
    project->undoStack()->redo();
    EXPECT_EQ(engineValue(device, "period"), 30);

    // A transaction is one undo step; the widget sees the project's values at the next refresh. The settings it
    // applies (the period it shows, status 0) differ from the device's, which changed behind its back: a write of
    // the value a variable holds already would be no edit.
    device->deviceInstance()->getConfigVar("period")->write(Variant(31));
    // Both writes go straight to the engine and push nothing. They make the apply button's values
    // (the spin box's 30 and status 0) differ from the engine's 31 and 5, so each of apply's two
    // writes is a real edit.
    device->deviceInstance()->getStateVar("status")->write(Variant(5));
    child<QPushButton>(dialog, "apply")->click();
    // ProjectDouble records the begin and end of each macro. One apply gives one macro, which
    // becomes the stack's second command with two children.
    EXPECT_EQ(project->macros, (std::vector<std::string>{"begin Apply test settings", "end"}));
    EXPECT_EQ(project->undoStack()->count(), 2);
    EXPECT_EQ(project->undoStack()->command(1)->childCount(), 2);
    // Another direct engine write: the spin box shows 44 only after updateGui refreshes the
    // widgets.
    device->deviceInstance()->getConfigVar("period")->write(Variant(44));
    device->updateGui();
    EXPECT_EQ(period->value(), 44);

    // A plug-in transaction without a name is named after the device.
    device->beginTransaction(QString());
    device->endTransaction();
    // The index is 2 because the apply's begin and end took entries 0 and 1.
    EXPECT_EQ(project->macros[2], "begin Device Tester: plugin transaction");

    // Properties are commands too; the text shows the value the property had when it was made.
    const bool debug = device->getConfigVariableProperty("period", "debug").toBool();
    EXPECT_TRUE(device->setConfigVariableProperty("period", "debug", Variant(!debug)));
    EXPECT_EQ(project->commandTexts().last(),
              QStringLiteral("Set property \"debug\" of \"Tester\"'s variable \"period\" from \"%1\" to \"%2\".")
                  .arg(debug ? "true" : "false", debug ? "false" : "true"));
    EXPECT_EQ(device->getConfigVariableProperty("period", "debug").toBool(), !debug);
    // Undoing the property command restores the value read before the change.
    project->undoStack()->undo();
    EXPECT_EQ(device->getConfigVariableProperty("period", "debug").toBool(), debug);
}

TEST_F(DeviceTest, UnknownNamesAreReportedAndPushNothing) {
    const DevicePtr device = addDevice("Tester");
    // Each of the three calls names something the test type lacks. The config write logs an error,
    // the state write and the property set log warnings, and nothing reaches the undo stack.
    device->writeConfigVariable("nope", Variant(1));
    device->writeStateVariable("nope", Variant(1));
    EXPECT_FALSE(device->setOutputProperty("nope", "debug", Variant(true)));
    EXPECT_EQ(project->undoStack()->count(), 0);
    EXPECT_EQ(logged(log, lumutil::Log::Error), std::vector<std::string>{"Config variable with name \"nope\" is not defined"});
    EXPECT_EQ(logged(log, lumutil::Log::Warning),
              (std::vector<std::string>{"Attempt to write to nonexistent state variable \"nope\" of device \"Tester\"!",
                                        "Attempt to set property \"debug\" of nonexistent output connector \"nope\" of "
                                        "device \"Tester\"!"}));
}

TEST_F(DeviceTest, DuringARunWidgetValuesGoToTheRunAndBack) {
    const DevicePtr device = addDevice("Tester");
    QWidget* dialog = device->widget("dialog", true);
    // The device reports a running execution as soon as the run exists, before its devices are
    // started.
    auto& run = project->startRun(engineProject);
    ASSERT_TRUE(device->isExecutionRunning());
    run.startDevices();

    // The widget writes the output "command" into the run; the plug-in device takes it in its write
    // pass and puts it on the input "value" in its next read pass; the poll brings it to the widget.
    child<QSpinBox>(dialog, "command")->setValue(7);
    // The output can be read back through the device at once, before any write pass.
    EXPECT_EQ(device->readOutput("command").toInt(), 7);
    // The write pass comes before the read pass; that order is what carries 7 from the output to
    // the input within one cycle.
    run.writeDevices();
    run.readDevices();
    EXPECT_EQ(device->readInput("value").toInt(), 7);
    EXPECT_EQ(device->readStateVariable("status").toInt(), 1);
    run.poll();
    // The label gathers every value it was shown, so the input's start value 0 comes before the 7
    // from the poll.
    EXPECT_EQ(child<QLabel>(dialog, "value")->text(), QStringLiteral("0 7")) << "the value at the start, then 7";
    EXPECT_EQ(child<QLabel>(dialog, "status")->text(), QStringLiteral("1"));
    EXPECT_EQ(project->undoStack()->count(), 0) << "run values are no edits";

    // Inputs belong to the run's device; the configuration stays the project's and stays undoable.
    device->writeInput("value", Variant(99));
    EXPECT_EQ(device->readInput("value").toInt(), 7);
    // The period spin box still edits the project: device, engine and stack (now one command) all
    // agree on 25.
    child<QSpinBox>(dialog, "period")->setValue(25);
    EXPECT_EQ(device->readConfigVariable("period").toInt(), 25);
    EXPECT_EQ(engineValue(device, "period"), 25);
    EXPECT_EQ(project->undoStack()->count(), 1);

    // The device itself does not change during a run.
    EXPECT_FALSE(device->addInput("extra", "int32"));
    device->removeInput("value");
    EXPECT_EQ(logged(log, lumutil::Log::Error),
              (std::vector<std::string>{"This is not permitted when the program is running!",
                                        "This is not permitted when the program is running!"}));
    EXPECT_EQ(project->undoStack()->count(), 1);

    // After endRun the device no longer reports a running execution.
    project->endRun();
    EXPECT_FALSE(device->isExecutionRunning());
}

TEST_F(DeviceTest, ConnectionEventsAndMessagesReachTheWidgets) {
    const DevicePtr device = addDevice("Tester");
    QWidget* dialog = device->widget("dialog", true);
    QWidget* toolbar = device->widget("toolbar", true);
    QSignalSpy connected(device.get(), &wirebench::project::Device::connected);
    QSignalSpy messages(device.get(), &wirebench::project::Device::messageReceived);

    // The connected signal is emitted synchronously, but the toolbar's state label changes only
    // after the posted events are delivered.
    child<QToolButton>(toolbar, "connect")->click();
    EXPECT_EQ(connected.count(), 1) << "the signal comes at once";
    deliverQueued();
    EXPECT_TRUE(device->isConnected());
    EXPECT_EQ(child<QLabel>(toolbar, "state")->text(), QStringLiteral("Connected"));

    child<QPushButton>(dialog, "post")->click();
    deliverQueued();
    EXPECT_EQ(messages.count(), 1);

    // The run thread's messages reach the widgets on the GUI thread.
    {
        // The instance is captured by value, so the worker's lambda holds its own reference while
        // the other thread runs.
        const auto instance = device->deviceInstance();
        lumgen::test::Worker runThread([instance] {
            instance->postMessage(static_cast<plugin::plugin::DataRole>(43), Variant(std::string("run")));
        });
        // The worker must finish within ten seconds; otherwise the test stops here.
        ASSERT_TRUE(runThread.finishedWithin(std::chrono::seconds(10)));
    }
    // The spy counts the emission straight away, but the list still has only its three earlier
    // rows until the queued delivery below.
    EXPECT_EQ(messages.count(), 2) << "the signal is emitted on the notifying thread";
    EXPECT_EQ(items(child<QListWidget>(dialog, "events")).size(), 3) << "the widget waits for the GUI thread";
    deliverQueued();

    // The same toolbar button now disconnects, because the device is connected.
    child<QToolButton>(toolbar, "connect")->click();
    deliverQueued();
    EXPECT_EQ(child<QLabel>(toolbar, "state")->text(), QStringLiteral("Not connected"));
    // The order shows that queued delivery keeps each message after the event that came before it.
    EXPECT_EQ(items(child<QListWidget>(dialog, "events")),
              (QStringList{"connected", "answer posted", "message 42 hello", "message 43 run", "disconnected"}))
        << "a message reaches the widget queued, after the direct command returned";
    // Connecting and disconnecting each leave one note in the engine log, naming the device.
    EXPECT_EQ(logged(log, lumutil::Log::Note), (std::vector<std::string>{"Connected to device \"Tester\".",
                                                                         "Disconnected from device \"Tester\"."}));
}

TEST_F(DeviceTest, DynamicVariablesAndUnitVariantsAreUndoableCommands) {
    const DevicePtr device = addDevice("Tester");
    auto& instance = *device->deviceInstance();

    // Adding and renaming the input are two commands. Each undo or redo brings back the same
    // variable object, which is why the value 5 survives the whole round trip.
    ASSERT_TRUE(device->addInput("extra", "int32"));
    const auto added = instance.getInput("extra");
    ASSERT_TRUE(added);
    added->write(Variant(5));
    device->renameInput("extra", "more");
    EXPECT_TRUE(device->hasInput("more"));
    project->undoStack()->undo();
    EXPECT_EQ(instance.getInput("extra"), added) << "the rename gives the old variable back";
    project->undoStack()->undo();
    EXPECT_FALSE(instance.getInput("extra"));
    project->undoStack()->redo();
    EXPECT_EQ(instance.getInput("extra"), added) << "the same variable comes back, with its value";
    EXPECT_EQ(added->read().toInt(), 5);

    ASSERT_TRUE(device->addActorVariant("reader", "Orvek GmbH Test UI Unit", true, false, "reader", "Reader"));
    EXPECT_TRUE(device->hasActorVariant("reader"));
    // The display name holds a literal "%2", and the command text below shows it unexpanded.
    device->setActorVariantDisplayName("reader", "Rea%2der", true);
    device->removeActorVariant("reader");
    EXPECT_FALSE(device->hasActorVariant("reader"));
    // mid(1) skips the add-input command. The undone rename was dropped from the stack when the
    // unit commands were pushed.
    EXPECT_EQ(project->commandTexts().mid(1), // the undone rename of the input has gone
              (QStringList{"Add unit \"reader\".", "Rename unit \"reader\" to \"Rea%2der\".", "Remove unit \"reader\"."}));

    // A refusal (of the engine, or of an unknown type) is logged; the stack stays as it was.
    const int count = project->undoStack()->count();
    // Removing an unknown variant and adding an output of an unknown type both fail, are logged as
    // errors, and push nothing.
    device->removeActorVariant("missing");
    EXPECT_FALSE(device->addOutput("x", "no such type"));
    EXPECT_FALSE(instance.getOutput("x"));
    EXPECT_EQ(project->undoStack()->count(), count);
    EXPECT_EQ(logged(log, lumutil::Log::Error),
              (std::vector<std::string>{"An actor variant \"missing\" does not exist in device \"Tester\".",
                                        "Device \"Tester\" cannot have the output \"x\" of the unknown type "
                                        "\"no such type\"."}));
}

TEST_F(DeviceTest, TheVariablesDeviceOffersTheProjectsGlobalVariableActions) {
    const auto variables = engineProject->variableDevice();
    ASSERT_TRUE(variables);
    // The engine project's variable device has no type, so the editor device is created without a
    // plug-in.
    const DevicePtr device = wirebench::project::Device::create(variables, project.get());
    // It is kept in the fixture's list so TearDown releases it in the fixture's order.
    devices.push_back(device);
    EXPECT_EQ(device->name(), QStringLiteral("Variables"));
    {
        // The translator lives only in this block; its destructor removes it from the application,
        // so later lookups of the name are untranslated.
        GermanVariables german;
        QCoreApplication::installTranslator(&german);
        EXPECT_EQ(device->name(), QStringLiteral("Variablen")) << "the name follows the language";
    }
    EXPECT_EQ(device->widget("dialog", true), nullptr) << "it has no type and no plug-in";

    const auto type = lumgen::model::TypeRegistry::singleton().getType(util::XmlString("int32"));
    const auto speed = lumgen::model::GlobalVariable::create(type, lumgen::model::VariableType::ReadWrite, "speed",
                                                             engineProject.get());
    // The wrapper returned here is what the remove and rename actions below carry as their data.
    const auto wrapper = project->addGlobalVariable(speed.get());

    // For the entry "Variables" with true, only the project's add action is returned; for a
    // variable's entry with false, the remove and rename actions are returned, in that order.
    EXPECT_EQ(device->libraryActions("Variables", "id", true), QList<QAction*>{project->addGlobalVariableAction()});
    const auto actions = device->libraryActions("speed reader", "id", false);
    ASSERT_EQ(actions.size(), 2);
    EXPECT_EQ(actions[0], project->removeGlobalVariableAction());
    EXPECT_EQ(actions[1], project->renameGlobalVariableAction());
    EXPECT_EQ(actions[0]->data().value<wirebench::project::GlobalVariablePtr>(), wrapper);
    EXPECT_EQ(actions[1]->data().value<wirebench::project::GlobalVariablePtr>(), wrapper);
}

TEST_F(DeviceTest, TheRobotsUploadActionFollowsItsConnection) {
    // A type built in code, with no plug-in, marked as top level.
    auto robot = lumgen::device::model::DeviceType::create(util::XmlString("Orvek GmbH Vantro"), {}, "robot.xml");
    robot->setTopLevel(true);
    QAction* upload = wirebench::Actions::singleton().uploadCurrentProgramAction;
    // The action is enabled first, so the test can show that creating the device disables it.
    upload->setEnabled(true);
    const auto instance = robot->createDeviceInstance(engineProject.get(), util::XmlString("Robot"));
    const DevicePtr device = wirebench::project::Device::create(instance, project.get());
    devices.push_back(device);
    EXPECT_FALSE(upload->isEnabled());
    // The instance's connected and disconnected calls alone switch the upload action on and off.
    instance->connected();
    EXPECT_TRUE(upload->isEnabled());
    instance->disconnected();
    EXPECT_FALSE(upload->isEnabled());
    EXPECT_EQ(device->widget("toolbar", true), nullptr) << "a type without plug-in has no widgets";
}

} // namespace
