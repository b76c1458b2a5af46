/*
 * Builds the tabs of variable tables shown for one unit and keeps their cells in step with the
 * model. StateWidget asks the model for the unit's inputs, outputs and state variables and makes
 * one StateWidgetTable for each list that is not empty. Each table makes a value item per row and,
 * when the project's type-system skill level allows it, a type item. Items take their text and
 * edit flags from model roles, and a table connects its items to Model::dataChanged only while it
 * is shown, refreshing them each time it is shown. Edits go through StateWidgetTableDelegate,
 * which writes values to the variable item or to a global variable and writes types through
 * undoable actions.
 */
#include <editor/sdf/unitdialog/StateWidget.h>

#include <editor/VariantMetaType.h>
#include <editor/project/GlobalVariable.h>
#include <editor/project/Project.h>
#include <editor/project/Texts.h>
#include <editor/project/actions/GlobalVariableActions.h>
#include <editor/project/settings/Skill.h>
#include <editor/sdf/model/ActorItem.h>
#include <editor/sdf/model/Model.h>
#include <editor/sdf/model/VariableItem.h>
#include <editor/sdf/model/actions/DataActions.h>

#include <engine/device/model/VariableDevice.h>
#include <engine/sdf/Actor.h>

#include <orvek/qt/translation/Manager.h>
#include <plugin/gui/widgets/ValueEdit.h>

#include <QComboBox>
#include <QHeaderView>
#include <QUndoStack>

