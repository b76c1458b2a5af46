// The device-type file of the local camera and the unit folders of the camera and image-processing units, read by
// the engine's registries as the programs read them at start-up: they load without a word and declare the names,
// types, defaults and plug-in libraries that the run sides and the dialogs use.

#include <plugintest/InstalledTypes.h>

#include <common/TypeList.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using lumgen::sdf::ActorTypeRegistry;
using lumgen::test::listedType;
using plugintest::Declared;
using plugintest::declared;
using util::XmlString;

// Every test starts with the unit folders and the device types loaded into the engine's
// registries.
class VisionTypesTest : public plugintest::InstalledTypesTest {
protected:
    void SetUp() override {
        loadUnits();
        loadDevices();
    }
};

TEST_F(VisionTypesTest, TheUnitFoldersDeclareWhatTheRunSidesUse) {
    // Loading reported no problems.
    EXPECT_EQ(problems(), std::vector<std::string>());
    // Each unit names its run-side library.
    EXPECT_EQ(library("Orvek GmbH Local Camera"), "blk_localcamera_sim");
    EXPECT_EQ(library("Orvek GmbH Marker Position"), "blk_imageprocessing_markerposition_sim");
    EXPECT_EQ(library("Orvek GmbH SegmentTracker"), "blk_imageprocessing_segmenttracker_sim");

    const auto camera = unitType("Orvek GmbH Local Camera");
    ASSERT_TRUE(camera);
    // Declared maps each connector name to its type and default text. The camera unit has no
    // inputs and one image output without a default.
    EXPECT_EQ(plugintest::inputsOf(camera), Declared());
    EXPECT_EQ(plugintest::outputsOf(camera),
              (Declared{{"image", {"image", ""}}}));

    const auto marker = unitType("Orvek GmbH Marker Position");
    ASSERT_TRUE(marker);
    // Names, types and defaults of the marker unit's connectors must match exactly, in both
    // directions.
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
    // Asserted first, so the type check below never reads a missing state variable.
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
    // The tracker declares no state variables.
    EXPECT_EQ(tracker->getNumStateVariables(), 0);
}

