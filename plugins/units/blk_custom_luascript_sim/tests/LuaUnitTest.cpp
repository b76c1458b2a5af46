// The Lua script unit as the engine drives it: the module found by name in the plug-in search path and
// entered through its entry symbol, one unit object per run built through loadUnit, then start, the
// steps and stop, with the unit's variables held by a fake of the engine's unit callback.

#include <plugintest/Callbacks.h>

#include <plugin/simulation/Interface.h>
#include <plugin/simulation/PluginException.h>
#include <plugin/simulation/Unit.h>

#include <lumutil/PluginLoader.h>

#include <orvek/core/Vector.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace {

using plugintest::Event;
using plugintest::Events;
using orvek::core::Variant;
using plugin::simulation::Interface;
using plugin::simulation::PluginException;
using plugin::simulation::Unit;
using plugin::simulation::UnitDelegate;
using util::PluginLoader;
using util::XmlString;

const char* const typeId = "Orvek GmbH Lua Script";
const char* const loaded = "Lua successfully loaded the script.";

using UnitPtr = plugintest::Owned<Unit>;

std::string out(int number) { return "out" + std::to_string(number); }

class LuaUnitTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        PluginLoader::singleton().done();
        PluginLoader::singleton().addGlobalSearchPath(LUA_MODULE_DIR);
    }
    static void TearDownTestSuite() { PluginLoader::singleton().done(); }

    static Interface* interface() {
        PluginLoader::Handle handle = nullptr;
        Interface* result = nullptr;
        PluginLoader::singleton().loadInterface(XmlString(plugin::simulation::interfaceEntrySymbol),
                                                XmlString("blk_custom_luascript_sim"), std::string(), handle, result);
        return result;
    }

    /// The script input made of its two parts.
    void script(const std::string& global, const std::string& body) {
        vars.set("script", global + "__SEPARATOR__" + body);
    }

    /// A unit object built by the module, as a run builds it; fails the test when there is none.
    UnitPtr load() {
        Interface* entered = interface();
        if (!entered) {
            ADD_FAILURE() << PluginLoader::singleton().lastError();
            return nullptr;
        }
        UnitPtr unit(entered->loadUnit(typeId, delegate));
        EXPECT_NE(unit, nullptr);
        return unit;
    }

    /// A unit built and started, with the writes so far forgotten.
    UnitPtr started() {
        UnitPtr unit = load();
        if (unit)
            unit->start();
        vars.take();
        return unit;
    }

    /// The message of the PluginException that `action` throws; "no exception" when it throws none.
    static std::string failure(const std::function<void()>& action) {
        try {
            action();
        } catch (const PluginException& error) {
            return error.getMessage();
        }
        return "no exception";
    }

    /// The values of "out1" to "out20" written by the last step, in order; fails unless exactly these
    /// twenty outputs were written.
    std::vector<Variant> outputsWritten() {
        std::vector<Variant> values;
        int number = 1;
        for (const Event& event : vars.take()) {
            if (event.what.rfind("output ", 0) != 0)
                continue;
            EXPECT_EQ(event.what, "output " + out(number++));
            values.push_back(event.value);
        }
        EXPECT_EQ(values.size(), 20u);
        return values;
    }

    plugintest::UnitVariables vars;
    UnitDelegate delegate{&vars};
};

TEST_F(LuaUnitTest, TheModuleServesTheScriptUnitUnderItsIdOnly) {
    const PluginLoader::Handle handle = PluginLoader::singleton().loadLibrary("blk_custom_luascript_sim");
    ASSERT_NE(handle, nullptr) << PluginLoader::singleton().lastError();
    const auto entry = reinterpret_cast<plugin::simulation::InterfaceEntry>(
        PluginLoader::singleton().loadInterfaceFunction(handle, plugin::simulation::interfaceEntrySymbol));
    ASSERT_NE(entry, nullptr) << PluginLoader::singleton().lastError();
    Interface* first = nullptr;
    Interface* second = nullptr;
    entry(&first);
    entry(&second);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first, second);
    EXPECT_EQ(first->getPluginInfo(),
              plugin::plugin::PluginInfo("Orvek GmbH", "Lua Script", "not specified", -1, -1, -1, -1));

    first->init();
    for (const char* other : {"Orvek GmbH Lua script", "Orvek GmbH Lua Script ", "Orvek GmbH Test Counter", ""})
        EXPECT_EQ(first->loadUnit(other, delegate), nullptr) << other;
    EXPECT_EQ(first->loadUnit(nullptr, delegate), nullptr);
    UnitPtr unit(first->loadUnit(typeId, delegate));
    ASSERT_NE(unit, nullptr);
    EXPECT_EQ(unit->behavior(), plugin::simulation::UnitBehavior_EveryCycle);
    unit.reset();
    first->deinit();
}

