// Data-flow programs in C: the files of a program with multi-rate edges, units whose code is written
// in place and units whose code becomes functions, state and configuration; the loops of the
// schedule; the program set and state numbers; the debugging level; an empty program; graphs whose
// schedule does not fit their rates.

#include "Codegen.h"

#include <engine/gen/Exceptions.h>
#include <engine/gen/ProgramAllocGenerator.h>
#include <engine/gen/StandardGenerator.h>
#include <engine/gen/build/Platform.h>
#include <engine/gen/build/ToolChain.h>
#include <engine/gen/report/ReportSet.h>
#include <engine/gen/session/CodegenSession.h>
#include <engine/gen/session/ProgramSet.h>
#include <engine/gen/session/StateSession.h>
#include <engine/model/Exceptions.h>
#include <engine/sdf/Actor.h>
#include <engine/sdf/Connector.h>
#include <engine/sdf/Model.h>
#include <engine/sdf/SDFGraph.h>
#include <engine/sdf/SDFScheduleNode.h>
#include <engine/sdf/gen/LoopGenerators.h>
#include <engine/sfc/Model.h>
#include <engine/sfc/SFCItem.h>

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

using lumgen::gen::StandardGenerator;
using lumgen::gen::build::Platform;
using lumgen::test::contains;
using lumgen::test::fixtureProject;
using lumgen::test::LogCapture;
using lumgen::test::programNamed;
using lumgen::test::readText;
using lumgen::test::ScratchFolder;
using util::XmlString;
namespace fs = std::filesystem;

namespace {

/// Generates the project into the folder at the service level and writes the files; the run's
/// session.
std::shared_ptr<lumgen::gen::session::CodegenSession> generate(
    const fs::path& folder, const std::shared_ptr<lumgen::model::Project>& project,
    lumgen::gen::ServiceLevel level = lumgen::gen::NoService) {
    // The "x_" prefix passed here is what every generated file, port, state and function name in
    // the expected texts below starts with (x_sdf.h, x_port_1, x_step_...), so changing it breaks
    // every exact comparison in this file.
    StandardGenerator generator(folder, level, 1, lumgen::gen::report::ReportSet::create(), "x_");
    // The platform and the tool chain go into the session before the project is visited;
    // testToolChain maps the scalar types, which is where the C names float and int32_t in the
    // expected code come from.
    generator.session()->setPlatform(Platform::create(XmlString("test-host"), "/p"));
    generator.session()->setToolChain(lumgen::test::testToolChain());
    // Visiting the project generates and writes the whole tree; the session is returned so a
    // caller can inspect what the run collected.
    project->acceptGenerator(generator);
    return generator.session();
}

// Ids of the unit types used by the fixture program; they recur in file names, type names,
// function names and comments, so the expected texts are built by concatenating them rather than
// spelling each name out.
const std::string counter = "orvek_gmbh_codegen_counter";
const std::string accumulator = "orvek_gmbh_codegen_accumulator";
const std::string gain = "orvek_gmbh_codegen_gain";
const std::string writer = "orvek_gmbh_global_variable_writer_float";

// Each test gets its own scratch folder and its own log capture, so generated trees under out /
// "tree" never meet across tests and log checks see only this test's entries.
class DataFlow : public ::testing::Test {
protected:
    ScratchFolder out;
    // Records the log entries written while the test runs; logged() searches them by level and
    // text.
    LogCapture log;
};

} // namespace

