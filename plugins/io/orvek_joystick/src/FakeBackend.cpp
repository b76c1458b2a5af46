#include <orvek/joystick/FakeBackend.h>

#include <algorithm>

namespace orvek::joystick {

namespace {

/// An opened fake controller. It looks its controller up by id at every call, so one that the test removed
/// (unplugged) reads as detached.
class FakeDevice : public BackendDevice {
public:
    FakeDevice(std::shared_ptr<FakeBackend::Script> script, std::string id)
        : script_(std::move(script)), id_(std::move(id)) {}
    // Destruction is what logs "release <id>", so tests can see when a selected or half-opened
    // device is dropped.
    ~FakeDevice() override { script_->calls.push_back("release " + id_); }

    bool setDataFormat() override { return step("setDataFormat"); }
    bool enumerateAxes(std::vector<AxisObject>& axes) override {
        if (!step("enumerateAxes"))
            return false;
        // find cannot give null here, because step has just returned true, and that needs the
        // controller to be present.
        const auto& kinds = script_->find(id_)->axes;
        for (std::size_t i = 0; i < kinds.size(); ++i)
            axes.push_back({kinds[i], static_cast<int>(i) + 1});
        return true;
    }
    bool setRange(int objectId, int minimum, int maximum) override {
        return step("setRange", " " + std::to_string(objectId) + " " + std::to_string(minimum) + " " +
                                    std::to_string(maximum));
    }
    bool getCapabilities(Capabilities& capabilities) override {
        FakeBackend::Controller* controller = script_->find(id_);
        // This call is logged and checked by hand rather than through step. A controller that was
        // removed still succeeds here, reporting attached false and no counts, which is how an
        // unplugged device reads to the joystick.
        script_->calls.push_back("capabilities " + id_);
        if (controller && failing(*controller, "getCapabilities"))
            return false;
        capabilities.attached = controller && controller->attached;
        if (controller) {
            capabilities.axes = static_cast<int>(controller->axes.size());
            capabilities.buttons = controller->buttons;
            capabilities.hats = controller->hats;
        }
        return true;
    }
    bool acquire() override { return step("acquire"); }
    void unacquire() override { script_->calls.push_back("unacquire " + id_); }
    bool poll() override { return step("poll"); }
    bool getState(DeviceState& state) override {
        if (!step("getState"))
            return false;
        state = script_->find(id_)->state;
        return true;
    }
    bool getInstanceName(std::string& name) override {
        if (!step("getInstanceName"))
            return false;
        name = script_->find(id_)->name;
        return true;
    }

private:
    static bool failing(const FakeBackend::Controller& controller, const std::string& operation) {
        return std::find(controller.failing.begin(), controller.failing.end(), operation) != controller.failing.end();
    }
    /// Records the call; false when the controller is gone or the operation is scripted to fail.
    bool step(const std::string& operation, const std::string& details = std::string()) {
        // The log line is written before the lookup, so a call to a removed controller is still
        // recorded.
        script_->calls.push_back(operation + " " + id_ + details);
        const FakeBackend::Controller* controller = script_->find(id_);
        return controller && !failing(*controller, operation);
    }

    std::shared_ptr<FakeBackend::Script> script_;
    std::string id_;
};

} // namespace

// Linear search that returns the first controller with a matching id, or null. The pointer points
// into controllers and holds only until that vector changes, which is why devices look the
// controller up again on every call.
FakeBackend::Controller* FakeBackend::Script::find(const std::string& id) {
    for (Controller& controller : controllers)
        if (controller.id == id)
            return &controller;
    return nullptr;
}

FakeBackend::FakeBackend(std::shared_ptr<Script> script) : script_(std::move(script)) {}

void FakeBackend::install(std::shared_ptr<Script> script) {
    // The lambda keeps its own copy of the shared_ptr, so the script lives as long as this factory
    // stays installed. instantiationFails is read on each creation, not at install time.
    Backend::setFactory([script]() -> std::unique_ptr<Backend> {
        if (script->instantiationFails)
            return nullptr;
        return std::make_unique<FakeBackend>(script);
    });
}

bool FakeBackend::enumerate(std::vector<DeviceEntry>& devices) {
    script_->calls.push_back("enumerate");
    if (script_->enumerationFails)
        return false;
    // Entries follow the script's order, and that order fixes the indexes the joystick selects by.
    for (const Controller& controller : script_->controllers)
        devices.push_back({controller.id, controller.name});
    return true;
}

std::unique_ptr<BackendDevice> FakeBackend::createDevice(const std::string& id) {
    script_->calls.push_back("create " + id);
    const Controller* controller = script_->find(id);
    // Both an unknown id and a scripted "create" failure give null, after the call has been
    // logged.
    if (!controller ||
        std::find(controller->failing.begin(), controller->failing.end(), "create") != controller->failing.end())
        return nullptr;
    return std::make_unique<FakeDevice>(script_, id);
}

} // namespace orvek::joystick
