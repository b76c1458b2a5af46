#pragma once

#include <QItemDelegate>

class QDoubleValidator;

namespace wirebench {
namespace variablemanager {

class Model;

/// The cell editors of the variable table. A name cell edits in a line edit that accepts only free
/// names of global variables (NameValidator); a value cell edits by the variable's type: a spin box for
/// the integer types (limited to their range, at most ±10000000), a line edit that takes numbers for
/// "float" and "double", "true" or "false" in a combo box for "bool", and a line edit of free text for
/// every other type ("pose" as "x y phi", "floatvector" as its numbers; commas count as decimal points
/// there and parentheses are dropped).
///
/// Committing never writes into the model: a new name is given to the variable (an undo command,
/// "Rename global variable ..."), a new value is set on it (an undo command while the project is
/// edited; dropped silently otherwise), and the cells follow when the project reports the change. A
/// name that is taken or no name, and a value that equals the current one, commit nothing. A text that
/// is no value of the variable's type is refused with a warning that names the text and the type; the
/// old value stays.
class TableDelegate : public QItemDelegate {
    Q_OBJECT

public:
    /// The delegate of the model's table (the model is not owned).
    TableDelegate(QObject* parent, Model* model);
    ~TableDelegate() override;

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const override;

private:
    void setName(QWidget* editor, const QModelIndex& index) const;
    void setValue(QWidget* editor, const QModelIndex& index) const;

    Model* model_;
    /// Numbers in plain notation as the value cells show them (a point before the decimals).
    QDoubleValidator* doubleValidator_;
};

} // namespace variablemanager
} // namespace wirebench