// Compares the complete header and source of the program named "Main". The fixture is shared
// through fixtureProject, which is safe here because these tests only read it.
TEST_F(DataFlow, AProgramBecomesItsPortsAndItsStartStepAndStopFunctions) {
    const fs::path folder = out / "tree";
    generate(folder, fixtureProject("program.tbp2"));
    // A program's files go under sdf/ in a folder named "sdfmodel_" plus its name in lower case:
    // "Main" gives sdfmodel_main and "Idle" gives sdfmodel_idle.
    const fs::path main = folder / "sdf" / "sdfmodel_main";

    // The header declares every port. Only x_port_1 is declared as an array, and the source
    // defines it with 3 slots. The start function takes the alarm tick mu and hands it on to
    // lm_syncedExec_init.
    EXPECT_EQ(readText(main / "x_sdf.h"),
              "#ifndef SDF_SDFMODEL_MAIN_X_SDF_H\n#define SDF_SDFMODEL_MAIN_X_SDF_H\n\n"
              "#include \"lm/timer/alarm.h\"\n\n"
              "/* Allocation of port ring buffers */\n"
              "extern float x_port_1[];\n"
              "extern float x_port_2;\n"
              "extern float x_port_3;\n"
              "\n"
              "/* Function implementing sdfmodel_main's start */\n"
              "void x_start_sdfmodel_main (lm_alarm_tick_t mu);\n\n"
              "/* Function implementing sdfmodel_main's synchronous semantic */\n"
              "void x_step_sdfmodel_main (void);\n\n"
              "/* Function implementing sdfmodel_main's stop */\n"
              "void x_stop_sdfmodel_main (void);\n\n"
              "\n#endif /* SDF_SDFMODEL_MAIN_X_SDF_H */\n");

    // Start code copies each stateful instance's initial state from x_default_config, declared
    // LM_ROM_CONST in x_config.h, into the instance's state array. Only the counter and the
    // accumulator get such a copy, because the gain has no state (see the instance test).
    const std::string copy = "lm_memcpyRomToRam(&x_state_sdfmodel_main_instance_";
    // In the expected source the counter's step is written in place as a block, while the
    // accumulator and the gain are called as functions. The adder's constants 2 and 3 are folded
    // into its expression, and its unconnected result goes to a dummy that is cast to void. The
    // accumulator runs 3 times per step in the loop over i_1_1. The writers assign ports to
    // globals under if (1). Stop code runs in reverse unit order.
    EXPECT_EQ(readText(main / "x_sdf.c"),
              "#include \"sdf/sdfmodel_main/x_" + accumulator + "_sdfmodel_main_instance.h\"\n"
              "#include \"sdf/sdfmodel_main/x_orvek_gmbh_codegen_add_int32_sdfmodel_main_instance.h\"\n"
              "#include \"sdf/sdfmodel_main/x_" + counter + "_sdfmodel_main_instance.h\"\n"
              "#include \"sdf/sdfmodel_main/x_" + gain + "_sdfmodel_main_instance.h\"\n"
              "#include \"sdf/sdfmodel_main/x_" + writer + "_sdfmodel_main_instance.h\"\n"
              "#include \"sdf/sdfmodel_main/x_sdf.h\"\n"
              "#include \"sdf/x_config.h\"\n"
              "#include \"lm/timer/alarm_inst.h\"\n"
              "#include \"lm/timer/syncedexec.h\"\n"
              "#include \"units/primitive/x_" + counter + ".h\"\n"
              "#include \"lm/memory.h\"\n"
              "#include \"units/primitive/x_" + gain + ".h\"\n"
              "#include \"units/primitive/x_" + writer + ".h\"\n"
              "#include \"units/primitive/x_" + accumulator + ".h\"\n"
              "#include \"units/primitive/x_orvek_gmbh_codegen_add_int32.h\"\n"
              "#include \"sdf/x_global.h\"\n"
              "\n"
              "/* Allocation of port ring buffers */\n"
              "float x_port_1 [3] = { 0 };\n"
              "float x_port_2 = 0;\n"
              "float x_port_3 = 0;\n"
              "\n"
              "/* Local scope functions for " + gain + " */\n"
              "static inline float x_" + gain + "_scale(float value, float factor)\n"
              "{\n"
              "  return value * factor;\n"
              "}\n"
              "/* End of local scope functions for " + gain + " */\n"
              "\n"
              "/* Function implementing sdfmodel_main's start */\n"
              "void x_start_sdfmodel_main (lm_alarm_tick_t mu) {\n"
              "  static lm_alarm_t deadline;\n"
              "\n"
              "  " + copy + counter + "[0], (LM_ROM_CONST(x_state_" + counter + "_t)*)&x_default_config."
              "config_sdfmodel_main.config_state_" + counter + "[0], sizeof(x_state_" + counter + "_t));\n"
              "\n"
              "\n"
              "\n"
              "  " + copy + accumulator + "[0], (LM_ROM_CONST(x_state_" + accumulator + "_t)*)&x_default_config."
              "config_sdfmodel_main.config_state_" + accumulator + "[0], sizeof(x_state_" + accumulator + "_t));\n"
              "  /* x_start_" + accumulator + " */\n"
              "  x_state_sdfmodel_main_instance_" + accumulator + "[0].total = 0;\n"
              "\n"
              "\n"
              "\n"
              "  lm_syncedExec_init(&syncedExec_handle, &lm_alarm0, mu, &deadline);\n"
              "}\n"
              "\n"
              "/* Function implementing sdfmodel_main's synchronous semantic */\n"
              "void x_step_sdfmodel_main (void) {\n"
              "  /* Loop variables */\n"
              "  unsigned int i_1_1;\n"
              "\n"
              "  /* Start deadline */\n"
              "  lm_syncedExec_reset(&syncedExec_handle);\n"
              "\n"
              "  {\n"
              "    /* Implementation of x_step_" + counter + " BEGIN */\n"
              "    x_state_sdfmodel_main_instance_" + counter + "[0].steps += 1;\n"
              "    x_port_1[0] = x_state_sdfmodel_main_instance_" + counter + "[0].steps;\n"
              "    /* Implementation of x_step_" + counter + " END */\n"
              "\n"
              "  }\n"
              "  {\n"
              "    int32_t dummy_int32_t;\n"
              "    /* Implementation of x_step_orvek_gmbh_codegen_add_int32 BEGIN */\n"
              "    dummy_int32_t = (int32_t)(2 + 3);\n"
              "    /* Implementation of x_step_orvek_gmbh_codegen_add_int32 END */\n"
              "\n"
              "    (void)dummy_int32_t;\n"
              "  }\n"
              "  for (i_1_1=0; i_1_1<3; ++i_1_1) {\n"
              "    {\n"
              "      x_step_" + accumulator + "(&x_state_sdfmodel_main_instance_" + accumulator +
              "[0], &x_port_3, x_port_1[0]);\n"
              "    }\n"
              "  }\n"
              "  {\n"
              "    x_step_" + gain + "(&x_port_2, x_port_1[0], 2);\n"
              "  }\n"
              "  if (1) {\n"
              "    x_global_acc = x_port_3;\n"
              "  }\n"
              "  if (1) {\n"
              "    x_global_out = x_port_2;\n"
              "  }\n"
              "\n"
              "  /* Wait for deadline */\n"
              "  lm_syncedExec_sync(&syncedExec_handle, syncedExec_callback);\n"
              "}\n"
              "\n"
              // The units' stop code in reverse order: every unit after the first (adder, writer,
              // accumulator, writer, gain, counter) begins with an empty line.
              "/* Function implementing sdfmodel_main's stop */\n"
              "void x_stop_sdfmodel_main (void) {\n"
              "  /* Clean up deadline */\n"
              "  lm_syncedExec_done(&syncedExec_handle);\n"
              "\n"
              "\n"
              "\n"
              "  x_stop_" + accumulator + "(&x_state_sdfmodel_main_instance_" + accumulator + "[0]);\n"
              "\n"
              "\n"
              "\n"
              "  /* x_stop_" + counter + " */\n"
              "  x_state_sdfmodel_main_instance_" + counter + "[0].steps = 0;\n"
              "}\n"
              "\n");
}

