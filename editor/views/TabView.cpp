/*
 * Supplies the shared parts of a project view's page: it keeps the view it was made for, fits
 * nothing by default, and swaps the viewport's cursor for the magnifier picture.
 */
#include <editor/views/TabView.h>

#include <QCursor>
#include <QGraphicsView>
#include <QPixmap>

namespace wirebench {
namespace project {

TabView::TabView(View* view) : QMainWindow(nullptr, Qt::WindowFlags()), view_(view) {}

TabView::~TabView() = default;

void TabView::fit() {}

void TabView::setMagnifierCursor(QGraphicsView* view, bool enabled) {
    if (enabled)
        view->viewport()->setCursor(QCursor(QPixmap(QStringLiteral(":/wirebench_lib/icons/magnifier24.png"))));
    else
        view->viewport()->unsetCursor();
}

} // namespace project
} // namespace wirebench
