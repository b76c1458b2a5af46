#pragma once

#include <orvek/qt/gui/widgets/LabeledWidget.h>

class QSpinBox;

namespace orvek {
namespace qt {
namespace gui {
namespace widgets {

/// A label and an integer spin box. valueChanged forwards the spin box's valueChanged(int), so
/// blocking the labelled widget's signals (QSignalBlocker on it) silences it while the value is set
/// from outside. The convenience operations pass through to the spin box.
class LabeledSpinBox : public LabeledWidget {
    Q_OBJECT

public:
    explicit LabeledSpinBox(QWidget* parent = nullptr);
    ~LabeledSpinBox() override;

    QSpinBox* spinBox() const { return spinBox_; }

    int value() const;
    void setValue(int value);
    void setRange(int minimum, int maximum);
    void setSingleStep(int step);
    void setSuffix(const QString& suffix);
    void setSpecialValueText(const QString& text);

signals:
    /// The spin box's value changed (by the user or by setValue).
    void valueChanged(int value);

private:
    QSpinBox* spinBox_;
};

} // namespace widgets
} // namespace gui
} // namespace qt
} // namespace orvek
