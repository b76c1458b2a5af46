/*
 * Keeps a three-column item table in step with the project's global variables. For each column, a
 * Column indexes the cells both ways: from cell to variable, to tell which variable a row holds,
 * and from variable to cell, so that a project signal finds the one cell it updates.
 * on_project_variableAdded creates the rows and the name, type and value slots fill them. Sorting
 * after each add and rename keeps the rows in name order, and the mode slot enables or disables
 * the cells column by column.
 */
#include <editor/variablemanager/Model.h>

#include <editor/project/Project.h>

#include <orvek/qt/translation/Manager.h>

#include <QBrush>
#include <QStandardItem>

namespace wirebench {
namespace variablemanager {

using project::GlobalVariablePtr;

// The lookup uses owner_less ordering, so any pointer sharing the variable's ownership finds the
// same cell; the result is null when the column has none.
QStandardItem* Model::Column::item(const GlobalVariablePtr& variable) const {
    const auto found = items.find(variable);
    return found == items.end() ? nullptr : found->second;
}

void Model::Column::insert(QStandardItem* item, const GlobalVariablePtr& variable) {
    variables.insert(item, variable);
    items[variable] = item;
}

QStandardItem* Model::Column::take(const GlobalVariablePtr& variable) {
    const auto found = items.find(variable);
    if (found == items.end())
        return nullptr;
    QStandardItem* item = found->second;
    items.erase(found);
    // The cell is only forgotten here, not deleted; the caller removes its row.
    variables.remove(item);
    return item;
}

Model::Model(QObject* parent, project::Project* project) : QStandardItemModel(parent), project_(project) {
    // The three columns exist before translate sets the header labels, so all of them get one.
    setColumnCount(3);
    connect(project_, &project::Project::variableAdded, this, &Model::on_project_variableAdded);
    connect(project_, &project::Project::variableRemoved, this, &Model::on_project_variableRemoved);
    connect(project_, &project::Project::variableNameChanged, this, &Model::on_project_variableNameChanged);
    connect(project_, &project::Project::variableTypeChanged, this, &Model::on_project_variableTypeChanged);
    connect(project_, &project::Project::variableValueChanged, this, &Model::on_project_variableValueChanged);
    connect(project_, &project::Project::modeChanged, this, &Model::on_project_modeChanged);
    // Showing or hiding the last run's values changes the text and colour of every value cell, so
    // each one is refreshed.
    connect(project_, &project::Project::lastRunValuesShownChanged, this, [this] {
        for (const GlobalVariablePtr& variable : project_->globalVariables())
            on_project_variableValueChanged(variable);
    });
    for (const GlobalVariablePtr& variable : project_->globalVariables())
        on_project_variableAdded(variable);
    connect(&orvek::qt::translation::Manager::singleton(), &orvek::qt::translation::Manager::languageChanged, this,
            &Model::translate);
    translate();
}

Model::~Model() = default;

GlobalVariablePtr Model::variable(int row) const {
    if (row < 0 || row >= rowCount())
        return GlobalVariablePtr();
    // item(row, 0) is the row's name cell; a cell that names_ does not hold gives an empty
    // pointer.
    return names_.variables.value(item(row, 0));
}

int Model::row(const GlobalVariablePtr& variable) const {
    const QStandardItem* name = names_.item(variable);
    // The name cell moves with sorting, so the answer reflects the current order.
    return name ? name->row() : -1;
}

void Model::translate() { setHorizontalHeaderLabels({tr("Name"), tr("Type"), tr("Value")}); }

void Model::on_project_variableAdded(GlobalVariablePtr variable) {
    // A null variable, or one that already has a row, is ignored, so a repeated signal never
    // duplicates a row.
    if (!variable || names_.item(variable))
        return;
    auto* name = new QStandardItem;
    name->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEditable | Qt::ItemIsEnabled);
    auto* type = new QStandardItem;
    type->setFlags(Qt::NoItemFlags);
    auto* value = new QStandardItem;
    value->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEditable | Qt::ItemIsEnabled);
    names_.insert(name, variable);
    types_.insert(type, variable);
    values_.insert(value, variable);
    // The texts are filled before the row is appended, so the sort below sees the name: adding "a"
    // after "b" appends it at row 1, and the sort moves it to row 0.
    on_project_variableNameChanged(variable);
    on_project_variableTypeChanged(variable);
    on_project_variableValueChanged(variable);
    appendRow({name, type, value});
    emit dataChanged(name->index(), value->index());
    sort(0, Qt::AscendingOrder);
}

void Model::on_project_variableRemoved(GlobalVariablePtr variable) {
    QStandardItem* name = names_.take(variable);
    types_.take(variable);
    QStandardItem* value = values_.take(variable);
    // The row is found through the name cell, or the value cell if there is no name cell, and only
    // if that cell still belongs to this model; removeRow deletes all three items of the row.
    if (QStandardItem* cell = name ? name : value)
        if (cell->model() == this)
            removeRow(cell->row());
}

void Model::on_project_variableNameChanged(GlobalVariablePtr variable) {
    if (QStandardItem* name = names_.item(variable)) {
        name->setText(variable->name());
        // A rename can move the row, so the table is sorted again.
        sort(0, Qt::AscendingOrder);
    }
}

void Model::on_project_variableTypeChanged(GlobalVariablePtr variable) {
    if (QStandardItem* type = types_.item(variable)) {
        type->setText(variable->typeName());
        // The flags are cleared on every update, so a type cell that the mode slot has just
        // re-enabled goes back to disabled.
        type->setFlags(type->flags() & ~(Qt::ItemIsSelectable | Qt::ItemIsEditable | Qt::ItemIsEnabled));
    }
}

void Model::on_project_variableValueChanged(GlobalVariablePtr variable) {
    if (QStandardItem* value = values_.item(variable)) {
        // After a run the value it ended with stays in sight, greyed, until the project is edited or run again.
        value->setText(variable->shownValueText());
        // An invalid variant removes the grey foreground and restores the view's default colour.
        value->setData(variable->showsLastRunValue() ? QVariant(QBrush(Qt::gray)) : QVariant(), Qt::ForegroundRole);
    }
}

void Model::on_project_modeChanged(project::Owner::Mode_t mode) {
    for (const GlobalVariablePtr& variable : project_->globalVariables()) {
        QStandardItem* name = names_.item(variable);
        QStandardItem* type = types_.item(variable);
        QStandardItem* value = values_.item(variable);
        switch (mode) {
        case project::Owner::Mode_Edit:
            if (name) {
                name->setEnabled(true);
                on_project_variableNameChanged(variable);
            }
            if (type) {
                type->setEnabled(true);
                on_project_variableTypeChanged(variable);
            }
            if (value) {
                value->setEnabled(true);
                on_project_variableValueChanged(variable);
            }
            break;
        case project::Owner::Mode_Debug:
            for (QStandardItem* cell : {name, type, value})
                if (cell)
                    cell->setEnabled(false);
            break;
        // During a run only the values are disabled; names and types keep their flags.
        case project::Owner::Mode_Run:
            if (value)
                value->setEnabled(false);
            break;
        }
    }
}

} // namespace variablemanager
} // namespace wirebench
