#pragma once

// A fixture for the tests of the unit folders and device-type files that plug-ins install in vanview2: the type
// list, the unit types and the device types read by the engine's registries as the programs read them at start-up,
// with the log's notes, warnings and errors collected while they are read.

#include <common/LogCapture.h>

#include <engine/device/model/DeviceType.h>
#include <engine/device/model/DeviceTypeRegistry.h>
#include <engine/model/Singletons.h>
#include <engine/model/TypeRegistry.h>
#include <engine/sdf/ActorType.h>
#include <engine/sdf/ActorTypeRegistry.h>
#include <engine/sdf/ActorVariantDescriptor.h>
#include <engine/sdf/ConnectorType.h>

#include <lumutil/Log.h>
#include <lumutil/PluginInfo.h>

#include <orvek/navigation/Pose.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace plugintest {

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

/// The inputs, outputs and state variables a unit type declares.
inline Declared inputsOf(const lumgen::sdf::ActorTypePtr& type) {
    return declared(type->getInputConnectorsBegin(), type->getInputConnectorsEnd());
}
inline Declared outputsOf(const lumgen::sdf::ActorTypePtr& type) {
    return declared(type->getOutputConnectorsBegin(), type->getOutputConnectorsEnd());
}
inline Declared stateOf(const lumgen::sdf::ActorTypePtr& type) {
    return declared(type->getStateVariablesBegin(), type->getStateVariablesEnd());
}

/// The names of the connectors that a new unit shows, in name order.
template <class Iterator>
std::vector<std::string> shown(Iterator begin, Iterator end) {
    std::vector<std::string> names;
    for (auto it = begin; it != end; ++it)
        if (it->second->getInfo()->visible())
            names.push_back(it->first);
    std::sort(names.begin(), names.end());
    return names;
}
inline std::vector<std::string> shownInputsOf(const lumgen::sdf::ActorTypePtr& type) {
    return shown(type->getInputConnectorsBegin(), type->getInputConnectorsEnd());
}
inline std::vector<std::string> shownOutputsOf(const lumgen::sdf::ActorTypePtr& type) {
    return shown(type->getOutputConnectorsBegin(), type->getOutputConnectorsEnd());
}

class InstalledTypesTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        lumgen::singletons_init(nullptr, "UTF-8");
        orvek::navigation::init();
        lumgen::model::TypeRegistry::loadTypes(dataDir() / "config" / "types.xml");
    }
    static void TearDownTestSuite() { lumgen::singletons_done(); }

    void TearDown() override {
        lumgen::sdf::ActorTypeRegistry::singleton().clear();
        lumgen::device::model::DeviceTypeRegistry::singleton().init();
    }

    /// vanview2 of the checkout.
    static std::filesystem::path dataDir() {
        const char* source = std::getenv("VANVIEW_SOURCE_DIR");
        return std::filesystem::path(source ? source : VANVIEW_SOURCE_DIR) / "vanview2";
    }

    /// Reads the unit folders below units/`below` (all of them when empty).
    static void loadUnits(const std::string& below = std::string()) {
        lumgen::sdf::ActorTypeRegistry::singleton().loadActorTypes(dataDir() / "units" / below);
    }
    /// Reads every device-type file.
    static void loadDevices() {
        lumgen::device::model::DeviceTypeRegistry::singleton().loadDeviceTypes(dataDir() / "devices");
    }

    /// The unit type of that id (null when none was read).
    static lumgen::sdf::ActorTypePtr unitType(const char* id) {
        return lumgen::sdf::ActorTypeRegistry::singleton().get(util::XmlString(id));
    }
    /// The library that serves the unit type for that kind of plug-in ("simulation", "dialog", ...).
    static std::string library(const char* id, const char* kind = "simulation") {
        const auto type = unitType(id);
        if (!type || !type->getInfo()->pluginInfo)
            return "(none)";
        return type->getInfo()->pluginInfo->getPluginLibraryName(util::XmlString(kind)).toStdString();
    }
    /// The unit types that a device type offers, in the order of its file.
    static std::vector<std::string> offeredBy(const char* device) {
        std::vector<std::string> offered;
        const auto type = lumgen::device::model::DeviceTypeRegistry::singleton().getByXmlId(util::XmlString(device));
        if (type)
            for (const auto& [key, variant] : type->actorVariants())
                offered.push_back(variant->getName().toStdString());
        return offered;
    }

    /// Notes, warnings and errors logged since the test began.
    std::vector<std::string> problems() const {
        std::vector<std::string> texts;
        for (const auto& [level, text] : log_.entries())
            if (level >= lumutil::Log::Note)
                texts.push_back(text);
        return texts;
    }

private:
    lumgen::test::LogCapture log_;
};

} // namespace plugintest
