// The image information unit's dialog, loaded by name on the fake editor: it shows the unit's picture and writes
// nothing.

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

const char* const typeId = "Orvek GmbH ImageInfo";

TEST(ImageInfoDialog, ShowsTheUnitsPicture) {
    auto* interface = visiontest::unitDialogModule("blk_imageprocessing_imageinfo_ui", "Imageprocessing", typeId);
    ASSERT_NE(interface, nullptr);
    FakeUnitHost host;
    const Image marker = visiontest::fixture("marker.png");
    // Set before loading, so the constructor shows this picture.
    host.setValue(VariableKind::Input, "image", Variant(marker));
    auto dialog = host.loadWidget(*interface, typeId, "dialog");
    ASSERT_NE(dialog, nullptr);
    auto* view = visiontest::child<ImageView>(dialog.get(), "imageView");
    EXPECT_EQ(view->image(), marker) << "the picture the input holds when the dialog opens";
    EXPECT_FALSE(view->isColorConversionEnabled());

    const Image scene = visiontest::fixture("scene.png");
    // A delivered history replaces the opening picture.
    host.deliver(VariableKind::Input, "image", Variant(scene));
    EXPECT_EQ(view->image(), scene);
    // The calls are never cleared here, so the list covers both loading and delivery: one
    // registration and no writes.
    EXPECT_EQ(host.calls(), (Lines{"register input image 1"}));
    visiontest::screenshot(*dialog, QStringLiteral("imageinfo_dialog"), QSize(320, 240));
}

} // namespace
