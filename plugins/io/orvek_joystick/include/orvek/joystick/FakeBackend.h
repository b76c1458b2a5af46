#pragma once

// A controller layer that tests script: the controllers it lists, their axis objects, capabilities and state,
// and failures of each operation; it records the calls.

#include <orvek/joystick/Backend.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace orvek::joystick {

class FakeBackend : public Backend {
public:
    struct Controller {
        /// Stable over the test; listed in the order of `controllers`.
        std::string id;
        std::string name;
        std::vector<AxisKind> axes;
        int buttons = 0;
        int hats = 0;
        bool attached = true;
        /// What getState gives (the values as the ranges set them: the fake does not scale).
        DeviceState state;
        /// Operations that fail for this controller: "create", "setDataFormat", "enumerateAxes", "setRange",
        /// "getCapabilities", "acquire", "poll", "getState", "getInstanceName".
        std::vector<std::string> failing;
    };

    /// The script and the record, shared by the test and the backends made over it (one thread only).
    struct Script {
        /// The layer cannot start: the installed factory gives no backend.
        bool instantiationFails = false;
        bool enumerationFails = false;
        std::vector<Controller> controllers;
        /// "enumerate", "create pad", "setDataFormat pad", "enumerateAxes pad", "setRange pad 3 -999 999",
        /// "capabilities pad", "acquire pad", "unacquire pad", "poll pad", "state pad", "name pad", "release pad".
        std::vector<std::string> calls;

        /// The controller of that id; null when it is not listed.
        Controller* find(const std::string& id);
    };

    explicit FakeBackend(std::shared_ptr<Script> script);
    /// Makes Backend::create give fake backends over the script (until Backend::setFactory(nullptr)).
    static void install(std::shared_ptr<Script> script);

    bool enumerate(std::vector<DeviceEntry>& devices) override;
    std::unique_ptr<BackendDevice> createDevice(const std::string& id) override;

private:
    std::shared_ptr<Script> script_;
};

} // namespace orvek::joystick
