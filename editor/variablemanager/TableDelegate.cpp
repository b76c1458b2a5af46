/*
 * Picks a cell editor by column and, for values, by the variable's type name, then fills it from
 * the variable of the model's row. On commit it sends name and value changes to the variable
 * itself and ignores the model argument. createEditor, setEditorData and setValue must agree on
 * the editor classes, because the qobject_cast chains tell the widgets apart by the class
 * createEditor made. The single double validator belongs to the delegate and is shared by every
 * float or double line edit.
 */
#include <editor/variablemanager/TableDelegate.h>

#include <editor/project/Project.h>
#include <editor/project/ValueText.h>
#include <editor/variablemanager/Model.h>
#include <editor/variablemanager/NameValidator.h>

#include <orvek/core/variant/Converter.h>
#include <orvek/qt/MessageBox.h>

#include <QApplication>
#include <QComboBox>
#include <QDoubleValidator>
#include <QLineEdit>
#include <QPointer>
#include <QSpinBox>

#include <map>

namespace wirebench {
namespace variablemanager {

using orvek::core::variant::Variant;
using project::GlobalVariablePtr;

namespace {

// Column numbers of the variable table; createEditor, setEditorData and setModelData all dispatch
// on them.
constexpr int nameColumn = 0;
constexpr int typeColumn = 1;
constexpr int valueColumn = 2;

/// The range of the spin box of an integer type; false for a type that has none.
bool spinBoxRange(const QString& type, int& minimum, int& maximum) {
    // Built on the first call. A type not listed here, such as "float" or "bool", gets no spin
    // box, and the 32- and 64-bit ranges are clipped, e.g. "uint32" gives 0 to 10000000.
    static const std::map<QString, std::pair<int, int>> ranges = {
        {"int8", {-128, 127}},           {"uint8", {0, 255}},           {"int16", {-32768, 32767}},
        {"uint16", {0, 65535}},          {"int32", {-10000000, 10000000}}, {"uint32", {0, 10000000}},
        {"int64", {-10000000, 10000000}}, {"uint64", {0, 10000000}},
    };
    const auto found = ranges.find(type);
    if (found == ranges.end())
        return false;
    minimum = found->second.first;
    maximum = found->second.second;
    return true;
}

} // namespace

TableDelegate::TableDelegate(QObject* parent, Model* model)
    : QItemDelegate(parent), model_(model), doubleValidator_(new QDoubleValidator(this)) {
    doubleValidator_->setNotation(QDoubleValidator::StandardNotation);
    // The cells show numbers with a decimal point whatever the user's locale is; so are they typed.
    QLocale plain = QLocale::c();
    // Group separators are refused, so a typed number uses only digits and a point.
    plain.setNumberOptions(QLocale::RejectGroupSeparator);
    doubleValidator_->setLocale(plain);
}

TableDelegate::~TableDelegate() = default;

QWidget* TableDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const {
    const GlobalVariablePtr variable = model_->variable(index.row());
    switch (index.column()) {
    case nameColumn: {
        auto* edit = new QLineEdit(parent);
        // The validator is a child of the line edit and goes with it; a null variable leaves every
        // existing name taken.
        edit->setValidator(new NameValidator(model_->project(), variable, edit));
        return edit;
    }
    case typeColumn:
        // Never reached: the type cell is not editable.
        return new QComboBox(parent);
    case valueColumn:
        break;
    default:
        return nullptr;
    }
    // A row without a variable gets no value editor.
    if (!variable)
        return nullptr;
    const QString type = variable->typeName();
    int minimum = 0;
    int maximum = 0;
    if (spinBoxRange(type, minimum, maximum)) {
        auto* box = new QSpinBox(parent);
        box->setRange(minimum, maximum);
        return box;
    }
    // Index 0 stands for true and 1 for false; setEditorData and setValue read the combo box in
    // that order.
    if (type == QLatin1String("bool")) {
        auto* box = new QComboBox(parent);
        box->addItems({QStringLiteral("true"), QStringLiteral("false")});
        return box;
    }
    auto* edit = new QLineEdit(parent);
    if (type == QLatin1String("float") || type == QLatin1String("double"))
        edit->setValidator(doubleValidator_);
    return edit;
}

void TableDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
    const GlobalVariablePtr variable = model_->variable(index.row());
    if (!variable)
        return;
    if (index.column() == nameColumn) {
        if (auto* edit = qobject_cast<QLineEdit*>(editor))
            edit->setText(variable->name());
        return;
    }
    if (index.column() != valueColumn)
        return;
    // The editor's class tells which form of the value it takes: an int for a spin box, the value
    // text for a line edit, index 0 or 1 for a combo box.
    if (auto* box = qobject_cast<QSpinBox*>(editor))
        box->setValue(variable->value().toInt());
    else if (auto* edit = qobject_cast<QLineEdit*>(editor))
        edit->setText(variable->valueText());
    else if (auto* box = qobject_cast<QComboBox*>(editor))
        box->setCurrentIndex(variable->value().toBool() ? 0 : 1);
}

void TableDelegate::setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex& index) const {
    if (index.column() == nameColumn)
        setName(editor, index);
    else if (index.column() == valueColumn)
        setValue(editor, index);
}

