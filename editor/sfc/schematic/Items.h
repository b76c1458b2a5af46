#pragma once

// The graphics items of the chart's kinds: steps, transitions, jumps and the open and close bars of parallel
// and alternative branchings. Every item stands at (column × 100, row × 40) of the scene, with its vertical
// centre line (a bar's left end) at x 40 of its own coordinates, so the items of one column line up.

#include <editor/sfc/schematic/ModelItem.h>

#include <QLineF>
#include <QPointer>
#include <QString>

namespace wirebench {
namespace sfc {
namespace schematic {

class JumpItemEditor;
class SDFEditor;
class StepItemEditor;
class TransitionItemEditor;

/// A step or the initial step: an 80 × 40 box (the initial step with a double border) with its name editor
/// and its subprogram chooser, a thicker frame while the step executes (ActiveRole), and the connecting lines
/// that reach a parallel bar in another row or column and, when the step ends an alternative branch, the
/// closing bar below it. It offers "&Go to subprogram" and "Set &timeslice..."
/// (the latter only while the step has a subprogram) and shows its subprogram on a double-click.
class StepItem : public ModelItem {
    Q_OBJECT

public:
    StepItem(Model* scene, model::ModelIndex id);
    ~StepItem() override;

    /// NameRole, SubprogramRole and ActiveRole, then the base.
    void dataChanged(const QVariant& value, model::DataRole role) override;
    /// Height and connecting lines from the first successor and the first predecessor; the initial step keeps
    /// its box.
    void updateLayout() override;
    QPainterPath shape() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

    bool isInitial() const { return initial_; }
    const QRectF& box() const { return box_; }
    int lineBelow() const { return lineBelow_; }
    int lineAbove() const { return lineAbove_; }
    StepItemEditor* nameEditor() const { return nameEditor_; }
    SDFEditor* subprogramEditor() const { return sdfEditor_; }
    QAction* goToSubprogramAction() const { return goToSubprogramAct_; }
    QAction* timeSliceAction() const { return timeSliceAct_; }

signals:
    /// The step's subprogram is to be shown.
    void raiseSDFView(wirebench::sfc::model::ModelIndex index);

public slots:
    void emit_raiseSDFView();
    /// Asks for the time slice in a dialog and pushes it as a SetData command ("Set time slice").
    void on_timeSliceAct_triggered();
    void translate();

protected:
    void mouseDoubleClickEvent(QGraphicsSceneMouseEvent* event) override;

private:
    void updateToolTip();

    QRectF box_;
    bool initial_;
    int lineBelow_;
    int lineAbove_;
    QString name_;
    StepItemEditor* nameEditor_;
    SDFEditor* sdfEditor_;
    QAction* goToSubprogramAct_;
    QAction* timeSliceAct_;
};

/// A transition: a vertical line with its bar at y 20 and the condition editor to the right (black while the
/// condition parses, red otherwise). A left press starts editing the condition.
class TransitionItem : public ModelItem {
    Q_OBJECT

public:
    TransitionItem(Model* scene, model::ModelIndex id);
    /// Deletes the condition editor too while it is edited (a top-level item then).
    ~TransitionItem() override;

    /// ConditionRole, ConditionValidRole and PositionChangedRole, then the base.
    void dataChanged(const QVariant& value, model::DataRole role) override;
    /// The line from the first predecessor's bar down to the first successor's bar.
    void updateLayout() override;
    QPainterPath shape() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

    const QLineF& line() const { return line_; }
    TransitionItemEditor* conditionEditor() const;

protected:
    void mousePressEvent(QGraphicsSceneMouseEvent* event) override;

private:
    void updateColor();

    QLineF line_;
    QPointer<TransitionItemEditor> editor_;
};

/// A jump: a line down and right into an arrowhead, with the destination chooser below.
class JumpItem : public ModelItem {
    Q_OBJECT

public:
    JumpItem(Model* scene, model::ModelIndex id);

    /// JumpDestinationRole and NameRole; every other role goes to the base.
    void dataChanged(const QVariant& value, model::DataRole role) override;
    /// The bounding rectangle's path.
    QPainterPath shape() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

    JumpItemEditor* destinationEditor() const { return editor_; }

private:
    JumpItemEditor* editor_;
};

/// The common part of the four bars: the length from DisplayWidthRole, the bar's place within the row and its
/// drawing by kind.
class BranchItem : public ModelItem {
    Q_OBJECT

public:
    /// The rectangle (40, top, width × 100, height) from the display width; a parallel open bar right after an
    /// alternative close bar (in the row above) gets the line down to it.
    void updateLayout() override;
    /// Also covers the line down to the bar.
    QRectF boundingRect() const override;
    /// A parallel bar's two lines, an alternative bar's one line (with its stub below for a close bar).
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

protected:
    BranchItem(Model* scene, model::ModelIndex id, double top, double height, bool stub);

private:
    double top_;
    double height_;
    bool stub_;
    bool lineAbove_ = false;
};

/// The open bar of a parallel branching: a double line at y 33 and 35.
class ParallelBranchOpenItem : public BranchItem {
    Q_OBJECT
public:
    ParallelBranchOpenItem(Model* scene, model::ModelIndex id);
};

/// The close bar of a parallel branching: a double line at y 5 and 7.
class ParallelBranchCloseItem : public BranchItem {
    Q_OBJECT
public:
    ParallelBranchCloseItem(Model* scene, model::ModelIndex id);
};

/// The open bar of an alternative branching: a line at y 12.
class AlternativeBranchOpenItem : public BranchItem {
    Q_OBJECT
public:
    AlternativeBranchOpenItem(Model* scene, model::ModelIndex id);
};

/// The close bar of an alternative branching: a line at y 28 with a stub down to the next row.
class AlternativeBranchCloseItem : public BranchItem {
    Q_OBJECT
public:
    AlternativeBranchCloseItem(Model* scene, model::ModelIndex id);
};

} // namespace schematic
} // namespace sfc
} // namespace wirebench
