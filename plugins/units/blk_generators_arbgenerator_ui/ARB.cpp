// The editor-side library of the arbitrary-waveform generator.

#include "ARB.h"

#include <plugin/gui/HistoryBundle.h>
#include <plugin/gui/UnitDelegate.h>

#include <unitframe/WidgetPlugin.h>

#include <orvek/qt/discreteapproximator/View.h>
#include <orvek/qt/gui/widgets/LabeledSpinBox.h>

#include <QHBoxLayout>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QVBoxLayout>

#include <cmath>
#include <cstdint>
#include <functional>

namespace arbgenerator {

namespace {

using orvek::core::PointF;
using orvek::core::Variant;
using orvek::qt::discreteapproximator::Points;
using orvek::qt::discreteapproximator::View;
using orvek::qt::gui::widgets::LabeledSpinBox;

/// The presets' stand-in for pi.
constexpr double pi = 3.14159;

/// One period of a preset: the points that `shape` makes of the samples 0, 0.1, ... up to 1 (summed in double
/// precision, so the last sample lies just below 1).
Points preset(const std::function<void(Points&, double)>& shape) {
    // The loop runs eleven times. A shape that pushes one point per sample gives 11 points; the
    // square pushes two at 0.5 and gives 12.
    Points points;
    for (double x = 0.0; x <= 1.0; x += 0.1)
        shape(points, x);
    return points;
}

PointF point(double x, double y) { return PointF{x, y}; }

} // namespace

// The widgets are built first, then laid out. The stored values are loaded next, then the
// variables are registered, and the slots are connected last. Because the slots are not yet
// connected, setting the loaded values reaches no slot and writes nothing back.
ARB::ARB(plugin::gui::UnitDelegate& delegate)
    : UnitDialog(delegate), view_(new View(this)), amplitude_(new LabeledSpinBox(this)),
      timescale_(new LabeledSpinBox(this)), sin_(new QPushButton(this)), cos_(new QPushButton(this)),
      triangle_(new QPushButton(this)), square_(new QPushButton(this)) {
    // The tests look up each child by these object names.
    view_->setObjectName(QStringLiteral("view"));
    amplitude_->setObjectName(QStringLiteral("amplitude"));
    timescale_->setObjectName(QStringLiteral("timescale"));
    sin_->setObjectName(QStringLiteral("sin"));
    cos_->setObjectName(QStringLiteral("cos"));
    triangle_->setObjectName(QStringLiteral("triangle"));
    square_->setObjectName(QStringLiteral("square"));

    // The curve editor's x range always spans 0 to the view's absolute maximum, whatever points
    // are loaded.
    view_->setXRange(0, View::absoluteMaximum());
    view_->setHelpAction(helpAction(QString()));
    amplitude_->setRange(1, 1000);
    amplitude_->setSingleStep(10);
    // The time base's range comes from the inputs "timescale_minimum" and "timescale_maximum" and
    // is read only once, when the dialog opens. The test uses 0 to 10000.
    timescale_->setRange(readInput("timescale_minimum").toInt(), readInput("timescale_maximum").toInt());
    timescale_->setSingleStep(20);
    timescale_->setSuffix(QStringLiteral(" ms"));

    auto* controls = new QHBoxLayout;
    controls->addWidget(amplitude_);
    controls->addWidget(timescale_);
    controls->addStretch(1);
    auto* presets = new QHBoxLayout;
    for (QPushButton* button : {sin_, cos_, triangle_, square_})
        presets->addWidget(button);
    presets->addStretch(1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(view_, 1);
    layout->addLayout(controls);
    layout->addLayout(presets);

    // The points and the cross switch are loaded as stored; neither writes anything while the
    // view's signal is unconnected.
    view_->setData(readInput("points").value<Points>());
    view_->setShowPointEnabled(readStateVariable("showCross").toBool());
    timescale_->setValue(readInput("timescale").toInt());
    // The slot is called by hand here because it is not connected yet. It titles the time axis and
    // writes only when the spin box clamped the stored value. For example, a stored 20000 with a
    // maximum of 10000 becomes 10000 and is written.
    on_timescale_valueChanged(timescale_->value());
    // The amplitude's axis title is not set here. It appears with the first change of the
    // amplitude or with a run's update.
    amplitude_->setValue(readInput("amplitude").toInt());

    // Each variable is registered with 1. The test expects exactly these five calls, in this
    // order, on opening.
    getDelegate().registerInput("points", 1);
    getDelegate().registerStateVariable("showCross", 1);
    getDelegate().registerStateVariable("crossPoint", 1);
    getDelegate().registerInput("timescale", 1);
    getDelegate().registerInput("amplitude", 1);

    // Connected only now, so only changes made after opening reach the slots and are written.
    connect(view_, &View::dataChanged, this, &ARB::on_view_dataChanged);
    connect(amplitude_, &LabeledSpinBox::valueChanged, this, &ARB::on_amplitude_valueChanged);
    connect(timescale_, &LabeledSpinBox::valueChanged, this, &ARB::on_timescale_valueChanged);
    connect(sin_, &QPushButton::clicked, this, &ARB::on_sin_clicked);
    connect(cos_, &QPushButton::clicked, this, &ARB::on_cos_clicked);
    connect(triangle_, &QPushButton::clicked, this, &ARB::on_triangle_clicked);
    connect(square_, &QPushButton::clicked, this, &ARB::on_square_clicked);
}

ARB::~ARB() = default;

// The time base shows its special value text at the spin box's minimum. Setting that text changes
// the spin box's shown text, so the time axis is titled again at the end.
void ARB::translate() {
    amplitude_->setLabelText(trans(QStringLiteral("Amplitude")));
    timescale_->setLabelText(trans(QStringLiteral("Time base")));
    sin_->setText(trans(QStringLiteral("Sine")));
    cos_->setText(trans(QStringLiteral("Cosine")));
    triangle_->setText(trans(QStringLiteral("Triangle")));
    square_->setText(trans(QStringLiteral("Square")));
    timescale_->setSpecialValueText(QStringLiteral("1 ") + trans(QStringLiteral("Step")));
    // This writes nothing when the spin box's value equals the stored "timescale", which is the
    // usual case.
    on_timescale_valueChanged(timescale_->value());
}

// Each history present in the bundle is shown by its last value. The spin boxes' signals are
// blocked so that a run's value is not written back. Because the blocked slots no longer title the
// axes, the axes are titled here by hand.
void ARB::update(const plugin::gui::UnitHistoryBundle& bundle) {
    if (const auto points = bundle.getInputHistory("points"))
        view_->setData(points->last().value<Points>());
    if (const auto timescale = bundle.getInputHistory("timescale")) {
        const QSignalBlocker blocker(timescale_);
        timescale_->setValue(timescale->last().toInt());
        labelTimeAxis();
    }
    if (const auto amplitude = bundle.getInputHistory("amplitude")) {
        const QSignalBlocker blocker(amplitude_);
        amplitude_->setValue(amplitude->last().toInt());
        labelAmplitudeAxis();
    }
    if (const auto showCross = bundle.getStateVariableHistory("showCross"))
        view_->setShowPointEnabled(showCross->last().toBool());
    if (const auto crossPoint = bundle.getStateVariableHistory("crossPoint"))
        view_->setPoint(crossPoint->last().value<PointF>());
}

// The title uses the spin box's shown text rather than its number, so the suffix and the special
// value text appear. 1000 gives "t/1000 ms"; the minimum gives "t/1 " followed by the translated
// word for a step.
void ARB::labelTimeAxis() { view_->setXAxisText(QStringLiteral("t/") + timescale_->spinBox()->text()); }

// For example, an amplitude of 250 gives "A/250".
void ARB::labelAmplitudeAxis() { view_->setYAxisText(QStringLiteral("A/%1").arg(amplitude_->value())); }

// The whole set of points is written on every change in the editor.
void ARB::on_view_dataChanged() { writeInput("points", Variant(view_->data())); }

// The axis is titled first, then the value is written as a 32-bit integer.
void ARB::on_amplitude_valueChanged(int value) {
    labelAmplitudeAxis();
    writeInput("amplitude", Variant(static_cast<std::int32_t>(value)));
}

void ARB::on_timescale_valueChanged(int value) {
    labelTimeAxis();
    // Opening the dialog and setting its texts run this too: the value the unit holds already is no change of it,
    // while one that the spin box had to bring into its range is.
    if (readInput("timescale").toInt() != value)
        writeInput("timescale", Variant(static_cast<std::int32_t>(value)));
}

// The points are written here directly. Each preset click gives exactly one write of "points"; the
// test counts four writes for four presets.
void ARB::usePreset(const Points& points) {
    view_->setData(points);
    writeInput("points", Variant(points));
}

void ARB::on_sin_clicked() {
    // y = sin(2·x·pi) over one period, starting at 0. The sample at 0.1 is sin(0.628318), about
    // 0.588.
    usePreset(preset([](Points& points, double x) { points.push_back(point(x, std::sin(2 * x * pi))); }));
}

void ARB::on_cos_clicked() {
    // Like the sine but shifted, so the first point is (0, 1).
    usePreset(preset([](Points& points, double x) { points.push_back(point(x, std::cos(2 * x * pi))); }));
}

void ARB::on_triangle_clicked() {
    // y equals x, so the points rise from (0, 0) to the last sample just below (1, 1).
    usePreset(preset([](Points& points, double x) { points.push_back(point(x, x)); }));
}

void ARB::on_square_clicked() {
    // y is 1 below x = 0.5 and 0 above it. Five additions of 0.1 give exactly 0.5, so the middle
    // branch runs and adds (0.5, 1) and (0.5001, 0), which makes the drop almost vertical.
    usePreset(preset([](Points& points, double x) {
        if (x < 0.5) {
            points.push_back(point(x, 1));
        } else if (x == 0.5) {
            points.push_back(point(0.5, 1));
            points.push_back(point(0.5001, 0));
        } else {
            points.push_back(point(x, 0));
        }
    }));
}

} // namespace arbgenerator

namespace {

// The unit id is served with the kind "dialog" only, and makeWidget<ARB> builds that dialog.
struct PluginGuiInterface : unitframe::WidgetPlugin {
    PluginGuiInterface()
        : WidgetPlugin("ARB Generator",
                       {{"Orvek GmbH ARB generator", "dialog", unitframe::makeWidget<arbgenerator::ARB>}}) {}
};

} // namespace

PLUGIN_GUI_INTERFACE(PluginGuiInterface)
