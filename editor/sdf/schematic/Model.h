#pragma once

#include <editor/sdf/model/DataRole.h>
#include <editor/sdf/model/ModelIndex.h>
#include <editor/sdf/schematic/SceneAccess.h>

#include <QGraphicsScene>
#include <QList>
#include <QPoint>
#include <QPointF>
#include <QSize>

#include <map>
#include <memory>

class QGraphicsRectItem;
class QGraphicsItem;

namespace wirebench {
namespace sdf {
namespace model {
class Model;
struct DragActorDescriptor;
} // namespace model

namespace schematic {

class ActorItem;
class ModelItem;
class NetItem;
class Routing;
class TextItem;

/// The graphics scene of one data-flow diagram: one graphics item per unit (ActorItem), line (LineItem) and comment
/// text of the diagram model, and the mouse work on them turned into undo commands pushed through that model.
///
/// The scene never changes the diagram model itself: it pushes commands and follows the model's dataChanged, on
/// which it makes, updates and deletes its items; a scene made anew from the model alone shows the same picture.
/// It owns the router binding of the lines (Routing), which routes once per user action.
///
/// Threads: GUI thread only.
class Model : public QGraphicsScene, public SceneAccess {
    Q_OBJECT

public:
    /// The scene of the diagram model, with an item for every unit, line and text the model holds, routed once.
    static std::shared_ptr<Model> create(const std::shared_ptr<model::Model>& model);
    /// Deletes every item (which takes it out of the router) before the router.
    ~Model() override;

    const std::shared_ptr<model::Model>& model() const { return model_; }
    Routing& routing() const { return *routing_; }

    // SceneAccess
    ModelItem* item(const model::ModelIndex& index) const override;
    void registerItem(const model::ModelIndex& index, ModelItem* item) override;
    void unregisterItem(const model::ModelIndex& index) override;
    QVariant data(const model::ModelIndex& index, model::DataRole role) const override;
    orthoroute::Router* router() const override;

    /// The value of the role of the diagram itself (the null index).
    QVariant data(model::DataRole role) const;
    /// Hands the value to the model (no undo command).
    void setData(const model::ModelIndex& index, const QVariant& value, model::DataRole role);

    QPointF contextMenuPosition() const { return contextMenuPosition_; }
    QPoint currentMousePosition() const { return currentMousePosition_; }

    ActorItem* addActorItem(const model::ModelIndex& unit);
    /// Makes the text's item and gives it the keyboard focus with its whole text selected, so that a new text
    /// opens in editing.
    TextItem* addTextItem(const model::ModelIndex& text);

    bool isSelectionEmpty() const;
    int numItemsSelected() const;
    /// Copies the selected units (with the nets of selected lines that start at one of them) and texts into the
    /// project's copy buffer (model::Model::copy, also when nothing is selected); true when a unit or a text was
    /// selected. In debugging mode units and nets are left out.
    bool copySelection();
    bool cutSelection();
    /// Removes the selected units (each with the nets at its connectors), the nets of the selected lines and the
    /// selected texts, in one undoable step.
    void removeSelection();

    void startTemporaryMove();
    void performTemporaryMove(const QPointF& delta);
    void finishTemporaryMove();
    /// Moves every selected unit and text by newPos minus the item's model position, in one macro "Move selection".
    void move(const model::ModelIndex& item, const QPointF& newPos, bool merge);
    /// Pushes the resize of the unit's block.
    void resize(const model::ModelIndex& unit, const QSize& size, const QPointF& pos, bool);

    /// Clears the selection and lets the wiring gesture (netItem) start at the connector; the connector is
    /// remembered (wiringStart) also when the gesture declines to start.
    void createNet(const model::ModelIndex& connector);
    const model::ModelIndex& wiringStart() const { return wiringStart_; }
    /// The wiring gesture.
    const NetItem* netItem() const { return netItem_; }
    /// Whether the two connectors have different directions.
    bool isConnectable(const model::ModelIndex& a, const model::ModelIndex& b) const;
    /// Joins the output connector of the pair to its input connector, whichever the wiring started at: when the
    /// model finds them compatible, one undo macro "Add net" of AddNet (which puts in a type cast where the types
    /// need one) and AddDelay; otherwise nothing.
    void addNet(const model::ModelIndex& from, const model::ModelIndex& to);

    bool actorDragEnter(const model::DragActorDescriptor& descriptor, const QPointF& scenePos);
    void actorDragMove(const QPointF& scenePos);
    void actorDragLeave();
    void actorDropped(const QPointF& scenePos);

    void actorItemDoubleClickCallback(const model::ModelIndex& unit, const QPoint& screenPos);
    /// The union of the units' and texts' scene bounding rectangles; null without either.
    QRectF actorRect() const;
    bool showData() const;
    bool showToolTips() const;
    bool isProtected() const;
    bool isReadOnly() const;
    bool isHidden() const;

    /// The unit blocks, in the order they were made.
    QList<ActorItem*> actorItems() const;
    /// The scene-item containers of units, lines and texts.
    ModelItem* unitsNode() const { return unitsItem_; }
    ModelItem* linesNode() const { return linesItem_; }
    ModelItem* textsNode() const { return textsItem_; }

public slots:
    void selectAll();
    void setShowData(bool enable);
    void setShowToolTips(bool enable);
    void on_showShadow_triggered(bool checked);
    void showDynamicHelp();

signals:
    void fit();
    void resetScale(const QPointF& center);

protected:
    void mousePressEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseDoubleClickEvent(QGraphicsSceneMouseEvent* event) override;
    void contextMenuEvent(QGraphicsSceneContextMenuEvent* event) override;

private slots:
    void on_dataChanged(wirebench::sdf::model::ModelIndex index, wirebench::sdf::model::DataRole role);
    void on_selectionChanged();
    /// Adds a comment text "New Text" at the context-menu position, undoably.
    void addNewTextItem();
    void on_fit_triggered();
    void on_originalSize_triggered();

private:
    explicit Model(const std::shared_ptr<model::Model>& model);
    void init();
    void addLineItem(const model::ModelIndex& line);
    /// The line's item under the lines node, given its ends (which queues its route); the scene rectangle is left
    /// as it is.
    void makeLineItem(const model::ModelIndex& line);
    /// The text's item under the texts node, placed, without focus.
    TextItem* makeTextItem(const model::ModelIndex& text);
    void removeActorItem(const model::ModelIndex& unit);
    void removeLineItem(const model::ModelIndex& line);
    void removeNetItem(const model::ModelIndex& net);
    void growSceneRect();
    /// The project's mode; 0 (debugging) forbids removing and copying units and nets.
    int projectMode() const;
    void setBandRect(QGraphicsRectItem* band, const QPointF& to);
    /// Shows connector values (mode 1) or descriptions (mode 2), or switches that mode off; the two exclude each
    /// other.
    void switchDisplayMode(int mode, bool enable);

    std::shared_ptr<model::Model> model_;
    std::unique_ptr<Routing> routing_;
    std::map<model::ModelIndex, ModelItem*> items_;
    ModelItem* rootItem_;
    ModelItem* unitsItem_;
    ModelItem* linesItem_;
    ModelItem* textsItem_;
    QPointF pressPos_;
    bool selecting_;
    QGraphicsRectItem* selectionBand_;
    QGraphicsRectItem* magnifierBand_;
    QList<ModelItem*> movingItems_;
    QPointF contextMenuPosition_;
    QPoint currentMousePosition_;
    model::ModelIndex wiringStart_;
    NetItem* netItem_;
};

} // namespace schematic
} // namespace sdf
} // namespace wirebench
