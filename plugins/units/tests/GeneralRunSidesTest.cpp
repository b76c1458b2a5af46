// The run sides of the general units as the engine drives them: each module loaded by name, a unit built through
// loadUnit on a fake of the engine whose inputs, state and port properties ("visible") a table sets, started and
// stepped as a run steps it. Results are compared with what single precision gives (exactly where it is exact);
// results that are no finite number are written as 0 with one warning per run.

#include <plugintest/LoadedUnit.h>
#include <plugintest/Warnings.h>

#include <common/LogCapture.h>

#include <plugin/simulation/Interface.h>
#include <plugin/simulation/Unit.h>

#include <orvek/core/Geometry.h>
#include <orvek/core/Vector.h>
#include <orvek/math/Vector.h>

#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

using orvek::core::Variant;
using plugintest::warnings;
using plugin::simulation::UnitBehavior_EveryCycle;
using plugin::simulation::UnitBehavior_OnInputChange;
using plugintest::LoadedUnit;
using Points = orvek::core::Vector<orvek::core::PointF>;
using Vec = orvek::math::Vector<float, 2>;

using Values = std::vector<std::pair<std::string, Variant>>;

// A quiet NaN, used only as an input; no expected write in this file is a NaN.
const float nan = std::numeric_limits<float>::quiet_NaN();

/// The unit of the type from the module, with the named inputs and outputs visible and every other hidden.
std::unique_ptr<LoadedUnit> load(const char* module, const std::string& type,
                                 const std::vector<std::string>& shownInputs = {},
                                 const std::vector<std::string>& shownOutputs = {}) {
    // PLUGIN_MODULE_DIR is a macro naming the folder the modules load from; the unit is built for
    // the type's full id.
    auto loaded = std::make_unique<LoadedUnit>(PLUGIN_MODULE_DIR, module, type.c_str());
    // EXPECT, not ASSERT, because gtest's ASSERT macros only work in functions returning void;
    // most callers ASSERT on loaded->unit themselves.
    EXPECT_TRUE(loaded->unit) << type;
    for (const std::string& name : shownInputs)
        loaded->vars.inputProperties[name]["visible"] = Variant(true);
    for (const std::string& name : shownOutputs)
        loaded->vars.outputProperties[name]["visible"] = Variant(true);
    return loaded;
}

/// The value as a failure message shows it.
std::string shown(const Variant& value) { return value.typeName() + " " + value.toString(); }

/// Same type and content; floats (also inside vectors and points) within the tolerance, a NaN matching a NaN.
bool matches(const Variant& actual, const Variant& expected, float tolerance) {
    // Works in double; a NaN expected matches only a NaN, and a NaN actual never matches a finite
    // expected value because the comparison with a NaN difference is false.
    const auto near = [tolerance](double a, double e) {
        return std::isnan(e) ? std::isnan(a) : std::fabs(a - e) <= tolerance;
    };
    // Each typed branch fails when the actual value holds another type, since get gives null then.
    if (const float* e = expected.get<float>()) {
        const float* a = actual.get<float>();
        return a && near(*a, *e);
    }
    if (const Vec* e = expected.get<Vec>()) {
        const Vec* a = actual.get<Vec>();
        return a && near(a->x(), e->x()) && near(a->y(), e->y());
    }
    if (const orvek::core::PointF* e = expected.get<orvek::core::PointF>()) {
        const auto* a = actual.get<orvek::core::PointF>();
        return a && near(a->x, e->x) && near(a->y, e->y);
    }
    // Bools, ints, strings and float vectors fall through to exact equality; the tolerance applies
    // to none of them, so e.g. the composer's array must match exactly.
    return actual == expected;
}

/// Checks that the events are the writes, in order ("output out", "state crossPoint", ...).
void expectWrites(const plugintest::Events& events, const Values& writes, float tolerance = 0.0f) {
    // ASSERT on the count first so the loop cannot index past either list; a missing or extra
    // write fails here.
    ASSERT_EQ(events.size(), writes.size());
    for (std::size_t i = 0; i < events.size(); ++i) {
        // The event's what is the write's kind and name, e.g. "output out" or "state crossPoint".
        EXPECT_EQ(events[i].what, writes[i].first);
        EXPECT_TRUE(matches(events[i].value, writes[i].second, tolerance))
            << writes[i].first << ": " << shown(events[i].value) << ", expected " << shown(writes[i].second);
    }
}

// Per module: vendor, name and the literal description "not specified"; per id: it builds, with
// the listed behaviour, and its all-lower-case form builds nothing, since ids match with case. No
// module builds the empty id, an id none of them lists, or the vector2f addition.
TEST(GeneralRunSidesTest, EachModuleServesItsUnitTypesWithTheirBehaviourAndNothingElse) {
    const struct {
        const char* module;
        const char* name;
        std::vector<const char*> ids;
        plugin::simulation::UnitBehavior_t behavior;
    } modules[] = {
        {"blk_constant_sim", "Constant", {"Orvek GmbH Constant"}, UnitBehavior_EveryCycle},
        {"blk_math_funcs_scale_sim", "Vantro Scale", {"Orvek GmbH Vantro Scale"}, UnitBehavior_EveryCycle},
        {"blk_math_transferfunction_sim", "Transfer function", {"Orvek GmbH Transferfunction"},
         UnitBehavior_EveryCycle},
        {"blk_generators_arbgenerator_sim", "ARB Generator", {"Orvek GmbH ARB generator"}, UnitBehavior_EveryCycle},
        {"blk_logic_counter_sim", "Counter", {"Orvek GmbH Counter Up", "Orvek GmbH Counter Down"},
         UnitBehavior_EveryCycle},
        {"blk_filter_mean_sim", "Mean Filter", {"Orvek GmbH Mean Filter"}, UnitBehavior_EveryCycle},
        {"blk_logic_logicalops_sim",
         "LogicalOps",
         {"Orvek GmbH Logic AND", "Orvek GmbH Logic AND FL", "Orvek GmbH Logic NAND", "Orvek GmbH Logic NAND FL",
          "Orvek GmbH Logic OR", "Orvek GmbH Logic NOR"},
         UnitBehavior_OnInputChange},
        {"blk_logic_muxdemux_sim", "Mux/Demux", {"Orvek GmbH Multiplexer", "Orvek GmbH Demultiplexer"},
         UnitBehavior_OnInputChange},
        {"blk_math_funcs_minmax_sim", "Basic Minimum Maximum", {"Orvek GmbH Basic Minimum", "Orvek GmbH Basic Maximum"},
         UnitBehavior_OnInputChange},
        {"blk_math_addition_sim", "Basic Addition", {"Orvek GmbH Basic Addition"}, UnitBehavior_OnInputChange},
        {"blk_math_sub_sim", "Basic Subtraction", {"Orvek GmbH Basic Subtraction"}, UnitBehavior_OnInputChange},
        {"blk_array_floatarraycomposer_sim", "Float Array Composer", {"Orvek GmbH Float Array Composer"},
         UnitBehavior_OnInputChange},
        {"blk_userinput_slider_sim", "Slider", {"Orvek GmbH Slider"}, UnitBehavior_EveryCycle},
        {"blk_userinput_controlpanel_sim", "ControlPanel", {"Orvek GmbH ControlPanel"}, UnitBehavior_EveryCycle},
        {"blk_display_scope_sim", "Oscilloscope", {"Orvek GmbH Oscilloscope"}, UnitBehavior_EveryCycle},
    };
    // One store and delegate serve every unit built here, since only building and behaviour are
    // checked, not a run.
    plugintest::UnitVariables vars;
    plugin::simulation::UnitDelegate delegate(&vars);
    for (const auto& module : modules) {
        SCOPED_TRACE(module.module);
        plugin::simulation::Interface* interface = plugintest::loadInterface(PLUGIN_MODULE_DIR, module.module);
        ASSERT_TRUE(interface);
        EXPECT_EQ(interface->getPluginInfo().getVendor(), "Orvek GmbH");
        EXPECT_EQ(interface->getPluginInfo().getName(), module.name);
        EXPECT_EQ(interface->getPluginInfo().getDescription(), "not specified");
        for (const char* id : module.ids) {
            plugintest::Owned<plugin::simulation::Unit> unit(interface->loadUnit(id, delegate));
            ASSERT_TRUE(unit) << id;
            EXPECT_EQ(unit->behavior(), module.behavior) << id;
            std::string lower = id;
            for (char& c : lower)
                c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            EXPECT_FALSE(plugintest::Owned<plugin::simulation::Unit>(interface->loadUnit(lower.c_str(), delegate)));
        }
        for (const char* other : {"", "Orvek GmbH Logic XOR", "Orvek GmbH Vector2f Addition"})
            EXPECT_FALSE(plugintest::Owned<plugin::simulation::Unit>(interface->loadUnit(other, delegate))) << other;
    }
}