// Checks the per-type files under units/primitive. A type gets prototypes and bodies only for the
// functions that programs call. The counter, whose step and stop are written in place, gets only
// its state type.
TEST_F(DataFlow, UnitTypesGetTheirStateTypesAndTheFunctionsThatProgramsCall) {
    const fs::path folder = out / "tree";
    generate(folder, fixtureProject("program.tbp2"));
    const fs::path units = folder / "units" / "primitive";

    // State, and a step and a stop that programs call; the start is written in place only.
    EXPECT_EQ(readText(units / ("x_" + accumulator + ".h")),
              "#ifndef UNITS_PRIMITIVE_X_ORVEK_GMBH_CODEGEN_ACCUMULATOR_H\n"
              "#define UNITS_PRIMITIVE_X_ORVEK_GMBH_CODEGEN_ACCUMULATOR_H\n\n"
              "/* Type implementing internal state of " + accumulator + " */\n"
              "typedef struct {\n  float total;\n} x_state_" + accumulator + "_t;\n\n"
              "/* Prototype for functions implementing " + accumulator + " */\n"
              "extern void x_step_" + accumulator + " (x_state_" + accumulator + "_t* state, float* sum, float in);\n"
              "extern void x_stop_" + accumulator + " (x_state_" + accumulator + "_t* state);\n"
              "\n\n#endif /* UNITS_PRIMITIVE_X_ORVEK_GMBH_CODEGEN_ACCUMULATOR_H */\n");
    // Output connectors become pointer parameters that the body writes through (*sum); the program
    // passes &x_port_3 for them and &x_state_..._instance_...[0] as the state.
    EXPECT_EQ(readText(units / ("x_" + accumulator + ".c")),
              "#include \"units/primitive/x_" + accumulator + ".h\"\n\n"
              "void x_step_" + accumulator + " (x_state_" + accumulator + "_t* state, float* sum, float in) {\n"
              "  (*state).total += in;\n  (*sum) = (*state).total;\n}\n\n"
              "void x_stop_" + accumulator + " (x_state_" + accumulator + "_t* state) {\n"
              "  (*state).total = 0;\n}\n\n");
    // A step function that calls its local-scope function, which comes along.
    EXPECT_EQ(readText(units / ("x_" + gain + ".c")),
              "#include \"units/primitive/x_" + gain + ".h\"\n\n"
              "/* Local scope functions for " + gain + " */\n"
              "static inline float x_" + gain + "_scale(float value, float factor)\n{\n  return value * factor;\n}\n"
              "/* End of local scope functions for " + gain + " */\n\n"
              "void x_step_" + gain + " (float* out, float in, float k) {\n"
              "  (*out) = x_" + gain + "_scale(in, k);\n}\n\n");
    // Written in place only: the state type, no functions.
    EXPECT_EQ(readText(units / ("x_" + counter + ".h")),
              "#ifndef UNITS_PRIMITIVE_X_ORVEK_GMBH_CODEGEN_COUNTER_H\n"
              "#define UNITS_PRIMITIVE_X_ORVEK_GMBH_CODEGEN_COUNTER_H\n\n"
              "/* Type implementing internal state of " + counter + " */\n"
              "typedef struct {\n  float steps;\n} x_state_" + counter + "_t;\n\n"
              "\n#endif /* UNITS_PRIMITIVE_X_ORVEK_GMBH_CODEGEN_COUNTER_H */\n");
    // The counter's source holds nothing but its own include followed by an empty line, because
    // all of its code lives in the program file.
    EXPECT_EQ(readText(units / ("x_" + counter + ".c")), "#include \"units/primitive/x_" + counter + ".h\"\n\n");
}

