#pragma once

// The path driver unit: every cycle it hands the robot's actual pose, the coupling parameters and the curves that
// changed to a path driver, starts the driver on the input "path" on the first step of a run and whenever
// "restart" is true, lets it compute one step and publishes its set-points, whether the position was reached and
// the next way point.
//
// The unit is written over the driver's type so that a test can watch what passes between the two; the plug-in
// builds it over orvek::navigation::PathDriver. Inputs of another type read as the type's default: an empty curve
// or path, a default pose, 0. A range input of fewer than two numbers gives its missing bounds as 0 (lower) and 1
// (upper).

#include <plugin/simulation/Unit.h>

#include <orvek/core/Geometry.h>
#include <orvek/core/Vector.h>
#include <orvek/core/variant/Id.h>
#include <orvek/core/variant/Variant.h>
#include <orvek/navigation/PathDriver.h>
#include <orvek/navigation/Pose.h>

#include <array>
#include <cmath>

namespace pathdriver {

/// π as the unit converts angles with it.
constexpr float pi = 3.1415927f;

/// The curve inputs in the order the unit reads them and hands them on.
inline constexpr std::array<const char*, 7> curveInputs = {"v_dphi", "omega_dphi", "v_dn",    "v_alpha",
                                                           "v_d",    "dp_alpha",   "dp_dn"};

/// The unit over a driver type with the operations of orvek::navigation::PathDriver that it calls.
template <class Driver>
class PathDriverUnit : public plugin::simulation::Unit {
public:
    using Curve = orvek::core::Vector<orvek::core::PointF>;
    using Path = orvek::core::Vector<orvek::navigation::Pose>;

    /// Stepped every cycle. The curve stamps start as seven fresh stamps, so that the first step hands on every
    /// curve even without a start.
    explicit PathDriverUnit(plugin::simulation::UnitDelegate& delegate)
        : Unit(delegate, plugin::simulation::UnitBehavior_EveryCycle) {
        for (auto& stamp : stamps_)
            stamp = orvek::core::variant::Id::next();
    }

    /// The next step starts the driver again and hands it every curve that has a value.
    void start() override {
        started_ = false;
        stamps_.fill(orvek::core::variant::Id::null);
    }

    void stop() override {}

    void step() override {
        using orvek::core::Variant;
        using orvek::navigation::Pose;

        // 1. The parameters.
        std::array<Variant, 7> curves;
        for (std::size_t i = 0; i < curves.size(); ++i)
            curves[i] = readInput(curveInputs[i]);
        const float vRaisetime = readInput("v_cc_raisetime").toFloat();
        const float omegaRaisetime = readInput("omega_cc_raisetime").toFloat();
        const Range vRange = range(readInput("v_cc_range"));
        const Range omegaRange = range(readInput("omega_cc_range"));
        const float vDeltaDphi = readInput("v_cc_delta_dphi").toFloat();
        const float omegaDeltaDphi = readInput("omega_cc_delta_dphi").toFloat();
        const float vResetMin = readInput("v_cc_reset_min").toFloat();
        const float omegaResetMin = readInput("omega_cc_reset_min").toFloat();

        // 2. The curves whose value is new to the driver.
        using Setter = void (Driver::*)(const Curve&);
        static constexpr std::array<Setter, 7> setters = {
            &Driver::set_v_dphi_vector, &Driver::set_omega_dphi_vector, &Driver::set_v_dn_vector,
            &Driver::set_v_alpha_vector, &Driver::set_v_d_vector,       &Driver::set_dp_alpha_vector,
            &Driver::set_dp_dn_vector};
        for (std::size_t i = 0; i < curves.size(); ++i) {
            if (curves[i].getId() != stamps_[i]) {
                stamps_[i] = curves[i].getId();
                (driver_.*setters[i])(curves[i].value<Curve>());
            }
        }

        // 3. The couplings.
        driver_.v_cc = {vRaisetime, vRange.low, vRange.high, radians(vDeltaDphi), vResetMin};
        driver_.omega_cc = {omegaRaisetime, omegaRange.low, omegaRange.high, radians(omegaDeltaDphi), omegaResetMin};

        // 4. Where the robot is.
        driver_.setActualPose(readInput("actual_pose").value<Pose>());

        // 5. A start on the first step of a run, then while restart is true.
        if (!started_ || readInput("restart").toBool()) {
            started_ = true;
            driver_.start(readInput("path").value<Path>());
            writeStateVariable("completePath", Variant(driver_.completePath()));
        }

        // 6. This cycle's set-points.
        driver_.update();

        // 7. and 8. What the driver computed.
        const bool reached = driver_.positionReached();
        const orvek::core::Vector<float> values{driver_.velocity(),
                                                driver_.omega(),
                                                degrees(std::fabs(driver_.dphi())),
                                                degrees(driver_.alpha(driver_.wayPointIndex())),
                                                driver_.dn(),
                                                driver_.d(),
                                                driver_.dp(),
                                                reached ? 1.0f : 0.0f,
                                                driver_.cc_velocity(),
                                                driver_.cc_omega()};
        writeStateVariable("actual_target", Variant(driver_.target()));
        writeStateVariable("values", Variant(values));
        writeOutput("velocity", Variant(values[0]));
        writeOutput("omega", Variant(values[1]));
        writeOutput("position_reached", Variant(reached));
        writeOutput("next_waypoint", Variant(driver_.nextWayPoint()));
    }

    /// The driver, for a test that looks at it or sets what it answers.
    Driver& driver() { return driver_; }

private:
    struct Range {
        float low;
        float high;
    };

    /// The bounds of a range input; missing numbers are 0 (lower) and 1 (upper).
    static Range range(const orvek::core::Variant& value) {
        const auto numbers = value.value<orvek::core::Vector<float>>();
        return {numbers.size() > 0 ? numbers[0] : 0.0f, numbers.size() > 1 ? numbers[1] : 1.0f};
    }

    static float radians(float degrees) { return degrees * pi / 180.0f; }
    static float degrees(float radians) { return radians * 180.0f / pi; }

    Driver driver_;
    bool started_ = false;
    std::array<orvek::core::variant::Id, 7> stamps_;
};

/// The path driver unit as the plug-in serves it.
using PathDriver = PathDriverUnit<orvek::navigation::PathDriver>;

} // namespace pathdriver
