/*
 * A main window that keeps its view; fitting does nothing.
 */
#include <editor/project/TabView.h>

namespace wirebench {
namespace project {

TabView::TabView(View* view) : QMainWindow(nullptr, Qt::WindowFlags()), view_(view) {}

TabView::~TabView() = default;

void TabView::fit() {}

} // namespace project
} // namespace wirebench