/// One step of a unit that holds nothing between cycles (or whose first step is meant).
struct Case {
    const char* module;
    const char* type; // without "Orvek GmbH "
    std::vector<std::string> shownInputs;
    std::vector<std::string> shownOutputs;
    // Input values set after load and before start; a later entry for the same name overwrites an
    // earlier one.
    Values inputs;
    // State variables preset the same way, e.g. the control panel's raw axes and speed.
    Values state;
    // Every write the first step makes, in order, named "output name" or "state name".
    Values writes;
    // Absolute allowance for floats; 0 demands the exact single-precision result.
    float tolerance;
};

// The argument is fixed to std::int32_t, so the Variant is built from that type whatever integer
// literal is passed.
Variant i32(std::int32_t value) { return Variant(value); }

/// The scale unit's inputs as its dialog writes them: "func" an integer, the parameters doubles.
Values scale(int func, float x, double a = 0, double b = 0, double c = 0, double d = 0) {
    // e.g. scale(2, 3, 2, 1) sets func 2, x 3, a 2, b 1 and c, d 0; formula 2 is y=a*x+b, as its
    // overflow warning names it, so the expected y is 2*3+1 = 7.
    return {{"func", i32(func)}, {"x", Variant(x)}, {"a", Variant(a)},
            {"b", Variant(b)},   {"c", Variant(c)}, {"d", Variant(d)}};
}