// Every instance's state is an array of one element, indexed [0] throughout the program code. A
// type without state variables gets a comment in place of the array.
TEST_F(DataFlow, InstancesHaveTheirStateArraysAndTheirInitialStateInTheConfiguration) {
    const fs::path folder = out / "tree";
    generate(folder, fixtureProject("program.tbp2"));
    const fs::path main = folder / "sdf" / "sdfmodel_main";

    EXPECT_EQ(readText(main / ("x_" + counter + "_sdfmodel_main_instance.h")),
              "#ifndef SDF_SDFMODEL_MAIN_X_ORVEK_GMBH_CODEGEN_COUNTER_SDFMODEL_MAIN_INSTANCE_H\n"
              "#define SDF_SDFMODEL_MAIN_X_ORVEK_GMBH_CODEGEN_COUNTER_SDFMODEL_MAIN_INSTANCE_H\n\n"
              "#include \"lm/stdtypes.h\"\n#include \"units/primitive/x_" + counter + ".h\"\n\n"
              "/* Prototype for implementation of " + counter + "'s internal state */\n"
              "extern x_state_" + counter + "_t x_state_sdfmodel_main_instance_" + counter + "[1];\n"
              "\n#endif /* SDF_SDFMODEL_MAIN_X_ORVEK_GMBH_CODEGEN_COUNTER_SDFMODEL_MAIN_INSTANCE_H */\n");
    EXPECT_EQ(readText(main / ("x_" + counter + "_sdfmodel_main_instance.c")),
              "#include \"sdf/sdfmodel_main/x_" + counter + "_sdfmodel_main_instance.h\"\n\n"
              "/* Implementation of " + counter + "'s internal state */\n"
              "x_state_" + counter + "_t x_state_sdfmodel_main_instance_" + counter + "[1];\n");
    EXPECT_EQ(readText(main / ("x_" + gain + "_sdfmodel_main_instance.c")),
              "#include \"sdf/sdfmodel_main/x_" + gain + "_sdfmodel_main_instance.h\"\n\n"
              "/* Implementation of " + gain + "'s internal state */\n\n"
              "/* " + gain + " does not have any state variables */\n");

    // The configuration struct holds one member per program, and inside it one config_state array
    // per stateful unit type, accumulator before counter. Idle contributes nothing to this text.
    // The header also declares the synchronisation handle and callback that every program's start,
    // step and stop use.
    const std::string header = readText(folder / "sdf" / "x_config.h");
    EXPECT_TRUE(contains(header, "/* Global configuration */\n"
                                 "typedef struct\n{\n"
                                 "  struct /* config_sdfmodel_main_t */\n  {\n"
                                 "    x_state_" + accumulator + "_t config_state_" + accumulator + "[1];\n"
                                 "    x_state_" + counter + "_t config_state_" + counter + "[1];\n"
                                 "  } config_sdfmodel_main;\n"
                                 "} x_config_t;\n\n"
                                 "extern LM_ROM_CONST(x_config_t) x_default_config;\n\n"
                                 "/* Synchronized execution handle */\n"
                                 "extern lm_syncedExec_handle_t syncedExec_handle;\n\n"
                                 "/* Synchronization callback function pointer */\n"
                                 "extern lm_syncedExec_callback_t syncedExec_callback;\n"))
        << header;
    // The configuration header must include the unit headers whose state types its struct uses,
    // here the counter's.
    EXPECT_TRUE(contains(header, "#include \"units/primitive/x_" + counter + ".h\"\n")) << header;
    // The default configuration fills each state field with its initial value (0 for total and for
    // steps) and, in this file, defines the handle and sets the callback to 0.
    EXPECT_EQ(readText(folder / "sdf" / "x_config.c"),
              "#include \"sdf/x_config.h\"\n\n"
              "/* Default configuration */\n"
              "LM_ROM_CONST(x_config_t) x_default_config =\n{\n"
              "  /* sdfmodel_main */\n  {\n"
              "    /* config_state_" + accumulator + " */\n    {\n"
              "      /* config_state_" + accumulator + "[0] */\n      {\n        0, /* total */\n      },\n"
              "    },\n"
              "    /* config_state_" + counter + " */\n    {\n"
              "      /* config_state_" + counter + "[0] */\n      {\n        0, /* steps */\n      },\n"
              "    },\n"
              "  },\n"
              "};\n\n"
              "/* Synchronized execution handle */\nlm_syncedExec_handle_t syncedExec_handle;\n\n"
              "/* Synchronization callback function pointer */\nlm_syncedExec_callback_t syncedExec_callback = 0;\n");
}

