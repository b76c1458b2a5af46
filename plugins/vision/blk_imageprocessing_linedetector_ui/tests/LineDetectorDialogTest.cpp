// The line detector unit's dialog, loaded by name on the fake editor: its three settings are written, only the
// unit's picture is shown, and settings fed by edges cannot be edited.

#include <plugtest/FakeHost.h>
#include <visiontest/UiTest.h>

#include <orvek/qt/gui/widgets/ImageView.h>

#include <gtest/gtest.h>

#include <QSpinBox>

namespace {

using orvek::core::Color;
using orvek::core::image::Image;
using orvek::qt::gui::widgets::ImageView;
using plugtest::FakeUnitHost;
using plugtest::Lines;
using plugtest::Variant;
using plugtest::VariableKind;
using visiontest::child;

const char* const typeId = "Orvek GmbH Line Detector";

TEST(LineDetectorDialog, WritesItsSettingsShowsTheUnitsPictureAndRespectsEdges) {
    auto* interface = visiontest::unitDialogModule("blk_imageprocessing_linedetector_ui", "Line Detector", typeId);
    ASSERT_NE(interface, nullptr);
    FakeUnitHost host;
    host.setValue(VariableKind::Input, "threshold", Variant(90));
    host.setValue(VariableKind::Input, "searchstart", Variant(150));
    host.setValue(VariableKind::Input, "searchheight", Variant(20));
    // Set before loading, so the constructor's enableEditors already locks "searchStart".
    host.setProperty(VariableKind::Input, "searchstart", "connected-edges", Variant(1));
    auto dialog = host.loadWidget(*interface, typeId, "dialog");
    ASSERT_NE(dialog, nullptr);
    auto* threshold = child<QSpinBox>(dialog.get(), "threshold");
    auto* start = child<QSpinBox>(dialog.get(), "searchStart");
    auto* height = child<QSpinBox>(dialog.get(), "searchHeight");
    auto* view = child<ImageView>(dialog.get(), "imageView");
    EXPECT_EQ(threshold->value(), 90);
    EXPECT_EQ(start->value(), 150);
    EXPECT_EQ(height->value(), 20);
    EXPECT_EQ(height->maximum(), 1000);
    EXPECT_FALSE(start->isEnabled()) << "checked at construction already";
    EXPECT_TRUE(threshold->isEnabled());
    EXPECT_TRUE(view->isVisualizationEnabled());
    // Starting values and the edge check write nothing; only the registrations are recorded.
    EXPECT_EQ(host.calls(), (Lines{"register input threshold 1", "register input searchstart 1",
                                   "register input searchheight 1", "register state destimage 1"}));

    host.clearCalls();
    threshold->setValue(100);
    height->setValue(30);
    // Spin box changes are written one by one, each under its input's name.
    EXPECT_EQ(host.calls(), (Lines{"write input threshold 100", "write input searchheight 30"}));

    host.clearCalls();
    // The edges swap; update, run by the delivery below, picks up both changes.
    host.setProperty(VariableKind::Input, "searchstart", "connected-edges", Variant(0));
    host.setProperty(VariableKind::Input, "threshold", "connected-edges", Variant(1));
    host.deliver(VariableKind::Input, "threshold", Variant(5));
    EXPECT_EQ(threshold->value(), 100) << "the inputs' histories are not shown";
    EXPECT_FALSE(threshold->isEnabled());
    EXPECT_TRUE(start->isEnabled());

    Image found = visiontest::fixture("scene.png");
    // Two blue lines at y 150 and 170 bound the search band (start 150, height 20), and a red line
    // at x 90 crosses it.
    orvek::core::image::addLine(found, orvek::core::Line{{0, 150}, {319, 150}, Color::blue});
    orvek::core::image::addLine(found, orvek::core::Line{{0, 170}, {319, 170}, Color::blue});
    orvek::core::image::addLine(found, orvek::core::Line{{90, 150}, {90, 170}, Color::red});
    // The state variable's picture is shown exactly as delivered.
    host.deliver(VariableKind::StateVariable, "destimage", Variant(found));
    EXPECT_EQ(view->image(), found);
    // Showing the picture writes nothing.
    EXPECT_TRUE(host.calls().empty());
    visiontest::screenshot(*dialog, QStringLiteral("linedetector_dialog"), QSize(520, 360));
}

} // namespace
