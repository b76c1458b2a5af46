#pragma once

#include <QMainWindow>

class QGraphicsView;

namespace wirebench {
namespace project {

class View;

/// The base of the pages of a project's view: the data-flow page of a subprogram and the chart page.
/// The view reaches its pages for zooming, fitting and the magnifier only through this interface.
///
/// A page is made without a parent; the view adds it as a tab, which reparents it.
class TabView : public QMainWindow {
    Q_OBJECT

public:
    /// A page of the view (not owned; it owns its pages).
    explicit TabView(View* view);
    ~TabView() override;

    View* view() const { return view_; }

    /// Whether the page is the view's current one.
    virtual bool isActive() const = 0;
    virtual void setMagnifierEnabled(bool enabled) = 0;
    virtual void zoomIn() = 0;
    virtual void zoomOut() = 0;
    /// Fits the page's content into the window; a page that has no such thing ignores it.
    virtual void fit();

protected:
    /// The magnifier's cursor (its picture with the hot spot in the middle) on the view's viewport, or the
    /// viewport's own cursor again.
    static void setMagnifierCursor(QGraphicsView* view, bool enabled);

private:
    View* view_;
};

} // namespace project
} // namespace wirebench
