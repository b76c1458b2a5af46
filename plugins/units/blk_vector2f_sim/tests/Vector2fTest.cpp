// The 2-D vector units as the engine drives them: the module loaded by name, one unit per type id built through
// loadUnit and stepped once per case with the inputs of a table, whose outputs are compared with what single
// precision gives (exactly where the result is exact, within a few float steps where sines and cosines enter).

#include <plugintest/Callbacks.h>

#include <plugin/simulation/Interface.h>
#include <plugin/simulation/PluginException.h>
#include <plugin/simulation/Unit.h>

#include <orvek/math/Vector.h>

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cmath>
#include <limits>
#include <string>
#include <utility>
#include <vector>

namespace {

using orvek::core::Variant;
using plugin::simulation::Unit;
using plugin::simulation::UnitDelegate;
using Vec = orvek::math::Vector<float, 2>;

// Serves both as an input and as an expected output. same() lets any expected NaN match any actual
// NaN.
const float nan = std::numeric_limits<float>::quiet_NaN();

/// Inputs of one step, in the order they are set.
using Inputs = std::vector<std::pair<std::string, Variant>>;
/// What one step writes, in order: an output's name and its value.
using Writes = std::vector<std::pair<std::string, Variant>>;

// One table row: the type id without its prefix, the inputs set before the single step, the
// outputs expected in write order, and one tolerance for every float of those outputs.
struct Case {
    const char* type;  // the type id without "Orvek GmbH Vector2f "
    Inputs inputs;
    Writes writes;
    float tolerance;  // 0: exactly (a NaN expects a NaN)
};

// With tolerance 0, the sign of zero counts too, so -0 fails against an expected 0. Otherwise the
// absolute difference must stay within the tolerance: 1.0000005 against 1 with 1e-6 passes.
bool same(float actual, float expected, float tolerance) {
    if (std::isnan(expected))
        return std::isnan(actual);
    return tolerance == 0.0f ? actual == expected && std::signbit(actual) == std::signbit(expected)
                             : std::fabs(actual - expected) <= tolerance;
}

/// The value as the test prints it: "(x y)" or the number, with the stored type when it is neither.
std::string shown(const Variant& value) {
    if (const Vec* v = value.get<Vec>())
        return "(" + std::to_string(v->x()) + " " + std::to_string(v->y()) + ")";
    if (const float* f = value.get<float>())
        return std::to_string(*f);
    // This is reached only for a value that holds neither a Vec nor a float.
    return value.typeName() + " " + value.toString();
}

// An expected value that is not a Vec is read as a float, so every row's expectation must be one
// of the two. The actual value must hold the same type, so a float output where a vector is
// expected fails.
bool matches(const Variant& actual, const Variant& expected, float tolerance) {
    if (const Vec* e = expected.get<Vec>()) {
        const Vec* a = actual.get<Vec>();
        return a && same(a->x(), e->x(), tolerance) && same(a->y(), e->y(), tolerance);
    }
    const float* a = actual.get<float>();
    return a && same(*a, *expected.get<float>(), tolerance);
}

class Vector2fTest : public ::testing::Test {
protected:
    // The module is loaded once for the whole suite. Each test asserts interface_ first, because
    // it stays null if loading fails.
    static void SetUpTestSuite() { interface_ = plugintest::loadInterface(PLUGIN_MODULE_DIR, "blk_vector2f_sim"); }

    /// Builds the unit of the type, sets the inputs, steps it once and hands back what it wrote.
    plugintest::Events step(const std::string& type, const Inputs& inputs) {
        plugintest::UnitVariables vars;
        UnitDelegate delegate(&vars);
        plugintest::Owned<Unit> unit(interface_->loadUnit(("Orvek GmbH Vector2f " + type).c_str(), delegate));
        if (!unit) {
            ADD_FAILURE() << "no unit for " << type;
            return {};
        }
        // Every vector unit must ask to be stepped only when an input changes.
        EXPECT_EQ(unit->behavior(), plugin::simulation::UnitBehavior_OnInputChange) << type;
        // Inputs are placed before start(), so the single step sees them. Any input left unset
        // reads as a vector (0, 0) or through asFloat.
        for (const auto& [name, value] : inputs)
            vars.inputs[name] = value;
        // The full start, step, stop sequence is run, as the engine would for one cycle.
        unit->start();
        unit->step();
        unit->stop();
        return vars.take();
    }

