// The editor-side library of the scale unit.

#include "Scale.h"

#include <plugin/gui/HistoryBundle.h>
#include <plugin/gui/UnitDelegate.h>

#include <unitframe/WidgetPlugin.h>

#include <orvek/qt/gui/widgets/LabeledDoubleSpinBox.h>

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace scale {

namespace {

using orvek::core::Variant;
using orvek::qt::gui::widgets::LabeledDoubleSpinBox;

/// The formulas in the order of "func", with the number of parameters each uses.
const struct {
    // The item text of the selector, worded as the run-side unit words the same formula.
    const char* text;
    // How many of a, b, c, d the formula uses, counted from a: 3 enables a, b and c and leaves d
    // disabled.
    int parameters;
} formulas[] = {
    {"y=x", 0},
    {"y=a", 1},
    {"y=a*x+b", 2},
    {"y=a/(x+b)+c", 3},
    {"y=a*(x+b)^c+d", 4},
    {"y=a*ln(x+b)+c", 3},
    {"y=1/(1+e^(-4b(x-a)))", 2},
    {"y=a*sin(b*x+c)+d", 4},
    {"y=a*cos(b*x+c)+d", 4},
    {"y=a*sin(Pi/180*(b*x+c))+d", 4},
    {"y=a*cos(Pi/180*(b*x+c))+d", 4},
};

/// The parameter names in their order.
const char* const parameterNames[] = {"a", "b", "c", "d"};

} // namespace

Scale::Scale(plugin::gui::UnitDelegate& delegate)
    : UnitDialog(delegate), label_(new QLabel(this)), selector_(new QComboBox(this)), a_(new LabeledDoubleSpinBox(this)),
      b_(new LabeledDoubleSpinBox(this)), c_(new LabeledDoubleSpinBox(this)), d_(new LabeledDoubleSpinBox(this)) {
    selector_->setObjectName(QStringLiteral("selector"));
    // Items and counts are appended in the same order, so a selector index is both the value of
    // "func" and the index into parameterCounts_.
    for (const auto& formula : formulas) {
        selector_->addItem(QString::fromLatin1(formula.text));
        parameterCounts_.append(formula.parameters);
    }
    // Set before the connections below, so showing the stored formula writes nothing back; a
    // "func" past 10, such as 11, leaves the selector at index -1, and enableParameters then
    // enables all four boxes.
    const int func = readInput("func").toInt();
    selector_->setCurrentIndex(func);
    enableParameters(func);

    LabeledDoubleSpinBox* const boxes[] = {a_, b_, c_, d_};
    for (int i = 0; i < 4; ++i) {
        boxes[i]->setObjectName(QString::fromLatin1(parameterNames[i]));
        // Four decimals round what a box shows and writes, so 1234.56789 becomes 1234.5679; the
        // range clamps a stored 2e38 to 1e37.
        boxes[i]->setDecimals(4);
        boxes[i]->setRange(-1e37, 1e37);
        boxes[i]->setValue(readInput(parameterNames[i]).toFloat());
    }

    auto* row = new QHBoxLayout;
    row->addWidget(label_);
    // The selector takes the row's spare width beside the label; the stretch below keeps the boxes
    // at the top.
    row->addWidget(selector_, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(row);
    for (auto* box : boxes)
        layout->addWidget(box);
    layout->addStretch(1);

    // "func" is registered first and then a to d; update reads the histories of these same names.
    getDelegate().registerInput("func", 1);
    for (const char* name : parameterNames)
        getDelegate().registerInput(name, 1);

    // qOverload picks the int overload of currentIndexChanged; all connections come last so the
    // values set above are not written.
    connect(selector_, qOverload<int>(&QComboBox::currentIndexChanged), this, &Scale::on_selector_currentIndexChanged);
    connect(a_, &LabeledDoubleSpinBox::valueChanged, this, &Scale::on_a_valueChanged);
    connect(b_, &LabeledDoubleSpinBox::valueChanged, this, &Scale::on_b_valueChanged);
    connect(c_, &LabeledDoubleSpinBox::valueChanged, this, &Scale::on_c_valueChanged);
    connect(d_, &LabeledDoubleSpinBox::valueChanged, this, &Scale::on_d_valueChanged);
}

Scale::~Scale() = default;

void Scale::enableParameters(int index) {
    // An index outside the list counts 4, so the -1 of an empty selection or a stored 11 enables
    // every box; index 6 counts 2 and enables a and b.
    const int count = index >= 0 && index < parameterCounts_.size() ? parameterCounts_[index] : 4;
    a_->setEnabled(count > 0);
    b_->setEnabled(count > 1);
    c_->setEnabled(count > 2);
    d_->setEnabled(count > 3);
}

void Scale::translate() {
    label_->setText(trans(QStringLiteral("Function")) + QLatin1Char(':'));
    a_->setLabelText(trans(QStringLiteral("a")));
    b_->setLabelText(trans(QStringLiteral("b")));
    c_->setLabelText(trans(QStringLiteral("c")));
    d_->setLabelText(trans(QStringLiteral("d")));
}

void Scale::update(const plugin::gui::UnitHistoryBundle& bundle) {
    if (const auto func = bundle.getInputHistory("func")) {
        // The blockers keep run values from firing the slots, so nothing is written back and the
        // enabling is not recomputed for the new formula. Only each history's last value is shown;
        // a name without history leaves its control as it is.
        const QSignalBlocker blocker(selector_);
        selector_->setCurrentIndex(func->last().toInt());
    }
    LabeledDoubleSpinBox* const boxes[] = {a_, b_, c_, d_};
    for (int i = 0; i < 4; ++i) {
        if (const auto history = bundle.getInputHistory(parameterNames[i])) {
            const QSignalBlocker blocker(boxes[i]);
            boxes[i]->setValue(history->last().toDouble());
        }
    }
}

void Scale::on_selector_currentIndexChanged(int index) {
    writeInput("func", Variant(static_cast<std::int32_t>(index)));
    enableParameters(index);
}

// Each parameter is written as double, already rounded to the box's four decimals.
void Scale::on_a_valueChanged(double value) { writeInput("a", Variant(value)); }
void Scale::on_b_valueChanged(double value) { writeInput("b", Variant(value)); }
void Scale::on_c_valueChanged(double value) { writeInput("c", Variant(value)); }
void Scale::on_d_valueChanged(double value) { writeInput("d", Variant(value)); }

} // namespace scale

namespace {

struct PluginGuiInterface : unitframe::WidgetPlugin {
    PluginGuiInterface()
        : WidgetPlugin("Vantro Scale", {{"Orvek GmbH Vantro Scale", "dialog", unitframe::makeWidget<scale::Scale>}}) {}
};

} // namespace

PLUGIN_GUI_INTERFACE(PluginGuiInterface)
