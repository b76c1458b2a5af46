// The manipulator page on the fake editor: the position table over the device's configuration (whole numbers,
// "0 [0]" for short lists), its in-cell editors and the speed editor, removing a position, its context menu, the
// line switches and the arm commands, and its refresh from the histories.

#include "RobotUiTest.h"

#include <orvek/core/Vector.h>
#include <orvek/qt/Menu.h>

#include <QAbstractItemModel>
#include <QCheckBox>
#include <QDialog>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using plugtest::FakeDeviceHost;
using robotuitest::Lines;
using robotuitest::role;
using robotuitest::typeId;
using robotuitest::Variant;
using robotuitest::VariableKind;
using Position = orvek::core::Vector<float>;

/// For its lifetime, answers context menus with the entry whose text begins with `choice` (none: no entry) and
/// keeps the texts offered.
class MenuChoice {
public:
    // Installs a menu runner for this object's lifetime and keeps the runner it replaced in
    // previous_, so the destructor can put it back; each context menu the page opens goes through
    // the lambda instead of being shown.
    explicit MenuChoice(QString choice) : choice_(std::move(choice)) {
        previous_ = orvek::qt::setMenuRunner([this](QMenu& menu, const QPoint&) -> QAction* {
            // offered is reset for every menu, so after two presses it holds only the second
            // menu's texts; the context-menu test relies on this.
            offered.clear();
            QAction* chosen = nullptr;
            for (QAction* action : menu.actions()) {
                // Separators are recorded as "-" so a test can compare the whole menu layout,
                // separators included.
                offered << (action->isSeparator() ? QStringLiteral("-") : action->text());
                // An empty choice never matches, which is how MenuChoice{QString()} declines every
                // menu; if several entries begin with the choice, the last one wins because the
                // loop keeps overwriting chosen.
                if (!choice_.isEmpty() && !action->isSeparator() && action->text().startsWith(choice_))
                    chosen = action;
            }
            // A null return reports the menu as dismissed, so the page runs no action.
            return chosen;
        });
    }
    // The lambda captures this, so the previous runner must be back in place before the object
    // goes away.
    ~MenuChoice() { orvek::qt::setMenuRunner(previous_); }

    // The texts of the most recent menu, in menu order, with "-" for each separator.
    QStringList offered;

private:
    QString choice_;
    orvek::qt::MenuRunner previous_;
};

class ManipulatorTest : public ::testing::Test {
protected:
    // Three stored positions in four slots: pos0 has four entries, pos1 two and pos2 eighteen 5s,
    // so the table shows a partly filled list, a short list and a full one; only line1 is switched
    // on.
    void SetUp() override {
        host.setValue(VariableKind::ConfigVariable, "num_pos", Variant(3));
        host.setValue(VariableKind::ConfigVariable, "num_pos_max", Variant(4));
        host.setValue(VariableKind::ConfigVariable, "pos0", Variant(Position{0, 10, 12.6f, 30}));
        host.setValue(VariableKind::ConfigVariable, "pos0_name", Variant(std::string("home")));
        host.setValue(VariableKind::ConfigVariable, "pos1", Variant(Position{100, 20}));
        host.setValue(VariableKind::ConfigVariable, "pos1_name", Variant(std::string("reach")));
        host.setValue(VariableKind::ConfigVariable, "pos2", Variant(Position(18, 5.0f)));
        host.setValue(VariableKind::ConfigVariable, "pos2_name", Variant(std::string("fold")));
        host.setValue(VariableKind::ConfigVariable, "line1_enabled", Variant(true));
    }

    void load() {
        dialog = robotuitest::loadDialog(host);
        ASSERT_NE(dialog, nullptr);
        // Tab 1 is the manipulator page.
        page = robotuitest::page(*dialog, 1);
        table = uitest::child<QTableView>(*page, "positions");
        ASSERT_TRUE(page && table);
        model = table->model();
        // The dialog is sized and shown so the table has laid-out cells; press() clicks at
        // visualRect centres, which need a visible view.
        dialog->resize(900, 500);
        dialog->show();
        QApplication::processEvents();
        // Clears the calls made while loading and translating, so each test sees only what its own
        // actions send.
        host.clearCalls();
    }

    // Reads the display role as text, for example "13 [30]".
    QString cell(int row, int column) const { return model->index(row, column).data().toString(); }

    /// Presses the mouse on the cell (right button: the context menu).
    void press(int row, int column, Qt::MouseButton button) {
        const QRect rect = table->visualRect(model->index(row, column));
        // Press and release go to the viewport, where the view receives its mouse events, at the
        // centre of the cell.
        QTest::mousePress(table->viewport(), button, Qt::NoModifier, rect.center());
        QTest::mouseRelease(table->viewport(), button, Qt::NoModifier, rect.center());
    }

