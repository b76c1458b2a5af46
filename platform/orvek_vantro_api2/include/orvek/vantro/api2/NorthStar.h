#pragma once

#include <orvek/vantro/api2/ComObject.h>

namespace orvek::vantro::api2 {

/// One report of the NorthStar localisation sensor, which finds the robot by light spots projected onto the
/// ceiling of a room.
struct NorthStarReadings {
    unsigned int sequenceNumber = 0;  ///< counts the reports
    unsigned int roomId = 0;          ///< the room whose spots are seen
    unsigned int numSpotsVisible = 0; ///< 0, 1 or 2
    float posX = 0;                   ///< position in m (valid with two spots)
    float posY = 0;
    float posTheta = 0;               ///< heading in rad
    unsigned int magSpot0 = 0;        ///< brightness of spot 0 and spot 1
    unsigned int magSpot1 = 0;
};

/// The NorthStar localisation sensor.
class NorthStar : public ComObject {
public:
    NorthStar();

    /// Selects the room whose spots the sensor looks for.
    void setRoomId(unsigned int roomId);
    /// The distance from the sensor to the ceiling in m.
    void setCeilingCal(float ceilingCal);

    virtual void readingsEvent(const NorthStarReadings& readings);

private:
    void handleEvent(const detail::Event& event) override;
};

} // namespace orvek::vantro::api2
