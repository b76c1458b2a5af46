// The XML library is initialised once for the whole test program, as the engine's start-up does.

#include <gtest/gtest.h>

#include <xercesc/util/PlatformUtils.hpp>

namespace {

class XercesEnvironment : public ::testing::Environment {
public:
    void SetUp() override { xercesc::XMLPlatformUtils::Initialize(); }
    void TearDown() override { xercesc::XMLPlatformUtils::Terminate(); }
};

const auto* const environment = ::testing::AddGlobalTestEnvironment(new XercesEnvironment);

} // namespace
