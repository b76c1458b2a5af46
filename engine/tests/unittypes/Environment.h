#pragma once

#include <engine/model/TypeRegistry.h>
#include <engine/sdf/ActorTypeRegistry.h>

#include <common/LogCapture.h>
#include <common/TempFile.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

namespace lumgen {
namespace test {

/// The unit folders of the engine's tests.
inline std::filesystem::path unitFixtures() { return sourceDir() / "engine" / "tests" / "fixtures" / "units"; }

/// Each test starts with an empty unit-type registry and collects the log. The engine is started
/// once for the program with the system's type list (see Environment.cpp).
class UnitTypesTest : public ::testing::Test {
protected:
    void SetUp() override { sdf::ActorTypeRegistry::singleton().clear(); }
    void TearDown() override { sdf::ActorTypeRegistry::singleton().clear(); }

    static sdf::ActorTypeRegistry& registry() { return sdf::ActorTypeRegistry::singleton(); }

    /// The xml ids of the registered unit types.
    static std::set<std::string> registeredIds() {
        std::set<std::string> ids;
        for (auto it = registry().getByXmlIdBegin(); it != registry().getByXmlIdEnd(); ++it)
            ids.insert(sdf::ActorTypeRegistry::xmlIdFromIterator(it).toStdString());
        return ids;
    }

    /// Log entries at Note level or above (the loader logs its progress as Verbose).
    std::vector<LogCapture::Entry> problems() const {
        std::vector<LogCapture::Entry> result;
        for (const LogCapture::Entry& entry : log.entries())
            if (entry.first >= lumutil::Log::Note)
                result.push_back(entry);
        return result;
    }

    LogCapture log;
};

} // namespace test
} // namespace lumgen
