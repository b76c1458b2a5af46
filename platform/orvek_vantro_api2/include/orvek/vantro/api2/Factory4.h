#pragma once

#include <orvek/vantro/api2/ComObject.h>

namespace orvek::vantro::api2 {

/// The link to the fleet manager that the robot relays: text job commands go out, the manager's messages come in.
/// Every message callback gets `size` bytes (not zero-terminated, valid during the call only). All are pumped by
/// `Com::processFactory4Events`.
class Factory4 : public ComObject {
public:
    Factory4();

    /// Sends one command text (for example "PushJob GotoPosition 17 1 3 5"; lines separated by '\n').
    void sendMessage(const char* message);

    /// The fleet's robot states: JSON {"DATA": [{"id": ..., "state": "idle" | "busy" | "error", ...}, ...]}.
    virtual void fleetStateEvent(const char* data, unsigned int size);
    /// The fleet's job list, JSON {"jobs": [{"id": ..., "robot": ..., "command": ..., "state": ...}, ...]}.
    virtual void jobListEvent(const char* data, unsigned int size);
    /// The manager's map, path network, stations, the robot's location and navigation plan, its id in the fleet, the
    /// manager's log lines, the layout and status messages, each as the manager sends them.
    virtual void mapEvent(const char* data, unsigned int size);
    virtual void pathNetworkEvent(const char* data, unsigned int size);
    virtual void stationEvent(const char* data, unsigned int size);
    virtual void locationEvent(const char* data, unsigned int size);
    virtual void navigationPlanEvent(const char* data, unsigned int size);
    virtual void robotIdEvent(const char* data, unsigned int size);
    virtual void logEvent(const char* data, unsigned int size);
    virtual void layoutEvent(const char* data, unsigned int size);
    virtual void statusEvent(const char* data, unsigned int size);

private:
    void handleEvent(const detail::Event& event) override;
};

} // namespace orvek::vantro::api2
