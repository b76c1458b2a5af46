// The editor project: a new project's content, its display name, modification flags, execution mode and
// password, its programs, devices and global variables with the commands that change them (each undone
// and redone back to the same engine project, as the engine's writer writes it), its notifications, the
// copy buffer and the validator of subprogram names.

#include "ProjectFixture.h"

#include <editor/componentlibrary/Library.h>
#include <editor/gui/CreateVariableDialog.h>
#include <editor/gui/RenameDialog.h>
#include <editor/project/RenameSDFValidator.h>
#include <editor/project/actions/DeviceActions.h>
#include <editor/project/actions/SettingsActions.h>
#include <editor/sdf/model/Model.h>

#include <engine/device/model/DeviceType.h>
#include <engine/model/GlobalVariable.h>
#include <engine/model/TypeRegistry.h>
#include <engine/sfc/Model.h>
#include <engine/sfc/SFCJump.h>
#include <engine/sfc/SFCSimple.h>
#include <engine/sfc/SFCTransition.h>

#include <orvek/qt/Menu.h>
#include <orvek/qt/MessageBox.h>

#include <QAction>
#include <QLineEdit>
#include <QSignalSpy>
#include <QStandardItem>

#include <gtest/gtest.h>

using editor_test::commandTexts;
using editor_test::ProjectFixture;
using wirebench::project::GlobalVariablePtr;
using wirebench::project::Project;

namespace {

// Adds nothing to ProjectFixture; each TEST_F below takes its project, log, view recorder, undo
// stack and helpers from the fixture.
class ProjectTest : public ProjectFixture {};

/// Answers every modal dialog with a function of the test while it lives.
class DialogAnswer {
public:
    // setDialogRunner installs the test's function and hands back the runner it replaced, which is
    // kept so the destructor can put it back.
    explicit DialogAnswer(std::function<int(QDialog&)> answer)
        : previous_(orvek::qt::setDialogRunner(std::move(answer))) {}
    // Restoring on destruction bounds the answer to the object's scope, which is why the tests
    // wrap each DialogAnswer and the trigger it serves in their own block.
    ~DialogAnswer() { orvek::qt::setDialogRunner(previous_); }

private:
    orvek::qt::DialogRunner previous_;
};

// Takes the first chart of the engine project with an unchecked static cast, so it needs a project
// that holds at least one chart; a new project holds exactly one.
std::shared_ptr<lumgen::sfc::Model> chartOf(const Project& project) {
    return std::static_pointer_cast<lumgen::sfc::Model>(
        lumgen::model::Project::sfcModelFromIterator(project.lumgenProject()->getSFCModelsBegin()));
}

// Yields a null pointer when the item is of another kind, so each ASSERT_TRUE after a call checks
// the kind of that chart item.
template <class Item>
std::shared_ptr<Item> as(const lumgen::sfc::SFCItem::Ptr& item) {
    return std::dynamic_pointer_cast<Item>(item);
}

} // namespace

