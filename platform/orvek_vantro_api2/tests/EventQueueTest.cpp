// The queues in which a connection keeps events until they are pumped: arrival order across kinds, pumps that take
// one kind only, and the bounds that keep unpumped readings and pictures from piling up.

#include "../src/EventQueue.h"

#include <gtest/gtest.h>

using orvek::vantro::api2::detail::AllGroups;
using orvek::vantro::api2::detail::ChargerGroup;
using orvek::vantro::api2::detail::ComGroup;
using orvek::vantro::api2::detail::Event;
using orvek::vantro::api2::detail::EventQueue;
using orvek::vantro::api2::detail::SensorGroup;
using orvek::vantro::api2::protocol::Type;

namespace {

std::vector<Type> types(const std::vector<Event>& events)
{
    // Reduces events to their types, so whole sequences can be compared in one check.
    std::vector<Type> out;
    for (const Event& event : events) {
        out.push_back(event.type);
    }
    return out;
}

} // namespace

TEST(EventQueue, GivesEventsOfAllKindsInArrivalOrder)
{
    EventQueue queue;
    // push takes the event's type, an index such as a charger or camera number, and the payload.
    queue.push(Type::BumperState, 0, {});
    queue.push(Type::LocalConnected, 0, {});
    queue.push(Type::ChargerStatus, 1, {});
    queue.push(Type::Distances, 0, {});
    queue.push(Type::BumperState, 0, {});
    EXPECT_EQ(types(queue.take(AllGroups)), (std::vector<Type>{Type::BumperState, Type::LocalConnected,
                                                               Type::ChargerStatus, Type::Distances,
                                                               Type::BumperState}));
    // take(AllGroups) returns every event in push order and empties the queue.
    EXPECT_EQ(queue.size(), 0u);
}

TEST(EventQueue, APumpOfOneKindLeavesTheOthersWaiting)
{
    EventQueue queue;
    queue.push(Type::BumperState, 0, {});
    queue.push(Type::ChargerError, 2, {});
    queue.push(Type::LocalClosed, 0, {});
    // Each take returns only the events of its group and leaves the rest in place. Here one event
    // remains for SensorGroup.
    EXPECT_EQ(types(queue.take(ComGroup)), std::vector<Type>{Type::LocalClosed});
    EXPECT_EQ(types(queue.take(ChargerGroup)), std::vector<Type>{Type::ChargerError});
    EXPECT_EQ(queue.size(), 1u);
    EXPECT_EQ(types(queue.take(SensorGroup)), std::vector<Type>{Type::BumperState});
}

TEST(EventQueue, KeepsTheNewestPicturePerCameraAndTheNewestFourReadings)
{
    EventQueue queue;
    // Each round pushes a picture for each of cameras 0 and 1 and one velocity reading, so there
    // are ten of each.
    for (std::uint8_t i = 0; i < 10; ++i) {
        queue.push(Type::CameraImage, 0, {i});
        queue.push(Type::CameraImage, 1, {static_cast<std::uint8_t>(100 + i)});
        queue.push(Type::MotorVelocities, 0, {i});
    }
    // Link events are never crowded out by readings.
    queue.push(Type::LocalError, 0, {});
    queue.push(Type::LocalClosed, 0, {});
    const std::vector<Event> events = queue.take(AllGroups);
    std::vector<std::vector<std::uint8_t>> pictures0, pictures1, velocities;
    for (const Event& event : events) {
        if (event.type == Type::CameraImage) {
            (event.index == 0 ? pictures0 : pictures1).push_back(event.payload);
        } else if (event.type == Type::MotorVelocities) {
            velocities.push_back(event.payload);
        }
    }
    EXPECT_EQ(pictures0, (std::vector<std::vector<std::uint8_t>>{{9}}));
    EXPECT_EQ(pictures1, (std::vector<std::vector<std::uint8_t>>{{109}}));
    // Only the last four velocity readings, 6 through 9, remain, in arrival order.
    EXPECT_EQ(velocities, (std::vector<std::vector<std::uint8_t>>{{6}, {7}, {8}, {9}}));
    // The link events stay behind the readings, in the order they were pushed, with LocalClosed
    // last.
    EXPECT_EQ(types(events).back(), Type::LocalClosed);
    // The count adds up per stream: 9 of 10 pictures from camera 0, 9 of 10 from camera 1, and 6
    // of 10 velocity readings, giving 24.
    EXPECT_EQ(queue.dropped(), 9u + 9u + 6u);
}