    FakeDeviceHost host;
    std::unique_ptr<plugin::gui::DeviceWidget> dialog;
    plugin::gui::DeviceWidget* page = nullptr;
    QTableView* table = nullptr;
    QAbstractItemModel* model = nullptr;
};

TEST_F(ManipulatorTest, TheTableShowsTheStoredPositionsInWholeNumbers) {
    load();
    // Ten columns: the name plus nine axes, each axis reading one pair of list entries, position
    // then speed; 9 × 2 = 18 is the length that writes grow a list to.
    ASSERT_EQ(model->rowCount(), 3);
    ASSERT_EQ(model->columnCount(), 10);
    EXPECT_EQ(cell(0, 0), QStringLiteral("home"));
    EXPECT_EQ(cell(0, 1), QStringLiteral("0 [10]"));
    // pos0's entries 2 and 3 are 12.6 and 30; the position is rounded, giving "13 [30]".
    EXPECT_EQ(cell(0, 2), QStringLiteral("13 [30]")) << "rounded to a whole number";
    // Axis 3 needs entries 4 and 5, beyond pos0's four, so both read as 0.
    EXPECT_EQ(cell(0, 3), QStringLiteral("0 [0]")) << "a list too short for the axis";
    EXPECT_EQ(cell(1, 1), QStringLiteral("100 [20]"));
    // Axis 9 reads entries 16 and 17 of pos2's eighteen 5s.
    EXPECT_EQ(cell(2, 9), QStringLiteral("5 [5]"));
    EXPECT_FALSE(model->index(0, 1).data(Qt::ToolTipRole).isValid());
    EXPECT_EQ(model->headerData(0, Qt::Horizontal).toString(), QStringLiteral("name"));
    EXPECT_EQ(model->headerData(9, Qt::Horizontal).toString(), QStringLiteral("Axis9"));
    // Row headers count from 1 ("Pos1" for row 0), while column headers number the axes by their
    // column.
    EXPECT_EQ(model->headerData(0, Qt::Vertical).toString(), QStringLiteral("Pos1"));
    EXPECT_EQ(model->flags(model->index(1, 4)), Qt::ItemIsSelectable | Qt::ItemIsEditable | Qt::ItemIsEnabled);

    EXPECT_EQ(host.registeredDepth(VariableKind::ConfigVariable, "num_pos"), 1u);
    // pos3 is registered although num_pos is 3, because the slots follow num_pos_max = 4, that is
    // pos0 to pos3.
    EXPECT_EQ(host.registeredDepth(VariableKind::ConfigVariable, "pos3"), 1u);
    EXPECT_EQ(host.registeredDepth(VariableKind::ConfigVariable, "pos3_name"), 1u);
    EXPECT_EQ(host.registeredDepth(VariableKind::ConfigVariable, "pos4"), 0u) << "below num_pos_max only";
    // The line switches are not registered; the switch test shows that they do not follow these
    // variables.
    EXPECT_EQ(host.registeredDepth(VariableKind::ConfigVariable, "line0_enabled"), 0u);
    uitest::screenshot(*page, QStringLiteral("robot_dialog_manipulator"));
}

