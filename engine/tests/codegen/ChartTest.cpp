// Sequence charts in C: the dispatcher, the start, step and stop callbacks of steps with and without
// program, alternatives with their conditions in branch order, jumps, steps that no transition
// follows, time slices and state numbers; and the charts the generator refuses, which end the run
// with their message and leave no chart files behind.

#include "Codegen.h"

#include <sfc/ChartLinks.h>

#include <engine/gen/StandardGenerator.h>
#include <engine/gen/build/Platform.h>
#include <engine/gen/report/ReportSet.h>
#include <engine/gen/session/CodegenSession.h>
#include <engine/model/Project.h>
#include <engine/sdf/Model.h>
#include <engine/sfc/Model.h>
#include <engine/sfc/SFCAlternative.h>
#include <engine/sfc/SFCJump.h>
#include <engine/sfc/SFCParallel.h>
#include <engine/sfc/SFCSimple.h>
#include <engine/sfc/SFCTransition.h>

#include <lumutil/Exception.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>

using lumgen::sfc::SFCItem;
using lumgen::test::ChartLinks;
using lumgen::test::contains;
using lumgen::test::LogCapture;
using lumgen::test::readText;
using lumgen::test::ScratchFolder;
using util::XmlString;
namespace fs = std::filesystem;

namespace {

// XTime takes seconds, then nanoseconds: the later tests trace (2, 500000000) to 2500000
// microseconds. This is the slice a step gets when none is given.
const util::XTime tenMilliseconds(0, 10000000);

/// The programs of charts.tbp2 (loaded afresh) and a chart of that project, which the project runs.
class ChartProject : public ChartLinks {
public:
    // Each instance loads its own fresh copy of the fixture. The new chart is added to the project
    // and made its program, so generating the project generates this chart.
    ChartProject() : project(lumgen::test::freshFixtureProject("charts.tbp2")) {
        chart = lumgen::sfc::Model::create(project.get());
        project->addSFCModel(chart);
        project->setProgramRef(chart);
    }

    /// A step of that name running the program of that name (none: no program).
    SFCItem::Ptr step(const char* name, const char* programName = nullptr,
                      const util::XTime& slice = tenMilliseconds) const {
        // The item is cast to SFCSimple so that its name and program can be set; the time slice is
        // fixed when the item is created.
        auto item =
            std::static_pointer_cast<lumgen::sfc::SFCSimple>(lumgen::sfc::SFCSimple::create(chart.get(), slice));
        item->setName(XmlString(name));
        // Without a program name the step has no program, and its callbacks then say that no
        // subprogram was assigned.
        if (programName)
            item->setSDFModel(lumgen::test::programNamed(*project, programName));
        return item;
    }
    SFCItem::Ptr transition(const char* guard) const {
        auto item =
            std::static_pointer_cast<lumgen::sfc::SFCTransition>(lumgen::sfc::SFCTransition::create(chart.get()));
        // The guard is kept as text; it is parsed only when the project is generated, so a bad
        // guard shows up as a refusal.
        item->setExprStr(XmlString(guard));
        return item;
    }
    // Alternatives and parallels come back as their own types, so that branch() can add branches
    // to them.
    std::shared_ptr<lumgen::sfc::SFCAlternative> alternative() const {
        return std::static_pointer_cast<lumgen::sfc::SFCAlternative>(lumgen::sfc::SFCAlternative::create(chart.get()));
    }
    std::shared_ptr<lumgen::sfc::SFCParallel> parallel() const {
        return std::static_pointer_cast<lumgen::sfc::SFCParallel>(lumgen::sfc::SFCParallel::create(chart.get()));
    }
    SFCItem::Ptr jump(const SFCItem::Ptr& destination) const {
        // The destination may be null: such a jump ends the chart.
        return lumgen::sfc::SFCJump::create(chart.get(), destination);
    }
    // Sets the chart's top-level items in the order given.
    void root(std::initializer_list<SFCItem::Ptr> items) const { ChartLinks::root(*chart, items); }

