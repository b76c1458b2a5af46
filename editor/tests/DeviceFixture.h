#pragma once

// The fixture of the editor-device tests: the engine and the editor's registries started once for the
// test program (RegistryFixture::startEngine), the build directory as plug-in search path and the types
// of the test plug-in test_ui read from its folder; per test an engine project with a ProjectDouble as
// its editor project, and the engine log captured.

#include "ProjectDouble.h"
#include "RegistryFixture.h"

#include <editor/HelpSystem.h>
#include <editor/project/Device.h>

#include <engine/device/model/DeviceInstance.h>
#include <engine/device/model/DeviceType.h>
#include <engine/device/model/DeviceTypeRegistry.h>
#include <engine/model/Project.h>
#include <engine/sdf/ActorTypeRegistry.h>

#include <common/LogCapture.h>

#include <lumutil/PluginLoader.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSettings>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace editor_test {

inline const char* const testDeviceTypeId = "Orvek GmbH Test UI Device";

/// Starts the engine once for the test program, with the test plug-in's types.
class DeviceEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        application();
        clearSettings();
        QSettings().setValue("translationsdir", sandbox() + "/translations");
        // The help of the test device's dialog and of its toolbar page.
        QSettings().setValue("helpdir", sandbox() + "/help");
        QDir().mkpath(sandbox() + "/help");
        QFile help(sandbox() + "/help/helpcontext.xml");
        help.open(QIODevice::WriteOnly);
        help.write(R"(<helpcontexts>
  <topic id="Orvek GmbH Test UI Device/dialog"><main value="10"/><sub name="toolbar" value="11"/></topic>
</helpcontexts>)");
        help.close();
        RegistryFixture::startEngine();
        wirebench::HelpSystem::init(4);
        util::PluginLoader::singleton().addGlobalSearchPath(qEnvironmentVariable("VANVIEW_BUILD_DIR").toStdString());
        const std::filesystem::path types =
            std::filesystem::path(qEnvironmentVariable("VANVIEW_SOURCE_DIR").toStdString()) / "pluginbase" /
            "testplugins" / "test_ui" / "types";
        lumgen::device::model::DeviceTypeRegistry::singleton().loadDeviceTypes(types / "devices");
        lumgen::sdf::ActorTypeRegistry::singleton().loadActorTypes(types / "units");
    }
    void TearDown() override {
        wirebench::HelpSystem::done();
        RegistryFixture::stopEngine();
    }
};

inline ::testing::Environment* const deviceEnvironment = ::testing::AddGlobalTestEnvironment(new DeviceEnvironment);

class DeviceFixture : public ::testing::Test {
protected:
    void SetUp() override {
        engineProject = lumgen::model::Project::create();
        project = std::make_unique<ProjectDouble>();
    }

    void TearDown() override {
        // The commands on the stack hold devices; the devices hold their engine instances.
        project.reset();
        devices.clear();
        engineProject.reset();
        deliverQueued();
    }

    /// A new instance of the type in the engine project, and its editor device.
    wirebench::project::DevicePtr addDevice(const char* name, const char* typeId = testDeviceTypeId) {
        const auto type = lumgen::device::model::DeviceTypeRegistry::singleton().getByXmlId(util::XmlString(typeId));
        const auto instance = type->createDeviceInstance(engineProject.get(), util::XmlString(name));
        engineProject->addDeviceInstance(instance);
        devices.push_back(wirebench::project::Device::create(instance, project.get()));
        return devices.back();
    }

    /// Delivers what the device's notifications queued for the GUI thread.
    static void deliverQueued() { QCoreApplication::sendPostedEvents(); }

    lumgen::test::LogCapture log;
    std::shared_ptr<lumgen::model::Project> engineProject;
    std::unique_ptr<ProjectDouble> project;
    std::vector<wirebench::project::DevicePtr> devices;
};

/// The texts of the engine log's entries at a level.
inline std::vector<std::string> logged(const lumgen::test::LogCapture& log, lumutil::Log::LogMessageVerbosity level) {
    std::vector<std::string> texts;
    for (const auto& [entryLevel, text] : log.entries())
        if (entryLevel == level)
            texts.push_back(text);
    return texts;
}

} // namespace editor_test
