/*
 * Each step reads the sensor's raw pose and bookkeeping from the device. The pose is rotated and
 * shifted into program coordinates, and each value is written only when it differs from the
 * remembered one. start() resets the remembered values to 0, so a first value of 0 is never
 * written.
 */
#include "NorthStar.h"

#include <orvek/core/Angle.h>

#include <cmath>

namespace vantro::units {

void NorthStar::start() {
    sequence_ = 0;
    room_ = spots_ = magnitude0_ = magnitude1_ = 0;
    x_ = y_ = phi_ = 0.0f;
}

void NorthStar::step() {
    const unsigned int sequence = deviceInput("nstar_sequenceNo").toUInt();
    const int room = deviceInput("nstar_roomId").toInt();
    const int spots = deviceInput("nstar_numSpotsVisible").toInt();
    const float rawX = deviceInput("nstar_posX").toFloat();
    const float rawY = deviceInput("nstar_posY").toFloat();
    const float rawPhi = deviceInput("nstar_posTheta").toFloat();
    const int magnitude0 = deviceInput("nstar_magSpot0").toInt();
    const int magnitude1 = deviceInput("nstar_magSpot1").toInt();

    // Read every step rather than kept, so an origin stored by another NorthStar unit takes effect
    // here at once; a true "set" below overwrites it before use.
    float originPhi = deviceState("northstar_originPhi_stored").toFloat();
    float originX = deviceState("northstar_originX_stored").toFloat();
    float originY = deviceState("northstar_originY_stored").toFloat();
    float offsetX = deviceState("northstar_originX_offset").toFloat();
    float offsetY = deviceState("northstar_originY_offset").toFloat();

    if (readInput("set").toBool()) {
        offsetX = readInput("originX").toFloat();
        offsetY = readInput("originY").toFloat();
        // Storing raw heading minus wanted heading makes the set pose read as wanted. A raw 1.0
        // rad with originPhi 90 stores -0.571, so phi becomes (1.0 + 0.571) rad = 90 degrees. At
        // that moment x and y equal the offsets, since the displacement is 0.
        originPhi = rawPhi - readInput("originPhi").toFloat() * pi / 180.0f;
        originX = rawX;
        originY = rawY;
        writeDeviceState("northstar_originX_stored", Variant(originX));
        writeDeviceState("northstar_originY_stored", Variant(originY));
        writeDeviceState("northstar_originX_offset", Variant(offsetX));
        writeDeviceState("northstar_originY_offset", Variant(offsetY));
        writeDeviceState("northstar_originPhi_stored", Variant(originPhi));
    }

    // The raw displacement from the origin, turned by the origin's heading and moved to its coordinates.
    const float phi = orvek::core::mapToMinus180to180Degrees((rawPhi - originPhi) * 180.0f / pi);
    const float dx = rawX - originX;
    const float dy = rawY - originY;
    const float distance = std::sqrt(dx * dx + dy * dy);
    const float direction = std::atan2(dy, dx);
    // Rotating by -originPhi: a displacement of (1, 0) with originPhi π/2 gives x = offsetX and y
    // = offsetY - 1.
    const float x = std::cos(direction - originPhi) * distance + offsetX;
    const float y = std::sin(direction - originPhi) * distance + offsetY;

    if (sequence != sequence_) {
        sequence_ = sequence;
        writeStateVariable("sequenceNo", Variant(static_cast<int>(sequence)));
    }
    if (room != room_) {
        room_ = room;
        writeStateVariable("currentRoom", Variant(room));
    }
    writeChanged("spots", spots, spots_);
    writeChanged("x", x, x_);
    writeChanged("y", y, y_);
    writeChanged("phi", phi, phi_);
    if (magnitude0 != magnitude0_) {
        magnitude0_ = magnitude0;
        writeStateVariable("magSpot0", Variant(magnitude0));
    }
    if (magnitude1 != magnitude1_) {
        magnitude1_ = magnitude1;
        writeStateVariable("magSpot1", Variant(magnitude1));
    }

    const int roomId = readInput("roomId").toInt();
    writeDeviceOutput("nstar_setRoomId", Variant(roomId < 0 ? 0 : roomId));
    const float ceilingCal = readInput("ceilingCal").toFloat();
    writeDeviceOutput("nstar_ceilingCal", Variant(ceilingCal < 0.0f ? 0.0f : ceilingCal));
}

}  // namespace vantro::units
