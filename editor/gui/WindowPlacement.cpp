#include <editor/gui/WindowPlacement.h>

#include <QApplication>
#include <QGuiApplication>
#include <QLayout>
#include <QScreen>
#include <QStyle>
#include <QWidget>
#include <QWindow>

#include <algorithm>

namespace wirebench {
namespace gui {

QWidget* mainWindow() {
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->objectName() == QLatin1String("MainWindow"))
            return widget;
    return nullptr;
}

QRect availableGeometryAt(const QPoint& point) {
    QScreen* screen = QGuiApplication::screenAt(point);
    if (!screen)
        if (QWidget* main = mainWindow())
            screen = main->screen();
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

QMargins windowFrame(const QWidget& window) {
    if (const QWindow* handle = window.windowHandle()) {
        const QMargins told = handle->frameMargins();
        if (!told.isNull())
            return told;
    }
    const int border = 4;
    return QMargins(border, window.style()->pixelMetric(QStyle::PM_TitleBarHeight) + border, border, border);
}

void keepAboveOwner(QWidget& window) {
    QWidget* owner = window.parentWidget() ? window.parentWidget()->window() : nullptr;
    QWindow* handle = window.windowHandle();
    if (handle && owner && owner->windowHandle() && handle->transientParent() != owner->windowHandle())
        handle->setTransientParent(owner->windowHandle());
}

void takeContentsSize(QWidget& window) {
    if (window.testAttribute(Qt::WA_Resized))
        return;
    // The layouts of a window that was never shown keep the size hints their inner layouts had before later
    // changes (a label given its text) until they are activated, which the first showing does; the window then
    // grows to what its contents need. Activated here, innermost first, they give the size it shows in.
    const QList<QLayout*> layouts = window.findChildren<QLayout*>();
    for (auto layout = layouts.rbegin(); layout != layouts.rend(); ++layout)
        (*layout)->activate();
    window.resize(window.sizeHint());
}

void placeOnScreen(QWidget& window, const QPoint& topLeft, const QPoint& anchor) {
    const QRect area = availableGeometryAt(anchor);
    if (area.isEmpty()) {
        window.move(topLeft);
        return;
    }
    const QMargins frame = windowFrame(window);
    // The contents may take what the frame leaves of the area, and no less than the window's minimum.
    const int widest = std::max(area.width() - frame.left() - frame.right(), window.minimumWidth());
    const int highest = std::max(area.height() - frame.top() - frame.bottom(), window.minimumHeight());
    const QSize size(std::min(window.width(), widest), std::min(window.height(), highest));
    if (size != window.size())
        window.resize(size);
    const int outerWidth = size.width() + frame.left() + frame.right();
    const int outerHeight = size.height() + frame.top() + frame.bottom();
    const int x = std::max(area.left(), std::min(topLeft.x(), area.left() + area.width() - outerWidth));
    const int y = std::max(area.top(), std::min(topLeft.y(), area.top() + area.height() - outerHeight));
    window.move(x, y);
}

} // namespace gui
} // namespace wirebench
