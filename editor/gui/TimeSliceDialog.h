#pragma once

#include <lumutil/XTime.h>

#include <QDialog>
#include <QString>

class QComboBox;
class QDialogButtonBox;

namespace orvek {
namespace qt {
namespace gui {
namespace widgets {
class DoubleSpinBox;
} // namespace widgets
} // namespace gui
} // namespace qt
} // namespace orvek

namespace wirebench {
namespace gui {

/// "Set time slice": the time slice of a chart step's subprogram as a number with its unit, "s", "ms"
/// or "µs". The dialog opens in the unit that fits the time (µs below 1 ms, ms below 1 s, s otherwise)
/// and shows its magnitude; choosing another unit keeps the time and changes the number, its range
/// (10 s, 10000 ms, 10000000 µs) and its decimals (3, 3, 0). A time above the range of its unit is
/// shown as it is: the range then reaches up to it. The number field is 80 pixels wide and the unit
/// selector 50, or wider where the desktop's style needs more for the longest number or unit. The
/// caller reads the result with timeSlice, given the unit selector's current text.
class TimeSliceDialog : public QDialog {
    Q_OBJECT

public:
    /// The dialog for a time slice of `seconds` (a negative time shows its magnitude).
    TimeSliceDialog(QWidget* parent, double seconds);
    ~TimeSliceDialog() override;

    /// The spin box's value in the unit ("s", "ms", any other text counts as "µs").
    util::XTime timeSlice(const QString& unit) const;
    /// The unit in which the spin box shows the time.
    QString currentUnit() const { return currentUnit_; }

    orvek::qt::gui::widgets::DoubleSpinBox* spinBox() const { return spinBox_; }
    QComboBox* unitSelector() const { return unitSelector_; }
    QDialogButtonBox* buttonBox() const { return buttonBox_; }

public slots:
    /// Shows the time of the spin box in the new unit.
    void on_unitSelector_currentIndexChanged(const QString& unit);

private:
    /// Shows the time in the unit: range, decimals and value, and selects the unit, with the dialog's
    /// signals blocked.
    void setTimeSlice(double seconds, const QString& unit);

    orvek::qt::gui::widgets::DoubleSpinBox* spinBox_;
    QComboBox* unitSelector_;
    QDialogButtonBox* buttonBox_;
    QString currentUnit_;
};

} // namespace gui
} // namespace wirebench
