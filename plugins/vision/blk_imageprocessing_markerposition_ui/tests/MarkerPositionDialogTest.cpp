// The marker position unit's dialog, loaded by name on the fake editor: it edits the id and the visualisation
// switch, follows their histories without writing back, shows the published picture and leaves the id alone while
// an edge feeds it.

#include <plugtest/FakeHost.h>
#include <visiontest/UiTest.h>

#include <orvek/qt/gui/widgets/ImageView.h>

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QSpinBox>

namespace {

using orvek::core::image::Image;
using orvek::qt::gui::widgets::ImageView;
using plugtest::FakeUnitHost;
using plugtest::Lines;
using plugtest::Variant;
using plugtest::VariableKind;
using visiontest::child;

// Must equal the type name in the module's PluginGuiInterface, or loadWidget finds no dialog.
const char* const typeId = "Orvek GmbH Marker Position";

class MarkerPositionDialogTest : public ::testing::Test {
protected:
    // The inputs are set before loadWidget so that the constructor reads them: the check box
    // starts checked and the id starts at 7.
    void SetUp() override {
        interface = visiontest::unitDialogModule("blk_imageprocessing_markerposition_ui", "Imageprocessing", typeId);
        ASSERT_NE(interface, nullptr);
        host.setValue(VariableKind::Input, "visualizeposition", Variant(true));
        host.setValue(VariableKind::Input, "id", Variant(7));
        dialog = host.loadWidget(*interface, typeId, "dialog");
        ASSERT_NE(dialog, nullptr);
        visualize = child<QCheckBox>(dialog.get(), "visualizePosition");
        markerId = child<QSpinBox>(dialog.get(), "markerId");
        view = child<ImageView>(dialog.get(), "imageView");
    }

    // Declared first, so the application exists before any widget is built.
    QApplication& app = visiontest::application();
    plugin::gui::Interface* interface = nullptr;
    FakeUnitHost host;
    std::unique_ptr<plugin::gui::UnitWidget> dialog;
    QCheckBox* visualize = nullptr;
    QSpinBox* markerId = nullptr;
    ImageView* view = nullptr;
};

TEST_F(MarkerPositionDialogTest, TheDialogShowsTheInputsAndWritesWhatTheUserChanges) {
    EXPECT_TRUE(visualize->isChecked());
    EXPECT_TRUE(view->isVisualizationEnabled());
    EXPECT_FALSE(view->isColorConversionEnabled());
    EXPECT_EQ(markerId->value(), 7);
    EXPECT_EQ(markerId->minimum(), -1);
    EXPECT_EQ(markerId->maximum(), 1023);
    EXPECT_EQ(visualize->text(), QStringLiteral("Visualize marker position"));
    // Only registrations appear, because the constructor sets its controls before the slots are
    // connected.
    EXPECT_EQ(host.calls(), (Lines{"register input visualizeposition 1", "register input id 1",
                                   "register state imagevisualization 1"}))
        << "building the dialog writes nothing";

    host.clearCalls();
    visualize->setChecked(false);
    markerId->setValue(3);
    // Each user change is written once, in the order made.
    EXPECT_EQ(host.calls(), (Lines{"write input visualizeposition false", "write input id 3"}));
    EXPECT_TRUE(view->isVisualizationEnabled()) << "the flag follows the input's history, not the click";
}

TEST_F(MarkerPositionDialogTest, HistoriesSetTheControlsWithoutWritingBackAndAnEdgeLocksTheId) {
    host.clearCalls();
    host.deliver(VariableKind::Input, "visualizeposition", Variant(false));
    host.deliver(VariableKind::Input, "id", Variant(12));
    EXPECT_FALSE(visualize->isChecked());
    EXPECT_FALSE(view->isVisualizationEnabled());
    EXPECT_EQ(markerId->value(), 12);
    // Delivered histories set the controls, but their signals are blocked, so nothing is written.
    EXPECT_TRUE(host.calls().empty());

    const Image marker = visiontest::fixture("marker.png");
    // The edge property is read in update, so it takes effect with the next delivery.
    host.setProperty(VariableKind::Input, "id", "connected-edges", Variant(1));
    host.deliver(VariableKind::StateVariable, "imagevisualization", Variant(marker));
    EXPECT_EQ(view->image(), marker);
    // An edge feeding "id" disables only the id spin box, not the check box.
    EXPECT_FALSE(markerId->isEnabled());
    EXPECT_TRUE(visualize->isEnabled());
    host.setProperty(VariableKind::Input, "id", "connected-edges", Variant(0));
    host.flush();
    // A further delivery runs update again, which sees no edge and enables the spin box.
    host.deliver(VariableKind::Input, "visualizeposition", Variant(true));
    EXPECT_TRUE(markerId->isEnabled());
    EXPECT_TRUE(host.calls().empty());

    // The unit's picture: the marker drawn in red, and a mark of the dialog's own over it.
    Image drawn = marker;
    // The corners form a 100 by 100 square, drawn edge by edge in red. Index (i + 1) % 4 closes
    // the square back to its first corner.
    const orvek::core::Point corners[] = {{110, 70}, {210, 70}, {210, 170}, {110, 170}};
    for (int i = 0; i < 4; ++i)
        orvek::core::image::addLine(drawn, orvek::core::Line{corners[i], corners[(i + 1) % 4],
                                                             orvek::core::Color::red});
    host.deliver(VariableKind::StateVariable, "imagevisualization", Variant(drawn));
    // The shot is taken at 360 by 360 with the drawn picture shown.
    visiontest::screenshot(*dialog, QStringLiteral("markerposition_dialog"), QSize(360, 360));
}

} // namespace
