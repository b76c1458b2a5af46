// The unit folder of the path driver, read by the engine's registries as the programs read them at start-up: it
// loads without a word, declares what the run side reads and writes with defaults the driver can drive with, and
// the generic device offers it.

#include <plugintest/InstalledTypes.h>

#include <orvek/core/Geometry.h>
#include <orvek/core/Vector.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using plugintest::Declared;

class NavigationTypesTest : public plugintest::InstalledTypesTest {
protected:
    void SetUp() override {
        loadUnits();
        loadDevices();
    }
};

TEST_F(NavigationTypesTest, ThePathDriverDeclaresItsCurvesCouplingsPoseAndPath) {
    EXPECT_EQ(problems(), std::vector<std::string>());
    const char* const id = "Orvek GmbH Path Driver";
    const auto type = unitType(id);
    ASSERT_TRUE(type);
    EXPECT_EQ(library(id), "blk_navigation_pathdriver_sim");
    const std::vector<std::string> offered = offeredBy("Generic");
    EXPECT_NE(std::find(offered.begin(), offered.end(), id), offered.end());

    const Declared inputs = plugintest::inputsOf(type);
    ASSERT_EQ(inputs.size(), 18u);
    for (const char* curve : {"v_dphi", "omega_dphi", "v_dn", "v_alpha", "v_d", "dp_alpha", "dp_dn"}) {
        EXPECT_EQ(inputs.at(curve).first, "pointfvector") << curve;
        using Curve = orvek::core::Vector<orvek::core::PointF>;
        EXPECT_GE(type->getInputConnector(curve)->initialValue().value<Curve>().size(), 1u) << curve;
        EXPECT_FALSE(type->getInputConnector(curve)->getInfo()->visible()) << curve;
    }
    for (const char* prefix : {"v", "omega"}) {
        const std::string p = prefix;
        EXPECT_EQ(inputs.at(p + "_cc_raisetime").first, "int");
        EXPECT_EQ(inputs.at(p + "_cc_range").first, "floatvector");
        EXPECT_EQ(type->getInputConnector(p + "_cc_range")->initialValue().value<orvek::core::Vector<float>>().size(),
                  2u);
        EXPECT_EQ(inputs.at(p + "_cc_delta_dphi").first, "int");
        EXPECT_EQ(inputs.at(p + "_cc_reset_min").first, "double");
    }
    EXPECT_EQ(inputs.at("actual_pose"), (std::pair<std::string, std::string>{"pose", ""}));
    EXPECT_EQ(inputs.at("restart"), (std::pair<std::string, std::string>{"bool", "false"}));
    EXPECT_EQ(inputs.at("path"), (std::pair<std::string, std::string>{"path", "()"}));
    for (const char* shown : {"actual_pose", "restart", "path"})
        EXPECT_TRUE(type->getInputConnector(shown)->getInfo()->visible()) << shown;

    EXPECT_EQ(plugintest::outputsOf(type), (Declared{{"velocity", {"float", "0"}},
                                                     {"omega", {"float", "0"}},
                                                     {"position_reached", {"bool", "false"}},
                                                     {"next_waypoint", {"pose", ""}}}));
    EXPECT_EQ(plugintest::stateOf(type), (Declared{{"completePath", {"path", "()"}},
                                                   {"actual_target", {"pose", ""}},
                                                   {"values", {"floatvector", "()"}}}));
}

} // namespace
