#pragma once

#include <editor/project/GlobalVariable.h>
#include <editor/project/Owner.h>

#include <QMap>
#include <QStandardItemModel>

#include <map>
#include <memory>

class QStandardItem;

namespace wirebench {
namespace project {
class Project;
} // namespace project

namespace variablemanager {

/// The table of a project's global variables: one row per variable with its name, its type and its
/// value (columns 0, 1, 2, headed "Name", "Type", "Value"), rows in ascending name order. The model is
/// built from the project's variables and then follows only the project's signals: a variable added,
/// removed, renamed, given another type or another value (also the live values of a run). It never
/// changes the project; the delegate's edits go through the variables' undo commands and come back as
/// the project's signals.
///
/// Cells: the name and value cells are editable; the type cell never is and shows disabled. The mode of
/// the project decides the rest (on_project_modeChanged): while editing (1) names and values are
/// enabled, while a program runs (2) the values are disabled, in mode 0 every cell is. A row added
/// during a run keeps the flags of its making until the next change of mode.
///
/// Threads: GUI thread only.
class Model : public QStandardItemModel {
    Q_OBJECT

public:
    /// The table of the project's variables (the project is not owned and must outlive the model).
    Model(QObject* parent, project::Project* project);
    ~Model() override;

    project::Project* project() const { return project_; }
    /// The variable of the row (the one mapped to its name cell); empty for no such row.
    project::GlobalVariablePtr variable(int row) const;
    /// The row of the variable; -1 when it has none.
    int row(const project::GlobalVariablePtr& variable) const;

public slots:
    void on_project_variableAdded(wirebench::project::GlobalVariablePtr variable);
    void on_project_variableRemoved(wirebench::project::GlobalVariablePtr variable);
    void on_project_variableNameChanged(wirebench::project::GlobalVariablePtr variable);
    void on_project_variableTypeChanged(wirebench::project::GlobalVariablePtr variable);
    void on_project_variableValueChanged(wirebench::project::GlobalVariablePtr variable);
    void on_project_modeChanged(wirebench::project::Owner::Mode_t mode);
    /// Sets the header texts in the current language.
    void translate();

private:
    using VariableToItem = std::map<project::GlobalVariablePtr, QStandardItem*,
                                    std::owner_less<project::GlobalVariablePtr>>;

    /// The cells of one column and their variables, both ways.
    struct Column {
        QMap<QStandardItem*, project::GlobalVariablePtr> variables;
        VariableToItem items;
        QStandardItem* item(const project::GlobalVariablePtr& variable) const;
        void insert(QStandardItem* item, const project::GlobalVariablePtr& variable);
        /// Takes the variable's cell out of both maps and gives it (null: none).
        QStandardItem* take(const project::GlobalVariablePtr& variable);
    };

    project::Project* project_;
    Column names_;
    Column types_;
    Column values_;
};

} // namespace variablemanager
} // namespace wirebench