void TableDelegate::setName(QWidget* editor, const QModelIndex& index) const {
    const GlobalVariablePtr variable = model_->variable(index.row());
    auto* edit = qobject_cast<QLineEdit*>(editor);
    // Nothing is renamed when the text is unchanged or the validator left it Intermediate, e.g. a
    // name already taken or one that breaks the name expression.
    if (!variable || !edit || edit->text() == variable->name() || !edit->hasAcceptableInput())
        return;
    variable->setName(edit->text());
}

void TableDelegate::setValue(QWidget* editor, const QModelIndex& index) const {
    const GlobalVariablePtr variable = model_->variable(index.row());
    // Outside editing a value is not changed; nothing is said (the cell is disabled then anyway).
    if (!variable || !variable->isEditable())
        return;
    if (auto* edit = qobject_cast<QLineEdit*>(editor)) {
        if (edit->text() == variable->valueText())
            return;
        QString error;
        if (!variable->setValueText(edit->text(), &error)) {
            // Said once the editor has closed: a modal box inside the commit of a closing editor would
            // run the view's events while the view is between two states.
            QPointer<QWidget> window = editor->window();
            // Queued on model_, the call is dropped if the model is destroyed first, and the
            // QPointer reads null if the window has gone before the call runs.
            QMetaObject::invokeMethod(
                model_,
                [window, error] {
                    orvek::qt::MessageBox::warning(window, QApplication::applicationName(), error);
                },
                Qt::QueuedConnection);
        }
        return;
    }
    Variant value;
    if (auto* box = qobject_cast<QSpinBox*>(editor)) {
        // The integer as a value of the variable's own type, so that the variable keeps its type.
        value = orvek::core::variant::Converter::singleton().convert(Variant(box->value()),
                                                                     variable->typeName().toStdString());
        // An empty result means the converter has no conversion to this type; the plain int is
        // then set instead.
        if (value.isEmpty())
            value = Variant(box->value());
    } else if (auto* box = qobject_cast<QComboBox*>(editor)) {
        value = Variant::fromBool(box->currentIndex() == 0);
    } else {
        return;
    }
    // Both sides pass through the same text form, so a value equal to the current one, e.g. 5 on a
    // variable that already holds 5, sets nothing.
    if (project::valueText(value, variable->typeName().toStdString()) == variable->valueText())
        return;
    variable->setValue(value);
}

void TableDelegate::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                                         const QModelIndex&) const {
    editor->setGeometry(option.rect);
}

} // namespace variablemanager
} // namespace wirebench
