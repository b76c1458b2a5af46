// A new user's whole journey through the GUI program, on a real X server (xvfb-run) where one is installed:
// a new project; a global variable "total" added; a constant, a scale and the variable's writer placed from the
// component library by drag and drop; the constant's value typed into its block, the scale's formula chosen in
// its dialog; the blocks wired with the mouse; the project saved, closed and opened again, where the library
// shows the variables' group; then run. The writer leaves "total" at 2 * 2.5 + 1, and the value stays in sight
// after the run.
//
// The program's parts are those of vanview4 (its main window over the editor library started on the shipped
// data folder); the user's answers to file questions and dialogs are given in place of a person.

#include "GuiTest.h"

#include <editor/Actions.h>
#include <editor/componentlibrary/Library.h>
#include <editor/componentlibrary/LibraryWidget.h>
#include <editor/componentlibrary/TreeView.h>
#include <editor/gui/CreateVariableDialog.h>
#include <editor/project/GlobalVariable.h>
#include <editor/sdf/model/DataRole.h>
#include <editor/sdf/model/Model.h>
#include <editor/sdf/schematic/ActorItem.h>
#include <editor/sdf/schematic/ConnectorItem.h>
#include <editor/sdf/schematic/Model.h>
#include <editor/sdf/schematic/View.h>
#include <editor/views/ProgramPages.h>

#include <plugin/gui/widgets/ValueEdit.h>

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QLineEdit>
#include <QMimeData>
#include <QSortFilterProxyModel>
#include <QTest>

#include <memory>

using gui_test::BoxRecorder;
using gui_test::DialogAnswers;
using gui_test::FileAnswers;
using gui_test::WindowFixture;
namespace schematic = wirebench::sdf::schematic;
using namespace wirebench::sdf::model;
using namespace std::chrono_literals;

namespace {

class JourneyTest : public WindowFixture {
protected:
    wirebench::project::SDFView* page() const {
        return qobject_cast<wirebench::project::SDFView*>(window->programView()->widget(1));
    }

    /// The library row of the text (below the group, when one is given), as the tree shows it.
    QModelIndex libraryRow(const QString& text) const {
        const QAbstractItemModel* shown = page()->library()->treeView()->model();
        const QModelIndexList found =
            shown->match(shown->index(0, 0), Qt::DisplayRole, text, 1, Qt::MatchExactly | Qt::MatchRecursive);
        return found.value(0);
    }

    /// Drags the library row onto the diagram and drops it at the point of the view, as the mouse does.
    void dragToDiagram(const QString& row, const QPoint& at) {
        const QModelIndex shown = libraryRow(row);
        ASSERT_TRUE(shown.isValid()) << row.toStdString();
        const auto* proxy = qobject_cast<const QSortFilterProxyModel*>(shown.model());
        const QModelIndex source = proxy ? proxy->mapToSource(shown) : shown;
        const std::unique_ptr<QMimeData> payload(page()->editorModel()->library()->mimeData({source}));
        QWidget* viewport = page()->graphicsView()->viewport();
        QDragEnterEvent enter(at, Qt::CopyAction, payload.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &enter);
        ASSERT_TRUE(enter.isAccepted()) << row.toStdString();
        QDragMoveEvent move(at, Qt::CopyAction, payload.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &move);
        QDropEvent drop(at, Qt::CopyAction, payload.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &drop);
        editor_test::keepProcessing(20ms);
    }

    schematic::ActorItem* block(const QString& name) const {
        schematic::Model& scene = *page()->model();
        for (schematic::ActorItem* item : scene.actorItems())
            if (scene.data(item->index(), NameRole).toString().startsWith(name))
                return item;
        return nullptr;
    }

    /// The point of the view where the block's connector of that name sits.
    QPoint connectorPoint(const QString& unit, const QString& connector) const {
        schematic::ActorItem* item = block(unit);
        if (!item)
            return {};
        for (schematic::ConnectorItem* end : item->connectorItems())
            if (page()->model()->data(end->index(), NameRole).toString() == connector)
                return page()->graphicsView()->mapFromScene(end->sceneBoundingRect().center());
        return {};
    }

    /// Presses on one connector and clicks on the other, as the user wires two blocks.
    void wire(const QString& fromUnit, const QString& from, const QString& toUnit, const QString& to) {
        const QPoint start = connectorPoint(fromUnit, from);
        const QPoint end = connectorPoint(toUnit, to);
        ASSERT_FALSE(start.isNull()) << from.toStdString();
        ASSERT_FALSE(end.isNull()) << to.toStdString();
        QWidget* viewport = page()->graphicsView()->viewport();
        QTest::mousePress(viewport, Qt::LeftButton, Qt::NoModifier, start);
        QTest::mouseRelease(viewport, Qt::LeftButton, Qt::NoModifier, start);
        QTest::mouseMove(viewport, end);
        QTest::mousePress(viewport, Qt::LeftButton, Qt::NoModifier, end);
        QTest::mouseRelease(viewport, Qt::LeftButton, Qt::NoModifier, end);
        editor_test::keepProcessing(20ms);
    }

