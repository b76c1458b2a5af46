/*
 * Routes colour picking through a replaceable function: chooseColor calls the installed
 * ColorChooser when one is set and otherwise Qt's QColorDialog. setColorChooser installs a new one
 * and returns the old one, so a caller can put it back.
 */
#include <orvek/qt/ColorChooser.h>

#include <QColorDialog>

namespace orvek {
namespace qt {

namespace {

ColorChooser& currentChooser() {
    static ColorChooser chooser;
    return chooser;
}

} // namespace

QColor chooseColor(const QColor& initial, QWidget* parent, const QString& title) {
    if (const ColorChooser& chooser = currentChooser())
        return chooser(initial, parent, title);
    return QColorDialog::getColor(initial, parent, title);
}

ColorChooser setColorChooser(ColorChooser chooser) {
    ColorChooser previous = std::move(currentChooser());
    currentChooser() = std::move(chooser);
    return previous;
}

} // namespace qt
} // namespace orvek