namespace wirebench {
namespace sdf {
namespace unitdialog {

using namespace model;
using orvek::core::variant::Variant;

namespace {

// Column indices shared by the table and its delegate; typeColumn exists only when the table was
// built with two columns.
constexpr int valueColumn = 0;
constexpr int typeColumn = 1;

/// Whether the type column and the advanced tab are shown at the project's type-system skill level.
bool typesShown(const Model& model) {
    // A project without skill settings falls back to SKILL_ANY, which then goes through the same
    // test as any other level.
    const project::settings::Skill* skill = model.project()->skill();
    const int level = skill ? skill->typeSystemFeatureSkillLevel() : project::settings::Skill::SKILL_ANY;
    return level < 0 || level >= project::settings::Skill::SKILL_ADVANCED;
}

// Model values arrive as QVariant; one that cannot be converted to Variant yields a default
// Variant, so callers always get something to print or edit.
Variant valueOf(const QVariant& value) {
    return value.canConvert<Variant>() ? value.value<Variant>() : Variant();
}

} // namespace

// ---- items

StateWidgetTableItem::StateWidgetTableItem(const std::shared_ptr<Model>& model, const ModelIndex& variable,
                                           DataRole role)
    : QTableWidgetItem(0), model_(model), variable_(variable), role_(role) {}

void StateWidgetTableItem::on_dataChanged(ModelIndex index, DataRole role) {
    // Filters the model's broadcast: only a change of this item's own variable and role rewrites
    // the text, so every cell can share the one dataChanged signal.
    if (index == variable_ && role == role_)
        setText(model_->data(variable_, role_).toString());
}

StateWidgetTableValueItem::StateWidgetTableValueItem(const std::shared_ptr<Model>& model, const ModelIndex& variable)
    : StateWidgetTableItem(model, variable, ValueRole) {}

void StateWidgetTableValueItem::on_dataChanged(ModelIndex index, DataRole role) {
    if (index != variable_)
        return;
    // The text is always read from ValueRole, so a RunValueRole change only triggers a fresh read
    // of ValueRole.
    if (role == ValueRole || role == RunValueRole)
        setText(QString::fromStdString(valueOf(model_->data(variable_, ValueRole)).toString()));
    else if (role == LineAttachedRole || role == LineDetachedRole)
        updateFlags();
}

void StateWidgetTableValueItem::updateFlags() {
    // A connector-kind variable with DirectionRole 0 and at least one line counts as wired. Its
    // value cell loses the select, edit and enabled flags, while every other variable's value cell
    // gets them.
    const bool wired = model_->data(variable_, DirectionRole).toInt() == 0 &&
                       model_->data(variable_, LineCountRole).toInt() != 0 &&
                       model_->data(variable_, KindRole).toInt() == ConnectorKind;
    Qt::ItemFlags shown = flags() | Qt::ItemIsDragEnabled;
    const Qt::ItemFlags editing = Qt::ItemIsSelectable | Qt::ItemIsEditable | Qt::ItemIsEnabled;
    // Drag stays enabled in both cases; for example, an unwired cell whose flags were only
    // ItemIsDragEnabled ends up with drag, select, edit and enabled set.
    setFlags(wired ? shown & ~editing : shown | editing);
}

StateWidgetTableTypeItem::StateWidgetTableTypeItem(const std::shared_ptr<Model>& model, const ModelIndex& variable)
    : StateWidgetTableItem(model, variable, TypeNameRole) {
    // A mode change does not arrive as a model data change, so the type cell listens to the
    // project directly to recompute its editability.
    connect(model->project(), &project::Project::modeChanged, this, &StateWidgetTableTypeItem::on_project_modeChanged);
}

void StateWidgetTableTypeItem::on_dataChanged(ModelIndex index, DataRole role) {
    if (index == variable_ && role == TypeNameRole) {
        refresh();
        return;
    }
    // A line attached to or detached from any variable of the same owner unit can change whether
    // this type may be chosen, so such a change refreshes the cell even when it is for another
    // index.
    if ((role == LineAttachedRole || role == LineDetachedRole) &&
        toModelIndex(model_->data(index, OwnerUnitRole)) == toModelIndex(model_->data(variable_, OwnerUnitRole)))
        refresh();
}

void StateWidgetTableTypeItem::on_project_modeChanged(project::Owner::Mode_t) { refresh(); }

void StateWidgetTableTypeItem::refresh() {
    setText(model_->data(variable_, TypeNameRole).toString());
    const Qt::ItemFlags editing = Qt::ItemIsSelectable | Qt::ItemIsEditable | Qt::ItemIsEnabled;
    // Editability follows TypeSelectableRole on every refresh, adding or removing the same three
    // flags that the value item uses.
    setFlags(model_->data(variable_, TypeSelectableRole).toBool() ? flags() | editing : flags() & ~editing);
}

// ---- delegate

StateWidgetTableDelegate::StateWidgetTableDelegate(const std::shared_ptr<Model>& model,
                                                   const ModelIndexList& variables, QObject* parent)
    : QItemDelegate(parent), model_(model), variables_(variables) {}

QWidget* StateWidgetTableDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&,
                                                const QModelIndex& index) const {
    // Rows map to variables by position in the list the table was built with; QList::value returns
    // a default ModelIndex for a row out of range.
    const ModelIndex variable = variables_.value(index.row());
    if (index.column() == valueColumn) {
        // The editor starts with an empty Variant and only the type name; setEditorData fills in
        // the current value afterwards.
        auto* editor = new plugin::gui::widgets::ValueEdit(Variant(), model_->data(variable, TypeNameRole).toString(),
                                                           true, true, parent);
        // Each value change commits at once, and losing focus closes the editor with no hint, so
        // there is no separate confirm step.
        connect(editor, &plugin::gui::widgets::ValueEdit::valueChanged, this,
                &StateWidgetTableDelegate::on_valueChanged);
        connect(editor, &plugin::gui::widgets::ValueEdit::lostFocus, this, &StateWidgetTableDelegate::on_lostFocus);
        return editor;
    }
    // The combo box starts empty; setEditorData fills it with the allowed type names.
    if (index.column() == typeColumn)
        return new QComboBox(parent);
    return nullptr;
}

void StateWidgetTableDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
    const ModelIndex variable = variables_.value(index.row());
    if (auto* value = qobject_cast<plugin::gui::widgets::ValueEdit*>(editor)) {
        value->update(valueOf(model_->data(variable, ValueRole)), model_->data(variable, TypeNameRole).toString(),
                      true);
    } else if (auto* types = qobject_cast<QComboBox*>(editor)) {
        // Type names are added only once per editor, so later calls just select the current type
        // again.
        if (types->count() == 0)
            types->addItems(model_->data(variable, TypeNamesRole).toStringList());
        // The match is exact and case-sensitive; a type name not in the list gives index -1, which
        // leaves no entry selected.
        types->setCurrentIndex(types->findText(model_->data(variable, TypeNameRole).toString(),
                                               Qt::MatchExactly | Qt::MatchCaseSensitive));
    }
}

QString StateWidgetTableDelegate::globalVariableOf(const ModelIndex& variable) const {
    const QString name = model_->data(variable, NameRole).toString();
    // Only variables named "value" or "new_value" can stand for a global variable, and only when
    // their owner unit is an actor whose device instance is a VariableDevice. The unit's name is
    // then used as the global variable's name.
    if (name != "value" && name != "new_value")
        return QString();
    const auto unit = std::dynamic_pointer_cast<ActorItem>(model_->item(toModelIndex(model_->data(variable, OwnerUnitRole))));
    if (!unit || !unit->unit() ||
        !dynamic_cast<lumgen::device::model::VariableDevice*>(unit->unit()->getDeviceInstance()))
        return QString();
    return project::toQString(unit->unit()->getName());
}

void StateWidgetTableDelegate::setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex& index) const {
    const ModelIndex variable = variables_.value(index.row());
    project::Project* project = model_->project();
    // Computed once for both editor kinds; an empty result sends the edit to the model item
    // itself.
    const QString global = globalVariableOf(variable);
    if (auto* value = qobject_cast<plugin::gui::widgets::ValueEdit*>(editor)) {
        if (!global.isEmpty()) {
            // If no global variable of that name is found, the edit is not applied, and it does
            // not fall back to the variable item.
            if (const auto found = project->getGlobalVariable(global))
                project->undoStack()->push(new project::actions::SetGlobalVariableValue(found, value->getValue()));
        } else if (const auto item = std::dynamic_pointer_cast<VariableItem>(model_->item(variable))) {
            item->setValue(value->getValue());
        }
    } else if (auto* types = qobject_cast<QComboBox*>(editor)) {
        const QString chosen = types->currentText();
        // An empty choice, or the type already in place, returns before anything is pushed, so
        // opening the editor and leaving it adds no undo step.
        if (chosen.isEmpty() || chosen == model_->data(variable, TypeNameRole).toString())
            return;
        if (!global.isEmpty()) {
            if (const auto found = project->getGlobalVariable(global))
                project->undoStack()->push(new project::actions::SetVariableType(found, chosen));
        } else if (const auto item = model_->item(variable)) {
            // The undo text names the variable, the chosen type and the name that the model
            // reports for the null index.
            model_->push(new actions::SetData(
                model_.get(), item, chosen, TypeNameRole,
                tr("Set type of \"%1\" to \"%2\" in \"%3\".")
                    .arg(model_->data(variable, NameRole).toString(), chosen,
                         model_->data(ModelIndex::null(), NameRole).toString())));
        }
    }
}

