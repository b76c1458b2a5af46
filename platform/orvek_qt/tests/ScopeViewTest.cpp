// The oscilloscope view: settings given from code are shown and not announced, the user's changes in the
// settings panel are announced for the chosen channel; the sweep of each trigger mode; what the screen draws of
// given channels; channels that start anew and keep a bounded number of points; the views' texts in German.

#include "Application.h"
#include "Screens.h"

#include <orvek/qt/ColorChooser.h>
#include <orvek/qt/discreteapproximator/View.h>
#include <orvek/qt/gui/widgets/LabeledDoubleSpinBox.h>
#include <orvek/qt/scope/View.h>
#include <orvek/qt/translation/Manager.h>

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFileInfo>
#include <QSignalSpy>
#include <QToolButton>

#include <cmath>

using orvek::qt::gui::widgets::LabeledDoubleSpinBox;
using ScopeView = orvek::qt::scope::View;

namespace {

class ScopeViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        orvek_qt_test::application();
        view.resize(620, 420);
        view.show();
    }

    template <class Widget>
    Widget* child(const char* name) {
        auto* widget = view.findChild<Widget*>(QString::fromLatin1(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }

    /// A sine of amplitude 1 and the period, sampled every `step` from 0 to `end`.
    void addSine(int channel, double period, double step, double end) {
        for (double x = 0; x <= end; x += step)
            view.addPoint(channel, x, std::sin(2 * M_PI * x / period));
    }

    /// The screen's picture.
    QImage screen() {
        auto* screen = child<QWidget>("screen");
        return screen ? screen->grab().toImage() : QImage();
    }

    QApplication& application = orvek_qt_test::application();  // before the widget
    ScopeView view;
};

TEST_F(ScopeViewTest, SettingsFromCodeAreShownAndTheUsersChangesAreAnnouncedForTheChosenChannel) {
    QSignalSpy triggers(&view, &ScopeView::triggerChanged);
    QSignalSpy enables(&view, &ScopeView::channelEnabled);
    QSignalSpy xscales(&view, &ScopeView::xscaleChanged);
    QSignalSpy yscales(&view, &ScopeView::yscaleChanged);
    QSignalSpy offsets(&view, &ScopeView::yOffsetChanged);
    QSignalSpy levels(&view, &ScopeView::triggerPositionChanged);
    QSignalSpy colors(&view, &ScopeView::colorChanged);

    view.setNumChannels(4);
    view.setXScale(2, 50);
    view.setYScale(2, 0.5);
    view.setYOffset(2, -1.5);
    view.setTrigger(2, orvek::qt::scope::Trigger_Falling);
    view.setTriggerPosition(2, 0.25);
    view.setChannelEnabled(2, false);
    view.setColor(2, 0x00102030u);
    view.setXScale(2, -3);  // not a scale: ignored
    view.setXScale(16, 7);  // no such channel: ignored
    EXPECT_EQ(view.xScale(2), 50);
    EXPECT_EQ(view.color(2), QColor(0x10, 0x20, 0x30));
    EXPECT_EQ(child<QComboBox>("channel")->count(), 4);

    view.selectChannel(2);
    EXPECT_EQ(view.selectedChannel(), 2);
    EXPECT_EQ(child<LabeledDoubleSpinBox>("xscale")->value(), 50);
    EXPECT_EQ(child<LabeledDoubleSpinBox>("yscale")->value(), 0.5);
    EXPECT_EQ(child<LabeledDoubleSpinBox>("yoffset")->value(), -1.5);
    EXPECT_EQ(child<LabeledDoubleSpinBox>("triggerPosition")->value(), 0.25);
    EXPECT_EQ(child<QComboBox>("trigger")->currentIndex(), 2);
    EXPECT_FALSE(child<QCheckBox>("enabled")->isChecked());
    for (const QSignalSpy* spy : {&triggers, &enables, &xscales, &yscales, &offsets, &levels, &colors})
        EXPECT_EQ(spy->count(), 0) << "nothing given from code is announced";

    child<LabeledDoubleSpinBox>("xscale")->spinBox()->setValue(20);
    child<LabeledDoubleSpinBox>("yscale")->spinBox()->setValue(4);
    child<LabeledDoubleSpinBox>("yoffset")->spinBox()->setValue(1);
    child<LabeledDoubleSpinBox>("triggerPosition")->spinBox()->setValue(-0.5);
    child<QComboBox>("trigger")->setCurrentIndex(1);
    child<QCheckBox>("enabled")->setChecked(true);
    const auto previous = orvek::qt::setColorChooser([](const QColor&, QWidget*, const QString&) { return QColor(1, 2, 3); });
    child<QToolButton>("color")->click();
    orvek::qt::setColorChooser([](const QColor&, QWidget*, const QString&) { return QColor(); });
    child<QToolButton>("color")->click();  // cancelled: nothing changes
    orvek::qt::setColorChooser(previous);

    EXPECT_EQ(xscales.takeFirst(), (QVariantList{2, 20.0}));
    EXPECT_EQ(yscales.takeFirst(), (QVariantList{2, 4.0}));
    EXPECT_EQ(offsets.takeFirst(), (QVariantList{2, 1.0}));
    EXPECT_EQ(levels.takeFirst(), (QVariantList{2, -0.5}));
    EXPECT_EQ(triggers.takeFirst(), (QVariantList{2, 1}));
    EXPECT_EQ(enables.takeFirst(), (QVariantList{2, true}));
    ASSERT_EQ(colors.count(), 1);
    EXPECT_EQ(colors.takeFirst(), (QVariantList{2, QVariant::fromValue<quint32>(0x010203u)}));
    EXPECT_EQ(view.xScale(2), 20);
    EXPECT_EQ(view.trigger(2), orvek::qt::scope::Trigger_Rising);
    EXPECT_TRUE(view.isChannelEnabled(2));
    EXPECT_EQ(view.color(2), QColor(1, 2, 3));

    // Choosing another channel shows its settings without announcing anything.
    child<QComboBox>("channel")->setCurrentIndex(0);
    EXPECT_EQ(child<LabeledDoubleSpinBox>("xscale")->value(), 100);
    EXPECT_EQ(xscales.count(), 0);
    child<LabeledDoubleSpinBox>("yscale")->spinBox()->setValue(2);
    EXPECT_EQ(yscales.takeFirst(), (QVariantList{0, 2.0}));
    orvek_qt_test::screenshot(view, "scope_view_settings");
}

TEST_F(ScopeViewTest, TheSweepOfEachTriggerMode) {
    // x scale 100 per division: a screen is 1000 wide.
    addSine(0, 400, 5, 600);
    EXPECT_EQ(view.sweepStart(0), 0) << "a free channel starts at its first point until a screen width has arrived";
    view.clear();
    addSine(0, 400, 5, 2500);
    EXPECT_DOUBLE_EQ(view.sweepStart(0), 1500) << "then it ends at the newest point";

    view.setTrigger(0, orvek::qt::scope::Trigger_Rising);
    // Rising through 0 at 0, 400, 800, ...; the newest with a whole screen after it is 1200.
    EXPECT_NEAR(view.sweepStart(0), 1200, 1e-9);
    view.setTriggerPosition(0, 1.0 / std::sqrt(2.0));  // crossed upwards at 50, 450, ...
    EXPECT_NEAR(view.sweepStart(0), 1250, 0.5);
    view.setTrigger(0, orvek::qt::scope::Trigger_Falling);  // crossed downwards at 150, 550, ...
    EXPECT_NEAR(view.sweepStart(0), 1350, 0.5);
    view.setTriggerPosition(0, 2);  // never reached: the channel runs free
    EXPECT_DOUBLE_EQ(view.sweepStart(0), 1500);

    // Until a crossing has a whole screen after it, the sweep starts at the newest crossing.
    view.clear();
    view.setTriggerPosition(0, 0);
    view.setTrigger(0, orvek::qt::scope::Trigger_Rising);
    addSine(0, 400, 5, 700);
    EXPECT_NEAR(view.sweepStart(0), 400, 1e-9);

    const QVector<QPointF> shown = view.sweep(0);
    ASSERT_FALSE(shown.isEmpty());
    EXPECT_GE(shown.front().x(), 400);
    EXPECT_EQ(shown.back().x(), 700);
}

TEST_F(ScopeViewTest, ChannelsStartAnewWhenTimeGoesBackAndKeepABoundedNumberOfPoints) {
    for (int i = 0; i < ScopeView::maxPointsPerChannel + 10; ++i)
        view.addPoint(3, i, 1);
    EXPECT_EQ(view.pointCount(3), ScopeView::maxPointsPerChannel);
    view.addPoint(3, 5, 2);
    EXPECT_EQ(view.pointCount(3), 1);
    view.addPoint(16, 1, 1);
    view.addPoint(-1, 1, 1);
    EXPECT_EQ(view.pointCount(16), 0);
    view.addPoint(3, std::nan(""), 1);
    view.addPoint(3, 6, HUGE_VAL);
    EXPECT_EQ(view.pointCount(3), 1) << "points that are no finite numbers are left out";
}

TEST_F(ScopeViewTest, TheScreenDrawsTheChannelsInUseThatAreShown) {
    view.setNumChannels(3);
    const QColor first = view.color(0);
    const QColor second = view.color(1);
    const QColor third = view.color(2);
    const QColor fourth = view.color(3);
    // Channel 0 at +2 divisions, channel 1 at -2 divisions (y 1 at 0.5 per division), channel 2 hidden,
    // channel 3 not in use.
    view.setYScale(1, 0.5);
    view.setChannelEnabled(2, false);
    for (int x = 0; x <= 1000; x += 10) {
        view.addPoint(0, x, 2);
        view.addPoint(1, x, -1);
        view.addPoint(2, x, 0);
        view.addPoint(3, x, 3);
    }
    view.setXAxisText("t/ms");
    view.redraw();
    orvek_qt_test::screenshot(view, "scope_view_channels");

    const QImage picture = screen();
    ASSERT_FALSE(picture.isNull());
    const int division = picture.height() / ScopeView::verticalDivisions;
    const int centre = picture.height() / 2;
    // A band around each expected line, in the screen's right half (the legend sits top left).
    const auto band = [&](int divisions) {
        return QRect(picture.width() / 2, centre - divisions * division - 3, picture.width() / 2 - 4, 7);
    };
    EXPECT_GT(orvek_qt_test::pixelsNear(picture, band(2), first), picture.width() / 4);
    EXPECT_GT(orvek_qt_test::pixelsNear(picture, band(-2), second), picture.width() / 4);
    EXPECT_EQ(orvek_qt_test::pixelsNear(picture, band(0), third), 0) << "a hidden channel is not drawn";
    EXPECT_EQ(orvek_qt_test::pixelsNear(picture, band(3), fourth), 0) << "a channel not in use is not drawn";
    EXPECT_TRUE(view.sweep(2).isEmpty());
    EXPECT_TRUE(view.sweep(3).isEmpty());
    EXPECT_EQ(view.sweep(0).size(), 101);
}

TEST_F(ScopeViewTest, WithoutChannelsInUseThePanelIsDisabled) {
    view.setNumChannels(0);
    EXPECT_EQ(child<QComboBox>("channel")->count(), 0);
    EXPECT_FALSE(child<LabeledDoubleSpinBox>("xscale")->isEnabled());
    view.setNumChannels(20);
    EXPECT_EQ(view.numChannels(), 16);
    EXPECT_TRUE(child<LabeledDoubleSpinBox>("xscale")->isEnabled());
    EXPECT_EQ(view.channelName(4), "Channel 5");
    view.setChannelName(4, "Speed");
    EXPECT_EQ(child<QComboBox>("channel")->itemText(4), "Speed");
    EXPECT_EQ(ScopeView::defaultColor().size(), 16);
}

} // namespace