    /// Generates the project into "tree" at the service level; the chart's source.
    std::string generate(lumgen::gen::ServiceLevel level = lumgen::gen::NoService) const {
        // The "x_" prefix starts every generated name that the tests look for, such as x_sfc_step
        // and x_global_b.
        lumgen::gen::StandardGenerator generator(tree(), level, 1, lumgen::gen::report::ReportSet::create(), "x_");
        // The platform and the tool chain go into the session before the project accepts the
        // generator.
        generator.session()->setPlatform(lumgen::gen::build::Platform::create(XmlString("test-host"), "/p"));
        generator.session()->setToolChain(lumgen::test::testToolChain());
        project->acceptGenerator(generator);
        // Only the chart's source is returned; tests read the other generated files from tree()
        // themselves.
        return readText(tree() / "sfc" / "x_sfc.c");
    }
    /// The message with which generating the project fails.
    std::string refusal() const {
        // Only util::Exception is caught, and its text is returned; any other exception still
        // leaves the test.
        try {
            generate();
        } catch (const util::Exception& error) {
            return error.what();
        }
        // When generation succeeds, the answer is "generated", so a test that expected a message
        // fails and shows that word.
        return "generated";
    }
    // The tree lies in this instance's own scratch folder, so fresh projects never see each
    // other's output.
    fs::path tree() const { return out / "tree"; }

    std::shared_ptr<lumgen::model::Project> project;
    std::shared_ptr<lumgen::sfc::Model> chart;
    ScratchFolder out;
    // Captures what generation logs, for the logged() checks.
    LogCapture log;
};

// Joins the gtest fixture to ChartProject, so that test bodies can call step(), root() and
// generate() directly.
class Charts : public ::testing::Test, public ChartProject {};

/// The text of the callback that begins with the signature, up to its closing brace.
std::string callback(const std::string& source, const std::string& signature) {
    // Looks for the signature followed by " {\n" and cuts through the first "\n}\n", three
    // characters kept. The match relies on the body's inner braces being indented. A missing
    // signature gives "<no signature>", so a failed EXPECT_EQ names the callback that is absent.
    const auto begin = source.find(signature + " {\n");
    if (begin == std::string::npos)
        return "<no " + signature + ">";
    return source.substr(begin, source.find("\n}\n", begin) + 3 - begin);
}

} // namespace

