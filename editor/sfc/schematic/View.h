#pragma once

#include <QGraphicsView>
#include <QPoint>
#include <QPointF>

#include <memory>

namespace wirebench {
namespace sfc {
namespace schematic {

class Model;

/// The view of the chart scene in the chart's tab: greys the chart out when it is protected (a grey
/// background when read-only, a grey veil when hidden, drops refused in both cases), keeps clicks from a
/// protected chart, and zooms: with the global magnifier (left click in, right click out, middle click back
/// to scale 1, the wheel in and out, each about the pointer), with the tab's zoom commands (about the centre)
/// and with the "Original size" menu on empty ground.
///
/// Threads: GUI thread only.
class View : public QGraphicsView {
    Q_OBJECT

public:
    View(std::shared_ptr<Model> scene, QWidget* parent);
    ~View() override;

    const std::shared_ptr<Model>& chartScene() const { return scene_; }

    /// Applies the chart's protection to the brushes and drops.
    void updateAppearance();
    /// Scales by 1.25 or 0.8 about the centre of the view.
    void zoomIn();
    void zoomOut();
    /// The view's scale (its transformation's horizontal factor).
    double scale() const;

public slots:
    void on_originalSize_triggered();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    /// Scales by the factor so that the scene point under the viewport point stays there.
    void scaleAt(const QPoint& point, double factor);
    /// Back to scale 1 so that the scene point under the viewport point stays there.
    void resetScaleAt(const QPoint& point);
    /// Scrolls so that the scene point lies under the viewport point again.
    void keepAt(const QPointF& scenePoint, const QPoint& point);
    void zoomAboutCentre(double factor);
    static bool magnifying();

    std::shared_ptr<Model> scene_;
    QPoint menuPosition_;
    Qt::MouseButton pressedButton_;
    QPoint pressPosition_;
};

} // namespace schematic
} // namespace sfc
} // namespace wirebench
