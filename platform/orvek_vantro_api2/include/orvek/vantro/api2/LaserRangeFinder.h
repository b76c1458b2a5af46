#pragma once

#include <orvek/vantro/api2/ComObject.h>

#include <atomic>

namespace orvek::vantro::api2 {

/// One scan of a laser range finder. Angles in rad (0 ahead, anticlockwise positive), times in s, ranges in m. The
/// pointers are valid during the callback only.
struct LaserRangeFinderScan {
    unsigned int seq = 0;           ///< counts the scans of the scanner
    unsigned int stamp = 0;         ///< ms after the robot started
    float angle_min = 0;            ///< angle of the first range
    float angle_max = 0;            ///< angle of the last range
    float angle_increment = 0;      ///< angle between two ranges
    float time_increment = 0;       ///< time between two ranges
    float scan_time = 0;            ///< time between two scans
    float range_min = 0;            ///< shorter ranges are not valid
    float range_max = 0;            ///< longer ranges are not valid
    const char* frame_id = "";      ///< the scanner's frame, zero-terminated
    const float* ranges = nullptr;  ///< `numRanges` ranges from angle_min to angle_max
    unsigned int numRanges = 0;
    const float* intensities = nullptr; ///< `numIntensities` intensities, none when the scanner gives none
    unsigned int numIntensities = 0;
};

/// One of the robot's laser range finders, chosen by its number; -1 (at construction) switches it off. While at least
/// one `LaserRangeFinder` of a connection has a scanner's number, the robot sends that scanner's scans.
class LaserRangeFinder : public ComObject {
public:
    LaserRangeFinder();
    ~LaserRangeFinder() override;

    /// The number of laser range finders of the robot, known before connecting: ORVEK_VANTRO_LASER_RANGE_FINDERS from
    /// the environment (0 to 16), else `defaultNumLaserRangeFinders`.
    static unsigned int numLaserRangeFinders();

    /// Selects scanner `number` (0 for the first), or switches off with -1.
    void setLaserRangeFinderNumber(int number);
    int laserRangeFinderNumber() const;

    virtual void scanEvent(const LaserRangeFinderScan& scan);

private:
    void handleEvent(const detail::Event& event) override;
    void rebound(detail::ComCore* left, detail::ComCore* joined) override;

    std::atomic<int> number_{-1};
};

} // namespace orvek::vantro::api2
