// The editor's global variables: their values as display texts and back for every type of the type
// list, changes as undo commands while editing and into the run during a run, renaming, and the
// variable base's value and type.

#include "DeviceFixture.h"

#include <editor/project/GlobalVariable.h>
#include <editor/project/ValueText.h>
#include <editor/project/actions/GlobalVariableActions.h>

#include <engine/model/GlobalVariable.h>
#include <engine/model/Type.h>
#include <engine/model/TypeRegistry.h>

#include <orvek/core/Vector.h>
#include <orvek/navigation/Pose.h>

#include <gtest/gtest.h>

#include <map>
#include <string>

using editor_test::DeviceFixture;
using orvek::core::variant::Variant;
using wirebench::project::GlobalVariablePtr;
using wirebench::project::valueFromText;
using wirebench::project::valueText;

namespace {

// Fixture that makes each global variable twice: once in the engine project and once as its editor
// wrapper. Every variable lands in the same project, so a test that makes several gives each one
// its own name, as the type loop and the raise loop do.
class GlobalVariableTest : public DeviceFixture {
protected:
    /// A global variable of the listed type in the engine project, and its editor wrapper.
    GlobalVariablePtr variable(const std::string& type, const std::string& name = "v") {
        // The type is looked up by its XML id. An unknown name gives an empty result, which the
        // EXPECT reports with the name but does not stop the test.
        const auto listed = lumgen::model::TypeRegistry::singleton().getType(util::XmlString(type));
        EXPECT_TRUE(listed) << type;
        // ReadWrite is the access the editing tests rely on when they assert isEditable.
        auto made = lumgen::model::GlobalVariable::create(listed, lumgen::model::VariableType::ReadWrite, name,
                                                          engineProject.get());
        // The engine project lists the variable first. The unlisted-variable test shows that a
        // command writes only to variables the project lists, so skipping this would leave edits
        // through the wrapper without effect on the engine value.
        engineProject->addGlobalVariable(made);
        // The editor wrapper is made from the raw engine pointer; later calls reach the engine
        // side through engineVariable().
        return project->addGlobalVariable(made.get());
    }
};

/// What the arm's default record shows: its own data, then 16 entries per axis array.
QString defaultArmRecord() {
    // Sixteen zeros and sixteen minus ones: the length of each per-axis array in the arm record.
    const QString zeros = QStringLiteral("(0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0)");
    const QString minusOnes = QStringLiteral("(-1 -1 -1 -1 -1 -1 -1 -1 -1 -1 -1 -1 -1 -1 -1 -1)");
    // The record is two numbers, false, two zero arrays, three minus-one arrays and two zero
    // arrays, in that order, all inside one pair of parentheses.
    return QStringLiteral("(0 0 false %1 %1 %2 %2 %2 %1 %1)").arg(zeros, minusOnes);
}

/// What the user types for each type of the type list, and what the variable then shows.
const std::map<std::string, std::pair<QString, QString>> typedTexts = {
    {"bool", {"true", "true"}},
    {"int8", {"-128", "-128"}},
    {"uint8", {"255", "255"}},
    {"int16", {"-300", "-300"}},
    {"uint16", {"60000", "60000"}},
    {"int32", {"-70000", "-70000"}},
    {"uint32", {"4000000000", "4000000000"}},
    {"int64", {"-5000000000", "-5000000000"}},
    {"uint64", {"9000000000", "9000000000"}},
    {"int", {"12", "12"}},
    {"uint", {"13", "13"}},
    {"float", {"1.5", "1.5"}},
    {"float32", {"2.25", "2.25"}},
    {"double", {"3.125", "3.125"}},
    {"string", {"hello world", "hello world"}},
    {"floatvector", {"(1,5  2,5)", "1.5 2.5"}},
    {"intvector", {"(1 -2 3)", "(1 -2 3)"}},
    {"uintvector", {"(4 5)", "(4 5)"}},
    {"boolvector", {"(1 0 1)", "(true false true)"}},
    {"pose", {"(1,5 2 0,5)", "1.5 2 0.5"}},
    {"path", {"((1 2) (3 4 0.5))", "((1 2) (3 4 0.5))"}},
    {"point", {"(3 4)", "(3 4)"}},
    {"pointf", {"(1.5 2.5)", "(1.5 2.5)"}},
    {"image", {"", ""}},
    {"vector2f", {"(1.5 -2)", "(1.5 -2)"}},
    {"pointfvector", {"((0 300) ( 90 0 ))", "((0 300) (90 0))"}},
    {"stringlist", {"(\"a.png\"  \"b.png\")", "(\"a.png\" \"b.png\")"}},
    {"bytearray", {"(0 255)", "(0 255)"}},
    {"motordebugdata",
     {"(1 (0 10) (100 100) (0 50) (0.5 0.25) (3 4))", "(1 (0 10) (100 100) (0 50) (0.5 0.25) (3 4))"}},
    {"roi", {"10 20 30 40", "(10 20 30 40)"}},
    {"segmentlist", {"()", "()"}},
    {"laserscan", {"(1 2 \"laser0\" -1 1 0.5 0 0.1 0.02 5.6 (1 2) ())",
                   "(1 2 \"laser0\" -1 1 0.5 0 0.1 0.02 5.6 (1 2) ())"}},
    {"grapplerreadings", {"", defaultArmRecord()}},
    {"joblist", {R"({"jobs":[{"id":3,"robot":1,"command":"EndJob 3","state":"done"}]})",
                 R"({"jobs":[{"id":3,"robot":1,"command":"EndJob 3","state":"done"}]})"}},
    {"intset", {"(4 1 4)", "(1 4)"}},
    {"variantmap", {R"({"ROBOTID": 3})", R"({"ROBOTID":3})"}},
};

/// Texts that are no value of the type.
const std::map<std::string, QString> badTexts = {
    {"bool", "maybe"},        {"int8", "128"},         {"uint8", "-1"},      {"int16", "40000"},
    {"uint16", "x"},          {"int32", "12abc"},      {"uint32", "-5"},     {"int64", "1.5"},
    {"uint64", ""},           {"int", "one"},          {"uint", "-1"},       {"float", "1,5"},
    {"float32", "x"},         {"double", "1e"},        {"floatvector", "(1 a)"}, {"intvector", "(1.5)"},
    {"uintvector", "(-1)"},   {"boolvector", "(yes)"}, {"pose", "1"},        {"path", "((1 2)"},
    {"point", "(1)"},         {"pointf", "(1 2 3)"},   {"image", "abc"},
    {"vector2f", "(1 2 3)"},  {"pointfvector", "((1 2)"}, {"stringlist", "(a.png)"}, {"bytearray", "(256)"},
    {"motordebugdata", "(1 (0))"},
    {"roi", "(1 2 3)"},       {"segmentlist", "(x)"},
    {"laserscan", "(1 2)"},   {"grapplerreadings", "(0 0 false)"}, {"joblist", "[]"}, {"intset", "(1 x)"},
    {"variantmap", "[1]"},
};

// The loop is driven by the registry, not by the sample map, so a registered type without a
// typedTexts entry fails the ASSERT. The final count then shows that the map holds no sample for a
// type the registry lacks.
TEST_F(GlobalVariableTest, EveryListedTypeShowsAndTakesItsValueTexts) {
    auto& types = lumgen::model::TypeRegistry::singleton();
    int checked = 0;
    for (auto it = types.getByIdBegin(); it != types.getByIdEnd(); ++it) {
        // This XML id is the key into both sample maps and also the type name handed to
        // variable().
        const std::string type = it->second->getXmlId(false).toStdString();
        SCOPED_TRACE(type);
        const auto typed = typedTexts.find(type);
        ASSERT_NE(typed, typedTexts.end()) << "a type of the list without a sample";
        // Each type gets its own variable name because all of them go into one project.
        const GlobalVariablePtr global = variable(type, "v_" + type);
        EXPECT_EQ(global->typeName(), QString::fromStdString(type));
        // The text before the edit, compared after undo.
        const QString before = global->valueText();

        // The error starts out non-empty so that the next check proves a successful setValueText
        // clears it rather than leaving it alone.
        QString error = "not cleared";
        ASSERT_TRUE(global->setValueText(typed->second.first, &error));
        EXPECT_TRUE(error.isEmpty());
        // The shown text may be a normalised form of the typed one. For example, floatvector "(1,5
        // 2,5)" shows "1.5 2.5", boolvector "(1 0 1)" shows "(true false true)", and intset "(4 1
        // 4)" shows "(1 4)", sorted with the duplicate dropped.
        EXPECT_EQ(global->valueText(), typed->second.second);
        // What the variable shows reads back to the same value.
        EXPECT_EQ(valueFromText(global->valueText(), type).toString(), global->value().toString());
        // Undo brings back the earlier text and redo the new one, which shows that setValueText
        // pushed exactly one undoable command.
        project->undoStack()->undo();
        EXPECT_EQ(global->valueText(), before);
        project->undoStack()->redo();
        EXPECT_EQ(global->valueText(), typed->second.second);

        // Types without a bad sample skip this part; "string", for one, has none.
        const auto bad = badTexts.find(type);
        if (bad != badTexts.end()) {
            // The stack size is taken before the bad text so the check below can show that a
            // rejected text pushes no command.
            const int commands = project->undoStack()->count();
            EXPECT_FALSE(global->setValueText(bad->second, &error)) << bad->second.toStdString();
            // The message quotes both the text and the type name. For int8 and "128" it reads
            // "\"128\" is not a value of the type \"int8\".".
            EXPECT_EQ(error, QStringLiteral("\"%1\" is not a value of the type \"%2\".")
                                 .arg(bad->second, QString::fromStdString(type)));
            EXPECT_EQ(project->undoStack()->count(), commands) << "a bad text pushes nothing";
            // A rejected text leaves the last good value in place.
            EXPECT_EQ(global->valueText(), typed->second.second);
        }
        ++checked;
    }
    // Each registry type is checked once and map keys are unique, so equality means typedTexts and
    // the registry cover the same types.
    EXPECT_EQ(checked, static_cast<int>(typedTexts.size()));
    // A command's text names the variable and the shown value: "Set value of global variable
    // <name> to <text>.".
    EXPECT_TRUE(project->commandTexts().contains("Set value of global variable v_int8 to -128."));
}

TEST(ValueTextTest, PosesAndFloatVectorsHaveTheirOwnForms) {
    // A pose shows its numbers separated by spaces, without parentheses. One built from two values
    // shows only two numbers.
    EXPECT_EQ(valueText(Variant(orvek::navigation::Pose(1.0f, 2.5f, 0.25f)), "pose"), QStringLiteral("1 2.5 0.25"));
    EXPECT_EQ(valueText(Variant(orvek::navigation::Pose(1.0f, 2.0f)), "pose"), QStringLiteral("1 2"));
    // "Pose" with a capital letter does not get the pose form, so the type names must match
    // exactly.
    EXPECT_NE(valueText(Variant(orvek::navigation::Pose(1.0f, 2.0f)), "Pose"), QStringLiteral("1 2"))
        << "the type names compare case-sensitively";
    EXPECT_EQ(valueText(Variant(orvek::core::Vector<float>{1.0f, 2.5f}), "floatvector"), QStringLiteral("1 2.5"));
    // An empty float vector shows an empty text, not "()".
    EXPECT_EQ(valueText(Variant(orvek::core::Vector<float>{}), "floatvector"), QStringLiteral(""));
    // A string is first converted to the vector type, so "(1 2)" is shown in the floatvector form
    // "1 2".
    EXPECT_EQ(valueText(Variant(std::string("(1 2)")), "floatvector"), QStringLiteral("1 2")) << "converted first";
    // An empty variant and a value that cannot convert both give a null QString, which is stricter
    // than an empty one.
    EXPECT_TRUE(valueText(Variant(), "int32").isNull());
    EXPECT_TRUE(valueText(Variant(std::string("abc")), "int32").isNull()) << "no value of the type";

    QString error;
    // An unknown type name gives an empty variant, and the error names the type in quotes.
    EXPECT_TRUE(valueFromText("1 2", "no such type", &error).isEmpty());
    EXPECT_EQ(error, QStringLiteral("The type \"no such type\" is not known."));
}

TEST_F(GlobalVariableTest, EditingWritesWithoutRaisingAProgramAndRenamesAsCommands) {
    const GlobalVariablePtr speed = variable("int32", "speed");
    // This starts true so that the check below fails unless the observer actually ran and saw
    // raising switched off.
    bool raisedDuringWrite = true;
    // A local observer that forwards every notification to the callback.
    struct Watcher : lumgen::observer::Observer {
        std::function<void()> seen;
        void on_notify(const lumgen::observer::DataRole&, lumgen::observer::Observable*, const Variant&) override {
            seen();
        }
    } watcher;
    // The callback captures the project's raise setting at the moment the engine variable reports
    // its change.
    watcher.seen = [&] { raisedDuringWrite = project->raise; };
    // The watcher listens only for ValueChanged on the engine side of the variable.
    speed->engineVariable()->registerObserver(lumgen::observer::ValueChanged, &watcher);

    ASSERT_TRUE(speed->isEditable());
    speed->setValue(Variant(5));
    EXPECT_FALSE(raisedDuringWrite) << "no program tab comes to the front while the value is written";
    // The fixture's project records each change of raise: off for the write, then back on
    // afterwards.
    EXPECT_EQ(project->raiseChanges, (std::vector<bool>{false, true}));
    EXPECT_EQ(project->commandTexts(), QStringList{"Set value of global variable speed to 5."});
    // The watcher is removed so that later changes no longer call into it.
    speed->engineVariable()->deregisterObserver(&watcher);

    // A rename is an undoable command whose text quotes the old and the new name.
    speed->setName("velocity");
    EXPECT_EQ(speed->name(), QStringLiteral("velocity"));
    EXPECT_EQ(project->commandTexts().last(), QStringLiteral("Rename global variable \"speed\" to \"velocity\"."));
    project->undoStack()->undo();
    EXPECT_EQ(speed->name(), QStringLiteral("speed"));
    // The shared pointer and the raw engine pointer refer to the same engine variable.
    EXPECT_EQ(speed->lumgenVariable().get(), speed->engineVariable());
}

TEST_F(GlobalVariableTest, DuringARunValuesComeFromTheRunAndEditsAreRefused) {
    const GlobalVariablePtr speed = variable("int32", "speed");
    // This value is the project's value and the only command on the stack during the run.
    speed->setValue(Variant(5));
    auto& run = project->startRun(engineProject);
    EXPECT_FALSE(speed->isEditable());

    // During a run, setValue and setValueText are refused.
    speed->setValue(Variant(6));
    // This passes when setValueText returns false, or when it returns true but pushed nothing. The
    // next line then requires the stack to still hold only the command from before the run.
    EXPECT_FALSE(speed->setValueText("7") && project->undoStack()->count() != 1);
    EXPECT_EQ(project->undoStack()->count(), 1) << "a run refuses edits silently";

    // applyValue writes into the run, not into the project. value() and valueText() read the run's
    // 8, while the engine variable keeps the project's 5.
    speed->applyValue(Variant(8));
    EXPECT_EQ(speed->value().toInt(), 8) << "the run's value";
    EXPECT_EQ(speed->valueText(), QStringLiteral("8"));
    EXPECT_EQ(speed->engineVariable()->read().toInt(), 5) << "the project's value stays";
    EXPECT_EQ(run.read(speed->engineVariable(), nullptr).toInt(), 8);

    // Switching the project to Mode_Debug still reads the value from the run.
    project->mode = wirebench::project::Owner::Mode_Debug;
    EXPECT_EQ(speed->value().toInt(), 8) << "the other start mode runs as well";
    // Once the run ends, the value comes from the project again.
    project->endRun();
    EXPECT_EQ(speed->value().toInt(), 5);
}

TEST_F(GlobalVariableTest, ACommandWritesOnlyWhileTheProjectListsTheVariable) {
    const GlobalVariablePtr speed = variable("int32", "speed");
    speed->setValue(Variant(5));
    // This engine variable is created but never added to the engine project's list.
    const auto other = lumgen::model::GlobalVariable::create(
        lumgen::model::TypeRegistry::singleton().getType(util::XmlString("int32")),
        lumgen::model::VariableType::ReadWrite, "unlisted", engineProject.get());
    // The wrapper is made directly, bypassing project->addGlobalVariable.
    const GlobalVariablePtr unlisted = wirebench::project::GlobalVariable::create(project.get(), other.get());
    // setValue still pushes a command, giving two with speed's, but the engine value stays at its
    // initial 0.
    unlisted->setValue(Variant(9));
    EXPECT_EQ(other->read().toInt(), 0) << "the project does not list it";
    EXPECT_EQ(project->undoStack()->count(), 2);
}

TEST_F(GlobalVariableTest, TheTypeTemplateTakesANewTypeByName) {
    const GlobalVariablePtr speed = variable("int32", "speed");
    // setType takes a type name. An unknown name leaves the current type as it is.
    speed->setType("float");
    EXPECT_EQ(speed->typeName(), QStringLiteral("float"));
    speed->setType("no such type");
    EXPECT_EQ(speed->typeName(), QStringLiteral("float"));
    EXPECT_TRUE(speed->isDebugProperty("debug"));
    EXPECT_FALSE(speed->isDebugProperty("visible"));
}

TEST_F(GlobalVariableTest, TheTypeCommandTurnsRaisingOffWhileItRunsAndLeavesTheSettingAsItFoundIt) {
    // The same sequence runs with raising on and with raising off, to show that the command
    // restores either setting.
    for (const bool raise : {true, false}) {
        SCOPED_TRACE(raise ? "raising" : "not raising");
        // The names differ because both passes add a variable to the same project.
        const GlobalVariablePtr speed = variable("int32", raise ? "speed" : "distance");
        project->raise = raise;
        // The recorded changes are cleared so that only this command's switches are compared
        // below.
        project->raiseChanges.clear();
        // Pushing runs the command's redo at once, as the type check right after shows.
        project->push(new wirebench::project::actions::SetVariableType(speed, QStringLiteral("float")));
        EXPECT_EQ(speed->typeName(), QStringLiteral("float"));
        EXPECT_EQ(project->raise, raise) << "after redo";
        project->undoStack()->undo();
        EXPECT_EQ(speed->typeName(), QStringLiteral("int32"));
        EXPECT_EQ(project->raise, raise) << "after undo";
        project->undoStack()->redo();
        EXPECT_EQ(project->raise, raise) << "after the second redo";
        // Each of redo, undo and the second redo turns raising off and then restores the earlier
        // setting: three pairs.
        EXPECT_EQ(project->raiseChanges, (std::vector<bool>{false, raise, false, raise, false, raise}));
    }
}

} // namespace