// S0, then an alternative of three branches, then S3 and a final transition. The third branch
// holds only a condition, so when it is taken the chart goes straight on to S3.
TEST_F(Charts, AStepBeforeAnAlternativeTestsTheBranchesConditionsInOrderAndEachBranchGoesOn) {
    const auto s0 = step("S0", "Out");
    const auto branching = alternative();
    root({s0, branching, step("S3", "Two"), transition("x")});
    branch(branching, {transition("level > 1"), step("S1", "Two")});
    branch(branching, {transition("b > 2"), step("S2")});
    branch(branching, {transition("c > 3")});
    const std::string source = generate();

    // The dispatcher starts at the first step's start callback when it is given null. Otherwise it
    // calls the current callback and returns the callback that one hands back.
    EXPECT_TRUE(contains(source, "/* Execute one step of the SFC */\n"
                                 "lm_sfc_itemCallback_t x_sfc_step (lm_sfc_itemCallback_t current) {\n"
                                 "  /* When the program starts, set the next\n"
                                 "   * function to call to the init state.\n"
                                 "   */\n"
                                 "  if (!current) {\n"
                                 "    current = (lm_sfc_itemCallback_t)&x_start_sfcitem_simple_s0;\n"
                                 "  }\n"
                                 "\n"
                                 "  return (lm_sfc_itemCallback_t)current();\n"
                                 "}\n"))
        << source;
    // "level" is written as x_port_1, which Out's header declares as an extern float, while b, c
    // and x become x_global_ names.
    const std::string level = "x_port_1";
    // The branches' conditions are tested in branch order as if/else if. A branch that is taken
    // stops S0 and then returns the start of its first step, or of S3 for the branch that holds
    // only a condition. When no condition holds, the chart stays in S0's step.
    EXPECT_EQ(callback(source, "lm_sfc_itemCallback_t x_step_sfcitem_simple_s0 (void)"),
              "lm_sfc_itemCallback_t x_step_sfcitem_simple_s0 (void) {\n"
              "  /* Call the SDF's step procedure */\n"
              "  x_step_sdfmodel_out();\n"
              "\n"
              "  if (" + level + " > 1) {\n"
              "    /* Return the address of the next item's start() function */\n"
              "    x_stop_sfcitem_simple_s0();\n"
              "    return (lm_sfc_itemCallback_t)&x_start_sfcitem_simple_s1;\n"
              "  } else if (x_global_b > 2) {\n"
              "    /* Return the address of the next item's start() function */\n"
              "    x_stop_sfcitem_simple_s0();\n"
              "    return (lm_sfc_itemCallback_t)&x_start_sfcitem_simple_s2;\n"
              "  } else if (x_global_c > 3) {\n"
              "    /* Return the address of the next item's start() function */\n"
              "    x_stop_sfcitem_simple_s0();\n"
              "    return (lm_sfc_itemCallback_t)&x_start_sfcitem_simple_s3;\n"
              "  } else {\n"
              "    /* Return the address of the step() function */\n"
              "    return (lm_sfc_itemCallback_t)&x_step_sfcitem_simple_s0;\n"
              "  }\n"
              "}\n");
    EXPECT_TRUE(contains(readText(tree() / "sdf" / "sdfmodel_out" / "x_sdf.h"), "extern float " + level + ";"));

    // The last step of a branch runs once and goes on to the item after the branching; a step
    // without program has no stop callback.
    EXPECT_EQ(callback(source, "lm_sfc_itemCallback_t x_step_sfcitem_simple_s2 (void)"),
              "lm_sfc_itemCallback_t x_step_sfcitem_simple_s2 (void) {\n"
              "  /* None or empty subprogram, hence no step procedure to be called */\n"
              "\n"
              "  /* Return the address of the next item's start() function */\n"
              "  return (lm_sfc_itemCallback_t)&x_start_sfcitem_simple_s3;\n"
              "}\n");
    // Without a program, the start callback does nothing but run the step callback at once.
    EXPECT_EQ(callback(source, "lm_sfc_itemCallback_t x_start_sfcitem_simple_s2 (void)"),
              "lm_sfc_itemCallback_t x_start_sfcitem_simple_s2 (void) {\n"
              "  /* No subprogram assigned */\n"
              "\n"
              "  /* Directly call the step() function */\n"
              "  return x_step_sfcitem_simple_s2();\n"
              "}\n");
    // No stop callback is generated for S2, nor is one called anywhere.
    EXPECT_FALSE(contains(source, "x_stop_sfcitem_simple_s2"));
    // S1 has a program, so the end of its branch stops it before going on to S3.
    EXPECT_TRUE(contains(callback(source, "lm_sfc_itemCallback_t x_step_sfcitem_simple_s1 (void)"),
                         "  x_stop_sfcitem_simple_s1();\n"
                         "  return (lm_sfc_itemCallback_t)&x_start_sfcitem_simple_s3;\n"));

    // The transition at the end of the chart ends it, with the warning that the pointer is 0.
    EXPECT_TRUE(contains(callback(source, "lm_sfc_itemCallback_t x_step_sfcitem_simple_s3 (void)"),
                         "  if (x_global_x) {\n"
                         "    /* Return the address of the next item's start() function */\n"
                         "    x_stop_sfcitem_simple_s3();\n"
                         "    return 0;\n"));
    // The whole text of the warning must match.
    EXPECT_TRUE(logged(log, lumutil::Log::Warning,
                       {"Unable to generate item callback pointer, because the given item is invalid! The generated "
                        "program may terminate unexpectedly."}));

    // The header declares every callback; the source includes the programs and the globals.
    const std::string header = readText(tree() / "sfc" / "x_sfc.h");
    // The dispatcher is declared first, then each step's start, step and stop callbacks, with a
    // blank line between steps.
    EXPECT_TRUE(contains(header, "#include \"lm/codegen.h\"\n\n/* Forward declarations */\n"
                                 "lm_sfc_itemCallback_t x_sfc_step (lm_sfc_itemCallback_t current);\n\n"
                                 "lm_sfc_itemCallback_t x_start_sfcitem_simple_s0 (void);\n"
                                 "lm_sfc_itemCallback_t x_step_sfcitem_simple_s0 (void);\n"
                                 "void x_stop_sfcitem_simple_s0 (void);\n\n"
                                 "lm_sfc_itemCallback_t x_start_sfcitem_simple_s1 (void);\n"))
        << header;
    // S2's step declaration is followed straight by the blank line, because S2 has no stop
    // callback.
    EXPECT_TRUE(contains(header, "lm_sfc_itemCallback_t x_step_sfcitem_simple_s2 (void);\n\n")) << header;
    // rfind from position 0 can only match at the very beginning, so this checks that the source
    // opens with these includes in this order: the globals, then the programs Out and Two, the
    // standard types and the chart's own header.
    EXPECT_EQ(source.rfind("#include \"sdf/x_global.h\"\n#include \"sdf/sdfmodel_out/x_sdf.h\"\n"
                           "#include \"sdf/sdfmodel_two/x_sdf.h\"\n#include \"lm/stdtypes.h\"\n"
                           "#include \"sfc/x_sfc.h\"\n\n",
                           0),
              0u)
        << source;
}

