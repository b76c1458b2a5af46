#include "Environment.h"

#include <engine/model/Singletons.h>

#include <orvek/navigation/Pose.h>

namespace {

/// Starts the engine and the navigation library (pose and path values) as a host program does and
/// loads the system's type list.
class EngineEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        lumgen::singletons_init(nullptr, "UTF-8");
        orvek::navigation::init();
        lumgen::model::TypeRegistry::loadTypes(lumgen::test::sourceDir() / "vanview2" / "config" / "types.xml");
    }
    void TearDown() override { lumgen::singletons_done(); }
};

::testing::Environment* const engine = ::testing::AddGlobalTestEnvironment(new EngineEnvironment);

} // namespace
