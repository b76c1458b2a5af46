#pragma once

#include <orvek/core/detail/Shared.h>

#include <cstdint>

namespace orvek::vantro::api2 {

/// One report of the servo arm: per-axis readings and limits (axis i at index i) and the record's own data.
/// Positions and limits are in degrees, speeds in degrees per second. A default record has no axes and sequence
/// number 0; its per-axis codes are -1.
struct GrapplerReadings {
    /// The number of entries of every per-axis array.
    static constexpr unsigned int numAxes = 16;

    GrapplerReadings() noexcept;

    float positions[numAxes];     ///< current position per axis
    float speeds[numAxes];        ///< current speed per axis
    int errors[numAxes];          ///< servo error code per axis; 0 no error, -1 no servo
    int channels[numAxes];        ///< bus channel of each axis's servo, -1 none
    int ids[numAxes];             ///< bus id of each axis's servo, -1 none
    float cwAxesLimits[numAxes];  ///< clockwise (lower) limit per axis
    float ccwAxesLimits[numAxes]; ///< counter-clockwise (upper) limit per axis
    std::uint32_t numServosFound; ///< number of axes present
    std::uint32_t sequenceNumber; ///< changes with every record the robot sends; 0 for the default record
    bool isValid;                 ///< true for a record the robot sent, false for the default record

    /// Every field equal.
    bool operator==(const GrapplerReadings& other) const noexcept;
    bool operator!=(const GrapplerReadings& other) const noexcept { return !(*this == other); }
};

/// A shared holder of one `GrapplerReadings` record, cheap to copy: copies share the record until one of them is
/// changed (copy on write). It is the form in which arm records travel in an `orvek::core::variant::Variant`.
///
/// Threads: a holder is a value; copies on different threads are independent, one holder object is not changed from
/// two threads at once.
class QtGrapplerReadings {
public:
    /// A default record.
    QtGrapplerReadings() = default;
    /// A holder of a copy of `readings`.
    explicit QtGrapplerReadings(const GrapplerReadings& readings) : readings_(readings) {}

    /// The record.
    const GrapplerReadings& readings() const noexcept { return readings_.get(); }
    const GrapplerReadings* operator->() const noexcept { return &readings_.get(); }
    const GrapplerReadings& operator*() const noexcept { return readings_.get(); }

    /// The record to change, detached from every other holder first.
    GrapplerReadings& mutableReadings() { return readings_.mutate(); }

    /// True when both hold equal records (shared or not).
    bool operator==(const QtGrapplerReadings& other) const noexcept
    {
        return readings_.sharesWith(other.readings_) || readings_.get() == other.readings_.get();
    }
    bool operator!=(const QtGrapplerReadings& other) const noexcept { return !(*this == other); }

private:
    orvek::core::detail::Shared<GrapplerReadings> readings_;
};

/// Registers the value type "grapplerreadings" (`QtGrapplerReadings`) with the value serializer. Its text form gives
/// the record's own data, then its seven per-axis arrays of 16 entries each, in the order of the record:
/// (numServosFound sequenceNumber isValid (positions) (speeds) (errors) (channels) (ids) (cwAxesLimits)
/// (ccwAxesLimits)); the empty text reads as the default record. Called when the library is loaded and again by
/// whoever loads a type list that names it; registering again changes nothing.
void registerValueTypes();

} // namespace orvek::vantro::api2
