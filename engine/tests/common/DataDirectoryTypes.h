#pragma once

// A fixture for the tests of the files a plug-in puts into the data directory (vanview2 of the source tree):
// the type list, every unit folder and every device-type file, read by the engine's registries as the programs
// read them at start-up, with what the log said meanwhile; and the declared variables of a type in a form that
// compares in one line.

#include <common/LogCapture.h>

#include <engine/device/model/DeviceTypeRegistry.h>
#include <engine/model/Singletons.h>
#include <engine/model/TypeRegistry.h>
#include <engine/sdf/ActorTypeRegistry.h>

#include <lumutil/Log.h>

#include <orvek/navigation/Pose.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace lumgen {
namespace test {

/// Name to (type, initial value as text) of declared variables.
using Declared = std::map<std::string, std::pair<std::string, std::string>>;

template <class Iterator>
Declared declared(Iterator begin, Iterator end) {
    Declared result;
    for (auto it = begin; it != end; ++it)
        result[it->first] = {it->second->getType()->getXmlId(false).toStdString(),
                             it->second->initialValue().toString()};
    return result;
}

template <class Container>
Declared declared(const Container& container) {
    return declared(container.begin(), container.end());
}

/// The engine started once per test program (the type list loaded), and the unit and device types of the data
/// directory loaded anew for each test. The test program defines VANVIEW_SOURCE_DIR; the environment variable of
/// that name takes precedence.
class DataDirectoryTypesTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        singletons_init(nullptr, "UTF-8");
        orvek::navigation::init();
        model::TypeRegistry::loadTypes(dataDir() / "config" / "types.xml");
    }
    static void TearDownTestSuite() { singletons_done(); }

    void SetUp() override {
        sdf::ActorTypeRegistry::singleton().loadActorTypes(dataDir() / "units");
        device::model::DeviceTypeRegistry::singleton().loadDeviceTypes(dataDir() / "devices");
    }
    void TearDown() override {
        sdf::ActorTypeRegistry::singleton().clear();
        device::model::DeviceTypeRegistry::singleton().init();
    }

    static std::filesystem::path dataDir() {
        const char* source = std::getenv("VANVIEW_SOURCE_DIR");
        return std::filesystem::path(source ? source : VANVIEW_SOURCE_DIR) / "vanview2";
    }

    /// Notes, warnings and errors logged while the files were read.
    std::vector<std::string> problems() const {
        std::vector<std::string> texts;
        for (const auto& [level, text] : log_.entries())
            if (level >= lumutil::Log::Note)
                texts.push_back(text);
        return texts;
    }

private:
    LogCapture log_;
};

} // namespace test
} // namespace lumgen
