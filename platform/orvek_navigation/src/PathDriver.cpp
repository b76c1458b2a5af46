/*
 * Computes velocity and angular-velocity set-points that drive a robot along a path of poses.
 * Seven curves are stored sorted by x and read through evaluate; they map angles in degrees and
 * distances to limits. start takes the path and makes the robot's current pose the origin. Each
 * update measures the distance and heading error to the current way point and moves past way
 * points within their switch distance. It then either stops for good at the last way point or sets
 * velocity and omega from the curves, scaled by two coupling factors that rise per cycle.
 */
#include <orvek/navigation/PathDriver.h>

#include <orvek/core/Angle.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace orvek::navigation {

namespace {

constexpr float pi = 3.1415927f;

float toDegrees(float radians)
{
    return radians * 180.0f / pi;
}

// The sort is stable, so points sharing an x keep their given order: at that x evaluate gives the
// first point's y, and just beyond it the later one's.
PathDriver::Curve sortedByX(const PathDriver::Curve& curve)
{
    std::vector<core::PointF> points = curve.toStdVector();
    std::stable_sort(points.begin(), points.end(),
                     [](const core::PointF& a, const core::PointF& b) { return a.x < b.x; });
    return PathDriver::Curve(std::move(points));
}

float distance(float x0, float y0, float x1, float y1)
{
    return std::hypot(x1 - x0, y1 - y0);
}

} // namespace

void PathDriver::set_v_dphi_vector(const Curve& curve)
{
    m_v_dphi = sortedByX(curve);
}

void PathDriver::set_omega_dphi_vector(const Curve& curve)
{
    m_omega_dphi = sortedByX(curve);
}

void PathDriver::set_v_dn_vector(const Curve& curve)
{
    m_v_dn = sortedByX(curve);
}

void PathDriver::set_v_alpha_vector(const Curve& curve)
{
    m_v_alpha = sortedByX(curve);
}

void PathDriver::set_v_d_vector(const Curve& curve)
{
    m_v_d = sortedByX(curve);
}

void PathDriver::set_dp_alpha_vector(const Curve& curve)
{
    m_dp_alpha = sortedByX(curve);
}

void PathDriver::set_dp_dn_vector(const Curve& curve)
{
    m_dp_dn = sortedByX(curve);
}

// Linear between sorted points, constant beyond both ends, 0 for an empty curve. With
// (0,100),(30,100),(90,0), x 60 gives t 0.5 and so 50, and x 200 gives 0.
float PathDriver::evaluate(const Curve& curve, float x)
{
    if (curve.empty()) {
        return 0.0f;
    }
    const std::vector<core::PointF>& points = curve.toStdVector();
    if (x <= points.front().x) {
        return static_cast<float>(points.front().y);
    }
    for (std::size_t i = 1; i < points.size(); ++i) {
        const core::PointF& a = points[i - 1];
        const core::PointF& b = points[i];
        if (x <= b.x) {
            // a.x < x <= b.x, so the width is positive.
            const double t = (x - a.x) / (b.x - a.x);
            return static_cast<float>(a.y + t * (b.y - a.y));
        }
    }
    return static_cast<float>(points.back().y);
}

// Call after setActualPose: the pose held now becomes the origin for alpha(0). An empty path
// counts as reached at once. Each factor starts at the lower of its bounds, which may be given
// either way round.
void PathDriver::start(const Path& path)
{
    m_path = path;
    m_origin = m_actual;
    m_index = 0;
    m_reached = path.empty();
    m_ccVelocity = std::min(v_cc.range_min, v_cc.range_max);
    m_ccOmega = std::min(omega_cc.range_min, omega_cc.range_max);
    m_velocity = 0.0f;
    m_omega = 0.0f;
    m_dphi = 0.0f;
    m_d = 0.0f;
    m_dp = 0.0f;
}

Pose PathDriver::target() const
{
    return m_path.empty() ? Pose() : m_path[static_cast<std::size_t>(m_index)];
}

Pose PathDriver::nextWayPoint() const
{
    const std::size_t next = static_cast<std::size_t>(m_index) + 1;
    return next < m_path.size() ? m_path[next] : Pose();
}

