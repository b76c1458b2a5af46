#pragma once

#include <editor/project/Owner.h>
#include <editor/sdf/model/DataRole.h>
#include <editor/sdf/model/ModelIndex.h>

#include <orvek/core/variant/Variant.h>

#include <QItemDelegate>
#include <QTabWidget>
#include <QTableWidget>
#include <QTableWidgetItem>

#include <memory>

namespace wirebench {
namespace sdf {
namespace model {
class Model;
} // namespace model

namespace unitdialog {

/// One cell of a state table: a variable's value (ValueRole) or type (TypeNameRole) as text, refreshed while its
/// table is shown.
///
/// Threads: GUI thread only.
class StateWidgetTableItem : public QObject, public QTableWidgetItem {
    Q_OBJECT

public:
    StateWidgetTableItem(const std::shared_ptr<model::Model>& model, const model::ModelIndex& variable,
                         model::DataRole role);

    const model::ModelIndex& variable() const { return variable_; }

public slots:
    /// For the item's own index and role: the text becomes the role's value as text.
    virtual void on_dataChanged(wirebench::sdf::model::ModelIndex index, wirebench::sdf::model::DataRole role);

protected:
    std::shared_ptr<model::Model> model_;
    model::ModelIndex variable_;
    model::DataRole role_;
};

/// The value cell: the value in its text form (ValueRole or RunValueRole); editable unless the variable is an
/// input with a line (LineAttachedRole and LineDetachedRole recompute that).
class StateWidgetTableValueItem : public StateWidgetTableItem {
    Q_OBJECT

public:
    StateWidgetTableValueItem(const std::shared_ptr<model::Model>& model, const model::ModelIndex& variable);
    void on_dataChanged(wirebench::sdf::model::ModelIndex index, wirebench::sdf::model::DataRole role) override;

private:
    void updateFlags();
};

/// The type cell: the type name (TypeNameRole); editable exactly while the type may be chosen (TypeSelectableRole),
/// recomputed when a line of the same unit comes or goes and when the project's mode changes.
class StateWidgetTableTypeItem : public StateWidgetTableItem {
    Q_OBJECT

public:
    StateWidgetTableTypeItem(const std::shared_ptr<model::Model>& model, const model::ModelIndex& variable);
    void on_dataChanged(wirebench::sdf::model::ModelIndex index, wirebench::sdf::model::DataRole role) override;

public slots:
    void on_project_modeChanged(wirebench::project::Owner::Mode_t mode);

private:
    void refresh();
};

/// The editors of a state table: a value editor for the value column, a choice of the allowed types for the type
/// column. A value goes in through the variable item (or, for the value of a global variable's reader or writer,
/// the global variable) and a type through an undoable SetData; choosing the current type again pushes nothing.
class StateWidgetTableDelegate : public QItemDelegate {
    Q_OBJECT

public:
    StateWidgetTableDelegate(const std::shared_ptr<model::Model>& model, const model::ModelIndexList& variables,
                             QObject* parent);

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* itemModel, const QModelIndex& index) const override;
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const override;

private slots:
    void on_valueChanged(orvek::core::Variant value);
    void on_lostFocus();

private:
    /// The global variable that the unit of the variable reads or writes through its "value" or "new_value"
    /// connector; empty for every other variable.
    QString globalVariableOf(const model::ModelIndex& variable) const;

    std::shared_ptr<model::Model> model_;
    model::ModelIndexList variables_;
};

/// The table of one list of a unit's variables: a row per variable (name, its description as tool tip), a "Value"
/// column and, at a type-system skill level below 0 or from 10 on, a "Type" column. Its cells follow the model only
/// while it is shown.
class StateWidgetTable : public QTableWidget {
    Q_OBJECT

public:
    StateWidgetTable(const std::shared_ptr<model::Model>& model, const model::ModelIndexList& variables,
                     QWidget* parent);

public slots:
    void translate();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QList<StateWidgetTableItem*> cells() const;
    void refresh(StateWidgetTableItem* cell);

    std::shared_ptr<model::Model> model_;
    model::ModelIndexList variables_;
    bool typeShown_;
};

/// The tabs "Inputs", "Outputs" and "Internal state" of a unit, each a StateWidgetTable; an empty list makes no tab.
class StateWidget : public QTabWidget {
    Q_OBJECT

public:
    StateWidget(const std::shared_ptr<model::Model>& model, const model::ModelIndex& unit, QWidget* parent);

    StateWidgetTable* table(int list) const;

public slots:
    void translate();

private:
    std::shared_ptr<model::Model> model_;
    int tabs_[3];
};

} // namespace unitdialog
} // namespace sdf
} // namespace wirebench
