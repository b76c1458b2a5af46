// The camera unit's dialog, loaded by name on the fake editor: it shows the newest picture of the unit's output.

#include <plugtest/FakeHost.h>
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
    auto* interface = visiontest::unitDialogModule("blk_localcamera_ui", "Local Camera", "Orvek GmbH Local Camera");
    ASSERT_NE(interface, nullptr);
    FakeUnitHost host;

    auto dialog = host.loadWidget(*interface, "Orvek GmbH Local Camera", "dialog");
    ASSERT_NE(dialog, nullptr);
    // Loading registers the output "image" and does nothing else, so before any history the view
    // is empty.
    EXPECT_EQ(host.calls(), (Lines{"register output image 1"}));
    auto* view = visiontest::child<ImageView>(dialog.get(), "imageView");
    EXPECT_FALSE(view->hasImage());

    const Image scene = visiontest::fixture("scene.png");
    // Two entries, oldest first; flush delivers them to the dialog.
    host.addHistory(VariableKind::Output, "image", {Variant(Image(2, 2, 3)), Variant(scene)});
    host.flush();
    // The scene is the last entry, so only the newest picture reaches the view.
    EXPECT_EQ(view->image(), scene) << "the newest of the history";
    // The one call is still the registration from loading.
    EXPECT_EQ(host.calls().size(), 1u) << "showing writes nothing";
    visiontest::screenshot(*dialog, QStringLiteral("localcamera_unit_dialog"), QSize(340, 260));
}

} // namespace