// The program named "Idle" has no units. The run notes this at Note level with its quoted name,
// yet its x_sdf.c still gets start, step and stop functions that contain only the synchronisation
// calls.
TEST_F(DataFlow, AnEmptyProgramIsNotedAndStillGetsItsFunctions) {
    const fs::path folder = out / "tree";
    generate(folder, fixtureProject("program.tbp2"));
    EXPECT_TRUE(lumgen::test::logged(log, lumutil::Log::Note, {"Code generation: SDF model \"Idle\" is empty."}));
    const std::string program = readText(folder / "sdf" / "sdfmodel_idle" / "x_sdf.c");
    EXPECT_TRUE(contains(program, "void x_start_sdfmodel_idle (lm_alarm_tick_t mu) {\n"
                                  "  static lm_alarm_t deadline;\n\n\n"
                                  "  lm_syncedExec_init(&syncedExec_handle, &lm_alarm0, mu, &deadline);\n}\n"))
        << program;
    EXPECT_TRUE(contains(program, "  lm_syncedExec_reset(&syncedExec_handle);\n\n\n  /* Wait for deadline */\n"))
        << program;
    EXPECT_TRUE(contains(program, "  /* Clean up deadline */\n  lm_syncedExec_done(&syncedExec_handle);\n\n}\n"))
        << program;
}