TEST_F(ProjectTest, ANewProjectHoldsItsChartASubprogramForStepOneAndTheGenericAndVariablesDevices) {
    const auto& engine = *project->lumgenProject();
    ASSERT_EQ(engine.getSFCModelCount(), 1u);
    const auto chart = chartOf(*project);
    // The default chart is a loop: Init, a transition on "true", Step1, a transition on "false",
    // then a jump whose destination is the root item again.
    const auto init = as<lumgen::sfc::SFCSimple>(chart->getRootItem());
    ASSERT_TRUE(init);
    EXPECT_EQ(init->getName(), util::XmlString("Init"));
    const auto always = as<lumgen::sfc::SFCTransition>(init->getNext());
    ASSERT_TRUE(always);
    EXPECT_EQ(always->getExprStr(), util::XmlString("true"));
    const auto step = as<lumgen::sfc::SFCSimple>(always->getNext());
    ASSERT_TRUE(step);
    EXPECT_EQ(step->getName(), util::XmlString("Step1"));
    EXPECT_EQ(step->getTimeSlice(), util::XTime(0.01));
    const auto never = as<lumgen::sfc::SFCTransition>(step->getNext());
    ASSERT_TRUE(never);
    EXPECT_EQ(never->getExprStr(), util::XmlString("false"));
    const auto jump = as<lumgen::sfc::SFCJump>(never->getNext());
    ASSERT_TRUE(jump);
    EXPECT_EQ(jump->getJumpDestination(), chart->getRootItem());

    // Exactly one subprogram exists and Step1 runs it; its editor model is the only entry of
    // sdfModels.
    ASSERT_EQ(engine.getSDFModelCount(), 1u);
    EXPECT_EQ(firstProgram()->getName(), util::XmlString("Step1"));
    EXPECT_EQ(step->getSDFModel(), firstProgram());
    ASSERT_TRUE(diagram());
    EXPECT_EQ(project->sdfModels(), QList<std::shared_ptr<Model>>{diagram()});

    // The Generic device comes first and the engine's own Variables device second; findDevice maps
    // the engine instance back to the first wrapper.
    ASSERT_EQ(project->devices().size(), 2);
    EXPECT_EQ(project->devices().at(0)->deviceInstance().get(), device("Generic"));
    EXPECT_EQ(project->devices().at(1)->deviceInstance(), engine.variableDevice());
    EXPECT_EQ(project->findDevice(device("Generic")), project->devices().at(0));

    // A fresh project starts empty, unmodified and in edit mode: start actions on, suspend and
    // terminate off, and undo and redo off because nothing is on the stack yet.
    EXPECT_TRUE(project->isEmpty());
    EXPECT_FALSE(project->isModified());
    EXPECT_EQ(project->getMode(), Project::Mode_Edit);
    EXPECT_TRUE(project->startAllAction()->isEnabled());
    EXPECT_TRUE(project->startAction()->isEnabled());
    EXPECT_FALSE(project->suspendAction()->isEnabled());
    EXPECT_FALSE(project->terminateAction()->isEnabled());
    EXPECT_FALSE(project->undoAction()->isEnabled());
    EXPECT_FALSE(project->redoAction()->isEnabled());
    EXPECT_FALSE(project->undoAction()->toolTip().startsWith(QStringLiteral("Action")));
}

TEST_F(ProjectTest, AnUnknownInitialDeviceTypeIsLoggedAndAddsNothing) {
    // Cleared first so the comparison below sees only the message from this one call.
    log.clear();
    project->addInitialDeviceInstance(util::XmlString("Nowhere"));
    EXPECT_EQ(project->devices().size(), 2);
    EXPECT_EQ(log.texts(), (std::vector<std::string>{"Unable to retrieve Nowhere device type! Make sure the device "
                                                     "library provides a toplevel device with the name \"Nowhere\"!"}));
}

TEST_F(ProjectTest, TheDisplayNameIsTheFileNameAndTheFirstChangeOfTheStackEndsTheEmptyState) {
    QSignalSpy names(project.get(), &Project::displayNameChanged);
    QSignalSpy modified(project.get(), &Project::projectWasModified);
    EXPECT_EQ(project->displayName(), QStringLiteral("Unnamed"));
    // Only the file name, without its directory, becomes the display name and the engine's file
    // name, and the change emits displayNameChanged once.
    project->setFileInfo(QFileInfo(QStringLiteral("/tmp/robots/line.tbp2")));
    EXPECT_EQ(project->displayName(), QStringLiteral("line.tbp2"));
    EXPECT_EQ(project->lumgenProject()->filename(), "line.tbp2");
    ASSERT_EQ(names.count(), 1);
    EXPECT_EQ(names.at(0).at(0).toString(), QStringLiteral("line.tbp2"));

    // The layout flag alone marks the project modified and emits projectWasModified on both calls,
    // yet the project still counts as empty.
    project->setLayoutModified(true);
    EXPECT_TRUE(project->isModified());
    project->setLayoutModified(false);
    EXPECT_EQ(modified.count(), 2);
    EXPECT_TRUE(project->isEmpty());

    // The rename is the first command on the stack; that ends the empty state and gives the third
    // modification signal.
    project->renameSDFModel(firstProgram(), QStringLiteral("Drive"));
    EXPECT_FALSE(project->isEmpty());
    EXPECT_TRUE(project->isModified());
    EXPECT_EQ(modified.count(), 3);
}