// Each case builds a fresh unit, sets its inputs and state, starts it and steps once. e.g. the
// control panel with speed 50 writes the raw axes 2, -1 and 3 as 100, -50 and 150; speed 0 lies
// outside 1 to 100 and is taken as 1, leaving 2, 0 and -1. The slider passes its value 42 on
// though its max is 10.
TEST(GeneralRunSidesTest, EachUnitComputesItsOutputsFromTheInputsItShows) {
    const char* const scaleModule = "blk_math_funcs_scale_sim";
    const char* const logic = "blk_logic_logicalops_sim";
    const char* const muxdemux = "blk_logic_muxdemux_sim";
    const char* const minmax = "blk_math_funcs_minmax_sim";
    const Variant yes(true);
    const Variant no(false);
    // Only shown ports count: AND with 1 and 3 shown and 2 hidden still gives true despite the
    // false on 3. With nothing shown AND gives true, OR false, the minimum 0, subtraction the
    // minuend alone and the composer an empty array; a select past the shown inputs, or below 0,
    // writes 0. Formula 5 is y=a*ln(x+b)+c, so x -1 or 0 with b 0 takes the logarithm of a
    // non-positive number and 0 is written; 3e38+3e38 overflows float and is written as 0 too.
    const Case cases[] = {
        // The scale's eleven formulas, and what is undefined.
        {scaleModule, "Vantro Scale", {}, {}, scale(0, 2.5f), {}, {{"output y", 2.5f}}, 0},
        {scaleModule, "Vantro Scale", {}, {}, scale(1, 9, 4), {}, {{"output y", 4.0f}}, 0},
        {scaleModule, "Vantro Scale", {}, {}, scale(2, 3, 2, 1), {}, {{"output y", 7.0f}}, 0},
        {scaleModule, "Vantro Scale", {}, {}, scale(3, 2, 6, 1, 0.5), {}, {{"output y", 2.5f}}, 0},
        {scaleModule, "Vantro Scale", {}, {}, scale(4, 2, 2, 1, 2, 1), {}, {{"output y", 19.0f}}, 0},
        {scaleModule, "Vantro Scale", {}, {}, scale(5, 1, 2, 0, 1), {}, {{"output y", 1.0f}}, 0},
        {scaleModule, "Vantro Scale", {}, {}, scale(6, 3, 3, 1), {}, {{"output y", 0.5f}}, 0},
        {scaleModule, "Vantro Scale", {}, {}, scale(6, 4, 3, 1), {}, {{"output y", 0.98201376f}}, 1e-6f}, // x above a
        {scaleModule, "Vantro Scale", {}, {}, scale(6, 2, 3, 1), {}, {{"output y", 0.01798621f}}, 1e-6f}, // x below a
        {scaleModule, "Vantro Scale", {}, {}, scale(6, 1e30f, 0, 1), {}, {{"output y", 1.0f}}, 0},
        {scaleModule, "Vantro Scale", {}, {}, scale(7, 0, 2, 1, 0, 1), {}, {{"output y", 1.0f}}, 0},
        {scaleModule, "Vantro Scale", {}, {}, scale(8, 0, 2, 1, 0, 1), {}, {{"output y", 3.0f}}, 0},
        {scaleModule, "Vantro Scale", {}, {}, scale(9, 45, 1, 2, 0, 0), {}, {{"output y", 1.0f}}, 1e-6f},
        {scaleModule, "Vantro Scale", {}, {}, scale(10, 90, 2, 1, 90, -1), {}, {{"output y", -3.0f}}, 1e-6f},
        {scaleModule, "Vantro Scale", {}, {}, scale(5, -1, 1, 0, 0), {}, {{"output y", 0.0f}}, 0},
        {scaleModule, "Vantro Scale", {}, {}, scale(5, 0, 1, 0, 0), {}, {{"output y", 0.0f}}, 0},
        {scaleModule, "Vantro Scale", {}, {}, scale(3, -1, 1, 1, 0), {}, {{"output y", 0.0f}}, 0},
        {scaleModule, "Vantro Scale", {}, {}, scale(4, -8, 1, 0, 0.5, 0), {}, {{"output y", 0.0f}}, 0},
        {scaleModule, "Vantro Scale", {}, {}, scale(2, 3e38f, 2, 0), {}, {{"output y", 0.0f}}, 0},
        {scaleModule, "Vantro Scale", {}, {}, scale(0, nan), {}, {{"output y", 0.0f}}, 0},
        {scaleModule, "Vantro Scale", {}, {}, scale(11, 1, 1), {}, {{"output y", 0.0f}}, 0},
        // The constant, the slider and the control panel.
        {"blk_constant_sim", "Constant", {}, {}, {{"value", Variant(std::string("text"))}}, {},
         {{"output out", Variant(std::string("text"))}}, 0},
        {"blk_constant_sim", "Constant", {}, {}, {{"value", Variant(3.5f)}}, {}, {{"output out", 3.5f}}, 0},
        {"blk_userinput_slider_sim", "Slider", {}, {}, {{"value", i32(42)}, {"min", i32(0)}, {"max", i32(10)}}, {},
         {{"output out", i32(42)}}, 0},
        {"blk_userinput_controlpanel_sim", "ControlPanel", {}, {}, {},
         {{"vx_raw", i32(2)}, {"vy_raw", i32(-1)}, {"omega_raw", i32(3)}, {"speed", i32(50)}},
         {{"output vx", 100.0f}, {"output vy", -50.0f}, {"output omega", 150.0f}}, 0},
        {"blk_userinput_controlpanel_sim", "ControlPanel", {}, {}, {},
         {{"vx_raw", i32(2)}, {"vy_raw", i32(0)}, {"omega_raw", i32(-1)}, {"speed", i32(0)}},
         {{"output vx", 2.0f}, {"output vy", 0.0f}, {"output omega", -1.0f}}, 0},
        // The gates over the inputs they show.
        {logic, "Logic AND", {"1", "2", "3"}, {}, {{"1", yes}, {"2", yes}, {"3", no}}, {}, {{"output out", no}}, 0},
        {logic, "Logic AND", {"1", "2"}, {}, {{"1", yes}, {"2", yes}, {"3", no}}, {}, {{"output out", yes}}, 0},
        {logic, "Logic AND", {"1", "3"}, {}, {{"1", yes}, {"3", no}}, {}, {{"output out", yes}}, 0},
        {logic, "Logic AND", {}, {}, {}, {}, {{"output out", yes}}, 0},
        {logic, "Logic OR", {"1", "2"}, {}, {{"1", no}, {"2", yes}}, {}, {{"output out", yes}}, 0},
        {logic, "Logic OR", {}, {}, {}, {}, {{"output out", no}}, 0},
        {logic, "Logic NAND", {"1", "2"}, {}, {{"1", yes}, {"2", yes}}, {}, {{"output out", no}}, 0},
        {logic, "Logic NOR", {"1", "2", "3"}, {}, {{"1", no}, {"2", no}}, {}, {{"output out", yes}}, 0},
        {logic, "Logic AND FL", {"1", "2"}, {}, {{"1", Variant(2.5f)}, {"2", Variant(-1.0f)}}, {},
         {{"output out", 1.0f}}, 0},
        {logic, "Logic AND FL", {"1", "2"}, {}, {{"1", Variant(nan)}, {"2", Variant(0.0f)}}, {},
         {{"output out", 0.0f}}, 0},
        {logic, "Logic NAND FL", {"1", "2"}, {}, {{"1", Variant(0.0f)}, {"2", Variant(3.0f)}}, {},
         {{"output out", 1.0f}}, 0},
        // Multiplexer and demultiplexer.
        {muxdemux, "Multiplexer", {"i0", "i1", "i2"}, {}, {{"i2", Variant(7.5f)}, {"select", i32(2)}}, {},
         {{"output out", 7.5f}}, 0},
        {muxdemux, "Multiplexer", {"i0", "i1"}, {}, {{"i2", Variant(7.5f)}, {"select", i32(2)}}, {},
         {{"output out", 0.0f}}, 0},
        {muxdemux, "Multiplexer", {"i0", "i1"}, {}, {{"i0", Variant(1.0f)}, {"select", i32(-1)}}, {},
         {{"output out", 0.0f}}, 0},
        {muxdemux, "Demultiplexer", {}, {"f0", "f1", "f2"}, {{"in", Variant(4.0f)}, {"select", i32(1)}}, {},
         {{"output f0", 0.0f}, {"output f1", 4.0f}, {"output f2", 0.0f}}, 0},
        {muxdemux, "Demultiplexer", {}, {"f0", "f1"}, {{"in", Variant(4.0f)}, {"select", i32(5)}}, {},
         {{"output f0", 0.0f}, {"output f1", 0.0f}}, 0},
        // Minimum and maximum.
        {minmax, "Basic Minimum", {"1", "2", "3"}, {},
         {{"1", Variant(3.0f)}, {"2", Variant(-2.0f)}, {"3", Variant(5.0f)}, {"4", Variant(-10.0f)}}, {},
         {{"output out", -2.0f}}, 0},
        {minmax, "Basic Maximum", {"1", "2", "3"}, {},
         {{"1", Variant(3.0f)}, {"2", Variant(-2.0f)}, {"3", Variant(5.0f)}, {"4", Variant(10.0f)}}, {},
         {{"output out", 5.0f}}, 0},
        {minmax, "Basic Minimum", {"1", "2"}, {}, {{"1", Variant(4.0f)}, {"2", Variant(nan)}}, {},
         {{"output out", 4.0f}}, 0},
        {minmax, "Basic Maximum", {"1", "2"}, {}, {{"1", Variant(nan)}, {"2", Variant(4.0f)}}, {},
         {{"output out", 0.0f}}, 0},
        {minmax, "Basic Minimum", {}, {}, {{"1", Variant(4.0f)}}, {}, {{"output out", 0.0f}}, 0},
        // Sums, differences and arrays.
        {"blk_math_addition_sim", "Basic Addition", {"s1", "s2", "s3"}, {},
         {{"s1", Variant(1.5f)}, {"s2", Variant(2.25f)}, {"s3", Variant(-1.0f)}, {"s4", Variant(100.0f)}}, {},
         {{"output sum", 2.75f}}, 0},
        {"blk_math_addition_sim", "Basic Addition", {"s1", "s2"}, {}, {{"s1", Variant(3e38f)}, {"s2", Variant(3e38f)}},
         {}, {{"output sum", 0.0f}}, 0},
        {"blk_math_sub_sim", "Basic Subtraction", {"1", "2"}, {},
         {{"minuend", Variant(10.0f)}, {"1", Variant(3.0f)}, {"2", Variant(2.5f)}, {"3", Variant(1.0f)}}, {},
         {{"output difference", 4.5f}}, 0},
        {"blk_math_sub_sim", "Basic Subtraction", {}, {}, {{"minuend", Variant(10.0f)}, {"1", Variant(3.0f)}}, {},
         {{"output difference", 10.0f}}, 0},
        {"blk_array_floatarraycomposer_sim", "Float Array Composer", {"i1", "i2", "i3"}, {},
         {{"i1", Variant(1.0f)}, {"i2", Variant(2.0f)}, {"i3", Variant(3.0f)}, {"i4", Variant(4.0f)}}, {},
         {{"output array", Variant(orvek::core::Vector<float>{1.0f, 2.0f, 3.0f})}}, 0},
        {"blk_array_floatarraycomposer_sim", "Float Array Composer", {}, {}, {{"i1", Variant(1.0f)}}, {},
         {{"output array", Variant(orvek::core::Vector<float>())}}, 0},
    };
    // A fresh unit for every case, so nothing carries over between them; the table leaves the
    // vendor prefix off the type, and it is added here.
    for (const Case& c : cases) {
        const std::string type = std::string("Orvek GmbH ") + c.type;
        // The first input's value tells apart cases of the same type in a failure trace.
        SCOPED_TRACE(type + " " + (c.inputs.empty() ? std::string() : shown(c.inputs.front().second)));
        auto loaded = load(c.module, type, c.shownInputs, c.shownOutputs);
        ASSERT_TRUE(loaded->unit);
        for (const auto& [name, value] : c.inputs)
            loaded->vars.inputs[name] = value;
        for (const auto& [name, value] : c.state)
            loaded->vars.state[name] = value;
        // Started before the first step, as a run does.
        loaded->unit->start();
        loaded->unit->step();
        // take hands over the writes recorded so far, which are compared with the case's list in
        // order and count.
        expectWrites(loaded->vars.take(), c.writes, c.tolerance);
    }
}