TEST_F(LuaUnitTest, AStepComputesTheOutputsFromTheInputs) {
    script("", "out1 = in1 * 2 + in2");
    vars.set("in1", 3.0f);
    vars.set("in2", 1);
    UnitPtr unit = load();
    ASSERT_TRUE(unit);
    EXPECT_EQ(vars.take(), (Events{{"state luaOutput", Variant(std::string(loaded))}}));

    unit->start();
    EXPECT_EQ(vars.take(), (Events{{"state running", Variant(true)}}));
    unit->step();
    std::vector<Variant> expected(20, Variant(0.0));
    expected[0] = Variant(7.0);
    const auto first = outputsWritten();
    EXPECT_EQ(first, expected);
    EXPECT_TRUE(first[0].is<double>());

    vars.set("in2", 4.5);
    unit->step();
    expected[0] = Variant(10.5);
    EXPECT_EQ(outputsWritten(), expected);

    unit->stop();
    EXPECT_EQ(vars.take(), (Events{{"state running", Variant(false)}}));
}

TEST_F(LuaUnitTest, AnEmptyOrMissingScriptStepsTwentyZeros) {
    for (const Variant& text : {Variant(), Variant(std::string()), Variant(std::string("out1 = 5")),
                                Variant(std::string("__SEPARATOR__"))}) {
        SCOPED_TRACE(text.toString());
        vars.inputs["script"] = text;
        vars.set("in1", 1.0f);
        UnitPtr unit = started();
        ASSERT_TRUE(unit);
        unit->step();
        EXPECT_EQ(outputsWritten(), std::vector<Variant>(20, Variant(0.0)));
    }
}

TEST_F(LuaUnitTest, TheGlobalPartRunsOncePerLoadAndGlobalsLastBetweenSteps) {
    script("print('loaded')\nn = 0", "n = n + 1\nout1 = n");
    vars.set("in1", 1.0f);
    UnitPtr unit = load();
    ASSERT_TRUE(unit);
    // Built and started: the global part has run twice, and only the first load says so.
    unit->start();
    EXPECT_EQ(vars.take(), (Events{{"state luaOutput", Variant(std::string("Lua output: loaded"))},
                                                  {"state luaOutput", Variant(std::string(loaded))},
                                                  {"state running", Variant(true)},
                                                  {"state luaOutput", Variant(std::string("Lua output: loaded"))}}));
    for (double expected : {1.0, 2.0, 3.0}) {
        unit->step();
        EXPECT_EQ(outputsWritten().front(), Variant(expected));
    }

    // A new run of a new unit object starts from the global part again.
    unit->stop();
    unit = started();
    unit->step();
    EXPECT_EQ(outputsWritten().front(), Variant(1.0));
}

TEST_F(LuaUnitTest, PrintWritesItsArgumentsToLuaOutput) {
    struct Case {
        const char* call;
        const char* text;
    };
    for (const Case& c : {Case{"print('a', nil, 1)", "Lua output: a1"}, Case{"print()", "Lua output: "},
                          Case{"print(true, {}, print, 2.5, 'x')", "Lua output: 2.5x"},
                          Case{"print('in1 is ', in1)", "Lua output: in1 is 4"}}) {
        SCOPED_TRACE(c.call);
        script("", c.call);
        vars.set("in1", 4);
        UnitPtr unit = started();
        ASSERT_TRUE(unit);
        unit->step();
        EXPECT_EQ(vars.values("state luaOutput"), std::vector<Variant>{Variant(std::string(c.text))});
        EXPECT_EQ(vars.state["luaOutput"], Variant(std::string(c.text)));
    }

    // Every call overwrites the one before.
    script("", "print('one') print('two')");
    UnitPtr unit = started();
    ASSERT_TRUE(unit);
    unit->step();
    EXPECT_EQ(vars.values("state luaOutput"),
              (std::vector<Variant>{Variant(std::string("Lua output: one")), Variant(std::string("Lua output: two"))}));
}