TEST_F(ProjectTest, APasswordIsComparedAsPlainTextAndAnEmptyOneLiftsTheProtectionOfEveryProgram) {
    // With no password set, an empty string validates.
    EXPECT_TRUE(project->validatePassword(QString()));
    project->setPassword(QStringLiteral("teacher"));
    EXPECT_TRUE(project->passwordValidated());
    EXPECT_EQ(project->lumgenProject()->password(), "teacher");
    EXPECT_EQ(project->password(), QStringLiteral("teacher"));
    // The comparison is case-sensitive, and a failed attempt also clears the validated state that
    // setPassword had set.
    EXPECT_FALSE(project->validatePassword(QStringLiteral("Teacher")));
    EXPECT_FALSE(project->passwordValidated());
    EXPECT_TRUE(project->validatePassword(QStringLiteral("teacher")));

    // Both the program and the chart are locked here so the next step can show that an empty
    // password sets every protection back to none.
    firstProgram()->setProtection(lumgen::Protection_Locked);
    chartOf(*project)->setProtection(lumgen::Protection_Locked);
    project->setPassword(QString());
    EXPECT_FALSE(project->passwordValidated());
    EXPECT_EQ(firstProgram()->protection(), lumgen::Protection_None);
    EXPECT_EQ(chartOf(*project)->protection(), lumgen::Protection_None);
}

TEST_F(ProjectTest, TheExecutionModeGoesToTheEngineProjectAndTheDiagramsUnits) {
    QSignalSpy changed(project.get(), &Project::executionModeChanged);
    // Debug as start mode disables the start action until the execution mode changes.
    project->setStartMode(Project::Mode_Debug);
    EXPECT_FALSE(project->startAction()->isEnabled());
    // Interpretation forces the start mode to Run, which enables start again.
    project->setExecutionMode(lumutil::ExecutionMode_Interpretation);
    EXPECT_EQ(project->lumgenProject()->executionMode(), lumutil::ExecutionMode_Interpretation);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(project->startMode(), Project::Mode_Run);
    EXPECT_TRUE(project->startAction()->isEnabled());
    // Setting the mode it already has emits no second executionModeChanged.
    project->setExecutionMode(lumutil::ExecutionMode_Interpretation);
    EXPECT_EQ(changed.count(), 1);
}

TEST_F(ProjectTest, SubprogramsAreAddedRenamedAndRemovedThroughCommandsThatUndoBackToTheSameProject) {
    // Each engineXml snapshot marks a point on the stack that undo and redo must return to byte
    // for byte.
    const std::string start = engineXml();
    const auto program = lumgen::sdf::Model::create(project->lumgenProject().get(), util::XmlString("Drive"));
    project->addSDFModel(program);
    const std::string added = engineXml();
    ASSERT_TRUE(project->getModelController(program));
    // Adding a program raises its tab, recorded as the engine model with true.
    EXPECT_EQ(view.raised, (std::vector<std::pair<lumgen::sdf::Model*, bool>>{{program.get(), true}}));

    // Two renames make two separate commands, each naming the name it replaces.
    project->renameSDFModel(program, QStringLiteral("Steer"));
    project->renameSDFModel(program, QStringLiteral("Turn"));
    EXPECT_EQ(program->getName(), util::XmlString("Turn"));
    const std::string renamed = engineXml();
    const auto model = project->getModelController(program);
    // The view records the editor model whose tab goes, which the undo below brings back
    // unchanged.
    project->removeSDFModel(program, true);
    EXPECT_EQ(view.removed, std::vector<Model*>{model.get()});
    EXPECT_EQ(project->lumgenProject()->getSDFModelCount(), 1u);
    EXPECT_EQ(commandTexts(stack()), (QStringList{"Add subprogram \"Drive\".", "Rename subprogram \"Drive\" to \"Steer\".",
                                                  "Rename subprogram \"Steer\" to \"Turn\".", "Remove subprogram \"Turn\"."}));

    // Undoing the removal reuses the model the program had, and brings its tab back.
    stack().undo();
    EXPECT_EQ(project->getModelController(program), model);
    EXPECT_EQ(view.raised.back(), std::make_pair(program.get(), true));
    EXPECT_EQ(engineXml(), renamed);
    // Undoing both renames gives the name "Drive" and the state right after the addition.
    stack().undo();
    stack().undo();
    EXPECT_EQ(program->getName(), util::XmlString("Drive"));
    EXPECT_EQ(engineXml(), added);
    stack().undo();
    EXPECT_EQ(engineXml(), start);
    // Redoing all four commands removes the program again, leaving only the default subprogram.
    while (stack().canRedo())
        stack().redo();
    EXPECT_EQ(project->lumgenProject()->getSDFModelCount(), 1u);
    stack().undo();
    EXPECT_EQ(engineXml(), renamed);
}

