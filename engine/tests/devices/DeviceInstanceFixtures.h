#pragma once

// What the device-instance and project tests share: the engine started with the system's type list,
// the build directory (where dev_test_sim.so lies) as plug-in search path, the test device's type,
// device types made in memory, and an observer that records what it is told.

#include <devicetypes/DeviceFixtures.h>

#include <engine/device/model/DeviceInstance.h>
#include <engine/device/model/DeviceType.h>
#include <engine/device/model/DeviceTypeRegistry.h>
#include <engine/model/Project.h>

#include <lumutil/PluginInfo.h>
#include <lumutil/PluginLoader.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace lumgen {
namespace test {

/// The directory of the programs and plug-in modules (CTest passes it; otherwise the parent of this
/// program's directory).
inline std::string buildDir() {
    const char* dir = std::getenv("VANVIEW_BUILD_DIR");
    return dir ? std::string(dir) : std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path().string();
}

/// Makes the build directory the plug-in search path, after the engine has started.
class PluginSearchPathEnvironment : public ::testing::Environment {
public:
    void SetUp() override { util::PluginLoader::singleton().addGlobalSearchPath(buildDir()); }
};

inline ::testing::Environment* const pluginSearchPathEnvironment =
    ::testing::AddGlobalTestEnvironment(new PluginSearchPathEnvironment);

inline const char* const testDeviceId = "Orvek GmbH Test Device";

/// The test device of dev_test_sim, read from the fixture file (the registry keeps it).
inline std::shared_ptr<device::model::DeviceType> testDeviceType() {
    auto& registry = device::model::DeviceTypeRegistry::singleton();
    if (auto type = registry.getByXmlId(util::XmlString(testDeviceId)))
        return type;
    registry.loadDeviceTypes(sourceDir() / "engine" / "tests" / "fixtures" / "devices");
    return registry.getByXmlId(util::XmlString(testDeviceId));
}

/// A device type made in memory; `library` names its "simulation" library (none when empty).
inline std::shared_ptr<device::model::DeviceType> memoryType(const std::string& xmlId, bool topLevel,
                                                             const std::string& library = std::string(),
                                                             const std::string& directory = std::string()) {
    auto type = device::model::DeviceType::create(util::XmlString(xmlId), directory, "memory.xml");
    type->setTopLevel(topLevel);
    auto info = std::make_shared<util::PluginInfo>(directory);
    if (!library.empty())
        info->setPluginLibraryName("simulation", util::XmlString(library));
    type->setPluginInfo(info);
    return type;
}

/// One notification as an observer received it.
struct Notification {
    observer::DataRole role;
    observer::Observable* source;
    orvek::core::variant::Variant payload;
};

/// Records every notification it receives, in order.
class Recorder : public observer::Observer {
public:
    void on_notify(const observer::DataRole& role, observer::Observable* source,
                   const orvek::core::variant::Variant& payload) override {
        received.push_back({role, source, payload});
    }
    std::vector<int> roles() const {
        std::vector<int> result;
        for (const Notification& notification : received)
            result.push_back(notification.role);
        return result;
    }
    std::vector<Notification> received;
};

/// A new project, with a recorder of its notifications and the log captured from the start.
class ProjectFixture : public ::testing::Test {
protected:
    void SetUp() override {
        project = model::Project::create();
        project->registerObserver(&onProject);
    }

    LogCapture log;
    std::shared_ptr<model::Project> project;
    Recorder onProject;
};

/// The log lines of one level.
inline std::vector<std::string> linesAt(const LogCapture& log, lumutil::Log::LogMessageVerbosity level) {
    std::vector<std::string> lines;
    for (const auto& [entryLevel, text] : log.entries())
        if (entryLevel == level)
            lines.push_back(text);
    return lines;
}

} // namespace test
} // namespace lumgen
