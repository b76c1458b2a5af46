// The device-type file of the local camera and the unit folders of the camera, marker position and segment
// tracker units, read by the engine's registries as the programs read them at start-up: they load without a
// word and declare the names, types, defaults and plug-in libraries that the run sides use.

#include <common/DataDirectoryTypes.h>
#include <common/TypeList.h>

#include <engine/device/model/DeviceType.h>
#include <engine/device/model/DeviceTypeRegistry.h>
#include <engine/sdf/ActorType.h>
#include <engine/sdf/ActorTypeRegistry.h>
#include <engine/sdf/ActorVariantDescriptor.h>
#include <engine/sdf/ConnectorType.h>

#include <lumutil/PluginInfo.h>

#include <orvek/core/variant/Variant.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace {

using lumgen::sdf::ActorTypeRegistry;
using lumgen::test::Declared;
using lumgen::test::declared;
using lumgen::test::listedType;
using util::XmlString;

using VisionTypesTest = lumgen::test::DataDirectoryTypesTest;

TEST_F(VisionTypesTest, TheUnitFoldersDeclareWhatTheRunSidesUse) {
    EXPECT_EQ(problems(), std::vector<std::string>());
    auto& registry = ActorTypeRegistry::singleton();
    const struct {
        const char* id;
        const char* library;
    } units[] = {{"Orvek GmbH Local Camera", "blk_localcamera_sim"},
                 {"Orvek GmbH Marker Position", "blk_imageprocessing_markerposition_sim"},
                 {"Orvek GmbH SegmentTracker", "blk_imageprocessing_segmenttracker_sim"}};
    for (const auto& unit : units) {
        const auto type = registry.get(XmlString(unit.id));
        ASSERT_TRUE(type) << unit.id;
        ASSERT_TRUE(type->getInfo()->pluginInfo) << unit.id;
        EXPECT_EQ(type->getInfo()->pluginInfo->getPluginLibraryName(XmlString("simulation")), XmlString(unit.library));
    }

    const auto camera = registry.get(XmlString("Orvek GmbH Local Camera"));
    EXPECT_EQ(declared(camera->getInputConnectorsBegin(), camera->getInputConnectorsEnd()), Declared());
    EXPECT_EQ(declared(camera->getOutputConnectorsBegin(), camera->getOutputConnectorsEnd()),
              (Declared{{"image", {"image", ""}}}));

    const auto marker = registry.get(XmlString("Orvek GmbH Marker Position"));
    EXPECT_EQ(declared(marker->getInputConnectorsBegin(), marker->getInputConnectorsEnd()),
              (Declared{{"image", {"image", ""}}, {"id", {"int", "-1"}}, {"visualizeposition", {"bool", "false"}}}));
    EXPECT_EQ(declared(marker->getOutputConnectorsBegin(), marker->getOutputConnectorsEnd()),
              (Declared{{"found", {"bool", "false"}},
                        {"posx", {"float", "0"}},
                        {"posy", {"float", "0"}},
                        {"posz", {"float", "0"}},
                        {"rotx", {"float", "0"}},
                        {"roty", {"float", "0"}},
                        {"rotz", {"float", "0"}}}));
    ASSERT_TRUE(marker->getStateVariable("imagevisualization"));
    EXPECT_EQ(marker->getStateVariable("imagevisualization")->getType(), listedType("image"));

    const auto tracker = registry.get(XmlString("Orvek GmbH SegmentTracker"));
    EXPECT_EQ(declared(tracker->getInputConnectorsBegin(), tracker->getInputConnectorsEnd()),
              (Declared{{"input", {"image", ""}},
                        {"restart", {"bool", "false"}},
                        {"init", {"int", "0"}},
                        {"minarea", {"int", "0"}}}));
    EXPECT_EQ(declared(tracker->getOutputConnectorsBegin(), tracker->getOutputConnectorsEnd()),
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
    const auto generic = lumgen::device::model::DeviceTypeRegistry::singleton().getByXmlId(XmlString("Generic"));
    ASSERT_TRUE(generic);
    std::vector<std::string> offered;
    for (const auto& [key, variant] : generic->actorVariants())
        offered.push_back(variant->getName().toStdString());
    for (const char* unit : {"Orvek GmbH Marker Position", "Orvek GmbH SegmentTracker"})
        EXPECT_NE(std::find(offered.begin(), offered.end(), unit), offered.end()) << unit;
}

} // namespace