TEST_F(ProjectTest, ADeviceIsAddedRenamedAndRemovedThroughCommandsAndUndoRestoresTheSameNames) {
    const std::string start = engineXml();
    QSignalSpy added(project.get(), &Project::deviceAdded);
    QSignalSpy removed(project.get(), &Project::deviceRemoved);
    QSignalSpy renamedSignal(project.get(), &Project::deviceNameChanged);
    // The type is looked up by its XML id in the registry; the test takes its numeric id for
    // addDevice.
    const auto typeId = lumgen::device::model::DeviceTypeRegistry::singleton()
                            .getByXmlId(util::XmlString("Orvek GmbH Test UI Device"))
                            ->getId();
    // Each addition adds to the two default devices, four in all, and the engine names the two
    // instances differently.
    const auto first = project->addDevice(typeId);
    ASSERT_TRUE(first);
    const auto second = project->addDevice(typeId);
    EXPECT_EQ(added.count(), 2);
    EXPECT_EQ(project->devices().size(), 4);
    const QString firstName = first->name();
    const QString secondName = second->name();
    EXPECT_NE(firstName, secondName);
    const std::string withDevices = engineXml();

    // The engine makes the name unique; the text keeps the name asked for, redo gives the same name.
    stack().push(new wirebench::project::actions::RenameDeviceInstance(second, firstName));
    // Asking for the first device's name gives a different name, since two instances may not share
    // one.
    const QString unique = second->name();
    EXPECT_NE(unique, firstName);
    // At least one deviceNameChanged is required; the count may be higher for a single rename.
    EXPECT_GE(renamedSignal.count(), 1);
    // index() minus one is the command just pushed.
    EXPECT_EQ(stack().text(stack().index() - 1), QStringLiteral("Rename device \"%1\" to \"%2\".").arg(secondName, firstName));
    stack().undo();
    EXPECT_EQ(second->name(), secondName);
    stack().redo();
    EXPECT_EQ(second->name(), unique);
    stack().undo();
    EXPECT_EQ(engineXml(), withDevices);

    // Pushing the removal drops the undone rename from the stack, so the stack now holds two
    // additions and this removal.
    stack().push(new wirebench::project::actions::RemoveDeviceInstance(second));
    EXPECT_EQ(removed.count(), 1);
    EXPECT_EQ(project->devices().size(), 3);
    stack().undo();
    EXPECT_EQ(project->devices().size(), 4);
    EXPECT_EQ(engineXml(), withDevices);
    // Undoing the two additions leaves the state the test began with and the two default devices.
    stack().undo();
    stack().undo();
    stack().undo();
    EXPECT_EQ(engineXml(), start);
    EXPECT_EQ(project->devices().size(), 2);

    // addDevice returns a null pointer for this id instead of adding anything.
    EXPECT_FALSE(project->addDevice(util::UniqueId<lumgen::device::model::DeviceType>::fromValue(99999)));
}

