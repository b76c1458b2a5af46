// The segment tracker unit's dialog, loaded by name on the fake editor: it edits the rule of the first choice and
// the smallest area, follows their histories without writing back, and shows the unit's marked picture.

#include <plugtest/FakeHost.h>
#include <visiontest/UiTest.h>

#include <orvek/qt/gui/widgets/ImageView.h>

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QSpinBox>
#include <QTest>

namespace {

using orvek::core::Circle;
using orvek::core::Color;
using orvek::core::Line;
using orvek::core::image::Image;
using orvek::qt::gui::widgets::ImageView;
using plugtest::FakeUnitHost;
using plugtest::Lines;
using plugtest::Variant;
using plugtest::VariableKind;
using visiontest::child;

// The type id by which both the module lookup and the fake host's loadWidget find the dialog.
const char* const typeId = "Orvek GmbH SegmentTracker";

// Collects the item texts in index order, so the whole list, translated entries included, compares
// in one check.
QStringList items(QComboBox* box) {
    QStringList texts;
    for (int i = 0; i < box->count(); ++i)
        texts << box->itemText(i);
    return texts;
}

TEST(SegmentTrackerDialog, EditsTheRuleAndTheAreaAndShowsTheMarkedPicture) {
    auto* interface = visiontest::unitDialogModule("blk_imageprocessing_segmenttracker_ui", "Imageprocessing", typeId);
    ASSERT_NE(interface, nullptr);
    FakeUnitHost host;

    // Set before loading, so the checks below show that the dialog takes its starting state from
    // the inputs' values.
    host.setValue(VariableKind::Input, "init", Variant(3));
    host.setValue(VariableKind::Input, "minarea", Variant(120));
    // Only this item has a translation; the other items and both labels stay in English.
    host.translations[QStringLiteral("Image center")] = QStringLiteral("Bildmitte");
    auto dialog = host.loadWidget(*interface, typeId, "dialog");
    ASSERT_NE(dialog, nullptr);
    auto* init = child<QComboBox>(dialog.get(), "init");
    auto* minarea = child<QSpinBox>(dialog.get(), "minarea");
    auto* view = child<ImageView>(dialog.get(), "imageView");
    EXPECT_EQ(items(init), (QStringList{"Maximum area", "Bildmitte", "Bottom", "Top", "Left", "Right"}));
    EXPECT_EQ(init->currentIndex(), 3);
    EXPECT_EQ(minarea->value(), 120);
    EXPECT_EQ(minarea->singleStep(), 20);
    EXPECT_EQ(minarea->maximum(), 1000000);
    EXPECT_FALSE(view->isColorConversionEnabled());
    EXPECT_TRUE(view->isVisualizationEnabled());
    QStringList labels;
    for (QLabel* label : dialog->findChildren<QLabel*>())
        labels << label->text();
    EXPECT_EQ(labels, (QStringList{"Initialization:", "Minimum area [pixel]:"}));
    // Loading registers both inputs and the output, each with 1, and writes nothing.
    EXPECT_EQ(host.calls(), (Lines{"register input init 1", "register input minarea 1", "register output output 1"}));

    host.clearCalls();
    // A change made by code raises no activated signal, so nothing is written.
    init->setCurrentIndex(1);
    EXPECT_TRUE(host.calls().empty()) << "only the user's choice (activated) is written";
    dialog->show();
    // From index 1 the key moves the choice to 2 as a user activation; stepUp then adds the step
    // 20 to 120, giving 140.
    QTest::keyClick(init, Qt::Key_Down);
    minarea->stepUp();
    EXPECT_EQ(host.calls(), (Lines{"write input init 2", "write input minarea 140"}));

    host.clearCalls();
    // The spin box emits valueChanged for this change too, so the empty call list shows that the
    // dialog keeps delivered values from being written.
    host.deliver(VariableKind::Input, "init", Variant(5));
    host.deliver(VariableKind::Input, "minarea", Variant(0));
    EXPECT_EQ(init->currentIndex(), 5);
    EXPECT_EQ(minarea->value(), 0);
    EXPECT_TRUE(host.calls().empty()) << "histories are not written back";

    Image marked = visiontest::fixture("scene.png");
    orvek::core::image::addLine(marked, Line{{75, 90}, {85, 90}, Color::red});
    orvek::core::image::addLine(marked, Line{{80, 85}, {80, 95}, Color::red});
    orvek::core::image::addCircle(marked, Circle{{80, 90}, 34.0f, Color::red});
    orvek::core::image::addCircle(marked, Circle{{240, 185}, 26.0f, Color::blue});
    // The view must hold exactly the delivered picture, drawn marks included.
    host.deliver(VariableKind::Output, "output", Variant(marked));
    EXPECT_EQ(view->image(), marked);
    visiontest::screenshot(*dialog, QStringLiteral("segmenttracker_dialog"), QSize(360, 340));
}

} // namespace
