#pragma once

#include <QDoubleSpinBox>

namespace orvek {
namespace qt {
namespace gui {
namespace widgets {

/// A double spin box whose value a program can set without it counting as the user's input:
/// directSetValue sets the value with the box's signals blocked, so valueChanged reports only what the
/// user changes (and what setValue changes).
class DoubleSpinBox : public QDoubleSpinBox {
    Q_OBJECT

public:
    explicit DoubleSpinBox(QWidget* parent = nullptr);
    ~DoubleSpinBox() override;

    /// Sets the value without emitting valueChanged or textChanged. A value outside the range is
    /// brought into it, and rounded to the shown decimals, as QDoubleSpinBox::setValue does.
    void directSetValue(double value);
};

} // namespace widgets
} // namespace gui
} // namespace qt
} // namespace orvek