TEST_F(LuaUnitTest, DeterministicUnitsCallTheScriptOnlyOnNewInput) {
    script("calls = 0", "calls = calls + 1\nout1 = calls");
    vars.set("in1", 1.0f);
    vars.set("deterministic", true);
    UnitPtr unit = started();
    ASSERT_TRUE(unit);

    unit->step(); // the first step of a run sees every stamp as new
    EXPECT_EQ(outputsWritten().front(), Variant(1.0));
    unit->step();
    EXPECT_TRUE(vars.take().empty()) << "no new input, no call, no output";

    // A new value counts, even an equal one on any of the twenty inputs.
    vars.set("in20", 1.0f);
    unit->step();
    EXPECT_EQ(outputsWritten().front(), Variant(2.0));
    vars.set("in20", 1.0f);
    unit->step();
    EXPECT_EQ(outputsWritten().front(), Variant(3.0));
    unit->step();
    EXPECT_TRUE(vars.take().empty());

    // A reload calls in the same cycle, without new input.
    vars.state["scriptChanged"] = Variant(true);
    unit->step();
    EXPECT_EQ(vars.values("output " + out(1)), std::vector<Variant>{Variant(1.0)});
    vars.take();
    unit->step();
    EXPECT_TRUE(vars.take().empty());

    // Without the switch every cycle calls.
    vars.set("deterministic", false);
    unit->step();
    unit->step();
    EXPECT_EQ(vars.values("output " + out(1)), (std::vector<Variant>{Variant(2.0), Variant(3.0)}));
}

TEST_F(LuaUnitTest, AScriptChangeIsTakenUpOnlyWhenTheEditorAsksForAReload) {
    script("n = 10", "n = n + 1\nout1 = n");
    vars.set("in1", 1.0f);
    UnitPtr unit = started();
    ASSERT_TRUE(unit);
    unit->step();
    EXPECT_EQ(outputsWritten().front(), Variant(11.0));

    // A new script alone is not used, nor by a new start of the same unit object.
    script("n = 100", "n = n + 2\nout1 = n");
    unit->step();
    EXPECT_EQ(outputsWritten().front(), Variant(12.0));
    unit->stop();
    unit->start();
    vars.take();
    unit->step();
    EXPECT_EQ(outputsWritten().front(), Variant(11.0));

    // The request reloads from "script" with a fresh state, resets itself, says so and calls.
    vars.state["scriptChanged"] = Variant(true);
    unit->step();
    const auto writes = vars.take();
    ASSERT_EQ(writes.size(), 22u);
    EXPECT_EQ(writes[0], (Event{"state scriptChanged", Variant(false)}));
    EXPECT_EQ(writes[1], (Event{"state luaOutput", Variant(std::string(loaded))}));
    EXPECT_EQ(writes[2], (Event{"output out1", Variant(102.0)}));
    unit->step();
    EXPECT_EQ(outputsWritten().front(), Variant(104.0));
}

TEST_F(LuaUnitTest, SwitchingUsejitRecreatesTheStateFromTheLoadedScript) {
    script("n = 0", "n = n + 1\nout1 = n");
    vars.set("in1", 1.0f);
    vars.set("usejit", false);
    vars.set("deterministic", true);
    UnitPtr unit = started();
    ASSERT_TRUE(unit);
    unit->step();
    unit->step();
    EXPECT_EQ(vars.values("output " + out(1)), std::vector<Variant>{Variant(1.0)});
    vars.take();

    // The switch counts as new input; the globals are gone and the global part ran again, from the
    // script loaded last, not from a changed input.
    script("n = 50", "out1 = -1");
    for (bool usejit : {true, false}) {
        vars.set("usejit", usejit);
        unit->step();
        EXPECT_EQ(outputsWritten().front(), Variant(1.0));
        unit->step();
        EXPECT_TRUE(vars.take().empty());
    }
}