    int nets() const {
        int count = 0;
        const auto& model = *page()->editorModel();
        for (const ModelIndex& index : model.data(ModelIndex::null(), AllItemsRole).value<ModelIndexList>())
            if (model.data(index, KindRole).toInt() == NetKind)
                ++count;
        return count;
    }
};

TEST_F(JourneyTest, ANewProjectIsBuiltFromTheLibrarySavedOpenedAgainAndRun) {
    if (qEnvironmentVariableIsSet("VANVIEW_NO_XVFB"))
        GTEST_SKIP() << "xvfb-run is not installed (Debian package xvfb): the journey needs an X server of its own";
    BoxRecorder boxes;
    wirebench::Actions& actions = wirebench::Actions::singleton();
    actions.newProjectAction->trigger();
    window->resize(1200, 800);
    window->show();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));

    // A global variable "total" of the type float.
    {
        DialogAnswers dialogs;
        dialogs.fill = [](QDialog& dialog) {
            if (auto* create = qobject_cast<wirebench::gui::CreateVariableDialog*>(&dialog)) {
                create->lineEdit()->setText("total");
                create->typeBox()->setCurrentIndex(create->typeBox()->findText("float"));
            }
        };
        active()->addGlobalVariableAction()->trigger();
        EXPECT_EQ(dialogs.shown, QStringList{"wirebench::gui::CreateVariableDialog"});
    }
    ASSERT_TRUE(active()->globalVariable("total"));

    // The constant, the scale and the writer of "total", dragged from the library.
    window->programView()->setCurrentIndex(1);
    ASSERT_TRUE(page());
    dragToDiagram("Constant", QPoint(120, 150));
    dragToDiagram("Scale", QPoint(320, 150));
    dragToDiagram("total writer", QPoint(520, 150));
    ASSERT_TRUE(block("Constant") && block("Scale") && block("total"));

    // The constant's value, typed into the editor in its block.
    auto* proxy = block("Constant")->widgetProxy();
    ASSERT_TRUE(proxy) << "the constant shows its editor in the block";
    auto* valueEdit = proxy->widget()->findChild<plugin::gui::widgets::ValueEdit*>();
    ASSERT_TRUE(valueEdit);
    auto* text = valueEdit->findChild<QLineEdit*>();
    ASSERT_TRUE(text && text->isVisible());
    text->selectAll();
    QTest::keyClicks(text, "2.5");
    QTest::keyClick(text, Qt::Key_Return);
    EXPECT_FLOAT_EQ(valueEdit->getValue().toFloat(), 2.5f);

    // The scale's formula y = a*x + b with a = 2 and b = 1, chosen in its dialog.
    page()->editorModel()->setData(block("Scale")->index(), true, DialogShownRole);
    ASSERT_EQ(window->programView()->dialogs().size(), 1);
    QWidget* dialog = window->programView()->dialogs().first();
    auto* formula = dialog->findChild<QComboBox*>();
    ASSERT_TRUE(formula);
    formula->setCurrentIndex(formula->findText("y=a*x+b"));
    const QList<QDoubleSpinBox*> parameters = dialog->findChildren<QDoubleSpinBox*>();
    ASSERT_GE(parameters.size(), 2);
    parameters.at(0)->setValue(2.0);
    parameters.at(1)->setValue(1.0);
    dialog->close();

    // The wires.
    wire("Constant", "out", "Scale", "x");
    wire("Scale", "y", "total", "new_value");
    EXPECT_EQ(nets(), 2);
    editor_test::screenshot(*window, "journey_built");

    // Saved, closed, opened again.
    editor_test::TempFolder files;
    const QString path = files.path("journey.tbp2");
    {
        FileAnswers answers;
        answers.names.push_back(path);
        actions.saveAsAction->trigger();
    }
    ASSERT_TRUE(QFileInfo::exists(path));
    EXPECT_FALSE(window->isWindowModified());
    actions.newProjectAction->trigger();
    EXPECT_TRUE(boxes.boxes.isEmpty()) << boxes.boxes.join("; ").toStdString();
    {
        FileAnswers answers;
        answers.names.push_back(path);
        actions.openAction->trigger();
    }
    ASSERT_TRUE(active()->globalVariable("total"));
    window->programView()->setCurrentIndex(1);
    ASSERT_TRUE(page());
    EXPECT_TRUE(libraryRow("Variables").isValid());
    EXPECT_TRUE(libraryRow("total writer").isValid());
    EXPECT_TRUE(libraryRow("total reader").isValid());
    EXPECT_EQ(nets(), 2);
    ASSERT_TRUE(block("Constant") && block("Constant")->widgetProxy());
    EXPECT_EQ(block("Constant")->widgetProxy()->widget()->findChild<QLineEdit*>()->text(), "2.5");
    // The variables' group in sight: the other groups folded.
    auto* tree = page()->library()->treeView();
    tree->collapseAll();
    tree->expand(libraryRow("Variables"));
    editor_test::screenshot(*window, "journey_reopened");

    // The run.
    const auto total = active()->globalVariable("total");
    active()->startAllAction()->trigger();
    ASSERT_TRUE(editor_test::waitFor([&] { return active()->getMode() == wirebench::project::Owner::Mode_Run; }));
    ASSERT_TRUE(editor_test::waitFor([&] { return total->valueText() == "6"; }, 20s)) << total->valueText().toStdString();
    active()->terminateAction()->trigger();
    ASSERT_TRUE(editor_test::waitFor([&] { return active()->getMode() == wirebench::project::Owner::Mode_Edit; }));
    editor_test::keepProcessing(200ms);
    // The value the run ended with stays in sight after it.
    EXPECT_EQ(total->shownValueText(), "6");
    // The main program's page, whose variable table shows it greyed.
    window->programView()->setCurrentIndex(0);
    editor_test::keepProcessing(20ms);
    editor_test::screenshot(*window, "journey_after_run");
    EXPECT_TRUE(boxes.boxes.isEmpty()) << boxes.boxes.join("; ").toStdString();
}

} // namespace