// Slices of 0, 1.5 ms and 2.5 s are passed to the programs' start procedures as 0, 1500 and
// 2500000 microseconds, while the comment names a whole unit: 1500 µs reads "1ms" and 2.5 s reads
// "2s".
TEST_F(Charts, StartCallbacksStartTheProgramsWithTheStepsTimeSliceInMicroseconds) {
    root({step("Zero", "Out", util::XTime(0, 0)), transition("true"), step("Milli", "Two", util::XTime(0, 1500000)),
          transition("true"), step("Long", "Out", util::XTime(2, 500000000))});
    const std::string source = generate();
    EXPECT_TRUE(contains(source, "  /* Call the SDF's initialization procedure (deadline 0us) */\n"
                                 "  x_start_sdfmodel_out(0);\n"));
    EXPECT_TRUE(contains(source, "  /* Call the SDF's initialization procedure (deadline 1ms) */\n"
                                 "  x_start_sdfmodel_two(1500);\n"));
    EXPECT_TRUE(contains(source, "  /* Call the SDF's initialization procedure (deadline 2s) */\n"
                                 "  x_start_sdfmodel_out(2500000);\n"));
    // A step's stop callback calls its program's stop procedure.
    EXPECT_EQ(callback(source, "void x_stop_sfcitem_simple_long (void)"),
              "void x_stop_sfcitem_simple_long (void) {\n"
              "  /* Call the SDF's finalization procedure */\n"
              "  x_stop_sdfmodel_out();\n"
              "}\n");
    // The last step, which no transition follows, runs once and ends the chart.
    EXPECT_EQ(callback(source, "lm_sfc_itemCallback_t x_step_sfcitem_simple_long (void)"),
              "lm_sfc_itemCallback_t x_step_sfcitem_simple_long (void) {\n"
              "  /* Call the SDF's step procedure */\n"
              "  x_step_sdfmodel_out();\n"
              "\n"
              "  /* The chart ends after this step */\n"
              "  x_stop_sfcitem_simple_long();\n"
              "  return 0;\n"
              "}\n");
}

// A runs Out, B runs no program and C runs Two; the project is generated at the debugging level.
TEST_F(Charts, AtTheDebuggingLevelStepsWithAProgramAnnounceTheirStateNumbers) {
    root({step("A", "Out"), transition("true"), step("B"), transition("true"), step("C", "Two")});
    const std::string source = generate(lumgen::gen::Debugging);
    EXPECT_TRUE(contains(source, "#include \"lm/remote/debug.h\"\n"));
    // A's start callback announces state 1 before it starts the program.
    EXPECT_TRUE(contains(callback(source, "lm_sfc_itemCallback_t x_start_sfcitem_simple_a (void)"),
                         "{\n  lm_debug_enterState(1);\n\n  /* Call the SDF's initialization"));
    // The leave call comes after the program's stop, with the state number only as a comment.
    EXPECT_TRUE(contains(callback(source, "void x_stop_sfcitem_simple_a (void)"),
                         "  x_stop_sdfmodel_out();\n\n  lm_debug_leaveState(/*1*/);\n}\n"));
    // B has no program, so its callbacks announce nothing.
    EXPECT_FALSE(contains(callback(source, "lm_sfc_itemCallback_t x_start_sfcitem_simple_b (void)"), "lm_debug"));
    // C is announced as state 3 and not as state 2, which falls to B even though B announces
    // nothing.
    EXPECT_TRUE(contains(source, "lm_debug_enterState(3);"));
    EXPECT_TRUE(contains(source, "lm_debug_leaveState(/*3*/);"));
}

