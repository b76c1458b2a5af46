#pragma once

#include <editor/sdf/model/DataRole.h>
#include <editor/sdf/model/ModelIndex.h>

#include <QDockWidget>
#include <QGraphicsView>

#include <memory>

class QAction;
class QLabel;
class QTabWidget;

namespace wirebench {
namespace sdf {
namespace model {
class Model;
} // namespace model
namespace schematic {
class ActorItem;
class Model;
class ValueItem;
} // namespace schematic

namespace unitdialog {

class StateWidget;

/// The unit's block as the diagram shows it, drawn from the diagram scene itself: the block with its connectors
/// and value labels, without its name and device labels (Qt no longer hands a view its items to filter, so the
/// view paints the kept items itself). It takes no presses (they go to the dialog) and follows
/// the block's size, announcing a change of its height.
///
/// Threads: GUI thread only.
class ActorView : public QGraphicsView {
    Q_OBJECT

public:
    ActorView(schematic::ActorItem* block, schematic::Model* scene, QWidget* parent);

signals:
    /// The view's height changed by dh.
    void heightChanged(int dh);

public slots:
    /// The scene rectangle becomes the block's with 40 on each side; the view takes its size (height + 20).
    void adjustSceneRect();
    /// No drawing while the block is dragged in the diagram.
    void on_actor_leftMouseButtonToggled(bool pressed);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    /// Draws the block with its connectors, widget and value labels, leaving out its name and device labels.
    void paintEvent(QPaintEvent* event) override;

private:
    schematic::ActorItem* block_;
};

/// The floating dock window of one unit: its block, the display name and description of its type, a help button,
/// and its settings, which are the unit plug-in's "dialog" widget, the tables of its variables (StateWidget) or
/// both on two tabs, by the project's type-system skill level. It closes when the unit's DialogShownRole turns
/// false and writes false there when it closes; its title follows the unit's name and its object name the unit's
/// DialogObjectNameRole. Moving or closing it leaves the project unmodified. Its place is given by the program
/// page that shows it (beside its unit, wholly on the screen); floating, it stays wholly within its screen's free
/// area (gui::placeOnScreen) when its block grows.
///
/// Threads: GUI thread only.
class UnitDialog : public QDockWidget {
    Q_OBJECT

public:
    UnitDialog(const QString& objectName, const std::shared_ptr<schematic::Model>& scene,
               const model::ModelIndex& unit, QWidget* parent);
    ~UnitDialog() override;

    /// The help action of the unit's help key with "/dialog".
    QAction* helpAction() const;
    /// Whether the unit item holds a "dialog" widget of its plug-in (asked without making one).
    bool hasPluginDialog() const;

    const model::ModelIndex& unit() const { return unit_; }
    QLabel* typeLabel() const { return typeLabel_; }
    QLabel* descriptionLabel() const { return descriptionLabel_; }
    QWidget* pluginWidget() const { return pluginWidget_; }
    QTabWidget* tabWidget() const { return tabWidget_; }
    StateWidget* stateWidget() const { return stateWidget_; }
    ActorView* actorView() const { return actorView_; }

public slots:
    void on_dataChanged(wirebench::sdf::model::ModelIndex index, wirebench::sdf::model::DataRole role);
    void translate();
    /// The block's view grew (or shrank) by dh: so does the dialog, keeping its bottom edge where it can.
    void on_actorView_heightChanged(int dh);
    void on_helpButton_clicked();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    /// A floating dialog larger than its screen's free area is made smaller, and one that reaches past an edge of it
    /// moves back into it, frame included.
    void keepOnScreen();

    std::shared_ptr<schematic::Model> scene_;
    std::shared_ptr<model::Model> model_;
    model::ModelIndex unit_;
    QLabel* typeLabel_;
    QLabel* descriptionLabel_;
    QWidget* pluginWidget_;
    QTabWidget* tabWidget_;
    StateWidget* stateWidget_;
    ActorView* actorView_;
    int simpleTab_;
    int advancedTab_;
};

} // namespace unitdialog
} // namespace sdf
} // namespace wirebench