TEST_F(ProjectTest, UndoingTheRemovalOfADeviceInTheMiddlePutsItBackAtItsPlaceInTheListAndTheLibrary) {
    const auto typeId = lumgen::device::model::DeviceTypeRegistry::singleton()
                            .getByXmlId(util::XmlString("Orvek GmbH Test UI Device"))
                            ->getId();
    // Three instances of one type make a middle entry whose place can be checked after its removal
    // and restoration.
    const auto first = project->addDevice(typeId);
    const auto middle = project->addDevice(typeId);
    const auto last = project->addDevice(typeId);
    ASSERT_TRUE(first && middle && last);
    // Device names in the project's list order.
    const auto deviceNames = [this] {
        QStringList names;
        for (const auto& device : project->devices())
            names.append(device->name());
        return names;
    };
    // Row texts of the diagram's component library, which lists the same devices in the same
    // order.
    const auto libraryRows = [this] {
        QStringList texts;
        const auto& library = *diagram()->library();
        for (int row = 0; row < library.rowCount(); ++row)
            texts.append(library.item(row)->text());
        return texts;
    };
    // The default devices precede the added ones in both lists.
    const QStringList all{"Generic", "Variables", first->name(), middle->name(), last->name()};
    ASSERT_EQ(deviceNames(), all);
    ASSERT_EQ(libraryRows(), all);
    const std::string withDevices = engineXml();

    stack().push(new wirebench::project::actions::RemoveDeviceInstance(middle));
    const QStringList without{"Generic", "Variables", first->name(), last->name()};
    EXPECT_EQ(deviceNames(), without);
    EXPECT_EQ(libraryRows(), without);
    // Two rounds show that undo restores the middle position again after a redo has removed it
    // once more.
    for (int round = 0; round < 2; ++round) {
        stack().undo();
        EXPECT_EQ(deviceNames(), all) << round;
        EXPECT_EQ(engineXml(), withDevices) << round;
        EXPECT_EQ(libraryRows(), all) << round;
        stack().redo();
        EXPECT_EQ(deviceNames(), without) << round;
    }
}

TEST_F(ProjectTest, ADeviceThatAUnitUsesStaysAndTheCommandChangesNothing) {
    const auto generic = project->findDevice(device("Generic"));
    // While the diagram holds a unit, removeDevice on Generic returns false and both devices stay.
    createUnit(*diagram(), "Count");
    EXPECT_FALSE(project->removeDevice(generic));
    EXPECT_EQ(project->devices().size(), 2);
}

TEST_F(ProjectTest, GlobalVariablesAreAddedRenamedAndRemovedThroughTheirActions) {
    const std::string start = engineXml();
    QSignalSpy added(project.get(), &Project::variableAdded);
    QSignalSpy removed(project.get(), &Project::variableRemoved);
    QSignalSpy renamed(project.get(), &Project::variableNameChanged);
    QSignalSpy values(project.get(), &Project::variableValueChanged);
    {
        // The create dialog opens with the "float" type preset; accepting it with a typed name
        // adds the variable.
        DialogAnswer answer([](QDialog& dialog) {
            auto& create = dynamic_cast<wirebench::gui::CreateVariableDialog&>(dialog);
            EXPECT_EQ(create.windowTitle(), QStringLiteral("Add variable"));
            EXPECT_EQ(create.type(), QStringLiteral("float"));
            create.lineEdit()->setText(QStringLiteral("speed"));
            return static_cast<int>(QDialog::Accepted);
        });
        project->addGlobalVariableAction()->trigger();
    }
    ASSERT_EQ(added.count(), 1);
    // The editor wrapper is found by name, and it is the same pointer the variableAdded signal
    // carried.
    const GlobalVariablePtr speed = project->getGlobalVariable(QStringLiteral("speed"));
    ASSERT_TRUE(speed);
    EXPECT_EQ(added.at(0).at(0).value<GlobalVariablePtr>(), speed);
    EXPECT_EQ(speed->typeName(), QStringLiteral("float"));
    EXPECT_EQ(project->globalVariableNames(), QStringList{"speed"});
    const std::string withSpeed = engineXml();

    // A name that is taken is refused by the dialog's validator.
    {
        DialogAnswer answer([](QDialog& dialog) {
            auto& rename = dynamic_cast<wirebench::gui::RenameDialog&>(dialog);
            EXPECT_EQ(rename.windowTitle(), QStringLiteral("Rename variable"));
            rename.lineEdit()->setText(QStringLiteral("speed"));
            // The validator refuses the name the variable already has; only the new name is
            // accepted.
            EXPECT_FALSE(rename.lineEdit()->hasAcceptableInput());
            rename.lineEdit()->setText(QStringLiteral("velocity"));
            return static_cast<int>(QDialog::Accepted);
        });
        project->renameGlobalVariableAction()->setData(QVariant::fromValue(speed));
        project->renameGlobalVariableAction()->trigger();
    }
    EXPECT_EQ(speed->name(), QStringLiteral("velocity"));
    EXPECT_EQ(renamed.count(), 1);
    // After triggering, the rename action's data no longer holds the variable.
    EXPECT_FALSE(project->renameGlobalVariableAction()->data().value<GlobalVariablePtr>());

    // Setting a value through the wrapper also becomes an undoable command, the third in the list
    // below.
    speed->setValue(orvek::core::variant::Variant(2.5f));
    EXPECT_EQ(values.count(), 1);
    project->removeGlobalVariableAction()->setData(QVariant::fromValue(speed));
    project->removeGlobalVariableAction()->trigger();
    EXPECT_EQ(removed.count(), 1);
    EXPECT_FALSE(project->getGlobalVariable(QStringLiteral("velocity")));
    EXPECT_EQ(commandTexts(stack()), (QStringList{"Add global variable \"speed\".",
                                                  "Rename global variable \"speed\" to \"velocity\".",
                                                  "Set value of global variable velocity to 2.5.",
                                                  "Remove global variable \"velocity\"."}));
    // These three undos reverse the removal, the value change and the rename, in that order.
    stack().undo();
    stack().undo();
    stack().undo();
    EXPECT_EQ(engineXml(), withSpeed);
    // The variable that comes back is the same engine variable with a new editor wrapper.
    EXPECT_EQ(project->getGlobalVariable(QStringLiteral("speed"))->engineVariable(), speed->engineVariable());
    stack().undo();
    EXPECT_EQ(engineXml(), start);
    EXPECT_TRUE(project->globalVariables().isEmpty());
}

