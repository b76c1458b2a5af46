// The arm's position list: its table model over the device's configuration, the table with its context menu, and
// the editors of its cells.

#include "ManipulatorDialog.h"

#include <plugin/gui/HistoryBundle.h>

#include <orvek/core/Vector.h>
#include <orvek/qt/Menu.h>

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QVBoxLayout>

#include <string>

namespace vantroui {

using orvek::core::Variant;
using PositionList = orvek::core::Vector<float>;

namespace {

// Index 3 gives "pos3"; nameKey then gives "pos3_name".
std::string positionKey(int index) { return "pos" + std::to_string(index); }
std::string nameKey(int index) { return positionKey(index) + "_name"; }

/// The parts of a cell's text between blanks, empty parts left out.
QStringList parts(const QString& text) { return text.split(QLatin1Char(' '), Qt::SkipEmptyParts); }

// "[30]" becomes "30"; brackets anywhere in the text are removed.
QString withoutBrackets(QString text) { return text.remove(QLatin1Char('[')).remove(QLatin1Char(']')); }

} // namespace

// ---- the model ----

PositionModel::PositionModel(ManipulatorDialog* page) : QAbstractTableModel(page), page_(page) {}

PositionModel::~PositionModel() = default;

// A flat table: a valid parent has no children, and a negative "num_pos" shows as no rows.
int PositionModel::rowCount(const QModelIndex& parent) const {
    if (parent.isValid())
        return 0;
    return std::max(0, page_->readConfigVariable("num_pos").toInt());
}

int PositionModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : axisCount + 1; }

// Column a reads entries 2(a-1) and 2(a-1)+1, so column 3 reads entries 4 and 5; with the list
// {10, 1, 20, 2, 30.6, 3.4} that gives "31 [3]", the 'f', 0 format rounding to whole numbers.
QVariant PositionModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole))
        return QVariant();
    const int row = index.row();
    const int column = index.column();
    if (column == 0)
        return QString::fromStdString(page_->readConfigVariable(nameKey(row).c_str()).value<std::string>());
    const PositionList list = page_->readConfigVariable(positionKey(row).c_str()).value<PositionList>();
    const std::size_t position = 2 * static_cast<std::size_t>(column - 1);
    // Both entries must exist: a list of five entries shows "0 [0]" for column 3 even though entry
    // 4 is there.
    if (list.size() <= position + 1)
        return QStringLiteral("0 [0]");
    return QStringLiteral("%1 [%2]")
        .arg(QString::number(static_cast<double>(list[position]), 'f', 0))
        .arg(QString::number(static_cast<double>(list[position + 1]), 'f', 0));
}

bool PositionModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!index.isValid() || role != Qt::EditRole)
        return false;
    const int row = index.row();
    const int column = index.column();
    if (column == 0) {
        page_->writeConfigVariable(nameKey(row).c_str(), Variant(value.toString().toStdString()));
        return true;
    }
    PositionList list = page_->readConfigVariable(positionKey(row).c_str()).value<PositionList>();
    // Padding with zeros or cutting to 18 entries means an edit to any axis also fills missing
    // axes with 0 and drops entries past the ninth axis.
    list.resize(listSize, 0.0f);
    // "12 [30]" splits into "12" and "[30]", giving position 12 and speed 30; "12" alone gives
    // speed 0, and a part that is not a number reads as 0.
    const QStringList pieces = parts(value.toString());
    const float position = pieces.size() > 0 ? pieces[0].toFloat() : 0.0f;
    const float speed = pieces.size() > 1 ? withoutBrackets(pieces[1]).toFloat() : 0.0f;
    const std::size_t entry = 2 * static_cast<std::size_t>(column - 1);
    list[entry] = position;
    list[entry + 1] = speed;
    // The whole list is written back; no change is announced here, and the cell refreshes when
    // updateFromHistory sees the variable's history.
    page_->writeConfigVariable(positionKey(row).c_str(), Variant(list));
    return true;
}

QVariant PositionModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole)
        return QVariant();
    if (orientation == Qt::Horizontal)
        return section == 0 ? page_->trans(QStringLiteral("name"))
                            : page_->trans(QStringLiteral("Axis")) + QString::number(section);
    // Rows count from 1: section 0 is headed "Pos1".
    return page_->trans(QStringLiteral("Pos")) + QString::number(section + 1);
}

