// The colour-space conversion unit's dialog, loaded by name on the fake editor: the colour space by its number, the
// converted picture shown as its channels are.

#include <plugtest/FakeHost.h>
#include <visiontest/UiTest.h>

#include <orvek/core/image/Format.h>
#include <orvek/qt/gui/widgets/ImageView.h>

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>

namespace {

using orvek::core::image::Image;
using orvek::qt::gui::widgets::ImageView;
using plugtest::FakeUnitHost;
using plugtest::Lines;
using plugtest::Variant;
using plugtest::VariableKind;
using visiontest::child;

const char* const typeId = "Orvek GmbH Colorspace Conversion";

TEST(ConversionDialog, TheColourSpaceIsItsNumberAndTheOutputShowsItsChannels) {
    auto* interface = visiontest::unitDialogModule("blk_colorspaceconversion_ui", "Imageprocessing", typeId);
    ASSERT_NE(interface, nullptr);
    FakeUnitHost host;
    // The dialog's constructor reads this stored colour space, so the dialog opens on the third
    // entry, "YCbCr".
    host.setValue(VariableKind::Input, "colorspace", Variant(2));
    host.translations[QStringLiteral("Color space")] = QStringLiteral("Farbraum");
    // Builds the "dialog" widget on the fake host, which records each registration and write as a
    // line of text.
    auto dialog = host.loadWidget(*interface, typeId, "dialog");
    ASSERT_NE(dialog, nullptr);
    auto* selector = child<QComboBox>(dialog.get(), "colorSpaceSelector");
    EXPECT_EQ(selector->currentText(), QStringLiteral("YCbCr"));
    EXPECT_EQ(selector->count(), 5);
    // The label shows the host's translation with the colon added after it.
    EXPECT_EQ(dialog->findChild<QLabel*>()->text(), QStringLiteral("Farbraum:"));
    // Only the two registrations appear, because showing the stored index writes nothing.
    EXPECT_EQ(host.calls(), (Lines{"register input colorspace 1", "register output output 1"}));

    host.clearCalls();
    selector->setCurrentIndex(4);
    // A user choice of index 4 ("HSV") is written as its number.
    EXPECT_EQ(host.calls(), (Lines{"write input colorspace 4"}));
    host.clearCalls();
    host.deliver(VariableKind::Input, "colorspace", Variant(1));
    EXPECT_EQ(selector->currentText(), QStringLiteral("BGR"));
    // A delivered value moves the selection (1 is "BGR"), but with the box's signals blocked it is
    // not written back.
    EXPECT_TRUE(host.calls().empty());

    Image hsv = visiontest::fixture("scene.png");
    // The picture is marked as HSV, and the view must receive this exact image and keep colour
    // conversion off.
    orvek::core::image::setFormat(hsv, orvek::core::image::Format_HSV);
    host.deliver(VariableKind::Output, "output", Variant(hsv));
    auto* view = child<ImageView>(dialog.get(), "imageView");
    EXPECT_EQ(view->image(), hsv);
    EXPECT_FALSE(view->isColorConversionEnabled());
    visiontest::screenshot(*dialog, QStringLiteral("colorspaceconversion_dialog"), QSize(340, 290));
}

} // namespace