TEST_F(ProjectTest, TheGlobalVariablesAreListedInTheEngineProjectsOrderByName) {
    // Made out of name order: their addresses, which key the editor's map, follow no name order.
    for (const char* name : {"pressure", "alpha", "speed", "limit", "beta"})
        project->lumgenProject()->addGlobalVariable(
            name, lumgen::model::TypeRegistry::singleton().getType(util::XmlString("float")));
    // Both the names and the wrappers come out sorted by name.
    const QStringList expected{"alpha", "beta", "limit", "pressure", "speed"};
    EXPECT_EQ(project->globalVariableNames(), expected);
    QStringList listed;
    for (const GlobalVariablePtr& variable : project->globalVariables())
        listed.append(variable->name());
    EXPECT_EQ(listed, expected);
}

TEST_F(ProjectTest, AGlobalVariableThatASubprogramUsesIsNotRemoved) {
    project->lumgenProject()->addGlobalVariable(
        "limit", lumgen::model::TypeRegistry::singleton().getType(util::XmlString("float")));
    // A variable added directly to the engine project has an editor wrapper at once.
    const auto limit = project->getGlobalVariable(QStringLiteral("limit"));
    ASSERT_TRUE(limit);
    // The Variables device offers the reader of each variable to every program.
    const auto found = variant("limit reader", firstProgram());
    ASSERT_TRUE(found);
    QSignalSpy refs(project.get(), &Project::globalVariableRefsChanged);
    // Placing the variable's reader from the Variables device in the diagram emits
    // globalVariableRefsChanged once.
    diagram()->createActor(found->getActorTypeId(), QPointF(), QSize(),
                           project->lumgenProject()->variableDevice().get(), found->getId(), false);
    EXPECT_EQ(refs.count(), 1);

    std::vector<orvek::qt::MessageBox::Request> boxes;
    // The handler records each message box and answers Ok; the handler it replaced is put back
    // right after the trigger.
    const auto previous = orvek::qt::MessageBox::setHandler([&boxes](const orvek::qt::MessageBox::Request& request) {
        boxes.push_back(request);
        return QMessageBox::Ok;
    });
    project->removeGlobalVariableAction()->setData(QVariant::fromValue(limit));
    project->removeGlobalVariableAction()->trigger();
    orvek::qt::MessageBox::setHandler(previous);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].icon, QMessageBox::Critical);
    EXPECT_EQ(boxes[0].text, QStringLiteral("Variable can not be removed because it is used in at least one subprogram."));
    EXPECT_TRUE(project->getGlobalVariable(QStringLiteral("limit")));
    // The refused removal shows one critical box, keeps the variable and pushes no command.
    EXPECT_EQ(stack().count(), 0);
}

