// The laser range finder page.

#include "LaserRangeFinderDialog.h"

#include "Commands.h"

#include <plugin/gui/DeviceDelegate.h>
#include <plugin/gui/HistoryBundle.h>

#include <orvek/core/LaserScanMessage.h>

#include <QFormLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace vantroui {

using orvek::core::LaserScanMessage;
using orvek::core::Variant;

namespace {

// The same key serves the registration in the constructor and the lookup in update, so both must
// change together.
const char* const scanKey = "scan0";

/// The captions' source texts, in row order (the backslashes belong to the texts).
const std::array<const char*, LaserRangeFinderDialog::rowCount> captionTexts = {
    "Sequence number",       "Time stamp",          "Frame ID",
    "Minimum angle \\[deg]", "Maximum angle \\[deg]", "Angle increment \\[deg]",
    "Time increment \\[s]",  "Scan time \\[s]",     "Minimum range \\[m]",
    "Maximum range \\[m]",   "Number of range measurements", "Number of intensity measurements"};

/// The object names of the value labels, in row order.
const std::array<const char*, LaserRangeFinderDialog::rowCount> valueNames = {
    "seq",         "stamp",     "frame_id",  "angle_min", "angle_max",  "angle_increment",
    "time_increment", "scan_time", "range_min", "range_max", "num_ranges", "num_intensities"};

/// An angle in degrees, computed in single precision as the robot's tools do.
float toDegrees(float radians) { return radians * 180.0f / 3.14159274f; }

// Six significant digits in %g style, which drops a float's trailing noise: 0.1f, which is
// 0.100000001 as a double, shows as "0.1", and 1e-7 shows as "1e-07".
QString number(float value) { return QString::number(static_cast<double>(value), 'g', 6); }

} // namespace

LaserRangeFinderDialog::LaserRangeFinderDialog(plugin::gui::DeviceDelegate& delegate, QWidget* parent)
    : LogPage(delegate, parent, QStringLiteral("laserRangeFinder"), QStringLiteral("rangefinder")) {
    // Each value label takes its object name from valueNames at the same row, and is made
    // selectable so its text can be copied.
    for (int row = 0; row < rowCount; ++row) {
        values_[row] = new QLabel(this);
        values_[row]->setObjectName(QLatin1String(valueNames[row]));
        values_[row]->setTextInteractionFlags(Qt::TextSelectableByMouse);
    }
    // The captions stay empty until translate() fills them.
    for (int row = 0; row < rowCount; ++row)
        captions_[row] = new QLabel(this);

    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    for (int row = 0; row < rowCount; ++row)
        form->addRow(captions_[row], values_[row]);
    layout->addLayout(form);
    for (QLabel* value : values_)
        value->setText(QStringLiteral("0"));

    // The answer to the command sent at construction goes into the log before the view is placed;
    // an empty answer adds no entry.
    const QString answer = textOf(sendCommand(*this, vantro::SimulationDirectExecRole_LaserRangeFinder));
    if (!answer.isEmpty())
        log(answer);
    layout->addWidget(logView());

    // The delegate is told of "scan0" here, so that its history can reach update.
    getDelegate().registerInput(scanKey, 1);
}

LaserRangeFinderDialog::~LaserRangeFinderDialog() = default;

void LaserRangeFinderDialog::update(const plugin::gui::DeviceHistoryBundle& bundle) {
    // A bundle without a "scan0" history leaves every label as it was; otherwise only the last
    // entry is shown, so earlier scans in the same bundle are skipped.
    if (const auto history = bundle.getInputHistory(scanKey))
        showScan(history->last().value<LaserScanMessage>());
}

void LaserRangeFinderDialog::showScan(const LaserScanMessage& scan) {
    // The indices must follow the row order of captionTexts and valueNames; angles are converted
    // to degrees, times and ranges are shown as they are, and the last two rows count entries
    // rather than show them.
    values_[0]->setText(QString::number(scan.seq));
    values_[1]->setText(QString::number(scan.stamp));
    values_[2]->setText(QString::fromStdString(scan.frame_id));
    values_[3]->setText(number(toDegrees(scan.angle_min)));
    values_[4]->setText(number(toDegrees(scan.angle_max)));
    values_[5]->setText(number(toDegrees(scan.angle_increment)));
    values_[6]->setText(number(scan.time_increment));
    values_[7]->setText(number(scan.scan_time));
    values_[8]->setText(number(scan.range_min));
    values_[9]->setText(number(scan.range_max));
    values_[10]->setText(QString::number(scan.ranges.size()));
    values_[11]->setText(QString::number(scan.intensities.size()));
}

void LaserRangeFinderDialog::on_messageReceived(plugin::plugin::DataRole role, const Variant& value) {
    // Every other role is ignored.
    if (static_cast<int>(role) == 1002)
        log(value);
}

void LaserRangeFinderDialog::translate() {
    // Each caption goes through trans before ":" is appended, e.g. "Scan time \\[s]" becomes its
    // translation followed by ":".
    for (int row = 0; row < rowCount; ++row)
        captions_[row]->setText(trans(QString::fromLatin1(captionTexts[row])) + QLatin1Char(':'));
}

} // namespace vantroui