    // One interface pointer is shared by all tests of the suite.
    static plugin::simulation::Interface* interface_;
};

plugin::simulation::Interface* Vector2fTest::interface_ = nullptr;

TEST_F(Vector2fTest, EachUnitComputesItsOutputsInSinglePrecision) {
    ASSERT_TRUE(interface_);
    // Near 1 the float spacing is 2^-23 ≈ 1.19e-7, so 1e-6 is about eight steps.
    const float ulps = 1e-6f;  // a few float steps around 1
    // Non-vector inputs read as (0, 0): s2 = 5.0f adds nothing, giving (1, 2) + (0.5, -1) = (1.5,
    // 1), and a = 7.0f times 2 gives (0, 0). An int or double "b" still reaches the unit through
    // asFloat. A missing "r" reads 0, giving an exact (0, 0). Rotating (0, 2) by 270 reaches angle
    // 2π at length 2, so its error is twice that of a unit vector. That is why those rows use 4
    // ulps.
    const Case cases[] = {
        {"Addition", {{"s1", Vec(1, 2)}}, {{"sum", Vec(1, 2)}}, 0},
        {"Addition", {}, {{"sum", Vec(0, 0)}}, 0},
        {"Addition", {{"s1", Vec(1, 2)}, {"s2", 5.0f}, {"s10", Vec(0.5f, -1)}}, {{"sum", Vec(1.5f, 1)}}, 0},
        {"Subtraction", {{"minuend", Vec(5, 5)}, {"3", Vec(1, 2)}}, {{"difference", Vec(4, 3)}}, 0},
        {"Subtraction", {{"1", Vec(1, 1)}, {"10", Vec(0.5f, 0.5f)}}, {{"difference", Vec(-1.5f, -1.5f)}}, 0},
        {"Element Addition", {{"a", Vec(1, 2)}, {"b", 0.5f}}, {{"c", Vec(1.5f, 2.5f)}}, 0},
        {"Element Addition", {{"a", Vec(1, 2)}, {"b", 2}}, {{"c", Vec(3, 4)}}, 0},
        {"Element Subtraction", {{"a", Vec(1, 2)}, {"b", 1.0f}}, {{"c", Vec(0, 1)}}, 0},
        {"Element Multiplication", {{"a", Vec(1, -2)}, {"b", -3.0f}}, {{"c", Vec(-3, 6)}}, 0},
        {"Element Multiplication", {{"a", 7.0f}, {"b", 2.0}}, {{"c", Vec(0, 0)}}, 0},
        {"Element Division", {{"a", Vec(4, -6)}, {"b", 2.0f}}, {{"c", Vec(2, -3)}}, 0},
        {"Element Division", {{"a", Vec(4, -6)}, {"b", nan}}, {{"c", Vec(nan, nan)}}, 0},
        {"Cartesian2Vector", {{"x", 3.0f}, {"y", -4.0f}}, {{"vec", Vec(3, -4)}}, 0},
        {"Polar2Vector", {{"r", 2.0f}, {"phi", 90.0f}}, {{"vec", Vec(0, 2)}}, 2 * ulps},
        {"Polar2Vector", {{"r", 1.0f}, {"phi", -180.0f}}, {{"vec", Vec(-1, 0)}}, ulps},
        {"Polar2Vector", {{"r", 1.0f}, {"phi", 540.0f}}, {{"vec", Vec(-1, 0)}}, ulps},
        {"Polar2Vector", {{"phi", 30.0f}}, {{"vec", Vec(0, 0)}}, 0},
        {"Vector2Cartesian", {{"vec", Vec(3, -4)}}, {{"x", 3.0f}, {"y", -4.0f}}, 0},
        {"Vector2Cartesian", {{"vec", 1.0f}}, {{"x", 0.0f}, {"y", 0.0f}}, 0},
        {"Vector2Polar", {{"vec", Vec(0, 0)}}, {{"r", 0.0f}, {"phi", 0.0f}}, 0},
        {"Vector2Polar", {{"vec", Vec(-1, 0)}}, {{"r", 1.0f}, {"phi", 180.0f}}, 0},
        {"Vector2Polar", {{"vec", Vec(-1, -0.0f)}}, {{"r", 1.0f}, {"phi", -180.0f}}, 0},
        {"Vector2Polar", {{"vec", Vec(0, 1)}}, {{"r", 1.0f}, {"phi", 90.0f}}, 0},
        {"Vector2Polar", {{"vec", Vec(1, -1)}}, {{"r", sqrtf(2.0f)}, {"phi", -45.0f}}, 0},
        {"Vector2Polar", {{"vec", Vec(3, 4)}}, {{"r", 5.0f}, {"phi", 53.130102f}}, 1e-5f},
        {"Rotate", {{"a", Vec(1, 0)}, {"phi", 90.0f}}, {{"b", Vec(0, 1)}}, ulps},
        {"Rotate", {{"a", Vec(0, 0)}, {"phi", 45.0f}}, {{"b", Vec(0, 0)}}, 0},
        {"Rotate", {{"a", Vec(0, 2)}, {"phi", 270.0f}}, {{"b", Vec(2, 0)}}, 4 * ulps},
        {"Rotate", {{"a", Vec(-1, 0)}, {"phi", 180.0f}}, {{"b", Vec(1, 0)}}, 2 * ulps},
        {"Rotate", {{"a", Vec(1, 0)}, {"phi", -450.0f}}, {{"b", Vec(0, -1)}}, 2 * ulps},
        {"Dot", {{"a", Vec(1, 2)}, {"b", Vec(3, -4)}}, {{"dot", -5.0f}}, 0},
        {"Dot", {{"a", Vec(1, 2)}}, {{"dot", 0.0f}}, 0},
        {"Norm", {{"a", Vec(3, 4)}}, {{"b", 5.0f}}, 0},
        {"Norm", {{"a", Vec(0, 0)}}, {{"b", 0.0f}}, 0},
        {"Norm", {{"a", 2.0f}}, {{"b", 0.0f}}, 0},
    };
    // The trace tags each failure with the row's type, since types repeat.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        const plugintest::Events events = step(c.type, c.inputs);
        // An ASSERT returns from the test body, so a row with the wrong number of writes ends the
        // remaining rows too.
        ASSERT_EQ(events.size(), c.writes.size());
        for (std::size_t i = 0; i < events.size(); ++i) {
            // Writes are recorded as "output <name>" and must come in the row's order.
            EXPECT_EQ(events[i].what, "output " + c.writes[i].first);
            // On failure, the message prints the actual value next to the expected one.
            EXPECT_TRUE(matches(events[i].value, c.writes[i].second, c.tolerance))
                << c.writes[i].first << ": " << shown(events[i].value) << ", expected " << shown(c.writes[i].second);
        }
    }
}