/// One cycle of a unit with a memory: the inputs set before it, the outputs expected after it.
struct Cycle {
    // Set just before the cycle's step; names not listed keep the value of an earlier cycle.
    Values inputs;
    Values writes;
};

// Does not start the unit; callers call start first, and the writes of each step are checked on
// their own.
void runCycles(LoadedUnit& loaded, const std::vector<Cycle>& cycles, float tolerance = 0.0f) {
    for (std::size_t i = 0; i < cycles.size(); ++i) {
        SCOPED_TRACE("cycle " + std::to_string(i + 1));
        for (const auto& [name, value] : cycles[i].inputs)
            loaded.vars.inputs[name] = value;
        loaded.unit->step();
        expectWrites(loaded.vars.take(), cycles[i].writes, tolerance);
    }
}

/// The names of a row of ports: printf-`format` with the numbers `first` to `first + count - 1`.
std::vector<std::string> row(const char* format, int first, int count) {
    // e.g. row("i%d", 0, 3) gives i0, i1, i2; the 16-byte buffer fits the short port names used
    // here.
    std::vector<std::string> names;
    for (int i = first; i < first + count; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, format, i);
        names.push_back(name);
    }
    return names;
}

/// The values, one per port of the row in order, as inputs.
Values inputsOf(const std::vector<std::string>& ports, const std::vector<Variant>& values) {
    // values must have at least one entry per port, since it is indexed by the ports' positions.
    Values inputs;
    for (std::size_t i = 0; i < ports.size(); ++i)
        inputs.push_back({ports[i], values[i]});
    return inputs;
}

/// The powers of two from 1, one per port: every port changes a sum by a bit of its own.
std::vector<Variant> bits(int count) {
    // e.g. bits(10) gives 1, 2, 4 up to 512, summing to 1023; a port left out would show as a
    // missing bit.
    std::vector<Variant> values;
    for (int i = 0; i < count; ++i)
        values.push_back(Variant(static_cast<float>(1 << i)));
    return values;
}

