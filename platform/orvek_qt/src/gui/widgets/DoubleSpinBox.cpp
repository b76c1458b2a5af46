/*
 * A QDoubleSpinBox whose directSetValue changes the value with signals blocked, so programmatic
 * updates do not trigger valueChanged handlers.
 */
#include <orvek/qt/gui/widgets/DoubleSpinBox.h>

#include <QSignalBlocker>

namespace orvek {
namespace qt {
namespace gui {
namespace widgets {

DoubleSpinBox::DoubleSpinBox(QWidget* parent) : QDoubleSpinBox(parent) {}

DoubleSpinBox::~DoubleSpinBox() = default;

void DoubleSpinBox::directSetValue(double value) {
    const QSignalBlocker blocker(this);
    setValue(value);
}

} // namespace widgets
} // namespace gui
} // namespace qt
} // namespace orvek