// The unsigned angle in radians between the segments meeting at a way point. It is 0 outside the
// path, at index 0 without an origin and next to a zero-length segment. The last way point gives
// pi, the sharpest turn. For (100,0),(200,0),(200,100) the headings are 0 and pi/2, so pi/2.
float PathDriver::alpha(int index) const
{
    const int count = static_cast<int>(m_path.size());
    if (index < 0 || index >= count) {
        return 0.0f;
    }
    if (index == count - 1) {
        return pi;
    }
    if (index == 0 && m_origin.isNull()) {
        return 0.0f;
    }
    const Pose& before = index == 0 ? m_origin : m_path[static_cast<std::size_t>(index - 1)];
    const Pose& at = m_path[static_cast<std::size_t>(index)];
    const Pose& after = m_path[static_cast<std::size_t>(index + 1)];
    const float inX = at.x() - before.x();
    const float inY = at.y() - before.y();
    const float outX = after.x() - at.x();
    const float outY = after.y() - at.y();
    if ((inX == 0.0f && inY == 0.0f) || (outX == 0.0f && outY == 0.0f)) {
        return 0.0f;
    }
    return std::fabs(core::mapToMinusPItoPI(std::atan2(outY, outX) - std::atan2(inY, inX)));
}

bool PathDriver::isLast() const
{
    return static_cast<std::size_t>(m_index) + 1 >= m_path.size();
}

float PathDriver::dn() const
{
    const std::size_t next = static_cast<std::size_t>(m_index) + 1;
    if (next >= m_path.size()) {
        return 0.0f;
    }
    const Pose& at = m_path[next - 1];
    const Pose& after = m_path[next];
    return distance(at.x(), at.y(), after.x(), after.y());
}

// Needs a non-empty path. dphi is the bearing minus the heading, wrapped to -pi..pi. The switch
// distance dp comes from the turn, capped by the next segment unless last: with the test curves a
// 90-degree turn gives 30 and a 1000 mm segment 100, so dp is 30.
void PathDriver::measure()
{
    const Pose& goal = m_path[static_cast<std::size_t>(m_index)];
    m_d = distance(m_actual.x(), m_actual.y(), goal.x(), goal.y());
    m_dphi = m_d > 0.0f ? core::mapToMinusPItoPI(std::atan2(goal.y() - m_actual.y(), goal.x() - m_actual.x())
                                                 - m_actual.orientation())
                        : 0.0f;
    m_dp = evaluate(m_dp_alpha, toDegrees(alpha(m_index)));
    if (!isLast()) {
        m_dp = std::min(m_dp, evaluate(m_dp_dn, dn()));
    }
}

// A heading error beyond delta_dphi first cuts the factor to reset_min, then it rises by (high -
// low) * m_cycleTime * 1000 / raisetime. With bounds 0..1, cycle time 0.01 and raisetime 100 that
// is 0.1 per call, so a reset to 0.25 reads 0.35 afterwards.
float PathDriver::couple(const CouplingParameters& parameters, float factor) const
{
    const float low = std::min(parameters.range_min, parameters.range_max);
    const float high = std::max(parameters.range_min, parameters.range_max);
    if (std::fabs(m_dphi) > parameters.delta_dphi) {
        factor = std::min(factor, parameters.reset_min);
    }
    if (parameters.raisetime <= 0.0f) {
        factor = high;
    } else {
        factor += (high - low) * m_cycleTime * 1000.0f / parameters.raisetime;
    }
    return std::clamp(factor, low, high);
}

void PathDriver::standStill()
{
    m_velocity = 0.0f;
    m_omega = 0.0f;
}

void PathDriver::update()
{
    if (m_path.empty()) {
        m_reached = true;
        m_d = m_dp = m_dphi = 0.0f;
        standStill();
        return;
    }
    // Without a position the robot waits; the index and the reached state stay.
    if (m_actual.isNull()) {
        standStill();
        return;
    }
    measure();
    const int last = static_cast<int>(m_path.size()) - 1;
    // Takes every way point already within its switch distance in one call, but never passes the
    // last.
    while (m_index < last && m_d <= m_dp) {
        ++m_index;
        measure();
    }
    // Once set, reached stays until the next start, even if the robot is moved away.
    if (m_reached || (m_index == last && m_d <= m_dp)) {
        m_reached = true;
        standStill();
        return;
    }

    m_ccVelocity = couple(v_cc, m_ccVelocity);
    m_ccOmega = couple(omega_cc, m_ccOmega);
    const float angle = toDegrees(std::fabs(m_dphi));
    const float turn = toDegrees(alpha(m_index));
    // The larger of the distance and turn limits counts, so only a sharp turn slows the robot near
    // a way point. With the test curves, d 75 gives 150 and a 90-degree turn gives 50, so 150.
    const float nearWayPoint = std::max(evaluate(m_v_d, m_d), evaluate(m_v_alpha, turn));
    float velocity = std::min(evaluate(m_v_dphi, angle), nearWayPoint);
    if (!isLast()) {
        velocity = std::min(velocity, evaluate(m_v_dn, dn()));
    }
    m_velocity = velocity * m_ccVelocity;
    const float turning = evaluate(m_omega_dphi, angle) * m_ccOmega;
    // The sign follows dphi, so a target to the left gives positive omega.
    m_omega = m_dphi < 0.0f ? -turning : turning;
}

} // namespace orvek::navigation
