#pragma once

// What the fuzz targets share: the engine started with the system's type list, unit types and
// device types (and those of the test fixtures, so that the seeds load as a whole), a scratch
// directory removed at exit, and the device types an input added taken out again.

#include <engine/device/model/DeviceType.h>
#include <engine/device/model/DeviceTypeRegistry.h>
#include <engine/model/Singletons.h>
#include <engine/model/TypeRegistry.h>
#include <engine/sdf/ActorTypeRegistry.h>

#include <lumutil/XmlString.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <system_error>
#include <vector>

namespace fuzz {

namespace fs = std::filesystem;

inline const fs::path sourceDirectory(VANVIEW_SOURCE_DIR);

/// Starts the engine and loads the type list; with `withUnitsAndDevices`, also the unit types and
/// device types of vanview2/ and of the fixtures.
inline void startEngine(bool withUnitsAndDevices) {
    lumgen::singletons_init(nullptr, "UTF-8");
    lumgen::model::TypeRegistry::loadTypes(sourceDirectory / "vanview2" / "config" / "types.xml");
    if (!withUnitsAndDevices)
        return;
    auto& units = lumgen::sdf::ActorTypeRegistry::singleton();
    units.loadActorTypes(sourceDirectory / "vanview2" / "units");
    units.loadActorTypes(sourceDirectory / "engine" / "tests" / "fixtures" / "units" / "test");
    units.loadActorTypes(sourceDirectory / "engine" / "tests" / "fixtures" / "units" / "variants");
    auto& devices = lumgen::device::model::DeviceTypeRegistry::singleton();
    devices.loadDeviceTypes(sourceDirectory / "vanview2" / "devices");
    devices.loadDeviceTypes(sourceDirectory / "engine" / "tests" / "fixtures" / "devices");
    devices.loadDeviceTypes(sourceDirectory / "tests" / "e2e" / "interpreter" / "fixtures" / "devices");
}

/// Says why an input was refused, on standard error, when FUZZ_VERBOSE is set (a refusal is the
/// expected answer to most inputs).
inline void report(const char* what, const std::exception& error) {
    if (std::getenv("FUZZ_VERBOSE"))
        std::fprintf(stderr, "%s: %s\n", what, error.what());
}

/// A new directory below /tmp, removed with everything in it when the process exits.
inline fs::path scratchDirectory(const char* name) {
    static std::vector<fs::path> made;
    std::string pattern = std::string("/tmp/") + name + ".XXXXXX";
    if (!mkdtemp(pattern.data())) {
        std::perror("mkdtemp");
        std::abort();
    }
    if (made.empty())
        std::atexit([] {
            for (const fs::path& directory : made) {
                std::error_code ignored;
                fs::remove_all(directory, ignored);
            }
        });
    made.emplace_back(pattern);
    return made.back();
}

/// The device types registered now; restoreDeviceTypes takes out every type added after it.
class DeviceTypeBaseline {
public:
    DeviceTypeBaseline() {
        const auto& devices = lumgen::device::model::DeviceTypeRegistry::singleton();
        for (auto it = devices.getByXmlIdBegin(); it != devices.getByXmlIdEnd(); ++it)
            ids_.insert(it->first);
    }

    /// The types registered since the baseline was taken.
    std::vector<std::shared_ptr<lumgen::device::model::DeviceType>> added() const {
        const auto& devices = lumgen::device::model::DeviceTypeRegistry::singleton();
        std::vector<std::shared_ptr<lumgen::device::model::DeviceType>> result;
        for (auto it = devices.getByXmlIdBegin(); it != devices.getByXmlIdEnd(); ++it)
            if (!ids_.count(it->first))
                result.push_back(it->second);
        return result;
    }

    void restore() const {
        auto& devices = lumgen::device::model::DeviceTypeRegistry::singleton();
        for (const auto& type : added())
            devices.removeDeviceType(type->getId(), type->getXmlId());
    }

private:
    std::set<util::XmlString> ids_;
};

} // namespace fuzz
