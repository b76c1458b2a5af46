#pragma once

// What the device-run tests share: a project holding the test device of dev_test_sim ("Dev"), a run
// announced and withdrawn the way a run's execution does it (ExecutionSessionChanged on an
// observable at which the project listens), the four device passes over the project, and an editor
// widget that records what its delegate delivers.

#include <devices/DeviceInstanceFixtures.h>

#include <engine/device/connection/Connection.h>
#include <engine/device/sim/Simulators.h>
#include <engine/device/sim/session/DeviceExecutionSession.h>
#include <engine/sim/session/SimulationSession.h>

#include <plugin/gui/DeviceDelegate.h>
#include <plugin/gui/DeviceInterface.h>
#include <plugin/gui/HistoryBundle.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace lumgen {
namespace test {

using ExecutionSessionPtr = std::shared_ptr<sim::session::ExecutionSession>;

class DevRunFixture : public ProjectFixture {
protected:
    void SetUp() override {
        ProjectFixture::SetUp();
        device = testDeviceType()->createDeviceInstance(project.get(), "Dev");
        project->addDeviceInstance(device);
        run.registerObserver(observer::ExecutionSessionChanged, project.get());
        log.clear();
        onProject.received.clear();
    }

    /// The counters of the test device's plug-in device ("open=0 start=0 ...").
    std::string counters() const {
        return device->simulationDirectExec(orvek::core::variant::Variant(std::string("counters")),
                                            orvek::core::variant::Variant())
            .toString();
    }

    /// Where the plug-in device's callbacks go now.
    plugin::simulation::DeviceCallback* pluginCallback() const {
        return device->connection()->delegate().getSimCallback();
    }

    /// Builds the run's session and announces it.
    void startRun() {
        session = sim::session::SimulationSession::create(project);
        run.notify(observer::ExecutionSessionChanged, &run, orvek::core::variant::Variant(session));
    }

    /// Withdraws the run's session and lets it go.
    void endRun() {
        run.notify(observer::ExecutionSessionChanged, &run, orvek::core::variant::Variant(ExecutionSessionPtr()));
        session.reset();
    }

    /// Applies one device pass to every device instance of the project, in the project's order.
    template <class Pass>
    void pass() {
        Pass generator(session);
        for (auto it = project->getDeviceInstancesBegin(); it != project->getDeviceInstancesEnd(); ++it)
            model::Project::deviceInstanceFromIterator(it)->acceptGenerator(generator);
    }

    std::shared_ptr<device::model::DeviceInstance> device;
    observer::Observable run;
    ExecutionSessionPtr session;
};

/// The values of one delivered history, oldest first (toString of each; an empty value is "<empty>").
using Values = std::vector<std::string>;

inline Values valuesOf(const std::shared_ptr<plugin::gui::VariableHistoryBuffer>& history) {
    Values values;
    if (history)
        for (const auto& value : *history)
            values.push_back(value.isEmpty() ? "<empty>" : value.toString());
    return values;
}

/// An editor-side device widget that keeps what every update delivered: per kind, name to values.
class RecordingWidget : public plugin::gui::DeviceInterface {
public:
    using Delivery = std::map<plugin::gui::VariableKind, std::map<std::string, Values>>;

    explicit RecordingWidget(plugin::gui::DeviceDelegate& delegate) : DeviceInterface(delegate) {}

    void update(const plugin::gui::DeviceHistoryBundle& bundle) override {
        Delivery delivery;
        for (auto kind : {plugin::gui::VariableKind::Input, plugin::gui::VariableKind::Output,
                          plugin::gui::VariableKind::StateVariable, plugin::gui::VariableKind::ConfigVariable})
            for (const auto& [name, history] : bundle.histories(kind))
                delivery[kind][name] = valuesOf(history);
        deliveries.push_back(delivery);
    }
    void connected() override { events.push_back("connected"); }
    void disconnected() override { events.push_back("disconnected"); }
    void on_messageReceived(plugin::plugin::DataRole role, const orvek::core::Variant& value) override {
        events.push_back("message " + std::to_string(role) + " " + value.toString());
    }

    std::vector<Delivery> deliveries;
    std::vector<std::string> events;
};

} // namespace test
} // namespace lumgen
