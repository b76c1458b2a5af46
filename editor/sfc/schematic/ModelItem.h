#pragma once

#include <editor/sfc/model/DataRole.h>

#include <QGraphicsItem>
#include <QList>
#include <QObject>
#include <QRectF>
#include <QVariant>

class QAction;

namespace wirebench {
namespace sfc {
namespace schematic {

class Model;

/// The common base of the graphics items of the chart scene: one item draws one chart item, by its id, and
/// reads everything it shows through the scene's data. The scene places it at (column × 100, row × 40) when
/// the chart model announces PositionChangedRole and hands it every other announcement of its id through
/// dataChanged; the scene sets and clears its selection mark (markSelected).
///
/// An item never changes the chart: its in-place editors and its actions push chart commands on the chart
/// model. Its context menu offers the item's own actions and the global "&Delete" and "D&elete whole branch"
/// where the removal of this item allows them.
///
/// Threads: GUI thread only.
class ModelItem : public QObject, public QGraphicsItem {
    Q_OBJECT
    Q_INTERFACES(QGraphicsItem)

public:
    /// The width of a grid column and the height of a grid row in scene units.
    static constexpr double columnWidth = 100.0;
    static constexpr double rowHeight = 40.0;

    ~ModelItem() override;

    /// Recomputes the rectangle and the connecting lines from the neighbouring chart items; nothing here.
    virtual void updateLayout();
    /// One announced role of the chart item: PositionChangedRole places the item and lays it out; every
    /// other role is ignored here.
    virtual void dataChanged(const QVariant& value, model::DataRole role);

    /// The rectangle grown by half the pen width on every side.
    QRectF boundingRect() const override;
    /// The rectangle grown by 2 on every side.
    QPainterPath shape() const override;

    Model* chartScene() const { return scene_; }
    model::ModelIndex id() const { return id_; }
    /// The chart item's grid column and row.
    int column() const;
    int row() const;
    /// The value of the role of this item's chart item.
    QVariant data(model::DataRole role) const;
    bool isMarkedSelected() const { return selected_; }
    /// Sets the selection mark and repaints the whole scene.
    void markSelected(bool selected);
    const QRectF& rect() const { return rect_; }
    double penWidth() const { return penWidth_; }
    /// The actions offered first in the context menu.
    const QList<QAction*>& actions() const { return actions_; }

protected:
    ModelItem(Model* scene, model::ModelIndex id, const QRectF& rect);

    /// After the item's own drawing: the dotted outline of its shape while it is marked selected.
    void paintSelection(QPainter* painter) const;
    /// Sets the rectangle (geometry change announced to the scene).
    void setRect(const QRectF& rect);
    void setPenWidth(double width);
    void addAction(QAction* action) { actions_.append(action); }
    /// The first id in the list value of a role (PredecessorsRole, SuccessorsRole); 0 for an empty list.
    model::ModelIndex firstOf(model::DataRole role) const;
    /// Type, column and row of another chart item.
    int typeOf(model::ModelIndex index) const;
    int columnOf(model::ModelIndex index) const;
    int rowOf(model::ModelIndex index) const;

    void contextMenuEvent(QGraphicsSceneContextMenuEvent* event) override;

private:
    Model* scene_;
    model::ModelIndex id_;
    double penWidth_;
    QRectF rect_;
    bool selected_;
    QList<QAction*> actions_;
};

} // namespace schematic
} // namespace sfc
} // namespace wirebench
