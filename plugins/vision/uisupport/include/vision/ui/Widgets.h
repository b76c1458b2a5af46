#pragma once

// Small pieces the vision dialogs build from.

#include <orvek/core/image/Image.h>
#include <orvek/core/variant/Variant.h>

class QHBoxLayout;
class QLabel;
class QSpinBox;
class QWidget;

namespace plugin {
namespace simulation {
class DataCallback;
}
} // namespace plugin

namespace vision {
namespace ui {

/// A spin box with a label before it, side by side in a widget of their own (the spin box carries the object name,
/// so that slots connect to it by name).
struct LabeledSpinBox {
    QWidget* widget;
    QLabel* label;
    QSpinBox* spinBox;
};

/// Makes a labelled spin box of that object name and range (the value starts at the minimum).
LabeledSpinBox makeLabeledSpinBox(QWidget* parent, const char* name, int minimum, int maximum);

/// Whether an edge of the diagram feeds the unit's input: its property "connected-edges", read as an integer, is
/// above 0. A dialog does not let the user edit such an input.
bool isFedByEdge(const plugin::simulation::DataCallback& unit, const char* input);

/// The picture a value holds; the empty picture for any other value.
orvek::core::image::Image imageOf(const orvek::core::Variant& value);

} // namespace ui
} // namespace vision