namespace {

// The shipped catalogue of orvek_qt translates the texts of both views, and they follow a change of language.
TEST(UnitWidgetTexts, TheViewsFollowTheLanguageWithTheShippedCatalogue) {
    orvek_qt_test::application();
    auto& manager = orvek::qt::translation::Manager::singleton();
    ASSERT_TRUE(manager.load(QFileInfo(qEnvironmentVariable("VANVIEW_SOURCE_DIR") + "/vanview2/translations/translations.xml")))
        << manager.currentError().toStdString();
    ScopeView scope;
    orvek::qt::discreteapproximator::View curve;
    manager.setLanguage("de");
    EXPECT_EQ(scope.findChild<QCheckBox*>("enabled")->text(), "Anzeigen");
    EXPECT_EQ(scope.findChild<LabeledDoubleSpinBox*>("triggerPosition")->labelText(), "Pegel");
    EXPECT_EQ(scope.findChild<QComboBox*>("channel")->itemText(1), "Kanal 2");
    EXPECT_EQ(scope.findChild<QComboBox*>("trigger")->itemText(1), "Steigende Flanke");
    EXPECT_EQ(curve.tabText(1), "Tabelle");
    manager.setLanguage(QString());
    EXPECT_EQ(scope.findChild<QCheckBox*>("enabled")->text(), "Show");
    EXPECT_EQ(curve.tabText(1), "Table");
}

} // namespace