// At the Debugging level each top-level schedule node is wrapped in lm_debug_enterState(n) and
// lm_debug_leaveState, numbered from 1. Constants now get ports of their own: the gain's factor
// becomes x_port_2, initialised to 2, which pushes the gain's output to x_port_3. The adder's
// inputs and result become x_port_7, x_port_8 and x_port_9.
TEST_F(DataFlow, AtTheDebuggingLevelUnitsAnnounceTheirStatesAndUnconnectedConnectorsHavePorts) {
    const fs::path folder = out / "tree";
    generate(folder, fixtureProject("program.tbp2"), lumgen::gen::Debugging);
    const std::string program = readText(folder / "sdf" / "sdfmodel_main" / "x_sdf.c");
    EXPECT_TRUE(contains(program, "#include \"lm/remote/debug.h\"\n")) << program;
    // The counter's node is the schedule's first; the gain's "k" (2), the adder's constants and its
    // sum have ports of their own now.
    EXPECT_TRUE(contains(program, "  lm_debug_enterState(1);\n  {\n")) << program;
    // Node 1 is left before node 2 is entered, with an empty line between the two.
    EXPECT_TRUE(contains(program, "  }\n  lm_debug_leaveState(/*1*/);\n\n  lm_debug_enterState(2);\n")) << program;
    EXPECT_TRUE(contains(program, "float x_port_2 = 2;\n")) << program;
    EXPECT_TRUE(contains(program, "x_step_" + gain + "(&x_port_3, x_port_1[0], x_port_2);")) << program;
    EXPECT_TRUE(contains(program, "    x_port_9 = (int32_t)(x_port_7 + x_port_8);\n")) << program;
    // Even the empty program gets one enter and leave pair for state 1.
    const std::string idle = readText(folder / "sdf" / "sdfmodel_idle" / "x_sdf.c");
    EXPECT_TRUE(contains(idle, "  lm_syncedExec_reset(&syncedExec_handle);\n\n"
                               "  lm_debug_enterState(1);\n  lm_debug_leaveState(/*1*/);\n\n"))
        << idle;
}

// A loop's variable is i_<depth>_<position>. Only nodes with a count above 1 loop: the root (1), B
// and C (1 each) get none. Depth 1 holds 3, 2 and 5, giving i_1_1, i_1_2 and i_1_3; the 4 inside
// the 2 gives i_2_1. Variables come in the order the tree is walked, so i_2_1 sits before i_1_3.
TEST_F(DataFlow, LoopVariablesNameTheDepthAndThePositionOfTheirLoop) {
    using lumgen::sdf::SDFScheduleNode;
    // (1 (3 A) (2 (B C (4 D))) (5 E)), with leaves standing for units.
    const auto node = [](std::uint32_t count, std::vector<SDFScheduleNode::NodePtr> children = {}) {
        // The nodes belong to no program; loopVariables is given only counts and the shape of the
        // tree.
        auto result = SDFScheduleNode::create(static_cast<lumgen::model::Program*>(nullptr), count);
        for (auto& child : children)
            result->addChild(std::move(child));
        return result;
    };
    // Children are given as count-only nodes, so what the test checks is the nesting alone.
    const auto root = node(1, {node(3), node(2, {node(1), node(1), node(4)}), node(5)});
    EXPECT_EQ(lumgen::sdf::LoopImplementationGenerator::loopVariables(*root),
              (std::vector<std::string>{"i_1_1", "i_1_2", "i_2_1", "i_1_3"}));
}

