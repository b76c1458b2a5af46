// The run-side library of the scale unit.

#include <unitframe/RunUnit.h>
#include <unitframe/UnitPlugin.h>

#include <cmath>
#include <string>

namespace {

/// π as the unit converts degrees with it.
constexpr float pi = 3.1415927f;

/// In every cycle (so that a formula or parameter changed in the dialog while the program runs applies at once),
/// writes "y" from "x" by the formula that "func" selects, with the parameters "a" to "d". All of it is computed in
/// float (x and the parameters converted to float first, as C converts them: a parameter beyond float's range becomes
/// an infinity, not 0) with the float functions powf, logf, expf, sinf and cosf, left to right as written:
///   0 y=x   1 y=a   2 y=a*x+b   3 y=a/(x+b)+c   4 y=a*(x+b)^c+d   5 y=a*ln(x+b)+c   6 y=1/(1+e^(-4b(x-a)))
///   7 y=a*sin(b*x+c)+d   8 y=a*cos(b*x+c)+d   9 y=a*sin(Pi/180*(b*x+c))+d   10 y=a*cos(Pi/180*(b*x+c))+d
/// with -4b(x-a) as ((-4 * b) * (x - a)) and the degrees of 9 and 10 turned into radians as (b*x+c) * π / 180 (the
/// multiplication first, π = 3.1415927). A result that is no finite number (ln of a number not above 0, a division
/// by zero, a negative base with a broken exponent, an overflow) is written as 0, and a "func" outside 0 to 10
/// writes 0; each is reported once per run.
class Scale : public unitframe::RunUnit {
public:
    explicit Scale(plugin::simulation::UnitDelegate& delegate)
        : RunUnit(delegate, plugin::simulation::UnitBehavior_EveryCycle, "Scale") {}

    void step() override {
        const int func = readInput("func").toInt();
        const float x = floatInput("x");
        float y = 0.0f;
        switch (func) {
        case 0:
            y = finite(x, "y=x");
            break;
        case 1:
            y = finite(parameter("a"), "y=a");
            break;
        case 2:
            y = finite(parameter("a") * x + parameter("b"), "y=a*x+b");
            break;
        case 3:
            y = finite(parameter("a") / (x + parameter("b")) + parameter("c"), "y=a/(x+b)+c");
            break;
        case 4: {
            const float a = parameter("a");
            const float b = parameter("b");
            const float c = parameter("c");
            y = finite(a * powf(x + b, c) + parameter("d"), "y=a*(x+b)^c+d");
            break;
        }
        case 5: {
            const float a = parameter("a");
            const float b = parameter("b");
            y = finite(a * logf(x + b) + parameter("c"), "y=a*ln(x+b)+c");
            break;
        }
        case 6: {
            const float a = parameter("a");
            const float b = parameter("b");
            y = finite(1.0f / (1.0f + expf(-4.0f * b * (x - a))), "y=1/(1+e^(-4b(x-a)))");
            break;
        }
        case 7:
        case 8:
        case 9:
        case 10:
            y = periodic(func, x);
            break;
        default:
            report("there is no formula " + std::to_string(func) + "; 0 is written instead.");
            break;
        }
        writeOutput("y", orvek::core::Variant(y));
    }

private:
    float parameter(const char* name) const { return floatInput(name); }

    /// Formulas 7 to 10: a * sin or cos of (b*x+c), in radians or degrees, plus d.
    float periodic(int func, float x) {
        static const char* const texts[] = {"y=a*sin(b*x+c)+d", "y=a*cos(b*x+c)+d", "y=a*sin(Pi/180*(b*x+c))+d",
                                            "y=a*cos(Pi/180*(b*x+c))+d"};
        const float a = parameter("a");
        const float b = parameter("b");
        const float c = parameter("c");
        const float d = parameter("d");
        float angle = b * x + c;
        if (func >= 9)
            angle = angle * pi / 180.0f;
        const float wave = func == 7 || func == 9 ? sinf(angle) : cosf(angle);
        return finite(a * wave + d, texts[func - 7]);
    }
};

struct PluginSimulationInterface : unitframe::UnitPlugin {
    PluginSimulationInterface() : UnitPlugin("Vantro Scale", {{"Orvek GmbH Vantro Scale", unitframe::make<Scale>}}) {}
};

} // namespace

PLUGIN_SIMULATION_INTERFACE(PluginSimulationInterface)
