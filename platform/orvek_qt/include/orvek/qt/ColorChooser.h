#pragma once

#include <QColor>
#include <QString>

#include <functional>

class QWidget;

namespace orvek {
namespace qt {

/// Lets the user choose a colour in a modal colour dialog that starts at `initial`; gives an invalid
/// colour when the user cancels. Every colour choice of the system goes through here, so that tests
/// can choose instead of a user.
QColor chooseColor(const QColor& initial, QWidget* parent, const QString& title);

/// What chooseColor does; the default runs QColorDialog::getColor.
using ColorChooser = std::function<QColor(const QColor& initial, QWidget* parent, const QString& title)>;
/// Replaces what chooseColor does (an empty chooser restores the default) and gives the previous one.
ColorChooser setColorChooser(ColorChooser chooser);

} // namespace qt
} // namespace orvek