TEST_F(ManipulatorTest, CellEditsWriteTheListGrownToEighteenEntriesAndTheName) {
    load();
    // Editing column 2 writes the whole pos0 list: entries 0 and 1 stay 0 and 10, entries 2 and 3
    // become 120 and 10, and zeros pad the list to 18 entries.
    EXPECT_TRUE(model->setData(model->index(0, 2), QStringLiteral("120 [10]"), Qt::EditRole));
    EXPECT_EQ(host.calls(), (Lines{"write config pos0 (0 10 120 10 0 0 0 0 0 0 0 0 0 0 0 0 0 0)"}));
    // Only the edit role writes; any other role is refused and nothing more is sent.
    EXPECT_FALSE(model->setData(model->index(0, 2), QStringLiteral("1 2"), Qt::DisplayRole)) << "edit role only";

    host.clearCalls();
    QSignalSpy changes(model, &QAbstractItemModel::dataChanged);
    // A name edit writes only pos<row>_name.
    EXPECT_TRUE(model->setData(model->index(1, 0), QStringLiteral("grip"), Qt::EditRole));
    EXPECT_EQ(host.calls(), (Lines{"write config pos1_name grip"}));
    // A write alone does not change the model; the cell changes when the variable's new value is
    // delivered.
    EXPECT_EQ(changes.count(), 0) << "the change shows when its history arrives";
    host.deliver(VariableKind::ConfigVariable, "pos1_name", Variant(std::string("grip")));
    ASSERT_EQ(changes.count(), 1);
    EXPECT_EQ(changes[0][0].toModelIndex(), model->index(1, 0));
    // A list delivery marks the row's axis columns 1 to 9 as one range, leaving out the name
    // column.
    host.deliver(VariableKind::ConfigVariable, "pos2", Variant(Position(18, 1.0f)));
    ASSERT_EQ(changes.count(), 2);
    EXPECT_EQ(changes[1][0].toModelIndex(), model->index(2, 1));
    EXPECT_EQ(changes[1][1].toModelIndex(), model->index(2, 9));

    // The in-cell editor of an axis: the position 0 to 300, the speed kept.
    host.clearCalls();
    auto* delegate = table->itemDelegate();
    std::unique_ptr<QWidget> editor(delegate->createEditor(table->viewport(), QStyleOptionViewItem(),
                                                           model->index(1, 1)));
    // An axis cell gets a spin box for the position only; the speed is not part of this editor.
    auto* position = qobject_cast<QSpinBox*>(editor.get());
    ASSERT_NE(position, nullptr);
    EXPECT_EQ(position->maximum(), 300);
    delegate->setEditorData(editor.get(), model->index(1, 1));
    EXPECT_EQ(position->value(), 100);
    // 999 is above the maximum of 300, so the spin box holds 300, and pos1 is written as 300 with
    // its speed 20 kept, padded to 18 entries.
    position->setValue(999);
    delegate->setModelData(editor.get(), model, model->index(1, 1));
    EXPECT_EQ(host.calls(), (Lines{"write config pos1 (300 20 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0)"}));

    host.clearCalls();
    std::unique_ptr<QWidget> nameEditor(delegate->createEditor(table->viewport(), QStyleOptionViewItem(),
                                                               model->index(2, 0)));
    // The name column gets a line edit, filled with the stored name.
    auto* name = qobject_cast<QLineEdit*>(nameEditor.get());
    ASSERT_NE(name, nullptr);
    delegate->setEditorData(nameEditor.get(), model->index(2, 0));
    EXPECT_EQ(name->text(), QStringLiteral("fold"));
    name->setText(QStringLiteral("folded"));
    delegate->setModelData(nameEditor.get(), model, model->index(2, 0));
    EXPECT_EQ(host.calls(), (Lines{"write config pos2_name folded"}));
}

TEST_F(ManipulatorTest, TheSpeedEditorKeepsTheShownWholePosition) {
    load();
    int asked = 0;
    QString title;
    // Answers the speed dialog in place instead of showing it; the previous runner is restored
    // once the menu has run.
    const auto previous = orvek::qt::setDialogRunner([&](QDialog& editor) {
        ++asked;
        title = editor.windowTitle();
        auto* speed = editor.findChild<QSpinBox*>(QStringLiteral("speed"));
        // The speed spin box caps at 143, so the 200 set below is stored as 143.
        EXPECT_EQ(speed->maximum(), 143);
        EXPECT_EQ(speed->value(), 30) << "the cell's speed";
        speed->setValue(200);
        return static_cast<int>(QDialog::Accepted);
    });
    {
        // The scope ends the menu override before the dialog runner is restored.
        MenuChoice choice(QStringLiteral("Edit speed"));
        press(0, 2, Qt::RightButton);
    }
    orvek::qt::setDialogRunner(previous);
    EXPECT_EQ(asked, 1);
    // The title counts positions from 0 ("Position0"), while the row header for the same row says
    // "Pos1".
    EXPECT_EQ(title, QStringLiteral("Position0 Axis2 - speed"));
    // Entry 2 is written as 13, the rounded value the cell shows, not the stored 12.6.
    EXPECT_EQ(host.calls(), (Lines{"write config pos0 (0 10 13 143 0 0 0 0 0 0 0 0 0 0 0 0 0 0)"}))
        << "the shown position 13 and the speed clamped to 143";
}

TEST_F(ManipulatorTest, TheContextMenuOffersWhatTheCellAndTheStoreAllow) {
    load();
    {
        MenuChoice choice{QString()};
        press(1, 3, Qt::RightButton);
        // On an axis cell of row 1: speed editing, adding, removing the position with its 1-based
        // number, and help, with separators in between.
        EXPECT_EQ(choice.offered, (QStringList{"Edit speed", "-", "Add position", "-", "Remove position 2", "-",
                                               QStringLiteral("Help manipulator")}));
        press(1, 0, Qt::RightButton);
        // On the name column the menu starts with "Add position" because there is no speed to
        // edit.
        EXPECT_EQ(choice.offered.first(), QStringLiteral("Add position")) << "no speed for the name";
    }
    EXPECT_TRUE(host.calls().empty()) << "nothing chosen, nothing done";

    {
        MenuChoice choice(QStringLiteral("Add position"));
        press(2, 0, Qt::RightButton);
    }
    // Adding sends direct command 1007 without an argument and writes no configuration itself.
    EXPECT_EQ(host.calls(), (Lines{"direct 1007 <empty>"}));

    // Storing and delivering num_pos 4 fills the store up to num_pos_max, and the model grows to
    // four rows.
    host.setValue(VariableKind::ConfigVariable, "num_pos", Variant(4));
    host.deliver(VariableKind::ConfigVariable, "num_pos", Variant(4));
    EXPECT_EQ(model->rowCount(), 4);
    MenuChoice choice{QString()};
    press(3, 0, Qt::RightButton);
    EXPECT_FALSE(choice.offered.contains(QStringLiteral("Add position"))) << "the store is full";
}

