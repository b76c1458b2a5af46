// The device-type file of the local camera and the unit folders of the camera, marker position and segment
// tracker units, read by the engine's registries as the programs read them at start-up: they load without a
// word and declare the names, types, defaults and plug-in libraries that the run sides use.

#include <plugintest/InstalledTypes.h>

#include <common/TypeList.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using lumgen::test::listedType;
using plugintest::Declared;
using plugintest::declared;
using util::XmlString;

class VisionTypesTest : public plugintest::InstalledTypesTest {
protected:
    void SetUp() override {
        loadUnits();
        loadDevices();
    }
};

TEST_F(VisionTypesTest, TheUnitFoldersDeclareWhatTheRunSidesUse) {
    EXPECT_EQ(problems(), std::vector<std::string>());
    EXPECT_EQ(library("Orvek GmbH Local Camera"), "blk_localcamera_sim");
    EXPECT_EQ(library("Orvek GmbH Marker Position"), "blk_imageprocessing_markerposition_sim");
    EXPECT_EQ(library("Orvek GmbH SegmentTracker"), "blk_imageprocessing_segmenttracker_sim");

    const auto camera = unitType("Orvek GmbH Local Camera");
    ASSERT_TRUE(camera);
    EXPECT_EQ(plugintest::inputsOf(camera), Declared());
    EXPECT_EQ(plugintest::outputsOf(camera),
              (Declared{{"image", {"image", ""}}}));

    const auto marker = unitType("Orvek GmbH Marker Position");
    ASSERT_TRUE(marker);
    EXPECT_EQ(plugintest::inputsOf(marker),
              (Declared{{"image", {"image", ""}}, {"id", {"int", "-1"}}, {"visualizeposition", {"bool", "false"}}}));
    EXPECT_EQ(plugintest::outputsOf(marker),
              (Declared{{"found", {"bool", "false"}},
                        {"posx", {"float", "0"}},
                        {"posy", {"float", "0"}},
                        {"posz", {"float", "0"}},
                        {"rotx", {"float", "0"}},
                        {"roty", {"float", "0"}},
                        {"rotz", {"float", "0"}}}));
    ASSERT_TRUE(marker->getStateVariable("imagevisualization"));
    EXPECT_EQ(marker->getStateVariable("imagevisualization")->getType(), listedType("image"));

    const auto tracker = unitType("Orvek GmbH SegmentTracker");
    ASSERT_TRUE(tracker);
    EXPECT_EQ(plugintest::inputsOf(tracker),
              (Declared{{"input", {"image", ""}},
                        {"restart", {"bool", "false"}},
                        {"init", {"int", "0"}},
                        {"minarea", {"int", "0"}}}));
    EXPECT_EQ(plugintest::outputsOf(tracker),
              (Declared{{"numsegments", {"int", "0"}},
                        {"x", {"int", "0"}},
                        {"y", {"int", "0"}},
                        {"area", {"int", "0"}},
                        {"vx", {"int", "0"}},
                        {"vy", {"int", "0"}},
                        {"output", {"image", ""}}}));
    EXPECT_EQ(tracker->getNumStateVariables(), 0);
}

TEST_F(VisionTypesTest, TheLocalCameraDeviceDeclaresItsVariablesItsUnitAndItsLibrary) {
    EXPECT_EQ(problems(), std::vector<std::string>());
    const auto type =
        lumgen::device::model::DeviceTypeRegistry::singleton().getByXmlId(XmlString("Orvek GmbH Local Camera"));
    ASSERT_TRUE(type);
    EXPECT_EQ(declared(type->inputs()), (Declared{{"image", {"image", ""}}}));
    EXPECT_TRUE(type->outputs().empty());
    EXPECT_EQ(declared(type->stateVariables()), (Declared{{"cameraIndex", {"int", "-1"}}, {"log", {"string", ""}}}));
    EXPECT_EQ(declared(type->configVariables()),
              (Declared{{"selectedCamera", {"string", ""}}, {"selectedResolution", {"int", "-1"}}}));
    ASSERT_TRUE(type->getPluginInfo());
    EXPECT_EQ(type->getPluginInfo()->getPluginLibraryName(XmlString("simulation")), XmlString("dev_localcamera_sim"));
    ASSERT_EQ(type->actorVariants().size(), 1u);
    EXPECT_EQ(type->actorVariants().begin()->second->getName(), XmlString("Orvek GmbH Local Camera"));

    // The image units need no hardware: the generic device offers them.
    const std::vector<std::string> offered = offeredBy("Generic");
    for (const char* unit : {"Orvek GmbH Marker Position", "Orvek GmbH SegmentTracker"})
        EXPECT_NE(std::find(offered.begin(), offered.end(), unit), offered.end()) << unit;
}

} // namespace