// After Second, one branch jumps back to First when a > 0, and the other, whose jump has no
// destination, ends the chart.
TEST_F(Charts, JumpsStartTheirDestinationAndAJumpWithoutOneEndsTheChart) {
    const auto first = step("First", "Out");
    const auto branching = alternative();
    root({first, transition("true"), step("Second", "Two"), branching});
    branch(branching, {transition("a > 0"), jump(first)});
    branch(branching, {transition("a <= 0"), jump(nullptr)});
    const std::string source = generate();
    // The step leaves Second by stopping it and returning the jump's start callback.
    EXPECT_TRUE(contains(source, "    x_stop_sfcitem_simple_second();\n"
                                 "    return (lm_sfc_itemCallback_t)&x_start_sfcitem_jump;\n"));
    // A jump's start callback calls its destination's start callback directly and returns what
    // that returns.
    EXPECT_TRUE(contains(source, "lm_sfc_itemCallback_t x_start_sfcitem_jump (void) {\n"
                                 "  /* Directly call the jump target's SDF start() procedure */\n"
                                 "  return x_start_sfcitem_simple_first();\n"
                                 "}\n"));
    // The jump without a destination returns 0, which ends the chart.
    EXPECT_TRUE(contains(source, "  /* Terminate the application */\n  return 0;\n}\n")) << source;
    EXPECT_TRUE(contains(readText(tree() / "sfc" / "x_sfc.h"), "lm_sfc_itemCallback_t x_start_sfcitem_jump (void);\n"));
}

// S1 and S2 end the two branches; the transition after the branching decides when they go on to
// S3, and S3 is followed by S4 with no transition between them.
TEST_F(Charts, StepsAtTheEndOfBranchesEndWithTheTransitionAfterTheBranching) {
    const auto branching = alternative();
    root({step("S0", "Two"), branching, transition("x && c > 1"), step("S3", "Two"), step("S4")});
    branch(branching, {transition("a > 0"), step("S1", "Out")});
    branch(branching, {transition("a <= 0"), step("S2")});
    const std::string source = generate();
    // Each step that ends a branch tests the transition that follows the branching.
    for (const char* name : {"s1", "s2"})
        EXPECT_TRUE(contains(callback(source, std::string("lm_sfc_itemCallback_t x_step_sfcitem_simple_") + name +
                                                  " (void)"),
                             "  if (x_global_x && x_global_c > 1) {\n"
                             "    /* Return the address of the next item's start() function */\n"))
            << name;
    // When that transition does not hold, S2 stays in its own step.
    EXPECT_TRUE(contains(source, "    return (lm_sfc_itemCallback_t)&x_start_sfcitem_simple_s3;\n  } else {\n"
                                 "    /* Return the address of the step() function */\n"
                                 "    return (lm_sfc_itemCallback_t)&x_step_sfcitem_simple_s2;\n"));
    // A step followed by a step runs once and goes on to it.
    EXPECT_TRUE(contains(callback(source, "lm_sfc_itemCallback_t x_step_sfcitem_simple_s3 (void)"),
                         "  x_stop_sfcitem_simple_s3();\n"
                         "  return (lm_sfc_itemCallback_t)&x_start_sfcitem_simple_s4;\n"));
}

// A chart that holds only a transition has no first step: the dispatcher is left out and an error
// is logged, yet generation still returns normally.
TEST_F(Charts, AChartWithoutStepGetsNoChartCode) {
    root({transition("true")});
    const std::string source = generate();
    EXPECT_FALSE(contains(source, "sfc_step (")) << source;
    EXPECT_TRUE(logged(log, lumutil::Log::Error, {"Unable to determine initial SFC state!"}));
}