Qt::ItemFlags PositionModel::flags(const QModelIndex&) const {
    // Every cell, the name column included, can be selected and edited.
    return Qt::ItemIsSelectable | Qt::ItemIsEditable | Qt::ItemIsEnabled;
}

void PositionModel::updateFromHistory(const plugin::gui::DeviceHistoryBundle& bundle) {
    // A new count can add or remove rows, so the whole model is reset and the per-row checks are
    // skipped.
    if (bundle.getConfigVariableHistory("num_pos")) {
        beginResetModel();
        endResetModel();
        return;
    }
    const int rows = rowCount();
    // The loop stops at the smaller of "num_pos_max" and the rows shown.
    for (int i = 0; i < page_->readConfigVariable("num_pos_max").toInt(); ++i) {
        if (i >= rows)
            break; // a change beyond the rows shown needs no announcement
        if (bundle.getConfigVariableHistory(positionKey(i).c_str()))
            emit dataChanged(index(i, 1), index(i, axisCount));
        if (bundle.getConfigVariableHistory(nameKey(i).c_str()))
            emit dataChanged(index(i, 0), index(i, 0));
    }
}

void PositionModel::retranslateHeaders() {
    emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
    const int rows = rowCount();
    // With no rows there is no vertical range to announce, because 0 to -1 is not a range.
    if (rows > 0)
        emit headerDataChanged(Qt::Vertical, 0, rows - 1);
}

void PositionModel::removePos(int row) {
    const int count = page_->readConfigVariable("num_pos").toInt();
    // A row outside 0 to count-1 writes nothing.
    if (count <= 0 || row < 0 || row >= count)
        return;
    // Ascending order reads each position before it is overwritten: with count 4 and row 1, pos2
    // moves to pos1 and pos3 to pos2, and then "num_pos" becomes 3.
    for (int k = row + 1; k < count; ++k) {
        page_->writeConfigVariable(positionKey(k - 1).c_str(), page_->readConfigVariable(positionKey(k).c_str()));
        page_->writeConfigVariable(nameKey(k - 1).c_str(), page_->readConfigVariable(nameKey(k).c_str()));
    }
    // The count is written after the moves, once every later position has moved up.
    page_->writeConfigVariable("num_pos", Variant(count - 1));
}

// ---- the editors ----

PositionEditor::PositionEditor(QWidget* parent) : QSpinBox(parent) { setRange(0, 300); }

PositionEditor::~PositionEditor() = default;

SpeedEditor::SpeedEditor(QWidget* parent) : QDialog(parent) {
    speedBox_ = new QSpinBox(this);
    speedBox_->setObjectName(QStringLiteral("speed"));
    // 0 to 143 bounds the speed the dialog can write; a larger speed in the cell text is clamped
    // to 143 by the spin box.
    speedBox_->setRange(0, 143);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(speedBox_);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

SpeedEditor::~SpeedEditor() = default;

// "12 [30]" gives position 12 and speed 30; with a single part the speed box keeps its previous
// value.
void SpeedEditor::setCellText(const QString& text) {
    const QStringList pieces = parts(text);
    position_ = pieces.isEmpty() ? 0 : pieces[0].toInt();
    if (pieces.size() > 1)
        speedBox_->setValue(withoutBrackets(pieces[1]).toInt());
}

PositionDelegate::PositionDelegate(QObject* parent) : QItemDelegate(parent) {}

PositionDelegate::~PositionDelegate() = default;

QWidget* PositionDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const {
    // Column 0 edits names in a line edit and every other column uses a PositionEditor;
    // setEditorData and setModelData cast on the same column test, so all three must agree.
    if (index.column() == 0)
        return new QLineEdit(parent);
    return new PositionEditor(parent);
}

void PositionDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
    const QString text = index.model()->data(index, Qt::EditRole).toString();
    if (index.column() == 0) {
        static_cast<QLineEdit*>(editor)->setText(text);
        return;
    }
    auto* position = static_cast<PositionEditor*>(editor);
    const QStringList pieces = parts(text);
    // The spin box clamps to 0..300, so a stored position of 350 opens as 300.
    if (!pieces.isEmpty())
        position->setValue(pieces[0].toInt());
    if (pieces.size() > 1)
        position->setSpeedText(pieces[1]);
}

void PositionDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const {
    if (index.column() == 0) {
        model->setData(index, static_cast<QLineEdit*>(editor)->text(), Qt::EditRole);
        return;
    }
    auto* position = static_cast<PositionEditor*>(editor);
    // Text typed but not yet confirmed is applied before the value is read.
    position->interpretText();
    // Position 12 with speed text "[30]" writes "12 [30]", which leaves the cell's speed
    // unchanged.
    model->setData(index, QStringLiteral("%1 %2").arg(position->value()).arg(position->speedText()), Qt::EditRole);
}

void PositionDelegate::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                                            const QModelIndex&) const {
    // The editor covers exactly the cell's rectangle.
    editor->setGeometry(option.rect);
}

// ---- the table ----

PositionView::PositionView(ManipulatorDialog* page) : QTableView(page), page_(page) {
    setObjectName(QStringLiteral("positions"));
}

PositionView::~PositionView() = default;

void PositionView::mousePressEvent(QMouseEvent* event) {
    // The table handles the press first, so selection and editing work as usual; the cell is
    // remembered for every button, but row and axis only for a right click.
    QTableView::mousePressEvent(event);
    const QModelIndex index = indexAt(event->pos());
    pressed_ = index;
    if (event->button() != Qt::RightButton)
        return;
    row_ = -1;
    axis_ = -1;
    if (index.isValid()) {
        row_ = index.row();
        // Column 0 gives axis -1, so a name cell offers no "Edit speed".
        axis_ = index.column() - 1;
    }

    QMenu menu;
    menu.setObjectName(QStringLiteral("positionMenu"));
    QAction* editSpeed = nullptr;
    QAction* add = nullptr;
    QAction* remove = nullptr;
    if (axis_ >= 0)
        editSpeed = menu.addAction(page_->trans(QStringLiteral("Edit speed")));
    // "Add position" is offered only while the count is below "num_pos_max".
    if (page_->readConfigVariable("num_pos").toInt() < page_->readConfigVariable("num_pos_max").toInt()) {
        // A separator goes in only when an earlier group has an entry.
        if (!menu.actions().isEmpty())
            menu.addSeparator();
        add = menu.addAction(page_->trans(QStringLiteral("Add position")));
    }
    if (row_ >= 0) {
        if (!menu.actions().isEmpty())
            menu.addSeparator();
        remove = menu.addAction(page_->trans(QStringLiteral("Remove position")) + QStringLiteral(" %1").arg(row_ + 1));
    }
    if (QAction* help = page_->helpAction(QStringLiteral("manipulator"))) {
        if (!menu.actions().isEmpty())
            menu.addSeparator();
        menu.addAction(help);
    }
    // The menu's own entries act on the answer (the help action triggers itself when chosen in the menu).
    QAction* chosen = orvek::qt::execMenu(menu, event->globalPos());
    // Closing the menu without a choice returns null and does nothing.
    if (!chosen)
        return;
    if (chosen == editSpeed)
        on_editSpeed();
    else if (chosen == add)
        on_addPos();
    else if (chosen == remove)
        on_removePos();
}

void PositionView::on_editSpeed() {
    // The persistent index goes invalid once its row is gone, e.g. after a model reset, and then
    // nothing is edited.
    if (!pressed_.isValid() || !model())
        return;
    const QString text = model()->data(pressed_, Qt::DisplayRole).toString();
    // A modal dialog on the stack, destroyed when this method returns.
    SpeedEditor editor(this);
    editor.setCellText(text);
    editor.setWindowTitle(QCoreApplication::translate("PositionView", "Position") + QString::number(pressed_.row()) +
                          QLatin1Char(' ') + QCoreApplication::translate("PositionView", "Axis") +
                          QString::number(pressed_.column()) + QStringLiteral(" - ") +
                          QCoreApplication::translate("PositionView", "speed"));
    if (orvek::qt::execDialog(editor) != QDialog::Accepted)
        return;
    // Applies a typed speed that was not confirmed before it is read.
    editor.speedBox()->interpretText();
    // The position is the one parsed from the cell, so only the speed changes: "12 [30]" with 45
    // chosen writes "12 [45]".
    model()->setData(pressed_, QStringLiteral("%1 [%2]").arg(editor.position()).arg(editor.speedBox()->value()),
                     Qt::EditRole);
}

// The page turns the signal into the store command.
void PositionView::on_addPos() { emit addPos(); }

// The row comes from the last right click, the one that opened the menu.
void PositionView::on_removePos() { emit removePos(row_); }

} // namespace vantroui
