#pragma once

// The marker position unit built by its module for a test, with its variables in a fake of the engine's callback.

#include <plugintest/Callbacks.h>

#include <aruco/Marker.h>

#include <plugin/simulation/Unit.h>

#include <orvek/core/image/Image.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace markertest {

using orvek::core::Variant;
using orvek::core::image::Image;

/// The outputs of one step, in the order the unit writes them.
inline const std::vector<std::string> outputNames = {"output found", "output posx", "output posy", "output posz",
                                                     "output rotx",  "output roty", "output rotz"};

class MarkerUnitTest : public ::testing::Test {
protected:
    void SetUp() override {
        plugin::simulation::Interface* entered =
            plugintest::loadInterface(PLUGIN_MODULE_DIR, "blk_imageprocessing_markerposition_sim");
        ASSERT_NE(entered, nullptr);
        EXPECT_EQ(entered->getPluginInfo(),
                  plugin::plugin::PluginInfo("Orvek GmbH", "Imageprocessing", "not specified", -1, -1, -1, -1));
        EXPECT_EQ(entered->loadUnit("Orvek GmbH Marker position", delegate), nullptr);
        unit.reset(entered->loadUnit("Orvek GmbH Marker Position", delegate));
        ASSERT_TRUE(unit);
        vars.set(vars.inputs, "id", -1);
        vars.set(vars.inputs, "visualizeposition", false);
    }

    /// An image carrying the markers as a detection stage attaches them.
    static Image withMarkers(Image image, const std::vector<aruco::Marker>& markers) {
        image.customData()["aruco_markers"] = Variant(markers);
        return image;
    }

    /// The value of the output of that name written by the last step (which must have written it once).
    Variant written(const std::vector<plugintest::Event>& events, const std::string& name) const {
        Variant value;
        int count = 0;
        for (const auto& event : events)
            if (event.what == "output " + name) {
                value = event.value;
                ++count;
            }
        EXPECT_EQ(count, 1) << name;
        return value;
    }

    plugintest::UnitVariables vars;
    plugin::simulation::UnitDelegate delegate{&vars};
    plugintest::Owned<plugin::simulation::Unit> unit;
};

} // namespace markertest
