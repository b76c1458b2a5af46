// The unit dialog over a diagram scene: the tables of a unit's inputs, outputs and state with a "Type" column by
// the type-system skill level; a value and a type edited through the table's editors as single undo steps (the
// current type again pushes nothing, an input with a line is read-only until the line goes); a plug-in dialog on
// the "Simple" tab beside the tables or alone; the dialog closing when the unit's dialog is no longer shown, keeping
// its bottom edge when its block grows and offering help on a right click. With
// VANVIEW_SCREENSHOT_DIR set the dialog is saved.

#include "ProjectFixture.h"

#include <editor/VariantMetaType.h>
#include <editor/project/settings/Skill.h>
#include <editor/sdf/model/ActorItem.h>
#include <editor/sdf/model/NetItem.h>
#include <editor/sdf/schematic/Model.h>
#include <editor/sdf/unitdialog/StateWidget.h>
#include <editor/sdf/unitdialog/UnitDialog.h>

#include <plugin/gui/widgets/ValueEdit.h>
#include <orvek/qt/Menu.h>

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QComboBox>
#include <QLabel>
#include <QPointer>
#include <QScreen>
#include <QStyleOptionViewItem>
#include <QTabWidget>

#include <gtest/gtest.h>

using editor_test::ProjectFixture;
using orvek::core::variant::Variant;
namespace schematic = wirebench::sdf::schematic;
namespace unitdialog = wirebench::sdf::unitdialog;
using namespace wirebench::sdf::model;

namespace {

class UnitDialogTest : public ProjectFixture {
protected:
    Model& model() const { return *diagram(); }
    void SetUp() override {
        ProjectFixture::SetUp();
        count = createUnit(model(), "Count", QPointF(60, 60));
        scale = createUnit(model(), "Scale", QPointF(240, 120));
        free = createUnit(model(), "Scale", QPointF(240, 300));
        net = model().connect(output(*count, "out"), input(*scale, "in"));
        ASSERT_TRUE(net);
    }
    void TearDown() override {
        delete dialog.data();
        scene.reset();
        ProjectFixture::TearDown();
    }
    void open(const std::shared_ptr<ActorItem>& unit, int typeLevel) {
        project->skill()->setTypeSystemFeatureSkillLevel(typeLevel);
        scene = schematic::Model::create(diagram());
        dialog = new unitdialog::UnitDialog("unitDialog1", scene, unit->index(), nullptr);
    }
    /// The row of the variable in the table.
    static int rowOf(unitdialog::StateWidgetTable* table, const QString& name) {
        for (int row = 0; row < table->rowCount(); ++row)
            if (table->verticalHeaderItem(row)->text() == name)
                return row;
        return -1;
    }
    /// Edits the cell through the table's delegate as the user's editor would: the editor gets the cell's data, then
    /// `edit` changes it and the delegate hands it to the model.
    void editCell(unitdialog::StateWidgetTable* table, int row, int column, const std::function<void(QWidget*)>& edit) {
        const QModelIndex cell = table->model()->index(row, column);
        QAbstractItemDelegate* delegate = table->itemDelegate();
        QWidget* editor = delegate->createEditor(table->viewport(), QStyleOptionViewItem(), cell);
        ASSERT_TRUE(editor);
        delegate->setEditorData(editor, cell);
        edit(editor);
        delegate->setModelData(editor, table->model(), cell);
        delete editor;
    }

    std::shared_ptr<ActorItem> count;
    std::shared_ptr<ActorItem> scale;
    std::shared_ptr<ActorItem> free;
    std::shared_ptr<NetItem> net;
    std::shared_ptr<schematic::Model> scene;
    QPointer<unitdialog::UnitDialog> dialog;
};

} // namespace

