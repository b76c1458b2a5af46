/*
 * Small shared helpers for the vision dialogs: building a labelled spin box, testing whether an
 * input is wired to an edge, and taking a picture out of a variant.
 */
#include <vision/ui/Widgets.h>

#include <plugin/simulation/DataCallback.h>

#include <QHBoxLayout>
#include <QLabel>
#include <QSpinBox>

namespace vision {
namespace ui {

LabeledSpinBox makeLabeledSpinBox(QWidget* parent, const char* name, int minimum, int maximum) {
    auto* widget = new QWidget(parent);
    auto* label = new QLabel(widget);
    auto* spinBox = new QSpinBox(widget);
    spinBox->setObjectName(QString::fromLatin1(name));
    spinBox->setRange(minimum, maximum);
    // The buddy link lets a mnemonic in the label text move focus to the spin box.
    label->setBuddy(spinBox);
    auto* layout = new QHBoxLayout(widget);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(label);
    layout->addWidget(spinBox);
    // The stretch keeps label and spin box packed at the left when the row is wider.
    layout->addStretch();
    return LabeledSpinBox{widget, label, spinBox};
}

bool isFedByEdge(const plugin::simulation::DataCallback& unit, const char* input) {
    return unit.getInputProperty(input, "connected-edges").toInt() > 0;
}

orvek::core::image::Image imageOf(const orvek::core::Variant& value) {
    return value.value<orvek::core::image::Image>();
}

} // namespace ui
} // namespace vision
