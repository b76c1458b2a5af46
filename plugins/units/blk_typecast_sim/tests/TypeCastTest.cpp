// The type-cast unit as the engine drives it: the module loaded by name, the unit built through loadUnit, its
// output's type told through the output's property "type", and one step per case of a table.

#include <plugintest/Callbacks.h>

#include <plugin/simulation/Interface.h>
#include <plugin/simulation/PluginException.h>
#include <plugin/simulation/Unit.h>

#include <gtest/gtest.h>

#include <string>

namespace {

using orvek::core::Variant;
using plugin::simulation::Unit;
using plugin::simulation::UnitDelegate;

/// A unit's callback whose output "destination" has a type.
class CastVariables : public plugintest::UnitVariables {
public:
    // The type the unit reads for its output "destination"; an empty string here would show in the
    // unit's error message as "an unknown type".
    std::string destinationType;
    // Answers only the pair ("destination", "type"); any other output or property gets an empty
    // Variant, so the unit finds no type elsewhere.
    Variant getOutputProperty(const char* name, const char* property) const override {
        if (std::string(name) == "destination" && std::string(property) == "type")
            return Variant(destinationType);
        return Variant();
    }
};

class TypeCastTest : public ::testing::Test {
protected:
    // Runs once before the suite's tests, so every test shares one loaded interface; if the load
    // fails, interface_ stays null and each test stops at its ASSERT_TRUE.
    static void SetUpTestSuite() { interface_ = plugintest::loadInterface(PLUGIN_MODULE_DIR, "blk_typecast_sim"); }
    static plugin::simulation::Interface* interface_;
};

plugin::simulation::Interface* TypeCastTest::interface_ = nullptr;

TEST_F(TypeCastTest, TheSourceIsWrittenAsTheTypeOfTheDestination) {
    ASSERT_TRUE(interface_);
    struct Case {
        Variant source;
        const char* type;
        Variant expected;
    };
    // The expected values fix the converter's behaviour as the unit uses it: 2.75f as "int" gives
    // 2, so the fraction is dropped, and true as "float" gives 1.0f.
    const Case cases[] = {
        {Variant(3), "string", Variant(std::string("3"))},
        {Variant(2.75f), "int", Variant(2)},
        {Variant(std::string("12")), "int32", Variant(12)},
        {Variant(true), "float", Variant(1.0f)},
        {Variant(7), "float", Variant(7.0f)},
    };
    // Each case builds its own variables, delegate and unit, so no case sees an input or an event
    // left by another.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.type) + " from " + c.source.toString());
        CastVariables vars;
        vars.destinationType = c.type;
        UnitDelegate delegate(&vars);
        plugintest::Owned<Unit> unit(interface_->loadUnit("Orvek GmbH Type Cast", delegate));
        ASSERT_TRUE(unit);
        EXPECT_EQ(unit->behavior(), plugin::simulation::UnitBehavior_OnInputChange);
        // Set before step, because the unit reads "source" only inside step.
        vars.inputs["source"] = c.source;
        unit->step();
        const auto events = vars.take();
        // One event only: the single writeOutput on the success path.
        ASSERT_EQ(events.size(), 1u);
        EXPECT_EQ(events[0].what, "output destination");
        EXPECT_EQ(events[0].value, c.expected) << events[0].value.typeName() << " " << events[0].value.toString();
    }
}

TEST_F(TypeCastTest, AValueWithoutAFormInTheDestinationTypeEndsTheRunAndNothingIsWritten) {
    ASSERT_TRUE(interface_);
    CastVariables vars;
    UnitDelegate delegate(&vars);
    plugintest::Owned<Unit> unit(interface_->loadUnit("Orvek GmbH Type Cast", delegate));
    ASSERT_TRUE(unit);
    // Nothing received yet: nothing to write.
    vars.destinationType = "int";
    // With no "source" set, the unit returns on the empty value before it even asks for the type.
    unit->step();
    EXPECT_TRUE(vars.take().empty());

    // "abc" has no int form, so the converter reports failure and step throws before writeOutput;
    // "string" in the message is the value's typeName.
    vars.set("source", std::string("abc"));
    try {
        unit->step();
        // Reached only if step returned normally instead of throwing.
        ADD_FAILURE() << "no exception";
    } catch (const plugin::simulation::PluginException& error) {
        EXPECT_EQ(error.getMessage(), "Type Cast: cannot convert \"abc\" (string) to int!");
    }
    // Nothing was written, because the throw comes before writeOutput.
    EXPECT_TRUE(vars.take().empty());
}

} // namespace
