#pragma once

#include "Page.h"

#include <QAbstractTableModel>
#include <QDialog>
#include <QItemDelegate>
#include <QPersistentModelIndex>
#include <QSpinBox>
#include <QTableView>
#include <QVector>

class QCheckBox;
class QPushButton;

namespace vantroui {

class ManipulatorDialog;

/// The arm's stored positions as a table over the robot device's configuration: one row per position ("num_pos"
/// rows), the name ("pos<i>_name") in column 0 and axes 1 to 9 in columns 1 to 9, each shown as "<position>
/// [<speed>]" in whole numbers from entries 2(a-1) and 2(a-1)+1 of the float list "pos<i>" ("0 [0]" when the list
/// is shorter). The model keeps no copy: every call reads the variables anew, and it announces changes only when
/// the page hands it the histories (updateFromHistory), so that edits made anywhere (undo, units, the device) show.
///
/// Writes go through the page as separate edits: a name, an axis cell (the list grown or cut to 18 entries), and
/// removing a position, which moves the later ones up and lowers "num_pos" (the old last index keeps its values).
class PositionModel : public QAbstractTableModel {
    Q_OBJECT

public:
    static constexpr int axisCount = 9;
    /// Entries of a complete position list: a position and a speed per axis.
    static constexpr int listSize = 2 * axisCount;

    explicit PositionModel(ManipulatorDialog* page);
    ~PositionModel() override;

    /// "num_pos" (none below 0).
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    /// 10: the name and nine axes.
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    /// The cell's text for the display and edit roles; an invalid value for others.
    QVariant data(const QModelIndex& index, int role) const override;
    /// Writes a name, or an axis cell from "<position> <speed>" (brackets around the speed allowed; a missing part
    /// counts 0); the edit role only. Announces nothing: the change shows when its history arrives.
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    /// "name", "Axis1" to "Axis9"; rows "Pos1" onwards (translated words).
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    /// Resets the model when "num_pos" changed, otherwise announces the rows whose list or name changed.
    void updateFromHistory(const plugin::gui::DeviceHistoryBundle& bundle);
    /// Announces that every header text changed.
    void retranslateHeaders();

public slots:
    /// Removes the position of that row (nothing for a row outside the list).
    void removePos(int row);

private:
    ManipulatorDialog* page_;
};

/// The in-cell editor of an axis: the position, 0 to 300; it keeps the cell's speed text to write it back.
class PositionEditor : public QSpinBox {
    Q_OBJECT

public:
    explicit PositionEditor(QWidget* parent);
    ~PositionEditor() override;

    void setSpeedText(const QString& text) { speedText_ = text; }
    const QString& speedText() const { return speedText_; }

private:
    QString speedText_;
};

/// The small dialog that sets the speed of one axis, 0 to 143; it keeps the cell's position.
class SpeedEditor : public QDialog {
    Q_OBJECT

public:
    explicit SpeedEditor(QWidget* parent);
    ~SpeedEditor() override;

    /// Takes position and speed from a cell's text ("12 [30]"); a part that is missing or no whole number leaves
    /// the position 0 and the speed as it was.
    void setCellText(const QString& text);
    int position() const { return position_; }
    QSpinBox* speedBox() const { return speedBox_; }

private:
    QSpinBox* speedBox_;
    int position_ = 0;
};

/// The in-cell editors: a line edit for names, a PositionEditor for axes.
class PositionDelegate : public QItemDelegate {
    Q_OBJECT

public:
    explicit PositionDelegate(QObject* parent);
    ~PositionDelegate() override;

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const override;
};

/// The table of positions with its context menu: "Edit speed" on an axis cell, "Add position" while the store has
/// room, "Remove position <n>" on a row, and the page's help.
class PositionView : public QTableView {
    Q_OBJECT

public:
    explicit PositionView(ManipulatorDialog* page);
    ~PositionView() override;

    /// The row and axis column (-1: the name) of the last right click; -1 when it hit no cell.
    int clickedRow() const { return row_; }
    int clickedAxis() const { return axis_; }

signals:
    void addPos();
    void removePos(int row);

public slots:
    /// Asks for the speed of the pressed axis cell and writes it with the cell's position.
    void on_editSpeed();
    void on_addPos();
    void on_removePos();

protected:
    /// After the table's own handling: remembers the cell; a right click opens the context menu.
    void mousePressEvent(QMouseEvent* event) override;

private:
    ManipulatorDialog* page_;
    QPersistentModelIndex pressed_;
    int row_ = -1;
    int axis_ = -1;
};

/// The manipulator page: the arm's stored positions (PositionModel in a PositionView), switches for the power of
/// the arm's lines 0 to 2 ("line<i>_enabled", commands 1008 to 1010), a button that toggles the arm's torque
/// (command 1006), "Add position" (command 1007: the device stores the arm's current pose), and a log of the
/// device's messages 1001 about the arm.
///
/// The page registers "num_pos" and the position variables below "num_pos_max" as it was when the page was made;
/// it does not follow the line variables (a change made elsewhere leaves the switches as they are).
class ManipulatorDialog : public LogPage {
    Q_OBJECT

public:
    ManipulatorDialog(plugin::gui::DeviceDelegate& delegate, QWidget* parent);
    ~ManipulatorDialog() override;

    void translate() override;
    void on_messageReceived(plugin::plugin::DataRole role, const orvek::core::Variant& value) override;
    void update(const plugin::gui::DeviceHistoryBundle& bundle) override;
    using DeviceWidget::update;

    PositionModel* model() const { return model_; }
    PositionView* view() const { return view_; }

public slots:
    void on_line_stateChanged(int state);
    void on_toggleTorque_clicked();
    void on_addPos();

private:
    PositionModel* model_;
    PositionView* view_;
    QPushButton* torqueButton_;
    QVector<QCheckBox*> lineSwitches_;
};

} // namespace vantroui