TEST_F(LuaUnitTest, ResultsBecomeNumbersTruthsTextsOrEmptyValues) {
    script("", "do return 1, nil, '12', true, 'abc', {}, 2.5, false, ' 0x10 ', 'a\\0b' end");
    UnitPtr unit = started();
    ASSERT_TRUE(unit);
    unit->step();
    std::vector<Variant> expected(20, Variant());
    expected[0] = Variant(1.0);
    expected[2] = Variant(12.0);
    expected[3] = Variant(true);
    expected[4] = Variant(std::string("abc"));
    expected[6] = Variant(2.5);
    expected[7] = Variant(false);
    expected[8] = Variant(16.0);
    expected[9] = Variant(std::string("a\0b", 3));
    const auto values = outputsWritten();
    EXPECT_EQ(values, expected);
    EXPECT_TRUE(values[1].isEmpty());
    EXPECT_TRUE(values[5].isEmpty());

    // Assigned outputs behave alike; results past the twentieth are dropped.
    script("", "out3 = nil out4 = 'x'");
    unit = started();
    unit->step();
    expected.assign(20, Variant(0.0));
    expected[2] = Variant();
    expected[3] = Variant(std::string("x"));
    EXPECT_EQ(outputsWritten(), expected);

    std::string many;
    for (int i = 1; i <= 25; ++i)
        many += (i > 1 ? ", " : "") + std::to_string(i);
    script("", "do return " + many + " end");
    unit = started();
    unit->step();
    expected.clear();
    for (int i = 1; i <= 20; ++i)
        expected.push_back(Variant(static_cast<double>(i)));
    EXPECT_EQ(outputsWritten(), expected);
}

TEST_F(LuaUnitTest, InputsReachTheScriptAsLuaValuesOfTheirType) {
    struct Opaque {
        int x;
    };
    vars.set("in1", 1.5f);
    vars.set("in2", 2.25);
    vars.set("in3", -3);
    vars.set("in4", 4u);
    vars.set("in5", static_cast<std::int16_t>(-5));
    vars.set("in6", static_cast<std::uint8_t>(6));
    vars.set("in7", static_cast<std::int64_t>(-70000000000));
    vars.set("in8", std::numeric_limits<std::uint64_t>::max());
    vars.set("in9", true);
    vars.set("in10", std::string("text"));
    vars.set("in11", orvek::core::Vector<float>{1.0f, 2.0f});
    vars.set("in12", Opaque{1});
    vars.set("in13", std::string("a\0b", 3));
    vars.set("in14", std::numeric_limits<int>::min());
    vars.set("in15", std::numeric_limits<unsigned int>::max());
    // in16 to in20 are empty.
    std::string body;
    for (int i = 1; i <= 16; ++i)
        body += "out" + std::to_string(i) + " = type(in" + std::to_string(i) + ") .. ' ' .. tostring(in" +
                std::to_string(i) + ")\n";
    script("", body);
    UnitPtr unit = started();
    ASSERT_TRUE(unit);
    unit->step();
    const auto values = outputsWritten();
    ASSERT_EQ(values.size(), 20u);
    const std::vector<std::string> expected{
        "number 1.5",  "number 2.25", "number -3",          "number 4",
        "number -5",   "number 6",    "number -70000000000", "number 1.844674407371e+19",
        "boolean true", "string text", "string " + Variant(orvek::core::Vector<float>{1.0f, 2.0f}).toString(),
        "number 0",    std::string("string a\0b", 10), "number -2147483648", "number 4294967295", "number 0"};
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(values[i].toString(), expected[i]) << "in" << i + 1;
}

struct ErrorCase {
    const char* title;
    const char* global;
    const char* body;
    const char* message;
};