void StateWidgetTableDelegate::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                                                    const QModelIndex&) const {
    // The editor covers exactly the cell's rectangle.
    editor->setGeometry(option.rect);
}

void StateWidgetTableDelegate::on_valueChanged(Variant) {
    // sender() is the ValueEdit that emitted; commitData makes the view call setModelData for that
    // editor.
    if (auto* editor = qobject_cast<QWidget*>(sender()))
        emit commitData(editor);
}

void StateWidgetTableDelegate::on_lostFocus() {
    if (auto* editor = qobject_cast<QWidget*>(sender()))
        emit closeEditor(editor, QAbstractItemDelegate::NoHint);
}

// ---- table

StateWidgetTable::StateWidgetTable(const std::shared_ptr<Model>& model, const ModelIndexList& variables,
                                   QWidget* parent)
    : QTableWidget(parent), model_(model), variables_(variables), typeShown_(typesShown(*model)) {
    // typeShown_ is fixed at construction, so a later change of the skill level neither adds nor
    // removes the type column.
    setColumnCount(typeShown_ ? 2 : 1);
    setRowCount(variables.size());
    horizontalHeader()->setStretchLastSection(true);
    setEditTriggers(QAbstractItemView::EditTriggers(15));
    setSelectionMode(QAbstractItemView::NoSelection);
    // The delegate gets the same variable list, so its row-to-variable mapping matches the rows
    // made below.
    setItemDelegate(new StateWidgetTableDelegate(model, variables, this));
    for (int row = 0; row < variables.size(); ++row) {
        const ModelIndex variable = variables[row];
        setItem(row, valueColumn, new StateWidgetTableValueItem(model, variable));
        if (typeShown_)
            setItem(row, typeColumn, new StateWidgetTableTypeItem(model, variable));
    }
    // Rows of 18 pixels, below the header's own minimum for the font.
    verticalHeader()->setMinimumSectionSize(0);
    verticalHeader()->setDefaultSectionSize(18);
    for (int row = 0; row < variables.size(); ++row)
        setRowHeight(row, 18);
    // Cells are filled here once, before they are connected to the model; showEvent connects them
    // and refreshes them again.
    for (StateWidgetTableItem* cell : cells())
        refresh(cell);
    translate();
    connect(&orvek::qt::translation::Manager::singleton(), &orvek::qt::translation::Manager::languageChanged, this,
            &StateWidgetTable::translate);
}