TEST_F(UnitDialogTest, TheTablesShowAUnitsVariablesWithTypesByTheSkillLevel) {
    open(scale, -1);
    EXPECT_EQ(dialog->windowTitle(), model().data(scale->index(), NameRole).toString());
    EXPECT_EQ(dialog->objectName(), "unitDialog1");
    EXPECT_EQ(model().data(scale->index(), DialogObjectNameRole).toString(), "unitDialog1");
    EXPECT_FALSE(dialog->hasPluginDialog());
    EXPECT_FALSE(dialog->tabWidget());
    unitdialog::StateWidget* state = dialog->stateWidget();
    ASSERT_TRUE(state);
    ASSERT_EQ(state->count(), 3);
    EXPECT_EQ(state->tabText(0), "Inputs");
    EXPECT_EQ(state->tabText(1), "Outputs");
    EXPECT_EQ(state->tabText(2), "Internal state");
    unitdialog::StateWidgetTable* inputs = state->table(0);
    ASSERT_EQ(inputs->columnCount(), 2);
    EXPECT_EQ(inputs->horizontalHeaderItem(1)->text(), "Type");
    EXPECT_EQ(inputs->rowHeight(0), 18);
    const int in = rowOf(inputs, "in");
    const int factor = rowOf(inputs, "factor");
    ASSERT_GE(in, 0);
    ASSERT_GE(factor, 0);
    EXPECT_EQ(inputs->item(factor, 1)->text(), "int32");
    EXPECT_FALSE(inputs->item(in, 0)->flags() & Qt::ItemIsEditable) << "an input with a line takes no value";
    EXPECT_TRUE(inputs->item(factor, 0)->flags() & Qt::ItemIsEditable);

    dialog->show();
    // The line goes: the input's value becomes editable without reopening the dialog.
    scene->selectAll();
    scene->clearSelection();
    model().removeNet(net);
    EXPECT_TRUE(inputs->item(in, 0)->flags() & Qt::ItemIsEditable);
    editor_test::screenshot(*dialog, "unit_dialog");

    // At a middle level only the values show.
    delete dialog.data();
    open(scale, 5);
    EXPECT_EQ(dialog->stateWidget()->table(0)->columnCount(), 1);
}

TEST_F(UnitDialogTest, AValueAndATypeAreEditedInTheTablesAsUndoSteps) {
    open(free, -1);
    dialog->show();
    unitdialog::StateWidgetTable* inputs = dialog->stateWidget()->table(0);
    const int factor = rowOf(inputs, "factor");
    const ModelIndex factorIndex = input(*free, "factor")->index();
    const int steps = stack().index();
    editCell(inputs, factor, 0, [](QWidget* editor) {
        auto* value = qobject_cast<plugin::gui::widgets::ValueEdit*>(editor);
        ASSERT_TRUE(value);
        value->update(Variant(7), "int32", true);
    });
    ASSERT_EQ(stack().index(), steps + 1);
    EXPECT_EQ(model().data(factorIndex, ValueRole).value<Variant>().toInt(), 7);
    EXPECT_EQ(inputs->item(factor, 0)->text(), "7");
    stack().undo();
    EXPECT_NE(inputs->item(factor, 0)->text(), "7");
    stack().redo();
    EXPECT_EQ(inputs->item(factor, 0)->text(), "7");

    // The template input takes another of its types; the same type again pushes nothing.
    const int in = rowOf(inputs, "in");
    const ModelIndex inIndex = input(*free, "in")->index();
    ASSERT_TRUE(inputs->item(in, 1)->flags() & Qt::ItemIsEditable);
    const QString before = model().data(inIndex, TypeNameRole).toString();
    const QStringList types = model().data(inIndex, TypeNamesRole).toStringList();
    ASSERT_GE(types.size(), 2);
    const QString other = types.value(types.indexOf(before) == 0 ? 1 : 0);
    const int typeSteps = stack().index();
    editCell(inputs, in, 1, [&](QWidget* editor) {
        auto* choice = qobject_cast<QComboBox*>(editor);
        ASSERT_TRUE(choice);
        EXPECT_EQ(choice->count(), types.size());
        EXPECT_EQ(choice->currentText(), before);
    });
    EXPECT_EQ(stack().index(), typeSteps) << "the current type again";
    editCell(inputs, in, 1, [&](QWidget* editor) { qobject_cast<QComboBox*>(editor)->setCurrentText(other); });
    ASSERT_EQ(stack().index(), typeSteps + 1);
    EXPECT_TRUE(stack().text(typeSteps).startsWith("Set type of \"in\" to \"" + other + "\""));
    EXPECT_EQ(model().data(inIndex, TypeNameRole).toString(), other);
    EXPECT_EQ(inputs->item(in, 1)->text(), other);
    stack().undo();
    EXPECT_EQ(model().data(inIndex, TypeNameRole).toString(), before);
    EXPECT_EQ(inputs->item(in, 1)->text(), before);
}