TEST(GeneralRunSidesTest, EveryPortOfARowCountsWhenTheWholeRowIsShown) {
    // Each unit with all the ports of its row shown, each port given a value of its own that shows in the result
    // (the last one decides where one decides).
    const auto numbers = [](int count, float last) {
        // numbers(count, last) gives 1 to count-1, then last; e.g. numbers(10, -1) ends in -1, so
        // only the tenth port can make the minimum -1.
        std::vector<Variant> values;
        for (int i = 1; i < count; ++i)
            values.push_back(Variant(static_cast<float>(i)));
        values.push_back(Variant(last));
        return values;
    };
    const auto truths = [](int count, bool last) {
        // All but the last carry the opposite value: truths(8, false) gives seven trues and a
        // false, so only port 8 makes AND false.
        std::vector<Variant> values(count - 1, Variant(!last));
        values.push_back(Variant(last));
        return values;
    };
    // The composer's expected array: numbers(10, 10) on i1 to i10 gives exactly 1 to 10.
    orvek::core::Vector<float> oneToTen;
    for (int i = 1; i <= 10; ++i)
        oneToTen.push_back(static_cast<float>(i));
    Values channelPoints;
    // The scope's first step writes point (0, value) for each channel; numbers(16, 16) gives ch0
    // to ch15 the values 1 to 16.
    for (int i = 0; i < 16; ++i)
        channelPoints.push_back({"state ch" + std::to_string(i) + "point", Vec(0, static_cast<float>(i + 1))});
    Values demultiplexed;
    // With select 9 only f9 carries the input 4; every other output is written 0.
    for (int i = 0; i < 10; ++i)
        demultiplexed.push_back({"output f" + std::to_string(i), i == 9 ? 4.0f : 0.0f});

    const auto s = row("s%d", 1, 10);
    const auto numbered = row("%d", 1, 10);
    // The gates have eight inputs, the other rows ten and the scope sixteen channels.
    const auto gate = row("%d", 1, 8);
    const auto i0 = row("i%d", 0, 10);
    const auto i1 = row("i%d", 1, 10);
    const auto ch = row("ch%d", 0, 16);
    const auto f = row("f%d", 0, 10);
    Values subtraction = inputsOf(numbered, bits(10));
    // The minuend 2048 less the bits 1 to 512, which sum to 1023, gives the expected 1025.
    subtraction.push_back({"minuend", Variant(2048.0f)});
    Values multiplexed = inputsOf(i0, numbers(10, 10.0f));
    // i0 to i8 carry 1 to 9 and i9 carries 10; select 9 picks 10.
    multiplexed.push_back({"select", i32(9)});
    // For "Logic AND FL" the values 1 to 7 count as true and the last port's 0 alone makes the
    // result 0.
    const Case cases[] = {
        {"blk_array_floatarraycomposer_sim", "Float Array Composer", i1, {}, inputsOf(i1, numbers(10, 10.0f)), {},
         {{"output array", Variant(oneToTen)}}, 0},
        {"blk_math_addition_sim", "Basic Addition", s, {}, inputsOf(s, bits(10)), {}, {{"output sum", 1023.0f}}, 0},
        {"blk_math_sub_sim", "Basic Subtraction", numbered, {}, subtraction, {}, {{"output difference", 1025.0f}}, 0},
        {"blk_math_funcs_minmax_sim", "Basic Minimum", numbered, {}, inputsOf(numbered, numbers(10, -1.0f)), {},
         {{"output out", -1.0f}}, 0},
        {"blk_math_funcs_minmax_sim", "Basic Maximum", numbered, {}, inputsOf(numbered, numbers(10, 20.0f)), {},
         {{"output out", 20.0f}}, 0},
        {"blk_logic_logicalops_sim", "Logic AND", gate, {}, inputsOf(gate, truths(8, false)), {},
         {{"output out", Variant(false)}}, 0},
        {"blk_logic_logicalops_sim", "Logic OR", gate, {}, inputsOf(gate, truths(8, true)), {},
         {{"output out", Variant(true)}}, 0},
        {"blk_logic_logicalops_sim", "Logic AND FL", gate, {}, inputsOf(gate, numbers(8, 0.0f)), {},
         {{"output out", 0.0f}}, 0},
        {"blk_logic_muxdemux_sim", "Multiplexer", i0, {}, multiplexed, {}, {{"output out", 10.0f}}, 0},
        {"blk_logic_muxdemux_sim", "Demultiplexer", {}, f, {{"in", Variant(4.0f)}, {"select", i32(9)}}, {},
         demultiplexed, 0},
        {"blk_display_scope_sim", "Oscilloscope", ch, {}, inputsOf(ch, numbers(16, 16.0f)), {}, channelPoints, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        auto loaded = load(c.module, std::string("Orvek GmbH ") + c.type, c.shownInputs, c.shownOutputs);
        ASSERT_TRUE(loaded->unit);
        for (const auto& [name, value] : c.inputs)
            loaded->vars.inputs[name] = value;
        loaded->unit->start();
        loaded->unit->step();
        expectWrites(loaded->vars.take(), c.writes, c.tolerance);
    }
}

// Shown ports are numbered from 0, so with three shown a select of 3 is the first past them: the
// multiplexer writes 0 and the demultiplexer 0 to every output, each with one warning, while
// select 2 reaches the last shown port with no warning. Select -1 on the demultiplexer is reported
// the same way.
TEST(GeneralRunSidesTest, TheFirstSelectPastTheShownPortsWritesZeroWithOneWarningAndTheLastShownOneItsValue) {
    const char* const muxdemux = "blk_logic_muxdemux_sim";
    // The warnings are compared as the whole list logged during a case, so wording and count both
    // matter.
    const std::string noInput = "Multiplexer: \"select\" names no input that is shown; 0 is written instead.";
    const std::string noOutput =
        "Demultiplexer: \"select\" names no output that is shown; 0 is written to every output instead.";
    // zeros(n) gives outputs f0 to f(n-1), each written 0, in order.
    const auto zeros = [](int count) {
        Values writes;
        for (int i = 0; i < count; ++i)
            writes.push_back({"output f" + std::to_string(i), 0.0f});
        return writes;
    };
    Values lastOfThree = zeros(3);
    // Select 2 of three shown outputs: f2 gets 4, f0 and f1 get 0.
    lastOfThree.back().second = 4.0f;
    const struct {
        Case unit;
        std::vector<std::string> warnings;
    } cases[] = {
        {{muxdemux, "Multiplexer", row("i%d", 0, 3), {}, {{"i2", Variant(7.5f)}, {"select", i32(3)}}, {},
          {{"output out", 0.0f}}, 0},
         {noInput}},
        {{muxdemux, "Multiplexer", row("i%d", 0, 3), {}, {{"i2", Variant(7.5f)}, {"select", i32(2)}}, {},
          {{"output out", 7.5f}}, 0},
         {}},
        {{muxdemux, "Multiplexer", row("i%d", 0, 10), {}, {{"i9", Variant(7.5f)}, {"select", i32(10)}}, {},
          {{"output out", 0.0f}}, 0},
         {noInput}},
        {{muxdemux, "Demultiplexer", {}, row("f%d", 0, 3), {{"in", Variant(4.0f)}, {"select", i32(3)}}, {}, zeros(3),
          0},
         {noOutput}},
        {{muxdemux, "Demultiplexer", {}, row("f%d", 0, 3), {{"in", Variant(4.0f)}, {"select", i32(2)}}, {},
          lastOfThree, 0},
         {}},
        {{muxdemux, "Demultiplexer", {}, row("f%d", 0, 10), {{"in", Variant(4.0f)}, {"select", i32(10)}}, {},
          zeros(10), 0},
         {noOutput}},
        {{muxdemux, "Demultiplexer", {}, row("f%d", 0, 10), {{"in", Variant(4.0f)}, {"select", i32(-1)}}, {},
          zeros(10), 0},
         {noOutput}},
    };
    for (const auto& c : cases) {
        // inputs.back() is select in every case, so the trace names it beside the number of shown
        // ports.
        SCOPED_TRACE(std::string(c.unit.type) + " of " +
                     std::to_string(c.unit.shownInputs.size() + c.unit.shownOutputs.size()) + ", select " +
                     c.unit.inputs.back().second.toString());
        // A new capture per loop pass, so each case sees only its own log.
        lumgen::test::LogCapture log;
        auto loaded = load(c.unit.module, std::string("Orvek GmbH ") + c.unit.type, c.unit.shownInputs,
                           c.unit.shownOutputs);
        ASSERT_TRUE(loaded->unit);
        for (const auto& [name, value] : c.unit.inputs)
            loaded->vars.inputs[name] = value;
        loaded->unit->start();
        // Two cycles with the same writes: the result repeats each cycle but the warning must be
        // logged only once.
        runCycles(*loaded, {{{}, c.unit.writes}, {{}, c.unit.writes}});
        EXPECT_EQ(warnings(log), c.warnings);
    }
}

TEST(GeneralRunSidesTest, ANumberBeyondFloatsRangeOverflowsAsInCAndIsWrittenAsZeroWithOneWarning) {
    // The units compute in float from numbers converted as C converts them: a double beyond float's range is an
    // infinity (not 0), so that what overflows is written as 0 and reported once per run.
    const struct {
        Case unit;
        std::string warning;
    } cases[] = {
        {{"blk_math_funcs_scale_sim", "Vantro Scale", {}, {}, scale(2, 1, 1e39, 1), {}, {{"output y", 0.0f}}, 0},
         "Scale: y=a*x+b gives no finite number; 0 is written instead."},
        {{"blk_math_funcs_scale_sim", "Vantro Scale", {}, {}, scale(1, 1, -1e39), {}, {{"output y", 0.0f}}, 0},
         "Scale: y=a gives no finite number; 0 is written instead."},
        {{"blk_math_funcs_scale_sim", "Vantro Scale", {}, {}, scale(7, 1, 1, 1, 0, 1e300), {}, {{"output y", 0.0f}},
          0},
         "Scale: y=a*sin(b*x+c)+d gives no finite number; 0 is written instead."},
        {{"blk_math_addition_sim", "Basic Addition", {"s1", "s2"}, {}, {{"s1", Variant(1e39)}, {"s2", Variant(1.0f)}},
          {}, {{"output sum", 0.0f}}, 0},
         "Addition: the sum gives no finite number; 0 is written instead."},
        {{"blk_filter_mean_sim", "Mean Filter", {}, {}, {{"in", Variant(-1e39)}, {"n", i32(2)}}, {},
          {{"output out", 0.0f}}, 0},
         "Mean filter: the mean gives no finite number; 0 is written instead."},
    };
    // e.g. scale(1, 1, -1e39) makes a -1e39 as a double; taken to float that is minus infinity, so
    // y=a is not finite and 0 is written, with one warning over three cycles.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.warning);
        lumgen::test::LogCapture log;
        // Only inputs are shown; outputs stay at the default of none.
        auto loaded = load(c.unit.module, std::string("Orvek GmbH ") + c.unit.type, c.unit.shownInputs);
        ASSERT_TRUE(loaded->unit);
        for (const auto& [name, value] : c.unit.inputs)
            loaded->vars.inputs[name] = value;
        loaded->unit->start();
        // Three cycles repeat the 0 while the warning is expected once.
        runCycles(*loaded, {{{}, c.unit.writes}, {{}, c.unit.writes}, {{}, c.unit.writes}});
        EXPECT_EQ(warnings(log), std::vector<std::string>{c.warning});
    }
}

