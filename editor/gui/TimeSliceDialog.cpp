#include <editor/gui/TimeSliceDialog.h>

#include <orvek/qt/gui/widgets/DoubleSpinBox.h>

#include <QComboBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <algorithm>

namespace wirebench {
namespace gui {

namespace {

const QString seconds = QStringLiteral("s");
const QString milliseconds = QStringLiteral("ms");
const QString microseconds = QStringLiteral("\u00b5s");

/// Seconds per unit of the unit text, and units per second.
double secondsPer(const QString& unit) {
    if (unit == seconds)
        return 1.0;
    if (unit == milliseconds)
        return 0.001;
    return 0.000001;
}

/// Gives the spin box the range and decimals of the unit; the range reaches up to `shown` beyond it.
void setRange(QDoubleSpinBox& spinBox, const QString& unit, double shown) {
    double maximum = 10000000;
    int decimals = 0;
    if (unit == seconds) {
        maximum = 10;
        decimals = 3;
    } else if (unit == milliseconds) {
        maximum = 10000;
        decimals = 3;
    }
    spinBox.setMaximum(std::max(maximum, shown));
    spinBox.setDecimals(decimals);
}

double perSecond(const QString& unit) {
    if (unit == seconds)
        return 1.0;
    if (unit == milliseconds)
        return 1000.0;
    return 1000.0 * 1000.0;
}

} // namespace

TimeSliceDialog::TimeSliceDialog(QWidget* parent, double time)
    : QDialog(parent, Qt::MSWindowsFixedSizeDialogHint), spinBox_(new orvek::qt::gui::widgets::DoubleSpinBox(this)),
      unitSelector_(new QComboBox(this)),
      buttonBox_(new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, Qt::Horizontal, this)),
      currentUnit_(seconds) {
    setWindowTitle(tr("Set time slice"));
    setWindowIcon(QIcon(QStringLiteral(":/wirebench_lib/icons/clock16.png")));
    spinBox_->setMinimum(0);
    // 80 and 50 pixels, or what the longest number of the units and the unit texts need in the
    // desktop's style, so that neither is cut off.
    int spinBoxWidth = 80;
    for (const QString& unit : {microseconds, milliseconds, seconds}) {
        setRange(*spinBox_, unit, 0);
        spinBoxWidth = std::max(spinBoxWidth, spinBox_->sizeHint().width());
    }
    spinBox_->setFixedWidth(spinBoxWidth);
    unitSelector_->addItems({seconds, milliseconds, microseconds});
    unitSelector_->setFixedWidth(std::max(50, unitSelector_->sizeHint().width()));

    const double magnitude = util::XTime(time).toDouble();
    QString unit = seconds;
    if (magnitude > 0 && magnitude < 0.001)
        unit = microseconds;
    else if (magnitude >= 0.001 && magnitude < 1)
        unit = milliseconds;
    setTimeSlice(magnitude, unit);

    auto* row = new QHBoxLayout;
    row->addWidget(spinBox_);
    row->addWidget(unitSelector_);
    buttonBox_->setCenterButtons(true);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(row);
    layout->addWidget(buttonBox_);
    setFixedSize(layout->sizeHint().width() + 50, layout->sizeHint().height());

    connect(unitSelector_, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            [this](int index) { on_unitSelector_currentIndexChanged(unitSelector_->itemText(index)); });
    connect(buttonBox_, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(buttonBox_, &QDialogButtonBox::accepted, this, &QDialog::accept);
    spinBox_->setFocus();
    spinBox_->selectAll();
}

TimeSliceDialog::~TimeSliceDialog() = default;

util::XTime TimeSliceDialog::timeSlice(const QString& unit) const {
    return util::XTime(spinBox_->value() * secondsPer(unit));
}

void TimeSliceDialog::on_unitSelector_currentIndexChanged(const QString& unit) {
    const util::XTime time(spinBox_->value() * secondsPer(currentUnit_));
    setTimeSlice(time.toDouble(), unit);
}

void TimeSliceDialog::setTimeSlice(double time, const QString& unit) {
    const QSignalBlocker blocker(this);
    const double shown = time * perSecond(unit);
    // Range and decimals change the number on their way; only the time shown at the end counts.
    const QSignalBlocker spinBoxBlocker(spinBox_);
    // A time beyond the unit's range is shown as it is rather than cut down to the range.
    setRange(*spinBox_, unit, shown);
    spinBox_->directSetValue(shown);
    currentUnit_ = unit;
    const QSignalBlocker selectorBlocker(unitSelector_);
    unitSelector_->setCurrentIndex(unitSelector_->findText(unit, Qt::MatchExactly | Qt::MatchCaseSensitive));
}

} // namespace gui
} // namespace wirebench
