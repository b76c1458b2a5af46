// The run sides of the code-generation test units (tests/units/codegen), which compute what their
// code templates compute, so that a project gives the same values in the interpreter and as
// generated C.
//
// "Orvek GmbH Codegen Add":         stepped on input change; "sum" = a + b in the inputs' type.
// "Orvek GmbH Codegen Gain":        stepped on input change; "out" = in * k (float).
// "Orvek GmbH Codegen Accumulator": stepped every firing; "sum" = the sum of "in" since start (float).
// "Orvek GmbH Codegen Counter":     stepped every firing; "count" = the steps since start (float).
// "Zelt Service Interface":         does nothing; a remote service reaches its variable only in generated
//                                   programs.

#include <plugin/simulation/Interface.h>
#include <plugin/simulation/Unit.h>

#include <orvek/core/variant/Math.h>

#include <cstring>

namespace {

using orvek::core::variant::Variant;
using plugin::simulation::Unit;
using plugin::simulation::UnitDelegate;

class Add : public Unit {
public:
    explicit Add(UnitDelegate& delegate) : Unit(delegate, plugin::simulation::UnitBehavior_OnInputChange) {}
    void step() override {
        writeOutput("sum", orvek::core::variant::Math::singleton().addition(readInput("a"), readInput("b")));
    }
};

class Gain : public Unit {
public:
    explicit Gain(UnitDelegate& delegate) : Unit(delegate, plugin::simulation::UnitBehavior_OnInputChange) {}
    void step() override { writeOutput("out", Variant(readInput("in").toFloat() * readInput("k").toFloat())); }
};

class Accumulator : public Unit {
public:
    explicit Accumulator(UnitDelegate& delegate) : Unit(delegate, plugin::simulation::UnitBehavior_EveryCycle) {}
    void start() override { total_ = 0.0f; }
    void stop() override { total_ = 0.0f; }
    void step() override {
        total_ += readInput("in").toFloat();
        writeStateVariable("total", Variant(total_));
        writeOutput("sum", Variant(total_));
    }

private:
    float total_ = 0.0f;
};

class Counter : public Unit {
public:
    explicit Counter(UnitDelegate& delegate) : Unit(delegate, plugin::simulation::UnitBehavior_EveryCycle) {}
    void start() override { steps_ = 0.0f; }
    void stop() override { steps_ = 0.0f; }
    void step() override {
        steps_ += 1.0f;
        writeStateVariable("steps", Variant(steps_));
        writeOutput("count", Variant(steps_));
    }

private:
    float steps_ = 0.0f;
};

class ServiceInterface : public Unit {
public:
    explicit ServiceInterface(UnitDelegate& delegate)
        : Unit(delegate, plugin::simulation::UnitBehavior_OnInputChange) {}
    void step() override {}
};

bool is(const char* typeId, const char* served) { return typeId && std::strcmp(typeId, served) == 0; }

class CodegenTestUnitsInterface : public plugin::simulation::Interface {
public:
    CodegenTestUnitsInterface()
        : Interface(plugin::plugin::PluginInfo("Orvek GmbH", "blk_codegen_test_sim", "not specified", -1, -1, -1,
                                               -1)) {}

    Unit* loadUnit(const char* typeId, UnitDelegate& delegate) const override {
        if (is(typeId, "Orvek GmbH Codegen Add"))
            return new Add(delegate);
        if (is(typeId, "Orvek GmbH Codegen Gain"))
            return new Gain(delegate);
        if (is(typeId, "Orvek GmbH Codegen Accumulator"))
            return new Accumulator(delegate);
        if (is(typeId, "Orvek GmbH Codegen Counter"))
            return new Counter(delegate);
        if (is(typeId, "Zelt Service Interface"))
            return new ServiceInterface(delegate);
        return nullptr;
    }
};

} // namespace

PLUGIN_SIMULATION_INTERFACE(CodegenTestUnitsInterface)