TEST(GeneralRunSidesTest, TheConstantPassesItsValueOnWithItsStamp) {
    auto constant = load("blk_constant_sim", "Orvek GmbH Constant");
    // A vector of floats rather than a number; the value is passed on as it is.
    constant->vars.set("value", orvek::core::Vector<float>{1.0f, 2.0f});
    constant->unit->start();
    constant->unit->step();
    constant->unit->step();
    // Every value written to "output out", one per step.
    const auto written = constant->vars.values("output out");
    ASSERT_EQ(written.size(), 2u);
    // getId is the value's stamp: the first write carries the input's own stamp, and the second
    // keeps it since the input did not change.
    EXPECT_EQ(written[0].getId(), constant->vars.inputs["value"].getId()) << "an unchanged constant is no new value";
    EXPECT_EQ(written[1].getId(), written[0].getId());
}

TEST(GeneralRunSidesTest, AnUndefinedResultIsReportedOncePerRunAndEachKindOnce) {
    lumgen::test::LogCapture log;
    auto unit = load("blk_math_funcs_scale_sim", "Orvek GmbH Vantro Scale");
    // Formula 5 is y=a*ln(x+b)+c; x -1 with b 1 takes the logarithm of 0, so y is not finite and 0
    // is written in each of three steps with a single warning.
    for (const auto& [name, value] : scale(5, -1, 1))
        unit->vars.inputs[name] = value;
    unit->unit->start();
    for (int i = 0; i < 3; ++i)
        unit->unit->step();
    // No formula 12 is a second kind of report, logged once though two steps follow.
    unit->vars.set("func", i32(12));
    unit->unit->step();
    unit->unit->step();
    const std::vector<std::string> once{
        "Scale: y=a*ln(x+b)+c gives no finite number; 0 is written instead.",
        "Scale: there is no formula 12; 0 is written instead."};
    EXPECT_EQ(warnings(log), once);

    // A new run reports again.
    unit->unit->stop();
    // stop then start begins a new run, so the same formula-12 report appears again, the third
    // warning in all.
    unit->unit->start();
    unit->unit->step();
    EXPECT_EQ(warnings(log).size(), 3u);
    EXPECT_EQ(warnings(log).back(), once.back());

    // The other units' reports.
    log.clear();
    // Each setting gives one report: select 1 with only i0 shown, speed 101 above 100, depth 0
    // below 1, and no points for the transfer function and the generator.
    auto mux = load("blk_logic_muxdemux_sim", "Orvek GmbH Multiplexer", {"i0"});
    mux->vars.set("select", i32(1));
    auto panel = load("blk_userinput_controlpanel_sim", "Orvek GmbH ControlPanel");
    panel->vars.state["speed"] = i32(101);
    auto mean = load("blk_filter_mean_sim", "Orvek GmbH Mean Filter");
    mean->vars.set("n", i32(0));
    auto curve = load("blk_math_transferfunction_sim", "Orvek GmbH Transferfunction");
    auto wave = load("blk_generators_arbgenerator_sim", "Orvek GmbH ARB generator");
    // Two steps each, so a repeated report would show as an extra line; the expected order is the
    // order the units are stepped in.
    for (LoadedUnit* loaded : {mux.get(), panel.get(), mean.get(), curve.get(), wave.get()}) {
        loaded->unit->start();
        loaded->unit->step();
        loaded->unit->step();
    }
    EXPECT_EQ(warnings(log), (std::vector<std::string>{
                                 "Multiplexer: \"select\" names no input that is shown; 0 is written instead.",
                                 "Control panel: the speed is outside 1 to 100; the nearest of the two is used.",
                                 "Mean filter: the depth is outside 1 to 1000; the nearest of the two is used.",
                                 "Transfer function: the characteristic has no points; 0 is written instead.",
                                 "ARB generator: the waveform has no points; 0 is written instead."}));
}

TEST(GeneralRunSidesTest, TheCountersCountTheChosenEdgesUntilAReset) {
    const Variant yes(true);
    const Variant no(false);
    auto up = load("blk_logic_counter_sim", "Orvek GmbH Counter Up");
    // Only rising edges count up, and "in" has no value before the first cycle, so true in the
    // first step counts as a rise; after reset drops, only a new rise counts again.
    up->vars.inputs = {{"countOnRisingEdge", yes}, {"countOnFallingEdge", no}, {"reset", no}};
    up->unit->start();
    runCycles(*up, {{{{"in", yes}}, {{"output out", i32(1)}}}, // true from the start: a rising edge
                    {{{"in", yes}}, {{"output out", i32(1)}}},
                    {{{"in", no}}, {{"output out", i32(1)}}},
                    {{{"in", yes}}, {{"output out", i32(2)}}},
                    {{{"reset", yes}}, {{"output out", i32(0)}}},
                    {{{"in", no}}, {{"output out", i32(0)}}},
                    {{{"in", yes}}, {{"output out", i32(0)}}}, // while reset holds, no edge counts
                    {{{"reset", no}, {"in", no}}, {{"output out", i32(0)}}},
                    {{{"in", yes}}, {{"output out", i32(1)}}}});

    auto down = load("blk_logic_counter_sim", "Orvek GmbH Counter Down");
    // Both edges count down by one each, and "in" starts false, so the first step counts nothing.
    // Clearing countOnFallingEdge in the fourth cycle stops falls from counting: the last cycle's
    // fall leaves -3.
    down->vars.inputs = {{"countOnRisingEdge", yes}, {"countOnFallingEdge", yes}, {"reset", no}, {"in", no}};
    down->unit->start();
    runCycles(*down, {{{}, {{"output out", i32(0)}}},
                      {{{"in", yes}}, {{"output out", i32(-1)}}},
                      {{{"in", no}}, {{"output out", i32(-2)}}},
                      {{{"in", no}, {"countOnFallingEdge", no}}, {{"output out", i32(-2)}}},
                      {{{"in", yes}}, {{"output out", i32(-3)}}},
                      {{{"in", no}}, {{"output out", i32(-3)}}}});

    // A new run starts from 0 with "in" false before it.
    down->unit->stop();
    down->unit->start();
    runCycles(*down, {{{{"in", yes}}, {{"output out", i32(-1)}}}});
}