// Each case builds a chart the generator refuses and expects the exception's exact message.
TEST_F(Charts, ChartsTheGeneratorCannotExpressEndTheRunWithTheirMessage) {
    const struct {
        const char* what;
        std::function<void(ChartProject&)> build;
        std::string message;
    } cases[] = {
        {"a parallel branching",
         [](ChartProject& c) {
             // The parallel branching sits between two transitions, and its two branches each hold
             // one step.
             const auto both = c.parallel();
             c.root({c.step("S0", "Out"), c.transition("true"), both, c.transition("true")});
             c.branch(both, {c.step("L", "Two")});
             c.branch(both, {c.step("R")});
         },
         "Code generation for SFCParallel items is currently not supported"},
        {"two alternatives in succession",
         [](ChartProject& c) {
             // The second alternative follows the first directly, with no step between them.
             const auto one = c.alternative();
             const auto two = c.alternative();
             c.root({c.step("S0", "Out"), one, two});
             c.branch(one, {c.transition("true"), c.step("S1")});
             c.branch(two, {c.transition("true"), c.step("S2")});
         },
         "Two alternative branches in succession are not yet supported!"},
        {"a branch that begins with a step",
         [](ChartProject& c) {
             // The message counts branches from 1 and names the program of the step before the
             // branching, Out.
             const auto branching = c.alternative();
             c.root({c.step("S0", "Out"), branching});
             c.branch(branching, {c.transition("true"), c.step("S1")});
             c.branch(branching, {c.step("S2")});
         },
         "Internal error in SFC structure: expected condition as first element in branch #2 after SDF model "
         "\"Out\"!"},
        {"a first branch that begins with a step",
         [](ChartProject& c) {
             // S0 has no program, so the message puts "(unknown)" where the program's name would
             // go.
             const auto branching = c.alternative();
             c.root({c.step("S0"), branching});
             c.branch(branching, {c.step("S1")});
             c.branch(branching, {c.transition("true"), c.step("S2")});
         },
         "Internal error in SFC structure: expected condition as first element in branch #1 after SDF model "
         "\"(unknown)\"!"},
        {"two transitions in succession",
         [](ChartProject& c) {
             // The two transitions follow each other, and the message names the step before them.
             c.root({c.step("S0", "Out"), c.transition("true"), c.transition("true"), c.step("S1")});
         },
         "Two transitions in succession are not supported by the code generation (after SFC item \"S0\")!"},
        {"a transition followed by an alternative",
         [](ChartProject& c) {
             // The alternative follows a transition rather than a step.
             const auto branching = c.alternative();
             c.root({c.step("S0", "Out"), c.transition("true"), branching});
             c.branch(branching, {c.transition("true"), c.step("S1")});
         },
         "Code generation for an SFCAlternative that does not follow a step is not supported (after SFC item "
         "\"S0\")!"},
        {"a condition that does not parse",
         [](ChartProject& c) { c.root({c.step("S0", "Out"), c.transition("a >"), c.step("S1")}); },
         "Unable to parse Boolean expression of transition after SFC item \"S0\"!"},
        {"a condition naming an unknown variable",
         [](ChartProject& c) { c.root({c.step("S0", "Out"), c.transition("unused > 1"), c.step("S1")}); },
         "Unable to parse Boolean expression of transition after SFC item \"S0\"! The variable \"unused\", which "
         "was used as part of a transition condition, could not be resolved."},
        {"a second branch's condition that does not parse",
         [](ChartProject& c) {
             // Only the second branch's condition is broken (its parenthesis is never closed), and
             // the message names that branch by its number.
             const auto branching = c.alternative();
             c.root({c.step("S0", "Out"), branching});
             c.branch(branching, {c.transition("true"), c.step("S1")});
             c.branch(branching, {c.transition("(a"), c.step("S2")});
         },
         "Unable to parse Boolean expression of condition for alternative branch #2 after SFC item \"S0\"!"},
    };
    for (const auto& test : cases) {
        // A new project for each case, so that no chart built for an earlier case remains in this
        // one.
        ChartProject fresh;
        test.build(fresh);
        EXPECT_EQ(fresh.refusal(), test.message) << test.what;
        // A refused chart leaves neither the chart's source and header nor the CMake project in
        // the tree.
        EXPECT_FALSE(fs::exists(fresh.tree() / "sfc" / "x_sfc.c")) << test.what;
        EXPECT_FALSE(fs::exists(fresh.tree() / "sfc" / "x_sfc.h")) << test.what;
        EXPECT_FALSE(fs::exists(fresh.tree() / "CMakeLists.txt")) << test.what;
    }
}
