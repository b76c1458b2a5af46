// Units for the tests of unit sessions that fail the ways a plug-in library of its own can, and
// that count how often the engine initialises and releases the library's interface.
//
// "Orvek GmbH Test Misbehave": start throws std::runtime_error("start failed"), step throws the
//                              int 42, stop throws PluginException("stop failed"); every cycle.
// "Orvek GmbH Test Counted":   does nothing; stepped on input change.
// "Orvek GmbH Test Throw On Load": making the unit throws std::runtime_error("cannot make unit").
// Every other type id, "Orvek GmbH Test Unserved" among them, is not served.
//
// blk_test_failing_counts(&inits, &deinits) tells how many init and deinit calls the interface
// received so far.

#include <plugin/simulation/Interface.h>
#include <plugin/simulation/PluginException.h>
#include <plugin/simulation/Unit.h>

#include <atomic>
#include <cstring>
#include <stdexcept>

namespace {

using plugin::simulation::PluginException;
using plugin::simulation::Unit;
using plugin::simulation::UnitDelegate;

std::atomic<int> inits{0};
std::atomic<int> deinits{0};

class Misbehave : public Unit {
public:
    explicit Misbehave(UnitDelegate& delegate) : Unit(delegate, plugin::simulation::UnitBehavior_EveryCycle) {}

    void start() override { throw std::runtime_error("start failed"); }
    void step() override { throw 42; }
    void stop() override { throw PluginException("stop failed"); }
};

class Counted : public Unit {
public:
    explicit Counted(UnitDelegate& delegate) : Unit(delegate, plugin::simulation::UnitBehavior_OnInputChange) {}

    void step() override {}
};

bool is(const char* typeId, const char* served) { return typeId && std::strcmp(typeId, served) == 0; }

class FailingUnitsInterface : public plugin::simulation::Interface {
public:
    FailingUnitsInterface()
        : Interface(plugin::plugin::PluginInfo("Orvek GmbH", "blk_test_failing", "not specified", -1, -1, -1, -1)) {}

    void init() const override { ++inits; }
    void deinit() const override { ++deinits; }

    Unit* loadUnit(const char* typeId, UnitDelegate& delegate) const override {
        if (is(typeId, "Orvek GmbH Test Misbehave"))
            return new Misbehave(delegate);
        if (is(typeId, "Orvek GmbH Test Counted"))
            return new Counted(delegate);
        if (is(typeId, "Orvek GmbH Test Throw On Load"))
            throw std::runtime_error("cannot make unit");
        return nullptr;
    }
};

} // namespace

PLUGIN_SIMULATION_INTERFACE(FailingUnitsInterface)

extern "C" __attribute__((visibility("default"))) void blk_test_failing_counts(int* initCalls, int* deinitCalls) {
    if (initCalls)
        *initCalls = inits;
    if (deinitCalls)
        *deinitCalls = deinits;
}