// The allocation pass only fills the session's program set and state sessions, without writing any
// files. The board fixture has one chart and the programs First and Second.
TEST_F(DataFlow, TheProgramSetHoldsTheChartItsStepsProgramsAndTheirUnitsNumberedPerProgram) {
    const auto project = fixtureProject("board.tbp2");
    auto session = std::make_shared<lumgen::gen::session::CodegenSession>();
    lumgen::gen::ProgramAllocGenerator allocation(session);
    project->acceptGenerator(allocation);

    const auto first = programNamed(*project, "First");
    const auto second = programNamed(*project, "Second");
    std::vector<std::string> members;
    for (const auto& program : session->programSet()) {
        // Members are told apart by dynamic cast. A chart is recorded as "chart" and a unit as
        // "program:unit", so the expected list shows both the order and the owner of each unit.
        if (std::dynamic_pointer_cast<lumgen::sfc::Model>(program))
            members.push_back("chart");
        else if (const auto dataFlow = std::dynamic_pointer_cast<lumgen::sdf::Model>(program))
            members.push_back(dataFlow->getName().toStdString());
        else if (const auto unit = std::dynamic_pointer_cast<lumgen::sdf::Actor>(program))
            members.push_back(unit->getModel()->getName().toStdString() + ":" + unit->getName().toStdString());
    }
    // The chart comes first, and each program is followed by its own units. Second lists b before
    // a, so the units do not come in alphabetical order.
    EXPECT_EQ(members, (std::vector<std::string>{"chart", "First", "First:a", "First:b", "Second", "Second:b",
                                                 "Second:a"}));

    // The chart's steps 1 and 2; each program's unit nodes from 1 on.
    const auto chart = std::dynamic_pointer_cast<lumgen::sfc::Model>(*session->programSet().begin());
    // A state session maps numbers from 1 on to items. Step 1 is the root item and step 2 is the
    // item two places after it, so the item in between is not numbered.
    const auto& steps = *session->subprogramSession().getStateSession(chart.get());
    EXPECT_EQ(steps.getItem(1), static_cast<const lumgen::sfc::SFCItem*>(chart->getRootItem().get()));
    const auto secondStep = chart->getRootItem()->getNext()->getNext();
    EXPECT_EQ(steps.getItem(2), static_cast<const lumgen::sfc::SFCItem*>(secondStep.get()));
    // Each program has its own state session, and its two top-level schedule nodes are 1 and 2 in
    // that session, so numbering starts again for every program.
    for (const auto& program : {first, second}) {
        const auto& nodes = *session->subprogramSession().getStateSession(program.get());
        const auto& children = program->getSchedule()->getChildren();
        ASSERT_EQ(children.size(), 2u);
        EXPECT_EQ(nodes.getItem(1), children[0].get());
        EXPECT_EQ(nodes.getItem(2), children[1].get());
    }
}

