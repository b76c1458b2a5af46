// The camera unit's dialog, loaded by name on the fake editor: it shows the newest picture of the unit's output.

#include <plugtest/FakeHost.h>
#include <plugtest/PluginModule.h>
#include <visiontest/UiTest.h>

#include <orvek/qt/gui/widgets/ImageView.h>

#include <gtest/gtest.h>

namespace {

using orvek::core::image::Image;
using orvek::qt::gui::widgets::ImageView;
using plugtest::FakeUnitHost;
using plugtest::Lines;
using plugtest::Variant;
using plugtest::VariableKind;

TEST(CameraUnitDialog, ShowsTheNewestPictureOfTheUnitsOutput) {
    visiontest::application();
    auto* interface = plugtest::loadGuiInterface("blk_localcamera_ui");
    ASSERT_NE(interface, nullptr);
    EXPECT_EQ(interface->getPluginInfo().getName(), "Local Camera");
    FakeUnitHost host;
    EXPECT_TRUE(host.serves(*interface, "Orvek GmbH Local Camera", "dialog"));
    EXPECT_FALSE(host.serves(*interface, "Orvek GmbH Local Camera", "schematic"));
    plugtest::FakeDeviceHost device;
    EXPECT_FALSE(device.serves(*interface, "Orvek GmbH Local Camera", "dialog")) << "the device's dialog is elsewhere";

    auto dialog = host.loadWidget(*interface, "Orvek GmbH Local Camera", "dialog");
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(host.calls(), (Lines{"register output image 1"}));
    auto* view = visiontest::child<ImageView>(dialog.get(), "imageView");
    EXPECT_FALSE(view->hasImage());

    const Image scene = visiontest::fixture("scene.png");
    host.addHistory(VariableKind::Output, "image", {Variant(Image(2, 2, 3)), Variant(scene)});
    host.flush();
    EXPECT_EQ(view->image(), scene) << "the newest of the history";
    EXPECT_EQ(host.calls().size(), 1u) << "showing writes nothing";
    visiontest::screenshot(*dialog, QStringLiteral("localcamera_unit_dialog"), QSize(340, 260));
}

} // namespace