// Collects, row by row, every item that is a StateWidgetTableItem; empty cells and other items are
// skipped.
QList<StateWidgetTableItem*> StateWidgetTable::cells() const {
    QList<StateWidgetTableItem*> all;
    for (int row = 0; row < rowCount(); ++row)
        for (int column = 0; column < columnCount(); ++column)
            if (auto* cell = dynamic_cast<StateWidgetTableItem*>(item(row, column)))
                all.append(cell);
    return all;
}

void StateWidgetTable::refresh(StateWidgetTableItem* cell) {
    // Drives a cell through its own handler, first with its text role (TypeNameRole for type
    // cells, ValueRole otherwise) and then with LineAttachedRole. That second call makes a value
    // cell recompute its flags and a type cell refresh.
    cell->on_dataChanged(cell->variable(), dynamic_cast<StateWidgetTableTypeItem*>(cell) ? TypeNameRole : ValueRole);
    cell->on_dataChanged(cell->variable(), LineAttachedRole);
}

void StateWidgetTable::translate() {
    // Headers are rebuilt on every language change; the vertical header items are made new each
    // time and replace the previous ones.
    QStringList headers{tr("Value")};
    if (typeShown_)
        headers << tr("Type");
    setHorizontalHeaderLabels(headers);
    for (int row = 0; row < variables_.size(); ++row) {
        // Each row header shows the variable's name, with its description as tool tip.
        auto* header = new QTableWidgetItem(model_->data(variables_[row], NameRole).toString());
        header->setToolTip(model_->data(variables_[row], DescriptionRole).toString());
        setVerticalHeaderItem(row, header);
    }
}

void StateWidgetTable::showEvent(QShowEvent* event) {
    for (StateWidgetTableItem* cell : cells()) {
        // Qt::UniqueConnection keeps repeated show events from connecting the same cell twice.
        connect(model_.get(), &Model::dataChanged, cell, &StateWidgetTableItem::on_dataChanged,
                Qt::UniqueConnection);
        // The refresh picks up changes made while the table was hidden and not listening.
        refresh(cell);
    }
    QTableWidget::showEvent(event);
}

void StateWidgetTable::hideEvent(QHideEvent* event) {
    // A hidden table stops listening, so its cells take no model changes until the next show.
    for (StateWidgetTableItem* cell : cells())
        disconnect(model_.get(), &Model::dataChanged, cell, &StateWidgetTableItem::on_dataChanged);
    QTableWidget::hideEvent(event);
}

// ---- tabs

StateWidget::StateWidget(const std::shared_ptr<Model>& model, const ModelIndex& unit, QWidget* parent)
    : QTabWidget(parent), model_(model), tabs_{-1, -1, -1} {
    setTabPosition(QTabWidget::South);
    setTabShape(QTabWidget::Triangular);
    // The three lists map in order to tabs_ slots 0, 1 and 2, which translate and table() use.
    const DataRole lists[] = {InputsRole, OutputsRole, StateVariablesRole};
    for (int list = 0; list < 3; ++list) {
        const ModelIndexList variables = model->data(unit, lists[list]).value<ModelIndexList>();
        // An empty list leaves its slot at -1, so slots and tab positions differ; for example, a
        // unit with no inputs gets tabs_ {-1, 0, 1}.
        if (!variables.isEmpty())
            tabs_[list] = addTab(new StateWidgetTable(model, variables, this), QString());
    }
    translate();
    connect(&orvek::qt::translation::Manager::singleton(), &orvek::qt::translation::Manager::languageChanged, this,
            &StateWidget::translate);
}

StateWidgetTable* StateWidget::table(int list) const {
    // Returns null for a list outside 0..2 or a list that has no tab; the cast relies on every tab
    // being a StateWidgetTable.
    return list >= 0 && list < 3 && tabs_[list] >= 0 ? static_cast<StateWidgetTable*>(widget(tabs_[list])) : nullptr;
}

void StateWidget::translate() {
    // Titles are picked by list, not by tab position, and only lists that have a tab get one.
    const QString texts[] = {tr("Inputs"), tr("Outputs"), tr("Internal state")};
    for (int list = 0; list < 3; ++list)
        if (tabs_[list] >= 0)
            setTabText(tabs_[list], texts[list]);
}

} // namespace unitdialog
} // namespace sdf
} // namespace wirebench
