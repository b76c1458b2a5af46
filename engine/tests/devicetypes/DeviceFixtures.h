#pragma once

// What the device-type tests share: the engine started with the system's type list and unit types
// (the data directory's and the test fixtures'), device-type files written into a temporary tree,
// and a listener for announcements.

#include <engine/device/model/DeviceType.h>
#include <engine/device/model/DeviceTypeRegistry.h>
#include <engine/model/Singletons.h>
#include <engine/model/TypeRegistry.h>
#include <engine/sdf/ActorTypeRegistry.h>

#include <common/LogCapture.h>
#include <common/TempFile.h>

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace lumgen {
namespace test {

/// The id of the first device type of the process, made before any test runs.
inline std::uint32_t firstDeviceTypeId = ~0u;

/// Starts the engine once for the test program and reads the system's type list and unit types.
class EngineEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        firstDeviceTypeId = device::model::DeviceType::create("first", {}, {})->getId().value();
        singletons_init(nullptr, "UTF-8");
        model::TypeRegistry::loadTypes(sourceDir() / "vanview2" / "config" / "types.xml");
        sdf::ActorTypeRegistry::singleton().loadActorTypes(sourceDir() / "vanview2" / "units");
        sdf::ActorTypeRegistry::singleton().loadActorTypes(sourceDir() / "engine" / "tests" / "fixtures" / "units" /
                                                           "variants");
    }
    void TearDown() override { singletons_done(); }
};

inline ::testing::Environment* const engineEnvironment =
    ::testing::AddGlobalTestEnvironment(new EngineEnvironment);

/// The names of a variable container, in its order.
template <class Container>
std::vector<std::string> names(const Container& container) {
    std::vector<std::string> result;
    for (const auto& entry : container)
        result.push_back(entry.first);
    return result;
}

/// A directory tree of files, removed with this object.
class TempTree {
public:
    TempTree() {
        static std::atomic<unsigned> counter{0};
        root_ = std::filesystem::temp_directory_path() /
                ("devicetypes_test_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
        std::filesystem::create_directories(root_);
    }
    ~TempTree() {
        std::error_code ignored;
        std::filesystem::remove_all(root_, ignored);
    }
    TempTree(const TempTree&) = delete;
    TempTree& operator=(const TempTree&) = delete;

    /// Writes a file below the root, making its directories.
    std::filesystem::path write(const std::string& relative, const std::string& content) const {
        const std::filesystem::path path = root_ / relative;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path) << content;
        return path;
    }
    const std::filesystem::path& root() const { return root_; }
    /// The root as the registry's messages quote it.
    std::string quotedRoot() const { return '"' + root_.string() + '"'; }

private:
    std::filesystem::path root_;
};

/// A device-type file: the document element dev:device with the given attributes and content,
/// declaring every prefix that device-type files use.
inline std::string deviceFile(const std::string& id, const std::string& content, const std::string& attributes = "") {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<dev:device xmlns:dev=\"http://vanview.invalid/schema/device\""
           " xmlns:md=\"http://vanview.invalid/schema/model\" xmlns:var=\"http://vanview.invalid/schema/variable\""
           " xmlns:plugin=\"http://vanview.invalid/schema/plugin\" xmlns:desc=\"http://vanview.invalid/schema/desc\""
           " xmlns:kv=\"http://vanview.invalid/schema/keyvalue\" dev:id=\"" +
           id + "\" " + attributes + ">" + content + "</dev:device>\n";
}

/// The numeric id of a registered unit type (the null id when there is none).
inline util::UniqueId<sdf::ActorType> unitTypeId(const std::string& xmlId) {
    return sdf::ActorTypeRegistry::singleton().getId(util::XmlString(xmlId));
}

/// Collects the xml ids announced with TypeRegistered (55).
class Announcements : public observer::Observer {
public:
    Announcements() { device::model::DeviceTypeRegistry::singleton().registerObserver(observer::TypeRegistered, this); }
    ~Announcements() override {
        device::model::DeviceTypeRegistry::singleton().deregisterObserver(observer::TypeRegistered, this);
    }
    void on_notify(const observer::DataRole& role, observer::Observable* source,
                   const orvek::core::variant::Variant& payload) override {
        if (role == observer::TypeRegistered && source == &device::model::DeviceTypeRegistry::singleton() &&
            payload.is<util::XmlString>())
            ids.push_back(payload.get<util::XmlString>()->toStdString());
        else
            ids.push_back("<unexpected notification>");
    }
    std::vector<std::string> ids;
};

/// Every test starts with an empty device-type registry.
class DeviceTypesTest : public ::testing::Test {
protected:
    void SetUp() override { device::model::DeviceTypeRegistry::singleton().init(); }
    void TearDown() override { device::model::DeviceTypeRegistry::singleton().init(); }

    static device::model::DeviceTypeRegistry& registry() { return device::model::DeviceTypeRegistry::singleton(); }
    static std::shared_ptr<device::model::DeviceType> registered(const std::string& xmlId) {
        return registry().getByXmlId(util::XmlString(xmlId));
    }

    LogCapture log;
};

} // namespace test
} // namespace lumgen
