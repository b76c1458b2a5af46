/*
 * Draws one chart step on the schematic scene as an 80 × 40 box holding a name editor and a
 * subprogram editor, with two context actions: go to the subprogram and set its time slice. The
 * constructor reads the type, name and subprogram from the model item, and dataChanged keeps the
 * editors, tooltip, action state and pen width in step with later changes before handing the role
 * on to ModelItem. updateLayout works out the connecting lines and the item's rect from the
 * neighbouring bars, and paint draws from that state. A new time slice reaches the chart model as
 * a SetData command pushed on its stack.
 */
#include <editor/sfc/schematic/Items.h>

#include <editor/gui/TimeSliceDialog.h>
#include <editor/sfc/model/Model.h>
#include <editor/sfc/model/actions/SetData.h>
#include <editor/sfc/schematic/ItemEditors.h>
#include <editor/sfc/schematic/Model.h>

#include <lumutil/XTime.h>
#include <orvek/qt/Menu.h>
#include <orvek/qt/translation/Manager.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QGraphicsSceneMouseEvent>
#include <QIcon>
#include <QPainter>
#include <QPen>

#include <cmath>

namespace wirebench {
namespace sfc {
namespace schematic {

StepItem::StepItem(Model* scene, model::ModelIndex id)
    : ModelItem(scene, id, QRectF(0, 0, 80, 40)), box_(0, 0, 80, 40), lineBelow_(0), lineAbove_(0) {
    // initial_ is fixed here; updateLayout returns at once for an initial step, so its rect stays
    // 80 × 40 and it never gets lines.
    initial_ = data(model::TypeRole).toInt() == model::InitialStepType;
    name_ = data(model::NameRole).toString();

    goToSubprogramAct_ = new QAction(QIcon(":/wirebench_lib/icons/go_to_subprogram16.png"), QString(), this);
    connect(goToSubprogramAct_, &QAction::triggered, this, &StepItem::emit_raiseSDFView);
    addAction(goToSubprogramAct_);
    timeSliceAct_ = new QAction(QIcon(":/wirebench_lib/icons/clock16.png"), QString(), this);
    // The time-slice action is enabled only while a subprogram is named; dataChanged keeps this
    // rule for later changes.
    timeSliceAct_->setEnabled(!data(model::SubprogramRole).toString().isEmpty());
    connect(timeSliceAct_, &QAction::triggered, this, &StepItem::on_timeSliceAct_triggered);
    addAction(timeSliceAct_);

    // Both editors sit 3 px inside the box, the name at y 3 and the subprogram at y 18; a maximum
    // width of 75 keeps them within the 80 px box (3 + 75 = 78).
    nameEditor_ = new StepItemEditor(scene, this);
    nameEditor_->setPos(box_.x() + 3, box_.y() + 3);
    nameEditor_->setMaximumWidth(75);
    sdfEditor_ = new SDFEditor(scene, this);
    sdfEditor_->setPos(box_.x() + 3, box_.y() + 18);
    sdfEditor_->setMaximumWidth(75);
    updateToolTip();

    // translate runs again on each language change; the direct call below gives the actions their
    // text from the start.
    connect(&orvek::qt::translation::Manager::singleton(), &orvek::qt::translation::Manager::languageChanged, this,
            &StepItem::translate);
    translate();
}

StepItem::~StepItem() = default;

void StepItem::translate() {
    goToSubprogramAct_->setText(tr("&Go to subprogram"));
    goToSubprogramAct_->setShortcut(QKeySequence(tr("Ctrl+G")));
    goToSubprogramAct_->setStatusTip(tr("Switch to or create new subprogram"));
    timeSliceAct_->setText(tr("Set &timeslice..."));
    timeSliceAct_->setShortcut(QKeySequence(tr("Ctrl+T")));
    timeSliceAct_->setStatusTip(tr("Set timeslice for the subprogram"));
}

// Must be called after the name or the subprogram text changes, because the tooltip is rebuilt
// from both.
void StepItem::updateToolTip() { setToolTip(name_ + "\n" + sdfEditor_->text()); }

void StepItem::dataChanged(const QVariant& value, model::DataRole role) {
    switch (role) {
    case model::NameRole:
        nameEditor_->setText(value.toString());
        name_ = value.toString();
        updateToolTip();
        break;
    case model::SubprogramRole: {
        const QString subprogram = value.toString();
        timeSliceAct_->setEnabled(!subprogram.isEmpty());
        // An empty subprogram shows as "---", which the tooltip then shows as well.
        sdfEditor_->setText(subprogram.isEmpty() ? QStringLiteral("---") : subprogram);
        updateToolTip();
        break;
    }
    case model::ActiveRole:
        // An active step is outlined with width 3 instead of 1; paint widens the box by (3 − 1) /
        // 2 = 1 on each side for it.
        setPenWidth(value.toBool() ? 3.0 : 1.0);
        if (scene())
            scene()->update(QRectF());
        break;
    default:
        break;
    }
    // The base class sees every role, including those handled above.
    ModelItem::dataChanged(value, role);
}

void StepItem::updateLayout() {
    if (initial_)
        return;
    QRectF rect(0, 0, 80, 40);
    // With no successor (index 0), the rect falls back to the plain 80 × 40 box.
    const model::ModelIndex successor = firstOf(model::SuccessorsRole);
    if (successor != 0) {
        const model::ModelIndex predecessor = firstOf(model::PredecessorsRole);
        const int successorType = typeOf(successor);
        if (successorType == model::ParallelCloseType || successorType == model::AlternativeCloseType) {
            // The last step of a branch reaches down to the closing bar: to a parallel bar's lower line (y 7 of
            // its row), in the bar's own column on to y 20 where the next item's line goes on; to an alternative
            // bar (y 28) in every column, whose own stub goes on below. Alternative branches that end with a
            // step come from charts read from files; the engine takes them as they are.
            const int rows = rowOf(successor) - row();
            const int reach =
                successorType == model::AlternativeCloseType ? 28 : (columnOf(successor) == column() ? 20 : 7);
            // Example: a parallel close bar in the next row (rows = 1) and the same column gives
            // reach 20, so lineBelow_ is 20 and the line runs from y 40 to 60; in another column
            // it would stop at y 47.
            lineBelow_ = static_cast<int>((rows - 1) * rowHeight + reach);
            // Down to the parallel bar's whole row; for an alternative bar only as far as the line goes, which
            // may be the chart's lowest point.
            rect.setHeight(successorType == model::AlternativeCloseType ? rowHeight + lineBelow_
                                                                          : (rows + 1) * rowHeight);
        } else {
            // Any other successor: one row high and no line of this item's own below the box.
            rect.setHeight(rowHeight);
            lineBelow_ = 0;
        }
        // Only a parallel open bar in another column needs a 7 px line up to its lower edge; the
        // top moves to −7 so the line lies inside the item's rect.
        if (predecessor != 0 && typeOf(predecessor) == model::ParallelOpenType && columnOf(predecessor) != column()) {
            lineAbove_ = 7;
            rect.setTop(-7);
        } else {
            lineAbove_ = 0;
        }
    }
    // update after setRect so the changed lines are repainted.
    setRect(rect);
    update();
}

QPainterPath StepItem::shape() const {
    QPainterPath path;
    // Hit-testing uses only the box plus 2 px, which covers the active outline's 1 px growth; the
    // lines and the taller rect do not catch clicks.
    path.addRect(box_.adjusted(-2, -2, 2, 2));
    return path;
}

void StepItem::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) {
    QPen pen = painter->pen();
    pen.setColor(Qt::black);
    painter->setBrush(Qt::NoBrush);
    if (initial_) {
        painter->setPen(pen);
        // The inner rectangle, 2 px inside, gives an initial step its double border, drawn with
        // the painter's incoming pen width.
        painter->drawRect(box_.adjusted(2, 2, -2, -2));
    }
    const int width = static_cast<int>(penWidth());
    pen.setWidth(width);
    painter->setPen(pen);
    // For width 3, grow is 1, so the outline rect runs from −1 to 81 across and from −1 to 41
    // down.
    const double grow = (penWidth() - 1.0) / 2.0;
    painter->drawRect(box_.adjusted(-grow, -grow, grow, grow));
    // Connecting lines stay 1 px wide even on an active step.
    pen.setWidth(1);
    painter->setPen(pen);
    if (lineBelow_ != 0)
        painter->drawLine(QLineF(40, 40, 40, 40 + lineBelow_));
    if (lineAbove_ != 0)
        painter->drawLine(QLineF(40, 0, 40, -lineAbove_));
    paintSelection(painter);
}

// A double click does the same as the Go to subprogram action; the event is not passed to the base
// class.
void StepItem::mouseDoubleClickEvent(QGraphicsSceneMouseEvent*) { emit raiseSDFView(id()); }

void StepItem::emit_raiseSDFView() { emit raiseSDFView(id()); }

void StepItem::on_timeSliceAct_triggered() {
    // The stored slice in seconds is the dialog's starting value.
    const double seconds = data(model::TimeSliceRole).toDouble();
    gui::TimeSliceDialog dialog(QApplication::activeWindow(), seconds);
    // Cancelling leaves the model unchanged.
    if (orvek::qt::execDialog(dialog) != QDialog::Accepted)
        return;
    // The dialog turns its entered value into a time using the unit chosen in its selector.
    const util::XTime slice = dialog.timeSlice(dialog.unitSelector()->currentText());
    const model::ModelItemPtr chartItem = chartScene()->model()->item(id());
    // If the chart model has no item with this id, nothing is set.
    if (!chartItem)
        return;
    // Going through a pushed SetData command makes the change undoable under the name "Set time
    // slice".
    chartScene()->model()->push(new model::actions::SetData(chartScene()->model().get(), chartItem,
                                                            QVariant(slice.toSeconds()), model::TimeSliceRole,
                                                            tr("Set time slice")));
}

} // namespace schematic
} // namespace sfc
} // namespace wirebench