/// A failure while the unit object is built: loadUnit fails with it.
TEST_F(LuaUnitTest, AFailingLoadFailsTheUnitsConstruction) {
    for (const ErrorCase& c : {
             ErrorCase{"syntax error in the second line of the body", "a = 1\nb = 2", "out1 = 1\nout2 = = 2",
                       "Syntax error in Lua step function: Line 2: unexpected symbol near '='"},
             ErrorCase{"runtime error in the third line of the global part", "a = 1\nb = 2\nc = nil + 1", "",
                       "Runtime error in Lua global variables: Line 3: attempt to perform arithmetic on a nil value"},
             ErrorCase{"error on the header line of step", "x = (", "out1 = 1",
                       "Syntax error in Lua global variables: '(' expected near 'step'"},
             ErrorCase{"unfinished body, noticed on the closing lines", "", "if in1 then\nout1 = 1",
                       "Syntax error in Lua step function: 'end' expected (to close 'function' at line 3) "
                       "near '<eof>'"},
             ErrorCase{"error raised without a place", "error('no place', 0)", "",
                       "Runtime error in Lua script: no place"},
         }) {
        SCOPED_TRACE(c.title);
        script(c.global, c.body);
        Interface* entered = interface();
        ASSERT_NE(entered, nullptr);
        EXPECT_EQ(failure([&] { UnitPtr unit(entered->loadUnit(typeId, delegate)); }), c.message);
        EXPECT_TRUE(vars.values("state luaOutput").empty());
        vars.take();
    }
}

/// A failure while stepping: the step throws, no output is written, and the unit goes on.
TEST_F(LuaUnitTest, AFailingStepWritesNoOutputAndNamesThePlaceInTheUsersText) {
    for (const ErrorCase& c : {
             ErrorCase{"runtime error in the body", "a = 1\nb = 2", "local t = {}\nout1 = t.x.y",
                       "Runtime error in Lua step function: Line 2: attempt to index field 'x' (a nil value)"},
             ErrorCase{"error in the lines that reset the outputs",
                       "mt = {}\nfunction mt.__newindex(t, k, v)\n  if k == 'out1' then error('no outputs', 2) end\n"
                       "  rawset(t, k, v)\nend\nsetmetatable(_G, mt)",
                       "", "Runtime error in Lua script: [string \"mt = {}...\"]:9: no outputs"},
             ErrorCase{"error value that is not a text", "", "error({})",
                       "Runtime error in Lua script: (error object is a table value)"},
             ErrorCase{"step function removed by its own body", "", "end\nstep = nil\nfunction ignored()",
                       "Runtime error in Lua script: attempt to call a nil value"},
             ErrorCase{"globals that fail on every lookup",
                       "setmetatable(_G, { __newindex = function() end,\n"
                       "  __index = function(t, k) error('no global ' .. k, 0) end })",
                       "", "Runtime error in Lua script: no global step"},
         }) {
        SCOPED_TRACE(c.title);
        script(c.global, c.body);
        vars.set("in1", 1.0f);
        UnitPtr unit = started();
        ASSERT_TRUE(unit);
        EXPECT_EQ(failure([&] { unit->step(); }), c.message);
        EXPECT_TRUE(vars.take().empty());
        EXPECT_EQ(failure([&] { unit->step(); }), c.message) << "the next step fails alike";
    }

    // A failure that depends on the input ends when the input changes.
    script("", "if in1 > 1 then error('too big') end\nout1 = in1");
    vars.set("in1", 2.0f);
    UnitPtr unit = started();
    EXPECT_EQ(failure([&] { unit->step(); }), "Runtime error in Lua step function: Line 1: too big");
    vars.set("in1", 0.5f);
    unit->step();
    EXPECT_EQ(outputsWritten().front(), Variant(0.5));

    // A failure of the engine inside print reaches the script as a Lua error, which it may catch.
    script("", "print('x')");
    unit = started();
    vars.refused = "luaOutput";
    EXPECT_EQ(failure([&] { unit->step(); }), "Runtime error in Lua script: write refused");
    vars.refused.clear();
    script("", "out1 = pcall(print, 'x') and 1 or 2");
    unit = started();
    vars.refused = "luaOutput";
    unit->step();
    EXPECT_EQ(vars.values("output " + out(1)), std::vector<Variant>{Variant(2.0)});
}