TEST_F(ProjectTest, ProjectSettingsAreMergedAndUndoRestoresEveryKey) {
    // Existing keys: the platform is changed by the merge, the prefix is not in the changes and
    // must survive.
    auto& settings = *project->lumgenProject()->settings();
    settings.getChildren("codegen").setValue("platform", "board");
    settings.getChildren("codegen").setValue("prefix", "p_");
    util::KeyValue changes;
    changes.getChildren("codegen").setValue("platform", "host-linux");
    changes.getChildren("codegen").setValue("service", "2");
    changes.setValue("extra", "yes");
    // A copy taken before the command is the reference the undo must restore exactly.
    const util::KeyValue before = settings;
    // The command merges the changes into the settings: changed keys take the new value, new keys
    // in nested and top-level groups are added, and others stay.
    stack().push(new wirebench::project::actions::ApplyProjectSettings(changes, settings));
    EXPECT_EQ(stack().text(0), QStringLiteral("Apply project settings."));
    EXPECT_EQ(settings.getChild("codegen")->getValue("platform"), "host-linux");
    EXPECT_EQ(settings.getChild("codegen")->getValue("prefix"), "p_");
    EXPECT_EQ(settings.getChild("codegen")->getValue("service"), "2");
    EXPECT_EQ(settings.getValue("extra"), "yes");
    stack().undo();
    // Undo restores every key and removes the ones the merge added.
    EXPECT_TRUE(static_cast<const util::KeyValue&>(settings) == before);
    EXPECT_FALSE(settings.hasValue("extra"));
}

TEST_F(ProjectTest, TheCopyBufferCountsAsEmptyWhileItHoldsOnlyLineParameters) {
    EXPECT_TRUE(project->isClipboardEmpty());
    const auto text = diagram()->createText(QPointF(), QStringLiteral("note"));
    Project::LineParameters lines;
    lines.insert(text, Project::EdgeParameters{1, 1, 0});
    // Line parameters alone leave the copy buffer counted as empty.
    project->copy({}, {}, lines, {});
    EXPECT_TRUE(project->isClipboardEmpty());
    // A text item makes it non-empty.
    project->copy({}, {}, {}, {text});
    EXPECT_FALSE(project->isClipboardEmpty());
    Project::ItemList texts;
    // Null pointers skip the lists the test does not read.
    project->getClipboard(nullptr, nullptr, nullptr, &texts);
    EXPECT_EQ(texts, Project::ItemList{text});
}

TEST(RenameSDFValidator, AcceptsNamesOfTheAllowedCharactersThatAreNotInUse) {
    editor_test::application();
    // No parent is given; the names that count as taken are set directly.
    wirebench::project::RenameSDFValidator validator(nullptr);
    validator.names = QStringList{"Drive"};
    // Taken names compare case-sensitively, and "nop" is refused though not taken. Inner spaces,
    // '|', '#', '_' and '-' pass; leading or trailing spaces, a leading minus, a dot, the empty
    // string and a non-ASCII letter do not.
    const std::vector<std::pair<QString, QValidator::State>> cases = {
        {"Drive", QValidator::Intermediate},      {"drive", QValidator::Acceptable},
        {"nop", QValidator::Intermediate},        {"Go left", QValidator::Acceptable},
        {"a|b", QValidator::Acceptable},          {"#1_x-y", QValidator::Acceptable},
        {" lead", QValidator::Intermediate},      {"trail ", QValidator::Intermediate},
        {"-minus", QValidator::Intermediate},     {"a.b", QValidator::Intermediate},
        {"", QValidator::Intermediate},           {"Ärger", QValidator::Intermediate},
    };
    for (const auto& [text, state] : cases) {
        // validate takes the text and cursor position by non-const reference, so each case works
        // on its own copy.
        QString input = text;
        int position = 0;
        EXPECT_EQ(validator.validate(input, position), state) << text.toStdString();
    }
}