TEST_F(ManipulatorTest, RemovingAPositionMovesTheLaterOnesUp) {
    load();
    {
        MenuChoice choice(QStringLiteral("Remove position"));
        press(1, 4, Qt::RightButton);
    }
    // Removing row 1 of three copies pos2 and its name into slot 1, then lowers num_pos to 2;
    // there is no write to pos2.
    EXPECT_EQ(host.calls(), (Lines{"write config pos1 (5 5 5 5 5 5 5 5 5 5 5 5 5 5 5 5 5 5)",
                                   "write config pos1_name fold", "write config num_pos 2"}));
    host.clearCalls();
    {
        MenuChoice choice(QStringLiteral("Remove position"));
        // With the count now 2, row 1 is the last row, so nothing moves up and only num_pos drops
        // to 1.
        press(1, 0, Qt::RightButton);
    }
    EXPECT_EQ(host.calls(), (Lines{"write config num_pos 1"})) << "the last row only lowers the count";
}

TEST_F(ManipulatorTest, TheSwitchesAndTheTorqueButtonCommandTheArm) {
    load();
    auto* line1 = uitest::child<QCheckBox>(*page, "line1");
    EXPECT_TRUE(line1->isChecked());
    EXPECT_FALSE(uitest::child<QCheckBox>(*page, "line0")->isChecked());
    line1->click();
    // A switch writes lineN_enabled and then sends its own direct command with the new state: 1009
    // for line1, 1010 for line2.
    EXPECT_EQ(host.calls(), (Lines{"write config line1_enabled false", "direct 1009 false"}));
    host.clearCalls();
    uitest::child<QCheckBox>(*page, "line2")->click();
    EXPECT_EQ(host.calls(), (Lines{"write config line2_enabled true", "direct 1010 true"}));
    host.clearCalls();
    // The torque button sends 1006 without an argument.
    uitest::child<QPushButton>(*page, "toggleTorque")->click();
    EXPECT_EQ(host.calls(), (Lines{"direct 1006 <empty>"}));

    host.clearCalls();
    host.deliver(VariableKind::ConfigVariable, "line1_enabled", Variant(true));
    EXPECT_FALSE(line1->isChecked()) << "the page does not follow the line variables";

    // Only role 1001 messages reach this page's log; the role 1002 message is left out.
    host.postMessage(role(1001), Variant(std::string("Arm: torque on")));
    host.postMessage(role(1002), Variant(std::string("a scanner message")));
    EXPECT_EQ(iouitest::logEntries(*page), QStringList{"Arm: torque on"});
}

TEST_F(ManipulatorTest, TextsFollowTheLanguage) {
    // The translations are set before load, so they apply when loadDialog translates the dialog.
    host.translations[QStringLiteral("Line")] = QStringLiteral("Leitung");
    host.translations[QStringLiteral("enabled")] = QStringLiteral("an");
    host.translations[QStringLiteral("Axis")] = QStringLiteral("Achse");
    load();
    // Switch labels number lines from 1 ("Leitung 1" for line0), and both of their words are
    // translated.
    EXPECT_EQ(uitest::child<QCheckBox>(*page, "line0")->text(), QStringLiteral("Leitung 1 an"));
    EXPECT_EQ(uitest::child<QPushButton>(*page, "toggleTorque")->text(), QStringLiteral("Toggle torque"));
    EXPECT_EQ(model->headerData(3, Qt::Horizontal).toString(), QStringLiteral("Achse3"));
    // QSignalSpy needs the Qt::Orientation metatype to record the first argument of
    // headerDataChanged.
    qRegisterMetaType<Qt::Orientation>();
    QSignalSpy headers(model, &QAbstractItemModel::headerDataChanged);
    host.translate();
    // A language change refreshes the horizontal and the vertical headers, one signal for each.
    EXPECT_EQ(headers.count(), 2) << "both headers";
}

} // namespace