/// The global part runs again in start and on a switch of "usejit"; a failure there is reported alike, and
/// the step that follows finds no step function.
TEST_F(LuaUnitTest, AFailingGlobalPartFailsStartAndTheSwitchOfUsejit) {
    const std::string failed = "Runtime error in Lua script: write refused";
    const std::string noStep = "Runtime error in Lua script: attempt to call a nil value";
    script("print('global part')", "out1 = 1");
    vars.set("in1", 1.0f);
    vars.set("usejit", false);

    // The engine refuses the print of the global part from the second load on.
    UnitPtr unit = load();
    ASSERT_TRUE(unit);
    vars.refused = "luaOutput";
    EXPECT_EQ(failure([&] { unit->start(); }), failed);
    EXPECT_EQ(failure([&] { unit->step(); }), noStep);

    vars.refused.clear();
    unit = started();
    ASSERT_TRUE(unit);
    vars.refused = "luaOutput";
    vars.set("usejit", true);
    EXPECT_EQ(failure([&] { unit->step(); }), failed);
    EXPECT_TRUE(vars.take().empty());
    EXPECT_EQ(failure([&] { unit->step(); }), noStep);
}

/// Lua runs a finalizer (a __gc metamethod) whenever its collector steps, which may happen while the unit
/// hands the script its arguments or takes the text of its error. A finalizer's error is the script's error,
/// never the end of the program.
TEST_F(LuaUnitTest, AFailingFinalizerFailsTheStepNotTheProgram) {
    struct Case {
        const char* body;
        bool fails; // with the number in1 as its error, else writes in1 to out1
    };
    for (const Case& c : {Case{"out1 = in1", false}, Case{"error(in1 + 0.5, 0)", true}}) {
        SCOPED_TRACE(c.body);
        // The collector steps on nearly every allocation; every call leaves a value behind whose finalizer fails.
        script("collectgarbage('setpause', 0) collectgarbage('setstepmul', 1000000)",
               std::string("local p = newproxy(true) getmetatable(p).__gc = function() error('finalizer', 0) end\n") +
                   c.body);
        vars.set("in1", 1.0f);
        UnitPtr unit = started();
        ASSERT_TRUE(unit);
        int finalizerFailures = 0;
        for (int i = 0; i < 200; ++i) {
            vars.set("in1", static_cast<float>(i));
            const std::string message = failure([&] { unit->step(); });
            if (message == "Runtime error in Lua script: finalizer") {
                EXPECT_TRUE(vars.take().empty());
                ++finalizerFailures;
            } else if (c.fails) {
                EXPECT_EQ(message, "Runtime error in Lua script: " + std::to_string(i) + ".5");
                EXPECT_TRUE(vars.take().empty());
            } else {
                EXPECT_EQ(message, "no exception");
                EXPECT_EQ(outputsWritten().front(), Variant(static_cast<double>(i)));
            }
        }
        EXPECT_GT(finalizerFailures, 0);
    }
}

TEST_F(LuaUnitTest, AFailedReloadLeavesTheUnitWithoutStepUntilTheNextReload) {
    script("", "out1 = in1");
    vars.set("in1", 1.0f);
    UnitPtr unit = started();
    ASSERT_TRUE(unit);

    script("a = 1", "out1 = = in1");
    vars.state["scriptChanged"] = Variant(true);
    EXPECT_EQ(failure([&] { unit->step(); }), "Syntax error in Lua step function: Line 1: unexpected symbol near '='");
    EXPECT_EQ(vars.take(), (Events{{"state scriptChanged", Variant(false)}}));
    EXPECT_EQ(failure([&] { unit->step(); }), "Runtime error in Lua script: attempt to call a nil value");

    script("", "out1 = in1 * 3");
    vars.state["scriptChanged"] = Variant(true);
    unit->step();
    EXPECT_EQ(vars.values("state luaOutput"), std::vector<Variant>{Variant(std::string(loaded))});
    EXPECT_EQ(vars.values("output " + out(1)), std::vector<Variant>{Variant(3.0)});
}

} // namespace
