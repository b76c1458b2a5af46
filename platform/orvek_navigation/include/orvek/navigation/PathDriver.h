#pragma once

#include <orvek/core/Geometry.h>
#include <orvek/core/Vector.h>
#include <orvek/navigation/Pose.h>

namespace orvek::navigation {

// The parameters of one coupling factor (see PathDriver), set directly by the driver's user.
struct CouplingParameters {
    // Milliseconds the factor takes to rise from the range's lower to its upper bound; 0 or less: at once.
    float raisetime = 0.0f;
    // The range of the factor, lower and upper bound (0 to 1; bounds given the wrong way round are swapped).
    float range_min = 0.0f;
    float range_max = 1.0f;
    // Radians: an angle difference above this resets the factor to at most reset_min.
    float delta_dphi = 3.1415927f;
    float reset_min = 0.0f;
};

// Drives a robot along a path of way points: from the robot's actual pose it computes, once per update, a velocity
// along the robot's heading (mm/s) and an angular velocity (deg/s, counter-clockwise positive), and it says when the
// robot has reached the path's end. It is deterministic: the same poses, curves and parameters give the same
// set-points; time passes by the cycle time per update.
//
// The control law, for the way point being approached (the target, index i of the path):
// - d is the distance from the robot to the target, dφ the angle from the robot's heading to the direction of the
//   target (-π to π), α the turn of the path at the target (alpha(i): 0 straight on, π back, and π at the last way
//   point, where the robot stops), dn the length of the path's segment after the target (0 at the last way point).
// - The switch distance dp = min(dp_alpha(α), dp_dn(dn)), at the last way point dp_alpha(α). Within dp of the
//   target the driver takes the next way point as its target (several in one update when they are close
//   together); within dp of the last way point the position is reached: from then on both set-points are 0 until
//   the next start.
// - velocity = min(v_dphi(|dφ|), v_dn(dn), max(v_d(d), v_alpha(α))) · cc_velocity, without the v_dn term at the
//   last way point: slow while the heading is off, before a short segment and near a way point, but near a way
//   point never slower than its turn allows (at the last one, α = π, the robot slows down to stop).
// - omega = sign(dφ) · omega_dphi(|dφ|) · cc_omega.
// - The curves map angles in degrees and distances in mm to velocities in mm/s, angular velocities in deg/s and
//   distances in mm; between their points they are linear, beyond their ends constant; an empty curve gives 0.
// - Each coupling factor starts at its range's lower bound and rises to the upper bound over raisetime; while |dφ|
//   exceeds its delta_dphi it falls back to at most reset_min (not below the lower bound) and rises again.
// - Way-point orientations are not used. Without a position (a null actual pose) or without a path the driver
//   stands still; an empty path counts as reached.
class PathDriver {
public:
    using Curve = core::Vector<core::PointF>;
    using Path = core::Vector<Pose>;

    // The characteristic curves (see above); used from the next update on.
    void set_v_dphi_vector(const Curve& curve);
    void set_omega_dphi_vector(const Curve& curve);
    void set_v_dn_vector(const Curve& curve);
    void set_v_alpha_vector(const Curve& curve);
    void set_v_d_vector(const Curve& curve);
    void set_dp_alpha_vector(const Curve& curve);
    void set_dp_dn_vector(const Curve& curve);

    // The velocity coupling and the angular-velocity coupling; used by the next update.
    CouplingParameters v_cc;
    CouplingParameters omega_cc;

    // Seconds that one update stands for (0.01 unless set).
    void setCycleTime(float seconds) { m_cycleTime = seconds; }

    void setActualPose(const Pose& pose) { m_actual = pose; }
    // Starts on the path from its first way point, coming from the actual pose: the coupling factors begin at their
    // lower bounds, the position is not reached (unless the path is empty), and the path is held as the complete
    // path.
    void start(const Path& path);
    // Computes this cycle's set-points and state from the actual pose.
    void update();

    // This cycle's velocity (mm/s) and angular velocity (deg/s).
    float velocity() const { return m_velocity; }
    float omega() const { return m_omega; }
    // The angle difference dφ (radians, -π to π), the distance d to the target and the switch distance dp (mm).
    float dphi() const { return m_dphi; }
    float d() const { return m_d; }
    float dp() const { return m_dp; }
    bool positionReached() const { return m_reached; }
    // The way point being approached (a null pose without a path).
    Pose target() const;
    const Path& completePath() const { return m_path; }
    // The index of the target within the path.
    int wayPointIndex() const { return m_index; }
    // The way point after the target; a null pose when the target is the last.
    Pose nextWayPoint() const;

    // The turn of the path at a way point in radians, 0 to π: the angle between the segments before and after it,
    // where the segment before the first way point comes from the robot's position at the start (none without a
    // position then); 0 at a way point next to a missing segment or one of length 0, π at the last, 0 for an index
    // outside the path.
    float alpha(int index) const;
    // The length of the path's segment after the target (mm); 0 at the last way point.
    float dn() const;
    float cc_velocity() const { return m_ccVelocity; }
    float cc_omega() const { return m_ccOmega; }

    // The value at x of a curve whose points are in rising x (the setters sort them so).
    static float evaluate(const Curve& curve, float x);

private:
    // The distance and the angle difference from the actual pose to the target, and the switch distance there.
    void measure();
    // The coupling factor after one more cycle.
    float couple(const CouplingParameters& parameters, float factor) const;
    void standStill();
    // Whether the target is the path's last way point.
    bool isLast() const;

    Curve m_v_dphi, m_omega_dphi, m_v_dn, m_v_alpha, m_v_d, m_dp_alpha, m_dp_dn;
    float m_cycleTime = 0.01f;
    Pose m_actual;
    // The actual pose at the start, where the way to the first way point begins.
    Pose m_origin;
    Path m_path;
    int m_index = 0;
    bool m_reached = false;
    float m_velocity = 0.0f;
    float m_omega = 0.0f;
    float m_dphi = 0.0f;
    float m_d = 0.0f;
    float m_dp = 0.0f;
    float m_ccVelocity = 0.0f;
    float m_ccOmega = 0.0f;
};

} // namespace orvek::navigation