TEST(GeneralRunSidesTest, ASecondRunOfTheCountersCountsTheRisingEdgeOfAnInputThatWasTrueWhenTheFirstEnded) {
    const Variant yes(true);
    const Variant no(false);
    // counted is the value of one rising edge: 1 for the up counter, -1 for the down counter.
    for (const auto& [type, counted] : {std::pair{"Orvek GmbH Counter Up", 1}, std::pair{"Orvek GmbH Counter Down", -1}}) {
        SCOPED_TRACE(type);
        auto counter = load("blk_logic_counter_sim", type);
        counter->vars.inputs = {{"countOnRisingEdge", yes}, {"countOnFallingEdge", no}, {"reset", no}, {"in", yes}};
        for (int run = 1; run <= 2; ++run) {
            SCOPED_TRACE("run " + std::to_string(run));
            counter->unit->start();
            // In both runs the first step counts "in" as a rise though it stayed true across the
            // stop; the second step, with no change, keeps the count.
            runCycles(*counter, {{{}, {{"output out", i32(counted)}}}, {{}, {{"output out", i32(counted)}}}});
            counter->unit->stop();
        }
    }
}

TEST(GeneralRunSidesTest, TheMeanFilterAveragesTheNewestValuesOfItsDepth) {
    auto mean = load("blk_filter_mean_sim", "Orvek GmbH Mean Filter");
    // Depth 3: 3, 6 and 9 give 3, 4.5 and 6, and 12 gives (6+9+12)/3 = 9. Depth 5 with 15 then
    // spans all five values, 45/5 = 9.
    mean->vars.set("n", i32(3));
    mean->unit->start();
    const auto in = [](float value) { return Values{{"in", Variant(value)}}; };
    // Depth 2000 lies outside 1 to 1000 and is taken as 1000, so all seven values so far count:
    // 3+6+9+12+15+1+2 = 48 over 7. NaN with depth 2 makes the mean undefined, written as 0.
    runCycles(*mean, {{in(3), {{"output out", 3.0f}}}, // fewer values than the depth: the mean of those
                      {in(6), {{"output out", 4.5f}}},
                      {in(9), {{"output out", 6.0f}}},
                      {in(12), {{"output out", 9.0f}}},
                      {{{"in", Variant(15.0f)}, {"n", i32(5)}}, {{"output out", 9.0f}}},
                      {{{"in", Variant(1.0f)}, {"n", i32(1)}}, {{"output out", 1.0f}}},
                      {{{"in", Variant(2.0f)}, {"n", i32(2000)}}, {{"output out", 48.0f / 7.0f}}},
                      {{{"in", Variant(nan)}, {"n", i32(2)}}, {{"output out", 0.0f}}}});
    // The ring goes round: after 1000 more values only they count.
    for (int i = 0; i < 1000; ++i) {
        mean->vars.inputs["in"] = Variant(1.0f);
        mean->unit->step();
    }
    // Drops the writes of the thousand steps, which are not checked.
    mean->vars.take();
    // The newest thousand values are 4 and 999 ones: 1003/1000 = 1.003, which float holds only
    // approximately, hence the tolerance.
    runCycles(*mean, {{{{"in", Variant(4.0f)}, {"n", i32(1000)}}, {{"output out", 1.003f}}}}, 1e-6f);
    // The depth reaches to the 1000th newest value, round the ring's end, and no further.
    mean->vars.inputs["in"] = Variant(1000.0f);
    mean->unit->step();
    for (int i = 0; i < 998; ++i) {
        mean->vars.inputs["in"] = Variant(0.0f);
        mean->unit->step();
    }
    mean->vars.take();
    // With 998 zeros after it, the 1000 is the 1000th newest value once the final 0 arrives:
    // 1000/1000 = 1; one step later it drops out and the mean is 0.
    runCycles(*mean, {{{{"in", Variant(0.0f)}, {"n", i32(1000)}}, {{"output out", 1.0f}}}, {{}, {{"output out", 0.0f}}}});
    // Depths on both sides of eight, the newest values that the filter keeps beside its ring as well.
    for (int i = 1; i <= 8; ++i) {
        mean->vars.inputs["in"] = Variant(static_cast<float>(i));
        mean->unit->step();
    }
    mean->vars.take();
    // After 1 to 8: depth 8 with 9 covers 2 to 9, 44/8 = 5.5; depth 9 with 10 covers 2 to 10, 54/9
    // = 6; depth 8 with 11 covers 4 to 11, 60/8 = 7.5.
    runCycles(*mean, {{{{"in", Variant(9.0f)}, {"n", i32(8)}}, {{"output out", 5.5f}}},
                      {{{"in", Variant(10.0f)}, {"n", i32(9)}}, {{"output out", 6.0f}}},
                      {{{"in", Variant(11.0f)}, {"n", i32(8)}}, {{"output out", 7.5f}}}});

    // A new run forgets the values of the last one.
    mean->unit->stop();
    mean->unit->start();
    // Only 5 counts after the new start, though depth 3 would reach earlier values.
    runCycles(*mean, {{{{"in", Variant(5.0f)}, {"n", i32(3)}}, {{"output out", 5.0f}}}});
}

// Lets a braced list of points become the Vector the "points" input holds.
Points points(std::initializer_list<orvek::core::PointF> list) { return Points(list); }

TEST(GeneralRunSidesTest, TheTransferFunctionGoesStraightFromPointToPointAndMarksItsOperatingPoint) {
    // in lies below, between and beyond the points: -1 before the first gives its y 0, 2.5 between
    // (2, 2) and (3, -1) gives 0.5, and 5 past the last gives its y -1. Points out of order give
    // the same, at a vertical step the foot's y holds at its x, and a single point gives its y
    // everywhere.
    const struct {
        Points characteristic;
        float in;
        float out;
    } cases[] = {
        {points({{0, 0}, {1, 2}, {2, 2}, {3, -1}}), -1.0f, 0.0f},
        {points({{0, 0}, {1, 2}, {2, 2}, {3, -1}}), 0.5f, 1.0f},
        {points({{0, 0}, {1, 2}, {2, 2}, {3, -1}}), 1.0f, 2.0f},
        {points({{0, 0}, {1, 2}, {2, 2}, {3, -1}}), 2.5f, 0.5f},
        {points({{0, 0}, {1, 2}, {2, 2}, {3, -1}}), 5.0f, -1.0f},
        {points({{3, -1}, {0, 0}, {2, 2}, {1, 2}}), 2.5f, 0.5f},   // given out of order
        {points({{0, 0}, {1, 0}, {1, 5}, {2, 5}}), 1.0f, 0.0f},    // a step: its foot at its x
        {points({{0, 0}, {1, 0}, {1, 5}, {2, 5}}), 1.5f, 5.0f},
        {points({{0, 0}, {1, 0}, {1, 5}, {2, 5}}), 0.5f, 0.0f},
        {points({{2, 7}}), -3.0f, 7.0f},
        {points({{0, 0}, {1, 1}}), nan, 0.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.in));
        auto unit = load("blk_math_transferfunction_sim", "Orvek GmbH Transferfunction");
        unit->vars.set("points", c.characteristic);
        unit->vars.set("in", c.in);
        unit->unit->start();
        unit->unit->step();
        Values writes{{"output out", c.out}};
        // A NaN input writes 0 and no marker; any other writes the marker on and at (in, out).
        if (!std::isnan(c.in)) {
            writes.push_back({"state showCross", Variant(true)});
            writes.push_back({"state crossPoint", orvek::core::PointF{c.in, c.out}});
        }
        expectWrites(unit->vars.take(), writes);
    }

    // Points edited while the program runs apply in the next cycle; the marker is shown once.
    auto unit = load("blk_math_transferfunction_sim", "Orvek GmbH Transferfunction");
    unit->vars.set("points", points({{0, 0}, {1, 1}}));
    unit->unit->start();
    // Second cycle: the new points (0, 0), (1, 4) give 2 at 0.5; showCross is not written again,
    // only the point moves.
    runCycles(*unit, {{{{"in", Variant(0.5f)}},
                       {{"output out", 0.5f}, {"state showCross", Variant(true)},
                        {"state crossPoint", orvek::core::PointF{0.5, 0.5}}}},
                      {{{"points", Variant(points({{0, 0}, {1, 4}}))}},
                       {{"output out", 2.0f}, {"state crossPoint", orvek::core::PointF{0.5, 2}}}}});
}

