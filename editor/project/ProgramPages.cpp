/*
 * Builds the two list pages that stand in for the diagram and chart scenes. Each page is a main
 * window whose central widget is a single-selection list. The list is rebuilt from scratch by
 * refresh whenever the page's editor model reports a change in one of a chosen set of data roles.
 * Every list item carries its model index in Qt::UserRole, so a later handler can map the item
 * back to the model. The chart page also turns a double click on a step into a raiseSDFView
 * request.
 */
#include <editor/project/ProgramPages.h>

#include <editor/project/View.h>
#include <editor/sdf/model/Model.h>
#include <editor/sfc/model/Model.h>
#include <editor/sfc/model/ModelItem.h>

#include <engine/sdf/Model.h>
#include <engine/sfc/Model.h>
#include <engine/sfc/SFCSimple.h>

#include <QListWidget>

#include <algorithm>
#include <utility>
#include <vector>

namespace wirebench {
namespace project {

namespace {

// Both pages share this helper; the page owns the list as its central widget.
QListWidget* makeList(QMainWindow* page) {
    auto* list = new QListWidget(page);
    list->setObjectName(QStringLiteral("programItems"));
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    page->setCentralWidget(list);
    return list;
}

} // namespace

// ---- SDFView ----

SDFView::SDFView(const std::shared_ptr<sdf::model::Model>& model, View* view)
    : TabView(view), model_(model), list_(makeList(this)) {
    setObjectName(QStringLiteral("SDFView"));
    // Only attach, detach, name and protection changes rebuild the list; any other role is
    // ignored.
    connect(model_.get(), &sdf::model::Model::dataChanged, this, [this](sdf::model::ModelIndex, sdf::model::DataRole role) {
        if (role == sdf::model::AttachedRole || role == sdf::model::DetachedRole || role == sdf::model::NameRole ||
            role == sdf::model::ProtectionRole)
            refresh();
    });
    // A stored window state is restored with version 0; an empty one leaves the page's default
    // layout.
    if (!model_->viewState().isEmpty())
        restoreState(model_->viewState(), 0);
    refresh();
}

SDFView::~SDFView() = default;

QList<QWidget*> SDFView::dialogs() const { return {}; }

// True only while the page has a view and that view shows this page as its current widget.
bool SDFView::isActive() const { return view() && view()->currentWidget() == this; }

// The list page has no magnifier or zoom, so these overrides do nothing.
void SDFView::setMagnifierEnabled(bool) {}

void SDFView::zoomIn() {}

void SDFView::zoomOut() {}

void SDFView::refresh() {
    list_->clear();
    const auto& program = model_->engine();
    // A model without an engine program counts as protection 0. The list is disabled for any
    // non-zero protection, and at 2 it also stays empty.
    const int protection = program ? static_cast<int>(program->protection()) : 0;
    list_->setEnabled(protection == 0);
    if (protection == 2)
        return;
    // AllItemsRole on the null index yields every item of the diagram. Only units are listed, each
    // as "name (type id)", for example "Adder (Sum)".
    const auto indexes = model_->data(sdf::model::ModelIndex::null(), sdf::model::AllItemsRole)
                             .value<sdf::model::ModelIndexList>();
    for (const sdf::model::ModelIndex& index : indexes) {
        if (model_->data(index, sdf::model::KindRole).toInt() != sdf::model::UnitKind)
            continue;
        auto* item = new QListWidgetItem(QStringLiteral("%1 (%2)").arg(
            model_->data(index, sdf::model::NameRole).toString(),
            model_->data(index, sdf::model::TypeXmlIdRole).toString()));
        // The index is kept on the item so code that reads the selection can find the unit in the
        // model.
        item->setData(Qt::UserRole, QVariant::fromValue(index));
        list_->addItem(item);
    }
}

// ---- SFCView ----

SFCView::SFCView(const std::shared_ptr<sfc::model::Model>& model, View* view)
    : TabView(view), model_(model), list_(makeList(this)) {
    setObjectName(QStringLiteral("SFCView"));
    // The list is rebuilt for added or removed items, name, condition, subprogram, protection and
    // position changes.
    connect(model_.get(), &sfc::model::Model::dataChanged, this, [this](sfc::model::ModelIndex, sfc::model::DataRole role) {
        if (role == sfc::model::ItemAddedRole || role == sfc::model::ItemRemovedRole ||
            role == sfc::model::NameRole || role == sfc::model::ConditionRole ||
            role == sfc::model::SubprogramRole || role == sfc::model::ProtectionRole ||
            role == sfc::model::PositionChangedRole)
            refresh();
    });
    // Only a double click is connected; no other activation reaches on_itemActivated.
    connect(list_, &QListWidget::itemDoubleClicked, this, &SFCView::on_itemActivated);
    refresh();
}

SFCView::~SFCView() = default;

bool SFCView::isActive() const { return view() && view()->currentWidget() == this; }

void SFCView::setMagnifierEnabled(bool) {}

void SFCView::zoomIn() {}

void SFCView::zoomOut() {}

void SFCView::refresh() {
    list_->clear();
    // Protection is read from the chart's own index, modelIndex, with the same 0 and 2 handling as
    // the diagram page.
    const int protection = model_->data(sfc::model::modelIndex, sfc::model::ProtectionRole).toInt();
    list_->setEnabled(protection == 0);
    if (protection == 2)
        return;
    // Row by row, left to right, as the chart's grid places them.
    std::vector<sfc::model::ModelItem*> shown = model_->shownOrder();
    const auto place = [this](const sfc::model::ModelItem* item) {
        return std::make_pair(model_->data(item->id(), sfc::model::RowRole).toInt(),
                              model_->data(item->id(), sfc::model::ColumnRole).toInt());
    };
    // Items are sorted by the (row, column) pair in lexicographic order. For example, items at
    // (1,0), (0,2) and (0,1) come out as (0,1), (0,2), (1,0). The stable sort keeps the shown
    // order among items in the same cell.
    std::stable_sort(shown.begin(), shown.end(),
                     [&](const sfc::model::ModelItem* a, const sfc::model::ModelItem* b) { return place(a) < place(b); });
    for (const sfc::model::ModelItem* chartItem : shown) {
        const sfc::model::ModelIndex id = chartItem->id();
        QString text;
        // A step shows its name with " [subprogram]" when it has one, for example "Step1 [Step1]".
        // A transition shows its condition indented by four spaces, and a jump shows "->
        // destination".
        switch (model_->data(id, sfc::model::TypeRole).toInt()) {
        case sfc::model::InitialStepType:
        case sfc::model::StepType: {
            text = model_->data(id, sfc::model::NameRole).toString();
            const QString subprogram = model_->data(id, sfc::model::SubprogramRole).toString();
            if (!subprogram.isEmpty())
                text += QStringLiteral(" [%1]").arg(subprogram);
            break;
        }
        case sfc::model::TransitionType:
            text = QStringLiteral("    ") + model_->data(id, sfc::model::ConditionRole).toString();
            break;
        case sfc::model::JumpType:
            text = QStringLiteral("-> ") + model_->data(id, sfc::model::JumpDestinationRole).toString();
            break;
        case sfc::model::ParallelOpenType:
        case sfc::model::AlternativeOpenType:
            text = QStringLiteral("{");
            break;
        // Every type not named above, including each closing of a branching, shows as "}".
        default:
            text = QStringLiteral("}");
            break;
        }
        auto* item = new QListWidgetItem(text);
        // The chart id is stored directly and read back with toUInt in on_itemActivated.
        item->setData(Qt::UserRole, id);
        list_->addItem(item);
    }
}

void SFCView::on_itemActivated(QListWidgetItem* item) {
    // An id the model no longer knows yields no item. Only a chart item whose engine item is an
    // SFCSimple with a data-flow program emits raiseSDFView, and it always asks for the tab to
    // become active. Transitions, jumps and steps without a subprogram do nothing.
    const sfc::model::ModelItemPtr chartItem = model_->item(item->data(Qt::UserRole).toUInt());
    const auto step = chartItem ? std::dynamic_pointer_cast<lumgen::sfc::SFCSimple>(chartItem->sfcItem()) : nullptr;
    if (step && step->getSDFModel())
        emit raiseSDFView(step->getSDFModel(), true);
}

} // namespace project
} // namespace wirebench