// Each case leaves Main with rates no schedule fits. The run must throw
// ProgramNotScheduledException with the expected message and must not create the output folder at
// all.
TEST_F(DataFlow, AProgramWithoutAScheduleThatFitsItsRatesEndsTheRunNamingItBeforeAnythingIsWritten) {
    const struct {
        // production picks setProduction or setConsumption; whenRead picks rewriting the file
        // instead of changing rates on a loaded program.
        const char* edge; // the edge whose rate changes: in the file, or after the program was scheduled
        bool production;
        std::uint32_t rate;
        bool whenRead;
        const char* message;
    } cases[] = {
        {"g", true, 2, false, "The SDF model \"Main\" cannot be scheduled: The graph is inconsistent."},
        {"a", false, 2, false, "The SDF model \"Main\" cannot be scheduled: A read was performed on an empty buffer."},
        {"spare", true, 2, true, "The SDF model \"Main\" cannot be scheduled: The graph is inconsistent."},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.message);
        fs::path file = lumgen::test::codegenFixtures() / "projects" / "program.tbp2";
        // The fixture text is changed so the unit spec "add_int32" becomes "plain", and two edges
        // from u_c's "count" to u_spare are added with production 1 and 2. Per firing of the
        // counter, the edges then demand one and two firings of the spare unit.
        if (test.whenRead) {
            // A program read with rates that have no solution keeps no schedule at all: the float adder
            // "spare" would have to fire once and twice per firing of the counter.
            std::string text = readText(file);
            const std::string add = "md:utspec=\"add_int32\"";
            text.replace(text.find(add), add.size(), "md:utspec=\"plain\"");
            text.insert(text.find("      </md:edges>"),
                        "        <md:edge md:id=\"e_s1\" md:prod=\"1\" md:cons=\"1\" md:delay=\"0\">\n"
                        "          <md:from md:unit=\"u_c\" md:con=\"count\"/><md:to md:unit=\"u_spare\" md:con=\"a\"/>\n"
                        "        </md:edge>\n"
                        "        <md:edge md:id=\"e_s2\" md:prod=\"2\" md:cons=\"1\" md:delay=\"0\">\n"
                        "          <md:from md:unit=\"u_c\" md:con=\"count\"/><md:to md:unit=\"u_spare\" md:con=\"b\"/>\n"
                        "        </md:edge>\n");
            // The changed project is written inside the scratch folder, so it is removed with the
            // test.
            file = out / "unscheduled.tbp2";
            std::ofstream(file) << text;
        }
        // Every case loads its own copy of the project: the rate changes must not reach the shared
        // fixture from fixtureProject.
        const auto project = lumgen::model::ProjectFile::load(file.string());
        const auto program = programNamed(*project, "Main");
        const auto& graph = program->getSDFGraph();
        if (test.whenRead) {
            // A program read with unsolvable rates keeps no schedule and reports itself empty.
            EXPECT_TRUE(program->isEmpty());
        } else {
            // The rates change without a new schedule: the program keeps the one it had.
            program->beginUpdate();
            for (auto edge : graph->getGraph().edges())
                if (graph->getEdgeInConnector(edge)->getActor()->getName() == XmlString(test.edge)) {
                    if (test.production)
                        graph->setProduction(edge, test.rate);
                    else
                        graph->setConsumption(edge, test.rate);
                }
            program->endUpdate(false);
        }

        // The platform's template would be the first file of the tree.
        const fs::path folder = out / (std::string(test.edge) + (test.whenRead ? "-read" : ""));
        auto platform = Platform::create(XmlString("test-host"), "/p");
        platform->addTemplate(lumgen::test::codegenFixtures() / "templates" / "main.xml", fs::path());
        try {
            StandardGenerator generator(folder, lumgen::gen::NoService, 1, lumgen::gen::report::ReportSet::create(),
                                        "x_");
            generator.session()->setPlatform(platform);
            generator.session()->setToolChain(lumgen::test::testToolChain());
            // The platform is visited before the project, so the throw from the project must come
            // before anything of the platform's template reaches disk.
            platform->acceptGenerator(generator);
            project->acceptGenerator(generator);
            // Reached only if no exception was thrown. Any other exception type is not caught here
            // and fails the test.
            ADD_FAILURE() << "no exception";
        } catch (const lumgen::gen::ProgramNotScheduledException& error) {
            EXPECT_STREQ(error.what(), test.message);
        }
        // The folder not even existing shows the check runs before the first file, or the folder
        // itself, is written.
        EXPECT_FALSE(fs::exists(folder));
    }
}