TEST(GeneralRunSidesTest, TheGeneratorPlaysItsWaveformCycleByCycle) {
    auto wave = load("blk_generators_arbgenerator_sim", "Orvek GmbH ARB generator");
    // A triangle of period 2 x units; 20 ms per x unit is half an x unit per 10 ms cycle.
    wave->vars.inputs = {{"points", Variant(points({{0, 0}, {1, 1}, {2, 0}}))},
                         {"amplitude", i32(3)},
                         {"timescale", i32(20)},
                         {"timescale_minimum", i32(0)}};
    wave->unit->start();
    const auto at = [](double p, double y, float out) {
        // Each cycle writes the output first, then the marker at phase p and curve value y; the
        // output is y times the amplitude, e.g. 0.5 times 3 = 1.5.
        return Values{{"output out", out}, {"state crossPoint", orvek::core::PointF{p, y}}};
    };
    Values first = at(0, 0, 0);
    // showCross comes between output and point, and only in the first cycle of a run.
    first.insert(first.begin() + 1, {"state showCross", Variant(true)});
    // The point a cycle writes reflects earlier cycles' advances only: cycle 6 sets the time base
    // to its minimum yet shows 0.5, the half unit cycle 5 advanced from 0, and cycle 7 shows 1.5.
    // Cycle 8 shows 0.5, which is 2.5 wrapped into the period of 2.
    runCycles(*wave, {{{}, first},
                      {{}, at(0.5, 0.5, 1.5f)},
                      {{}, at(1, 1, 3)},
                      {{}, at(1.5, 0.5, 1.5f)},
                      {{}, at(0, 0, 0)},
                      // The time base's minimum: one x unit per cycle; the phase goes on from where it was.
                      {{{"timescale", i32(0)}}, at(0.5, 0.5, 1.5f)},
                      {{{"amplitude", i32(10)}}, at(1.5, 0.5, 5)},
                      {{{"timescale", i32(-5)}, {"timescale_minimum", i32(-10)}}, at(0.5, 0.5, 5)}});

    // A new run starts at the period's beginning.
    wave->unit->stop();
    wave->unit->start();
    // 1000 ms per x unit advances 10/1000 = 0.01 per cycle, and the amplitude is still 10 from the
    // last run, so the second point is (0.01, 0.01) with output 0.1.
    wave->vars.inputs["timescale"] = i32(1000);
    Values again = at(0, 0, 0);
    again.insert(again.begin() + 1, {"state showCross", Variant(true)});
    runCycles(*wave, {{{}, again}, {{}, at(0.01, 0.01, 0.1f)}}, 1e-6f);
}

TEST(GeneralRunSidesTest, TheGeneratorsTimeBaseIsOneCycleAnXUnitAtItsMinimumAndBelow) {
    // A ramp y = x of period 8: the second cycle's point shows how far the first cycle advanced the phase.
    const struct {
        int timescale;
        int minimum;
        // The second step's phase and output, the ramp's y equal to its x at amplitude 1.
        float dx;
    } cases[] = {{20, 20, 1.0f}, {20, 19, 0.5f}, {20, 21, 1.0f}, {40, 0, 0.25f}, {0, -5, 1.0f}, {-10, -20, 1.0f}};
    // Above its minimum, timescale 20 moves half an x unit per cycle and 40 a quarter; at or below
    // the minimum, as with 20 at 20 or 21, the step is one x unit, and so it is for 0 above -5 and
    // -10 above -20.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.timescale) + " at the minimum " + std::to_string(c.minimum));
        auto wave = load("blk_generators_arbgenerator_sim", "Orvek GmbH ARB generator");
        wave->vars.inputs = {{"points", Variant(points({{0, 0}, {8, 8}}))},
                             {"amplitude", i32(1)},
                             {"timescale", i32(c.timescale)},
                             {"timescale_minimum", i32(c.minimum)}};
        wave->unit->start();
        // The first step shows phase 0; its writes, showCross among them, are dropped.
        wave->unit->step();
        wave->vars.take();
        runCycles(*wave, {{{}, {{"output out", c.dx}, {"state crossPoint", orvek::core::PointF{c.dx, c.dx}}}}});
    }
}

TEST(GeneralRunSidesTest, TheScopePublishesAPointOfEachShownChannelInEveryCycle) {
    // ch0, ch1 and ch3 are shown, ch2 hidden; ch2 has a value and ch3 none.
    auto scope = load("blk_display_scope_sim", "Orvek GmbH Oscilloscope", {"ch0", "ch1", "ch3"});
    scope->vars.inputs = {{"ch0", Variant(1.5f)}, {"ch1", Variant(-2.0f)}, {"ch2", Variant(9.0f)}};
    scope->unit->start();
    // Only ch0 and ch1 are published: ch3 is not, though shown, while ch2 is hidden. Each point's
    // x grows by 10 per cycle, and ch1's new value appears in the cycle it is set.
    runCycles(*scope, {{{}, {{"state ch0point", Vec(0, 1.5f)}, {"state ch1point", Vec(0, -2)}}},
                       {{{"ch1", Variant(4.0f)}}, {{"state ch0point", Vec(10, 1.5f)}, {"state ch1point", Vec(10, 4)}}},
                       {{}, {{"state ch0point", Vec(20, 1.5f)}, {"state ch1point", Vec(20, 4)}}}});
    // A new run starts its time at 0 and counts the channels anew.
    scope->vars.inputProperties["ch2"]["visible"] = Variant(true);
    scope->unit->stop();
    scope->unit->start();
    // With ch2 shown too, the new run publishes ch0 to ch3 from x 0, ch3 as 0 since it has no
    // input.
    runCycles(*scope, {{{},
                        {{"state ch0point", Vec(0, 1.5f)},
                         {"state ch1point", Vec(0, 4)},
                         {"state ch2point", Vec(0, 9)},
                         {"state ch3point", Vec(0, 0)}}}});
}

} // namespace