TEST_F(VisionTypesTest, EveryImageUnitNamesItsDialogLibraryAndDeclaresWhatTheDialogEdits) {
    EXPECT_EQ(problems(), std::vector<std::string>());
    auto& registry = ActorTypeRegistry::singleton();
    // Each image unit is paired with the library that holds its dialog.
    const struct {
        const char* id;
        const char* library;
    } dialogs[] = {{"Orvek GmbH Local Camera", "blk_localcamera_ui"},
                   {"Orvek GmbH Marker Position", "blk_imageprocessing_markerposition_ui"},
                   {"Orvek GmbH SegmentTracker", "blk_imageprocessing_segmenttracker_ui"},
                   {"Orvek GmbH Calibration", "blk_imageprocessing_calibration_ui"},
                   {"Orvek GmbH Marker Detection", "blk_imageprocessing_markerdetection_ui"},
                   {"Orvek GmbH Segmenter", "blk_imageprocessing_segmenter_ui"},
                   {"Orvek GmbH ImageFilter", "blk_imageprocessing_imagefilter_ui"},
                   {"Orvek GmbH Segment Extractor", "blk_imageprocessing_segmentextractor_ui"},
                   {"Orvek GmbH Colorspace Conversion", "blk_colorspaceconversion_ui"},
                   {"Orvek GmbH Line Detector", "blk_imageprocessing_linedetector_ui"},
                   {"Orvek GmbH ColorRangeFinder", "blk_imageprocessing_colorrangefinder_ui"},
                   {"Orvek GmbH ROI", "blk_imageprocessing_roi_ui"},
                   {"Orvek GmbH ImageInfo", "blk_imageprocessing_imageinfo_ui"}};
    // The generic device's actor variants are the units it offers, collected here by name.
    const auto generic = lumgen::device::model::DeviceTypeRegistry::singleton().getByXmlId(XmlString("Generic"));
    ASSERT_TRUE(generic);
    std::vector<std::string> offered;
    for (const auto& [key, variant] : generic->actorVariants())
        offered.push_back(variant->getName().toStdString());
    for (const auto& unit : dialogs) {
        const auto type = registry.get(XmlString(unit.id));
        ASSERT_TRUE(type) << unit.id;
        ASSERT_TRUE(type->getInfo()->pluginInfo) << unit.id;
        EXPECT_EQ(type->getInfo()->pluginInfo->getPluginLibraryName(XmlString("dialog")), XmlString(unit.library));
        // The camera unit is left out of this check; its own device offers it, as the last test
        // shows.
        if (std::string(unit.id) != "Orvek GmbH Local Camera") {
            EXPECT_NE(std::find(offered.begin(), offered.end(), unit.id), offered.end()) << unit.id;
        }
    }

    // What the dialogs read and write, with the types they write.
    const auto inputs = [&](const char* id) {
        const auto type = registry.get(XmlString(id));
        return declared(type->getInputConnectorsBegin(), type->getInputConnectorsEnd());
    };
    const auto segmenter = inputs("Orvek GmbH Segmenter");
    // The segmenter's list input has type segmentlist with an empty list, written (), as its
    // default.
    EXPECT_EQ(segmenter.at("segmentlist"), (std::pair<std::string, std::string>{"segmentlist", "()"}));
    EXPECT_EQ(segmenter.at("showimage").first, "bool");
    EXPECT_EQ(inputs("Orvek GmbH ROI").at("roi"), (std::pair<std::string, std::string>{"roi", "(0 0 0 0)"}));
    EXPECT_EQ(inputs("Orvek GmbH ColorRangeFinder").at("ranges"),
              (std::pair<std::string, std::string>{"intvector", "(0 255 0 255 0 255)"}));
    const auto calibration = inputs("Orvek GmbH Calibration");
    // The calibration unit has sixteen string inputs, c0 to c15.
    for (int index = 0; index < 16; ++index)
        EXPECT_EQ(calibration.at("c" + std::to_string(index)).first, "string") << index;
    for (const char* name : {"threshold_method", "threshold_param1", "threshold_param2"})
        EXPECT_EQ(inputs("Orvek GmbH Marker Detection").at(name).first, "int") << name;
    EXPECT_TRUE(registry.get(XmlString("Orvek GmbH Calibration"))->getStateVariable("params"));
    EXPECT_TRUE(registry.get(XmlString("Orvek GmbH Line Detector"))->getStateVariable("destimage"));
    // The filter's mask input is an int defaulting to 3.
    EXPECT_EQ(inputs("Orvek GmbH ImageFilter").at("mask"), (std::pair<std::string, std::string>{"int", "3"}));
}

TEST_F(VisionTypesTest, TheLocalCameraDeviceDeclaresItsVariablesItsUnitAndItsLibrary) {
    EXPECT_EQ(problems(), std::vector<std::string>());
    const auto type =
        lumgen::device::model::DeviceTypeRegistry::singleton().getByXmlId(XmlString("Orvek GmbH Local Camera"));
    ASSERT_TRUE(type);
    // The device takes an image, reports no outputs, and keeps a camera index and a log as state.
    EXPECT_EQ(declared(type->inputs()), (Declared{{"image", {"image", ""}}}));
    EXPECT_TRUE(type->outputs().empty());
    EXPECT_EQ(declared(type->stateVariables()), (Declared{{"cameraIndex", {"int", "-1"}}, {"log", {"string", ""}}}));
    EXPECT_EQ(declared(type->configVariables()),
              (Declared{{"selectedCamera", {"string", ""}}, {"selectedResolution", {"int", "-1"}}}));
    ASSERT_TRUE(type->getPluginInfo());
    EXPECT_EQ(type->getPluginInfo()->getPluginLibraryName(XmlString("simulation")), XmlString("dev_localcamera_sim"));
    EXPECT_EQ(type->getPluginInfo()->getPluginLibraryName(XmlString("dialog")), XmlString("dev_localcamera_ui"));
    // The device offers exactly one unit, the local camera unit.
    ASSERT_EQ(type->actorVariants().size(), 1u);
    EXPECT_EQ(type->actorVariants().begin()->second->getName(), XmlString("Orvek GmbH Local Camera"));

    // The image units need no hardware: the generic device offers them.
    const std::vector<std::string> offered = offeredBy("Generic");
    for (const char* unit : {"Orvek GmbH Marker Position", "Orvek GmbH SegmentTracker"})
        EXPECT_NE(std::find(offered.begin(), offered.end(), unit), offered.end()) << unit;
}

} // namespace
