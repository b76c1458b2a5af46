#pragma once

#include <orvek/qt/gui/widgets/LabeledWidget.h>

class QDoubleSpinBox;

namespace orvek {
namespace qt {
namespace gui {
namespace widgets {

/// A label and a double spin box. valueChanged forwards the spin box's valueChanged(double), so
/// blocking the labelled widget's signals silences it while the value is set from outside. The
/// convenience operations pass through to the spin box.
class LabeledDoubleSpinBox : public LabeledWidget {
    Q_OBJECT

public:
    explicit LabeledDoubleSpinBox(QWidget* parent = nullptr);
    ~LabeledDoubleSpinBox() override;

    QDoubleSpinBox* spinBox() const { return spinBox_; }

    double value() const;
    void setValue(double value);
    void setRange(double minimum, double maximum);
    void setSingleStep(double step);
    void setDecimals(int decimals);
    void setSuffix(const QString& suffix);

signals:
    /// The spin box's value changed (by the user or by setValue).
    void valueChanged(double value);

private:
    QDoubleSpinBox* spinBox_;
};

} // namespace widgets
} // namespace gui
} // namespace qt
} // namespace orvek
