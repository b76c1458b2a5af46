#pragma once

#include <QColor>
#include <QDir>
#include <QImage>
#include <QRect>
#include <QString>
#include <QWidget>

#include <cstdlib>

namespace orvek_qt_test {

/// Saves what the widget draws as <name>.png into the folder that VANVIEW_SCREENSHOT_DIR names, when
/// it names one, so the screens can be looked at.
inline void screenshot(QWidget& widget, const QString& name) {
    const QString folder = qEnvironmentVariable("VANVIEW_SCREENSHOT_DIR");
    if (folder.isEmpty())
        return;
    QDir().mkpath(folder);
    widget.grab().save(QDir(folder).filePath(name + QStringLiteral(".png")));
}

/// How many pixels of the picture within the rectangle are near the colour (each channel within 40).
inline int pixelsNear(const QImage& picture, const QRect& area, const QColor& color) {
    int count = 0;
    const QRect inside = area.intersected(picture.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x) {
            const QColor pixel = picture.pixelColor(x, y);
            if (std::abs(pixel.red() - color.red()) < 40 && std::abs(pixel.green() - color.green()) < 40 &&
                std::abs(pixel.blue() - color.blue()) < 40)
                ++count;
        }
    return count;
}

} // namespace orvek_qt_test
