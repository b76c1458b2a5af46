#pragma once

#include <editor/sdf/model/ModelIndex.h>

#include <QGraphicsView>
#include <QPoint>
#include <QTransform>

class QMimeData;

namespace wirebench {
namespace sdf {
namespace model {
struct DragActorDescriptor;
} // namespace model

namespace schematic {

class Model;

/// The view of one diagram scene: zooming with the wheel, the zoom actions and the magnifier, panning with the
/// middle button (or Ctrl and the left button on empty space), fitting the diagram into the window, a grey look
/// for protected diagrams (which take no presses and no drops), and the drop target for units dragged from the
/// component library. A dragged unit's payload names the diagram model whose library it came from; that address
/// is only compared with the scene's own model, never followed, so a payload of another diagram or a forged one is
/// refused. It repaints the rectangle around everything a change touched, and the whole viewport after a scroll.
///
/// The view is fitted to the diagram when it is made, whatever size it has then (a page made before it is laid
/// out has a window's default size), and again in the size it shows in, so that a page shows the diagram at the
/// same scale however it was made: when it first shows and at every resize after that, until it is first painted.
/// Once painted (on the screen, or into a picture before it ever showed) it keeps its scale; a later showing fits
/// nothing.
///
/// Threads: GUI thread only.
class View : public QGraphicsView {
    Q_OBJECT

public:
    /// The view of the scene (not owned), fitted to the diagram.
    View(Model* scene, QWidget* parent);

    /// Grey background (read-only) or a grey cover (hidden) and no drops for a protected diagram; white and drops
    /// otherwise.
    void updateAppearance();
    /// Scales (never above 1) so that every unit and text fits into the view, centred on them.
    void fit();
    /// Scales by 1.25 or 0.8 and centres on the units and texts.
    void zoomIn();
    void zoomOut();
    /// Scales by factor, keeping the scene point under viewPoint there.
    void scaleAt(const QPoint& viewPoint, double factor);
    /// Back to scale 1, keeping the scene point under viewPoint there.
    void resetScaleAt(const QPoint& viewPoint);
    /// Where the unit's dialog goes: the unit's position plus the top-left of its block with labels.
    QPoint unitDialogPosition(const model::ModelIndex& unit) const;

    Model* diagramScene() const { return scene_; }

public slots:
    void on_model_fit();
    void on_model_resetScale(const QPointF& center);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void showEvent(QShowEvent* event) override;
    /// Fits the diagram again while the view has not painted yet.
    void resizeEvent(QResizeEvent* event) override;
    /// Notes the first painting, after which the view keeps its scale.
    bool viewportEvent(QEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    /// Scrolls, then repaints the whole viewport.
    void scrollContentsBy(int dx, int dy) override;

private:
    /// Centres on the middle of the units and texts.
    void centreOnUnits();

    Model* scene_;
    Qt::MouseButton pressedButton_;
    QPoint pressPos_;
    QTransform pressTransform_;
    bool panning_;
    bool shown_;
    /// Until the first painting: the fit follows the size the view is given.
    bool fitPending_;
};

} // namespace schematic
} // namespace sdf
} // namespace wirebench
