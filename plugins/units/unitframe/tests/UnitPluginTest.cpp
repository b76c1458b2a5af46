// The type-id dispatch of the unit plug-in frame: which ids build which unit, which give null, and what a failing
// unit constructor does.

#include <unitframe/UnitPlugin.h>

#include <plugintest/Callbacks.h>

#include <plugin/simulation/PluginException.h>

#include <gtest/gtest.h>

#include <string>

namespace {

using plugin::simulation::Unit;
using plugin::simulation::UnitDelegate;

// Writes "first" to its output "served", so a built unit can be recognised by what one step
// writes; it runs on input change, while Second runs every cycle.
struct First : Unit {
    explicit First(UnitDelegate& delegate) : Unit(delegate, plugin::simulation::UnitBehavior_OnInputChange) {}
    void step() override { writeOutput("served", orvek::core::Variant(std::string("first"))); }
};

struct Second : Unit {
    explicit Second(UnitDelegate& delegate) : Unit(delegate, plugin::simulation::UnitBehavior_EveryCycle) {}
    void step() override { writeOutput("served", orvek::core::Variant(std::string("second"))); }
};

// Its constructor throws before the unit is complete, which shows that loadUnit does not catch
// what a factory throws.
struct Refusing : Unit {
    explicit Refusing(UnitDelegate& delegate) : Unit(delegate, plugin::simulation::UnitBehavior_EveryCycle) {
        throw plugin::simulation::PluginException("not today");
    }
    void step() override {}
};

// The fourth entry repeats the first id with Second's factory; loadUnit returns at the first match
// in table order, so "Orvek GmbH First" still builds First.
struct Frame : unitframe::UnitPlugin {
    Frame()
        : UnitPlugin("Test Units", {{"Orvek GmbH First", unitframe::make<First>},
                                    {"Orvek GmbH Second", unitframe::make<Second>},
                                    {"Orvek GmbH Refusing", unitframe::make<Refusing>},
                                    {"Orvek GmbH First", unitframe::make<Second>}}) {}
};

class UnitPluginTest : public ::testing::Test {
protected:
    /// What the unit built for the id writes when stepped; "null" when none is built.
    std::string served(const char* typeId) {
        plugintest::Owned<Unit> unit(frame.loadUnit(typeId, delegate));
        if (!unit)
            return "null";
        unit->step();
        // The unit's one write in its step is the first variable taken, and its value reads as
        // "first" or "second".
        return vars.take().at(0).value.toString();
    }

    Frame frame;
    plugintest::UnitVariables vars;
    UnitDelegate delegate{&vars};
};

TEST_F(UnitPluginTest, TheDescriptionNamesTheVendorAndThePlugin) {
    const auto& info = frame.getPluginInfo();
    EXPECT_EQ(info.getVendor(), "Orvek GmbH");
    EXPECT_EQ(info.getName(), "Test Units");
    EXPECT_EQ(info.getDescription(), "not specified");
}

TEST_F(UnitPluginTest, AnIdBuildsTheUnitOfItsFirstEntryAndAnyOtherIdNothing) {
    EXPECT_EQ(served("Orvek GmbH First"), "first");
    EXPECT_EQ(served("Orvek GmbH Second"), "second");
    // Each id fails the exact comparison in a different way: empty, different case, a trailing
    // space, a prefix of a served id, and a name that is not served.
    for (const char* other : {"", "orvek gmbh first", "Orvek GmbH First ", "Orvek GmbH", "Orvek GmbH Third"})
        EXPECT_EQ(served(other), "null") << '"' << other << '"';
    // A null id returns before any strcmp, which must never be given null.
    EXPECT_EQ(frame.loadUnit(nullptr, delegate), nullptr);
}

TEST_F(UnitPluginTest, AFailingUnitConstructorReachesTheCaller) {
    try {
        frame.loadUnit("Orvek GmbH Refusing", delegate);
        // This line runs only if loadUnit returns instead of throwing.
        FAIL() << "no exception";
    } catch (const plugin::simulation::PluginException& error) {
        EXPECT_EQ(error.getMessage(), "not today");
    }
}

} // namespace
