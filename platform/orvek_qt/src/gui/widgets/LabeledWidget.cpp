/*
 * Builds label-plus-input rows. LabeledWidget puts a QLabel at the left of a margin-free
 * horizontal layout, and each subclass creates its input and hands it to setInput. The spin-box
 * variants forward value, range, step and text settings to the inner box and re-emit its
 * valueChanged as their own.
 */
#include <orvek/qt/gui/widgets/LabeledDoubleSpinBox.h>
#include <orvek/qt/gui/widgets/LabeledSpinBox.h>
#include <orvek/qt/gui/widgets/LabeledWidget.h>

#include <QDoubleSpinBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSpinBox>

namespace orvek {
namespace qt {
namespace gui {
namespace widgets {

LabeledWidget::LabeledWidget(QWidget* parent)
    : QWidget(parent), layout_(new QHBoxLayout(this)), label_(new QLabel(this)) {
    // With zero margins, a labelled row lines up with plain widgets in a parent layout.
    layout_->setContentsMargins(0, 0, 0, 0);
    label_->setObjectName(QStringLiteral("label"));
    layout_->addWidget(label_);
}

LabeledWidget::~LabeledWidget() = default;

void LabeledWidget::setLabelText(const QString& text) { label_->setText(text); }

QString LabeledWidget::labelText() const { return label_->text(); }

void LabeledWidget::setInput(QWidget* input) {
    // Stretch 1 gives the input the spare width beside the label.
    layout_->addWidget(input, 1);
    // As buddy, the input takes focus from the label's mnemonic, and the focus proxy passes on
    // focus given to this widget. Each call adds one more input, so subclasses call it once.
    label_->setBuddy(input);
    setFocusProxy(input);
}

LabeledSpinBox::LabeledSpinBox(QWidget* parent) : LabeledWidget(parent), spinBox_(new QSpinBox(this)) {
    spinBox_->setObjectName(QStringLiteral("spinBox"));
    setInput(spinBox_);
    // qOverload selects the int form of valueChanged for the connection.
    connect(spinBox_, qOverload<int>(&QSpinBox::valueChanged), this, &LabeledSpinBox::valueChanged);
}

LabeledSpinBox::~LabeledSpinBox() = default;

int LabeledSpinBox::value() const { return spinBox_->value(); }
void LabeledSpinBox::setValue(int value) { spinBox_->setValue(value); }
void LabeledSpinBox::setRange(int minimum, int maximum) { spinBox_->setRange(minimum, maximum); }
void LabeledSpinBox::setSingleStep(int step) { spinBox_->setSingleStep(step); }
void LabeledSpinBox::setSuffix(const QString& suffix) { spinBox_->setSuffix(suffix); }
void LabeledSpinBox::setSpecialValueText(const QString& text) { spinBox_->setSpecialValueText(text); }

LabeledDoubleSpinBox::LabeledDoubleSpinBox(QWidget* parent)
    : LabeledWidget(parent), spinBox_(new QDoubleSpinBox(this)) {
    spinBox_->setObjectName(QStringLiteral("spinBox"));
    setInput(spinBox_);
    // The double form of valueChanged is re-emitted unchanged.
    connect(spinBox_, qOverload<double>(&QDoubleSpinBox::valueChanged), this, &LabeledDoubleSpinBox::valueChanged);
}

LabeledDoubleSpinBox::~LabeledDoubleSpinBox() = default;

double LabeledDoubleSpinBox::value() const { return spinBox_->value(); }
void LabeledDoubleSpinBox::setValue(double value) { spinBox_->setValue(value); }
void LabeledDoubleSpinBox::setRange(double minimum, double maximum) { spinBox_->setRange(minimum, maximum); }
void LabeledDoubleSpinBox::setSingleStep(double step) { spinBox_->setSingleStep(step); }
void LabeledDoubleSpinBox::setDecimals(int decimals) { spinBox_->setDecimals(decimals); }
void LabeledDoubleSpinBox::setSuffix(const QString& suffix) { spinBox_->setSuffix(suffix); }

} // namespace widgets
} // namespace gui
} // namespace qt
} // namespace orvek