TEST_F(Vector2fTest, DividingByZeroThrowsAndWritesNothing) {
    ASSERT_TRUE(interface_);
    // Both signs of zero are tried, because the unit's comparison treats -0 as zero too.
    for (float zero : {0.0f, -0.0f}) {
        plugintest::UnitVariables vars;
        UnitDelegate delegate(&vars);
        plugintest::Owned<Unit> unit(interface_->loadUnit("Orvek GmbH Vector2f Element Division", delegate));
        ASSERT_TRUE(unit);
        vars.set("a", Vec(4, -6));
        vars.set("b", zero);
        try {
            // Reaching the next line means step returned normally, which this test counts as a
            // failure.
            unit->step();
            ADD_FAILURE() << "no exception";
        } catch (const plugin::simulation::PluginException& error) {
            EXPECT_EQ(error.getMessage(), "Division by zero!");
        }
        // The exception leaves the unit before writeOutput, so no write may be recorded.
        EXPECT_TRUE(vars.take().empty());
    }
}

TEST_F(Vector2fTest, EveryWriteIsANewValueEvenWhenItEqualsThePrevious) {
    ASSERT_TRUE(interface_);
    plugintest::UnitVariables vars;
    UnitDelegate delegate(&vars);
    plugintest::Owned<Unit> unit(interface_->loadUnit("Orvek GmbH Vector2f Norm", delegate));
    ASSERT_TRUE(unit);
    vars.set("a", Vec(3, 4));
    // Two steps with the same input produce two writes.
    unit->step();
    unit->step();
    const auto written = vars.values("output b");
    ASSERT_EQ(written.size(), 2u);
    EXPECT_EQ(written[0], written[1]);
    // The two writes hold equal values but must differ in getId(), so each write counts as a new
    // value.
    EXPECT_NE(written[0].getId(), written[1].getId());
}

// Only the exact id builds a unit: the class name "Length", a lower-case spelling, an id of
// another plugin and the empty string all return null.
TEST_F(Vector2fTest, TheModuleServesItsThirteenIdsOnlyAndHandsOutOneInterface) {
    ASSERT_TRUE(interface_);
    const auto& info = interface_->getPluginInfo();
    EXPECT_EQ(info.getVendor(), "Orvek GmbH");
    EXPECT_EQ(info.getName(), "Vector2f Basic Operations");
    // The plugin gives no description of its own, so this text is expected.
    EXPECT_EQ(info.getDescription(), "not specified");

    plugintest::UnitVariables vars;
    UnitDelegate delegate(&vars);
    for (const char* id : {"Orvek GmbH Vector2f Norm", "Orvek GmbH Vector2f Length", "orvek gmbh vector2f norm",
                           "Orvek GmbH Lua Script", ""}) {
        plugintest::Owned<Unit> unit(interface_->loadUnit(id, delegate));
        EXPECT_EQ(unit != nullptr, std::string(id) == "Orvek GmbH Vector2f Norm") << id;
    }

    // The entry symbol hands out the same object on every call.
    void* module = dlopen(PLUGIN_MODULE, RTLD_NOW | RTLD_LOCAL);
    // dlerror describes why the module could not be opened.
    ASSERT_TRUE(module) << dlerror();
    const auto entry = reinterpret_cast<plugin::simulation::InterfaceEntry>(
        dlsym(module, plugin::simulation::interfaceEntrySymbol));
    ASSERT_TRUE(entry);
    plugin::simulation::Interface* first = nullptr;
    plugin::simulation::Interface* second = nullptr;
    // The entry writes the interface pointer through its out-parameter. It is called twice to
    // compare the results.
    entry(&first);
    entry(&second);
    EXPECT_NE(first, nullptr);
    EXPECT_EQ(first, second);
    // The pointer must also equal the one loadInterface returned.
    EXPECT_EQ(first, interface_);
    // dlclose drops only the reference taken by this test's dlopen.
    dlclose(module);
}

} // namespace
