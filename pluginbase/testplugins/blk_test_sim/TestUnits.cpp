// Units for tests of the plug-in bases and the engine.
//
// "Orvek GmbH Test Increment": stepped on input change; output "out" = input "in" (as float) + 1.
// "Orvek GmbH Test Counter":   stepped every cycle; output "count" (int) = steps since start.
// "Orvek GmbH Test Throw":     every step throws PluginException("test unit failure").

#include <plugin/simulation/Interface.h>
#include <plugin/simulation/PluginException.h>
#include <plugin/simulation/Unit.h>

#include <cstring>

namespace {

using orvek::core::Variant;
using plugin::simulation::PluginException;
using plugin::simulation::Unit;
using plugin::simulation::UnitDelegate;

class Increment : public Unit {
public:
    explicit Increment(UnitDelegate& delegate) : Unit(delegate, plugin::simulation::UnitBehavior_OnInputChange) {}

    void step() override { writeOutput("out", Variant(readInput("in").toFloat() + 1.0f)); }
};

class Counter : public Unit {
public:
    explicit Counter(UnitDelegate& delegate) : Unit(delegate, plugin::simulation::UnitBehavior_EveryCycle) {}

    void start() override { steps_ = 0; }
    void step() override { writeOutput("count", Variant(++steps_)); }

private:
    int steps_ = 0;
};

class Throw : public Unit {
public:
    explicit Throw(UnitDelegate& delegate) : Unit(delegate, plugin::simulation::UnitBehavior_EveryCycle) {}

    void step() override { throw PluginException("test unit failure"); }
};

bool is(const char* typeId, const char* served) { return typeId && std::strcmp(typeId, served) == 0; }

class TestUnitsInterface : public plugin::simulation::Interface {
public:
    TestUnitsInterface()
        : Interface(plugin::plugin::PluginInfo("Orvek GmbH", "blk_test_sim", "not specified", -1, -1, -1, -1)) {}

    Unit* loadUnit(const char* typeId, UnitDelegate& delegate) const override {
        if (is(typeId, "Orvek GmbH Test Increment"))
            return new Increment(delegate);
        if (is(typeId, "Orvek GmbH Test Counter"))
            return new Counter(delegate);
        if (is(typeId, "Orvek GmbH Test Throw"))
            return new Throw(delegate);
        return nullptr;
    }
};

} // namespace

PLUGIN_SIMULATION_INTERFACE(TestUnitsInterface)