TEST_F(UnitDialogTest, APluginDialogSitsOnItsTabBesideTheTablesOrAloneAndTheDialogClosesWithTheUnitsDialog) {
    const auto plugged = createUnit(model(), "Test UI", QPointF(420, 60));
    open(plugged, -1);
    EXPECT_TRUE(dialog->hasPluginDialog());
    ASSERT_TRUE(dialog->tabWidget());
    EXPECT_EQ(dialog->tabWidget()->count(), 2);
    EXPECT_EQ(dialog->tabWidget()->tabText(1), "Advanced");
    EXPECT_EQ(dialog->tabWidget()->widget(0), dialog->pluginWidget());
    EXPECT_FALSE(dialog->typeLabel()->text().isEmpty());
    dialog->show();
    editor_test::screenshot(*dialog, "unit_dialog_plugin");
    delete dialog.data();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    open(plugged, 5);
    EXPECT_FALSE(dialog->tabWidget());
    EXPECT_TRUE(dialog->pluginWidget());
    EXPECT_FALSE(dialog->stateWidget());
    dialog->show();
    scene->setData(plugged->index(), true, DialogShownRole);
    scene->setData(plugged->index(), false, DialogShownRole);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(dialog.isNull()) << "closed and deleted";
}

TEST_F(UnitDialogTest, AGrowingBlockKeepsTheDialogsBottomEdgeAndARightClickOffersHelp) {
    open(scale, -1);
    dialog->show();
    dialog->move(40, 200);  // room above it to grow into
    const QRect before = dialog->geometry();
    dialog->on_actorView_heightChanged(12);
    EXPECT_EQ(dialog->height(), before.height() + 12);
    EXPECT_EQ(dialog->geometry().bottom(), before.bottom());
    dialog->on_actorView_heightChanged(-12);
    EXPECT_EQ(dialog->geometry(), before);

    // A block that grows past the screen's height (a unit with many inputs shown, near the top of the screen):
    // the dialog stays within the screen's free area.
    const QRect area = dialog->screen()->availableGeometry();
    dialog->move(dialog->x(), area.top() + 40);
    dialog->on_actorView_heightChanged(area.height());
    EXPECT_LE(dialog->frameGeometry().height(), area.height());
    EXPECT_GE(dialog->frameGeometry().top(), area.top());
    dialog->on_actorView_heightChanged(-area.height());
    EXPECT_LE(dialog->frameGeometry().height(), area.height());

    QStringList entries;
    const auto previous = orvek::qt::setMenuRunner([&](QMenu& menu, const QPoint&) -> QAction* {
        for (QAction* action : menu.actions())
            entries.append(action->text());
        return nullptr;
    });
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(4, 4), Qt::RightButton, Qt::RightButton, Qt::NoModifier);
    QApplication::sendEvent(dialog.data(), &press);
    orvek::qt::setMenuRunner(previous);
    EXPECT_EQ(entries, QStringList{dialog->helpAction()->text()});
}
