/*
 * Routes each event type to a pump group, a receiving component class and a queue capacity, and
 * implements the per-connection event queue built on them. push files an event into the slot for
 * its type and component number, numbering it from one counter shared by all slots and dropping
 * that slot's oldest event when full; take empties every slot of the requested groups and sorts
 * what it took back into arrival order. One mutex guards the slots, the counters and the size.
 */
#include "EventQueue.h"

#include <algorithm>

namespace orvek::vantro::api2::detail {

using protocol::Type;

// Any type not listed, including ones kindOf does not know, falls to SensorGroup.
Group groupOf(Type type) noexcept
{
    switch (type) {
    case Type::LocalError:
    case Type::LocalConnected:
    case Type::LocalClosed:
    case Type::LocalLog:
    case Type::RobotLog:
        return ComGroup;
    case Type::PowerButtonState:
        return PowerButtonGroup;
    case Type::ChargerStatus:
    case Type::ChargerError:
    case Type::ChargerVersion:
    case Type::KordanChargerJson:
        return ChargerGroup;
    case Type::Factory4Message:
        return Factory4Group;
    default:
        return SensorGroup;
    }
}

// Types with no case here, such as the Local types, give Kind::Count: the connection's own events.
Kind kindOf(Type type) noexcept
{
    switch (type) {
    case Type::AnalogInputValues: return Kind::AnalogInputArray;
    case Type::BumperState: return Kind::Bumper;
    case Type::DigitalInputValues: return Kind::DigitalInputArray;
    case Type::DigitalOutputStates: return Kind::DigitalOutputArray;
    case Type::DistanceVoltages:
    case Type::Distances: return Kind::DistanceSensorArray;
    case Type::GripperState: return Kind::ElectricalGripper;
    case Type::EncoderReadings: return Kind::EncoderInput;
    case Type::GyroscopeData: return Kind::Gyroscope;
    case Type::GyroscopeExtData: return Kind::GyroscopeExt;
    case Type::NorthStarData: return Kind::NorthStar;
    case Type::OdometryData:
    case Type::MapFrameCoordinates:
    case Type::MapImagePixelCoordinates: return Kind::Odometry;
    case Type::MotorVelocities:
    case Type::MotorPositions:
    case Type::MotorCurrents: return Kind::MotorArray;
    case Type::MotorDebugTrace: return Kind::MotorDebug;
    case Type::DriveParameters: return Kind::OmniDrive;
    case Type::PowerButtonState: return Kind::PowerButton;
    case Type::PowerReadings: return Kind::PowerManagement;
    case Type::PowerOutputCurrent: return Kind::PowerOutput;
    case Type::RelayValues: return Kind::RelayArray;
    case Type::ChargerStatus:
    case Type::ChargerError:
    case Type::ChargerVersion: return Kind::Charger;
    case Type::KordanChargerJson: return Kind::KordanCharger;
    case Type::Factory4Message: return Kind::Factory4;
    case Type::CameraImage:
    case Type::CameraSettings:
    case Type::CameraCalibration:
    case Type::CameraCapabilities: return Kind::Camera;
    case Type::LaserScan: return Kind::LaserRangeFinder;
    case Type::GrapplerLimits:
    case Type::GrapplerReadingsData:
    case Type::GrapplerStorePosition:
    case Type::GrapplerTorque: return Kind::Grappler;
    case Type::ProboaReadings:
    case Type::ProboaPressureSensor:
    case Type::ProboaStringPots:
    case Type::ProboaFoilPot: return Kind::CompactProboa;
    default: return Kind::Count;
    }
}

std::size_t capacityOf(Type type) noexcept
{
    // Only the newest picture waits; up to 1024 of the listed message types wait; every other type
    // keeps four per type and component number.
    constexpr std::size_t latestPicture = 1;
    constexpr std::size_t readings = 4;
    constexpr std::size_t messages = 1024;
    switch (type) {
    case Type::CameraImage:
        return latestPicture;
    case Type::LocalError:
    case Type::LocalConnected:
    case Type::LocalClosed:
    case Type::LocalLog:
    case Type::RobotLog:
    case Type::PowerButtonState:
    case Type::ChargerError:
    case Type::ChargerVersion:
    case Type::KordanChargerJson:
    case Type::Factory4Message:
    case Type::GrapplerLimits:
    case Type::GrapplerStorePosition:
    case Type::GrapplerTorque:
    case Type::MotorDebugTrace:
    case Type::DriveParameters:
    case Type::CameraSettings:
    case Type::CameraCalibration:
    case Type::CameraCapabilities:
        return messages;
    default:
        return readings;
    }
}

std::vector<std::uint8_t> EventQueue::push(Type type, std::uint32_t index, std::vector<std::uint8_t> payload)
{
    std::lock_guard<std::mutex> lock(mutex_);
    const Key key(static_cast<std::uint16_t>(type), index);
    auto found = slots_.find(key);
    if (found == slots_.end()) {
        // A slot is made on the first event of its key; its group and capacity are fixed then from
        // the type.
        found = slots_.emplace(key, Slot{groupOf(type), capacityOf(type), {}}).first;
    }
    Slot& slot = found->second;
    std::vector<std::uint8_t> dropped;
    // Full: the oldest event goes and its payload is returned so the caller can reuse the buffer.
    // For CameraImage, capacity 1, a second picture before any pump drops the first, raises
    // dropped_ by 1 and leaves size_ at 1.
    if (slot.events.size() >= slot.capacity) {
        dropped = std::move(slot.events.front().payload);
        slot.events.pop_front();
        ++dropped_;
        --size_;
    }
    // The sequence counter spans all slots, which is what lets take restore arrival order across
    // them.
    slot.events.push_back(Event{nextSequence_++, type, index, std::move(payload)});
    ++size_;
    return dropped;
}

std::vector<Event> EventQueue::take(unsigned groups)
{
    std::vector<Event> taken;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        for (auto& [key, slot] : slots_) {
            // With groups 5 (ComGroup and ChargerGroup) only slots of those two groups are taken;
            // groups 0 takes nothing.
            if (!(slot.group & groups) || slot.events.empty()) {
                continue;
            }
            for (Event& event : slot.events) {
                taken.push_back(std::move(event));
            }
            size_ -= slot.events.size();
            slot.events.clear();
        }
    }
    // Slots are visited in key order, type then number, not arrival order; sorting by sequence
    // restores it, and runs after the lock is released so push is not held up.
    std::sort(taken.begin(), taken.end(),
              [](const Event& a, const Event& b) { return a.sequence < b.sequence; });
    return taken;
}

std::size_t EventQueue::size() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return size_;
}

std::uint64_t EventQueue::dropped() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return dropped_;
}

} // namespace orvek::vantro::api2::detail
