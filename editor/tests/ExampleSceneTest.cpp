// The shipped examples' programs in the diagram scene: every program of every example shows a block for each unit,
// a routed line for each line and an item for each comment text, in the layout's places and the scene's z order;
// a selected unit rises above the lines; moving, removing, copying and pasting through the scene are single undo
// steps whose undo and redo give back the same picture, pixel for pixel. A plug-in widget's block is resized
// through the scene the same way. With VANVIEW_SCREENSHOT_DIR set, the view of every example's programs is saved.
// The unit dialog of a global variable's reader edits the global variable itself; the oscilloscope's dialog with all
// its channels stays within the screen. Lines of different sources never run on top of each other. The main chart of
// every example takes seeded random runs of chart edits through its scene, undone to the start and redone to the end
// with every state given back.

#include "ChartChecks.h"
#include "SystemFixture.h"

#include <editor/componentlibrary/DragPayload.h>
#include <editor/componentlibrary/Library.h>
#include <editor/project/Texts.h>
#include <editor/sdf/model/ActorItem.h>
#include <editor/sdf/model/Model.h>
#include <editor/sdf/schematic/ActorItem.h>
#include <editor/sdf/schematic/ConnectorItem.h>
#include <editor/sdf/schematic/LineItem.h>
#include <editor/sdf/schematic/Model.h>
#include <editor/sdf/schematic/TextItem.h>
#include <editor/sdf/schematic/View.h>
#include <editor/sdf/unitdialog/StateWidget.h>
#include <editor/sdf/unitdialog/UnitDialog.h>
#include <editor/project/Device.h>
#include <editor/sfc/schematic/Model.h>
#include <editor/project/GlobalVariable.h>
#include <editor/project/settings/Skill.h>

#include <plugin/gui/widgets/ValueEdit.h>

#include <engine/device/model/DeviceInstance.h>
#include <engine/device/model/DeviceType.h>
#include <engine/model/Project.h>
#include <engine/sdf/ActorVariantDescriptor.h>
#include <engine/sdf/ActorVariantRegistry.h>
#include <engine/sdf/Model.h>

#include <QDir>
#include <QGraphicsView>
#include <QLineEdit>
#include <QMimeData>
#include <QImage>
#include <QPainter>
#include <QScreen>
#include <QSpinBox>
#include <QUndoStack>

#include <algorithm>
#include <functional>
#include <vector>

using editor_test::SystemFixture;
namespace schematic = wirebench::sdf::schematic;
using namespace wirebench::sdf::model;

namespace {

/// The scene's picture of a fixed area, so that pictures taken at different times compare.
QImage pictureOf(schematic::Model& scene, const QRectF& area) {
    QImage image(area.size().toSize(), QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    scene.render(&painter, QRectF(QPointF(0, 0), area.size()), area);
    return image;
}

/// The indexes of the kind among the model's items.
ModelIndexList itemsOfKind(const Model& model, int kind) {
    ModelIndexList found;
    for (const ModelIndex& index : model.data(ModelIndex::null(), AllItemsRole).value<ModelIndexList>())
        if (model.data(index, KindRole).toInt() == kind)
            found.append(index);
    return found;
}

/// Checks that every unit, line and text of the model has its item in the scene, in its place and z order, and
/// that every line's route runs from its source connector to its destination connector.
void expectItemsOfTheModel(schematic::Model& scene, const Model& model) {
    const ModelIndexList units = itemsOfKind(model, UnitKind);
    EXPECT_EQ(scene.actorItems().size(), units.size());
    for (const ModelIndex& unit : units) {
        auto* block = dynamic_cast<schematic::ActorItem*>(scene.item(unit));
        ASSERT_TRUE(block);
        EXPECT_EQ(block->pos(), model.data(unit, PositionRole).toPointF());
        EXPECT_EQ(block->zValue(), block->isSelected() ? 11.0 : 0.0);
        EXPECT_TRUE(block->shapeRef()) << "every block is an obstacle";
        for (schematic::ConnectorItem* connector : block->connectorItems()) {
            EXPECT_EQ(connector->zValue(), 100.0);
            if (connector->isVisible()) {
                EXPECT_EQ(model.data(connector->index(), PositionRole).toPointF(), connector->scenePos());
            }
        }
    }
    // A removed net's lines may still be listed; the scene shows the lines of the nets the model holds.
    ModelIndexList lines;
    for (const ModelIndex& index : itemsOfKind(model, LineKind))
        if (model.item(toModelIndex(model.data(index, LineNetRole))))
            lines.append(index);
    EXPECT_EQ(scene.linesNode()->childNodes().size(), lines.size());
    for (const ModelIndex& index : lines) {
        auto* line = dynamic_cast<schematic::LineItem*>(scene.item(index));
        ASSERT_TRUE(line);
        EXPECT_EQ(line->zValue(), line->isSelected() ? 20.0 : 10.0);
        const QLineF ends = model.data(index, GeometryRole).toLineF();
        ASSERT_GE(line->polygon().size(), 2) << "every line is routed";
        EXPECT_EQ(line->polygon().first(), ends.p1());
        EXPECT_EQ(line->polygon().last(), ends.p2());
    }
    const ModelIndexList texts = itemsOfKind(model, TextKind);
    EXPECT_EQ(scene.textsNode()->childNodes().size(), texts.size());
    for (const ModelIndex& index : texts) {
        auto* text = dynamic_cast<schematic::TextItem*>(scene.item(index));
        ASSERT_TRUE(text);
        EXPECT_EQ(text->pos(), model.data(index, PositionRole).toPointF());
        EXPECT_EQ(text->text(), model.data(index, TextRole).toString());
    }
}

/// The project's program of that name, or none.
std::shared_ptr<Model> programOf(wirebench::project::Project& project, const QString& name) {
    for (const auto& candidate : project.sdfModels())
        if (wirebench::project::toQString(candidate->engine()->getName()) == name)
            return candidate;
    return nullptr;
}

/// The length over which two routes run on top of each other, leaving out their end legs: those stay on their
/// connectors' rows, and the inputs a script unit's text declares are drawn on one row (they share it).
double sharedLength(const QPolygonF& a, const QPolygonF& b) {
    double shared = 0.0;
    for (int i = 1; i + 2 < a.size(); ++i)
        for (int k = 1; k + 2 < b.size(); ++k) {
            const QPointF &a1 = a[i], &a2 = a[i + 1], &b1 = b[k], &b2 = b[k + 1];
            if (a1.y() == a2.y() && b1.y() == b2.y() && a1.y() == b1.y())
                shared += std::max(0.0, std::min(std::max(a1.x(), a2.x()), std::max(b1.x(), b2.x())) -
                                            std::max(std::min(a1.x(), a2.x()), std::min(b1.x(), b2.x())));
            else if (a1.x() == a2.x() && b1.x() == b2.x() && a1.x() == b1.x())
                shared += std::max(0.0, std::min(std::max(a1.y(), a2.y()), std::max(b1.y(), b2.y())) -
                                            std::max(std::min(a1.y(), a2.y()), std::min(b1.y(), b2.y())));
        }
    return shared;
}

/// The route's points, "x,y x,y ...".
std::string routeText(const QPolygonF& route) {
    std::string text;
    for (const QPointF& point : route)
        text += (text.empty() ? "" : " ") + QString("%1,%2").arg(point.x()).arg(point.y()).toStdString();
    return text;
}

class ExampleSceneTest : public SystemFixture {
protected:
    /// Calls check with the example's name, the program's name and the program's scene, for every program of
    /// every shipped example.
    void forEveryExampleScene(
        const std::function<void(const QString&, const QString&, schematic::Model&)>& check) {
        for (const QString& name : editor_test::shippedExamples()) {
            wirebench::project::Project* project =
                manager().createProjectFromFile(QFileInfo(editor_test::example(name)));
            ASSERT_TRUE(project) << name.toStdString();
            for (const auto& diagram : project->sdfModels()) {
                const QString program = wirebench::project::toQString(diagram->engine()->getName());
                SCOPED_TRACE((name + " " + program).toStdString());
                check(name, program, *schematic::Model::create(diagram));
            }
            delete project;
        }
    }
};

TEST_F(ExampleSceneTest, EveryExampleProgramShowsItsItemsAndEditsThroughTheSceneWithUndoRestoringThePicture) {
    int programs = 0;
    for (const QString& name : editor_test::shippedExamples()) {
        wirebench::project::Project* project = manager().createProjectFromFile(QFileInfo(editor_test::example(name)));
        ASSERT_TRUE(project) << name.toStdString();
        QUndoStack& stack = *project->undoStack();
        for (const auto& diagram : project->sdfModels()) {
            SCOPED_TRACE((name + " " + wirebench::project::toQString(diagram->engine()->getName())).toStdString());
            ++programs;
            const auto scene = schematic::Model::create(diagram);
            expectItemsOfTheModel(*scene, *diagram);
            const QRectF area = scene->itemsBoundingRect().adjusted(-60, -60, 200, 200).toAlignedRect();
            const auto picture = [&] { return pictureOf(*scene, area); };
            const QImage start = picture();

            // The first unit, selected, rises above the lines.
            schematic::ActorItem* const block = scene->actorItems().value(0);
            ASSERT_TRUE(block);
            const ModelIndex unit = block->index();
            block->setSelected(true);
            EXPECT_EQ(block->zValue(), 11.0);
            EXPECT_EQ(scene->numItemsSelected(), 1);
            const QImage selected = picture();
            EXPECT_NE(selected, start);

            // Moving it is one step; its lines are routed again to the new places.
            const QPointF from = block->pos();
            const int steps = stack.index();
            scene->move(unit, from + QPointF(36, 24), false);
            ASSERT_EQ(stack.index(), steps + 1);
            EXPECT_EQ(stack.text(steps), "Move selection");
            EXPECT_EQ(block->pos(), from + QPointF(36, 24));
            expectItemsOfTheModel(*scene, *diagram);
            const QImage moved = picture();
            EXPECT_NE(moved, selected);
            stack.undo();
            EXPECT_EQ(block->pos(), from);
            expectItemsOfTheModel(*scene, *diagram);
            EXPECT_EQ(picture(), selected) << "undo of the move";
            stack.redo();
            EXPECT_EQ(picture(), moved) << "redo of the move";
            stack.undo();

            // Removing it takes its lines along; undo brings back the same picture.
            scene->removeSelection();
            EXPECT_FALSE(scene->item(unit));
            expectItemsOfTheModel(*scene, *diagram);
            const QImage removed = picture();
            stack.undo();
            ASSERT_TRUE(scene->item(unit));
            scene->clearSelection();
            expectItemsOfTheModel(*scene, *diagram);
            EXPECT_EQ(picture(), start) << "undo of the removal";
            stack.redo();
            EXPECT_EQ(picture(), removed) << "redo of the removal";
            stack.undo();
            scene->clearSelection();

            // Copying everything and pasting it is one step that adds every unit the diagram can take again (a
            // global variable has one writer only) with the nets between them.
            const int units = scene->actorItems().size();
            const int lines = scene->linesNode()->childNodes().size();
            scene->selectAll();
            EXPECT_TRUE(scene->copySelection());
            scene->clearSelection();
            const QImage copied = picture();
            EXPECT_EQ(copied, start);
            const int beforePaste = stack.index();
            const int refused = diagram->countNonInsertableActors();
            const ModelIndexList pasted = diagram->paste();
            EXPECT_EQ(stack.index(), beforePaste + 1);
            EXPECT_EQ(stack.text(beforePaste), "Paste");
            EXPECT_EQ(scene->actorItems().size(), 2 * units - refused);
            if (refused == 0) {
                EXPECT_EQ(scene->linesNode()->childNodes().size(), 2 * lines) << "nets between copied units come along";
            }
            for (const ModelIndex& index : pasted)
                if (diagram->data(index, KindRole).toInt() == UnitKind) {
                    EXPECT_TRUE(scene->item(index));
                }
            expectItemsOfTheModel(*scene, *diagram);
            scene->clearSelection();
            const QImage afterPaste = picture();
            EXPECT_NE(afterPaste, start);
            stack.undo();
            EXPECT_EQ(scene->actorItems().size(), units);
            EXPECT_EQ(picture(), start) << "undo of the paste";
            stack.redo();
            scene->clearSelection();
            EXPECT_EQ(picture(), afterPaste) << "redo of the paste";
            stack.undo();
            EXPECT_EQ(picture(), start);
        }
        delete project;
    }
    EXPECT_GE(programs, 10) << "the examples' programs were all visited";
}

TEST_F(ExampleSceneTest, TheViewFitsEveryExampleProgramWithItsRoutes) {
    forEveryExampleScene([](const QString& name, const QString& program, schematic::Model& scene) {
        schematic::View view(&scene, nullptr);
        view.resize(640, 420);
        view.show();
        view.fit();
        EXPECT_LE(view.transform().m11(), 1.0);
        const QRect shown = view.mapFromScene(scene.actorRect()).boundingRect();
        // The fit measures the view with its scroll bars, so the drawing is as large as the view at most.
        EXPECT_LE(shown.width(), view.width() + 2);
        EXPECT_LE(shown.height(), view.height() + 2);
        EXPECT_TRUE(shown.intersects(view.viewport()->rect()));
        editor_test::screenshot(view, "diagram_view_" + QFileInfo(name).completeBaseName() + "_" + program);
    });
}

TEST_F(ExampleSceneTest, LinesOfDifferentSourcesNeverRunOnTopOfEachOther) {
    // Where two lines from different outputs shared a stretch, no one could tell which output feeds which input.
    forEveryExampleScene([](const QString&, const QString&, schematic::Model& scene) {
        std::vector<QPolygonF> routes;
        for (schematic::ModelItem* child : scene.linesNode()->childNodes())
            if (auto* line = dynamic_cast<schematic::LineItem*>(child))
                routes.push_back(line->polygon());
        for (std::size_t a = 0; a < routes.size(); ++a)
            for (std::size_t b = a + 1; b < routes.size(); ++b) {
                if (routes[a].first() == routes[b].first())
                    continue;  // one output's lines share their way out of it
                EXPECT_EQ(sharedLength(routes[a], routes[b]), 0.0)
                    << routeText(routes[a]) << " and " << routeText(routes[b]);
            }
    });
}

TEST_F(ExampleSceneTest, TheConstantShowsItsValueEditorInItsBlockWhichSetsItsValue) {
    wirebench::project::Project* project = manager().createNewProject();
    ASSERT_TRUE(project);
    const std::shared_ptr<Model> diagram = project->sdfModels().value(0);
    ASSERT_TRUE(diagram);
    const auto scene = schematic::Model::create(diagram);
    // The constant dragged from the library as the diagram view takes it.
    const QModelIndexList rows = diagram->library()->match(diagram->library()->index(0, 0), Qt::DisplayRole, "Constant",
                                                          1, Qt::MatchExactly | Qt::MatchRecursive);
    ASSERT_FALSE(rows.isEmpty());
    const std::unique_ptr<QMimeData> payload(diagram->library()->mimeData({rows.first()}));
    DragActorDescriptor descriptor;
    ASSERT_TRUE(wirebench::componentlibrary::readDragPayload(*payload, descriptor));
    ASSERT_TRUE(scene->actorDragEnter(descriptor, QPointF(60, 60)));
    scene->actorDropped(QPointF(60, 60));
    ASSERT_EQ(scene->actorItems().size(), 1);
    schematic::ActorItem* block = scene->actorItems().first();

    ASSERT_TRUE(block->widgetProxy()) << "the block embeds the plug-in's value editor";
    auto* editor = block->widgetProxy()->widget()->findChild<plugin::gui::widgets::ValueEdit*>();
    ASSERT_TRUE(editor);
    auto* text = editor->findChild<QLineEdit*>();
    ASSERT_TRUE(text);
    QUndoStack& stack = *project->undoStack();
    const int steps = stack.index();
    text->setText("2.5");
    emit text->editingFinished();
    EXPECT_EQ(stack.index(), steps + 1);
    const auto unit = std::dynamic_pointer_cast<ActorItem>(diagram->item(block->index()));
    ASSERT_TRUE(unit);
    EXPECT_FLOAT_EQ(unit->unit()->readInput("value").toFloat(), 2.5f);

    QGraphicsView view(scene.get());
    view.resize(260, 160);
    view.centerOn(block);
    view.show();
    editor_test::screenshot(view, "constant_block_with_editor");
    delete project;
}

TEST_F(ExampleSceneTest, TheValueOfAGlobalVariablesReaderIsEditedInItsDialogAsTheGlobalVariable) {
    wirebench::project::Project* project =
        manager().createProjectFromFile(QFileInfo(editor_test::example("demo/demo.tbp2")));
    ASSERT_TRUE(project);
    const std::shared_ptr<Model> diagram = programOf(*project, "Count");
    ASSERT_TRUE(diagram);
    const auto scene = schematic::Model::create(diagram);
    ModelIndex reader;
    for (schematic::ActorItem* block : scene->actorItems())
        if (scene->data(block->index(), NameRole).toString() == "sum" &&
            !scene->data(block->index(), OutputsRole).value<ModelIndexList>().isEmpty())
            reader = block->index();
    ASSERT_FALSE(reader == ModelIndex::null());
    auto* dialog = new wirebench::sdf::unitdialog::UnitDialog("sumDialog", scene, reader, nullptr);
    dialog->show();
    editor_test::screenshot(*dialog, "unit_dialog_global_reader");
    ASSERT_TRUE(dialog->stateWidget());
    wirebench::sdf::unitdialog::StateWidgetTable* outputs = dialog->stateWidget()->table(1);
    ASSERT_TRUE(outputs);
    ASSERT_EQ(outputs->verticalHeaderItem(0)->text(), "value");

    QUndoStack& stack = *project->undoStack();
    const int steps = stack.index();
    const QString before = project->getGlobalVariable("sum")->valueText();
    const QModelIndex cell = outputs->model()->index(0, 0);
    QWidget* editor = outputs->itemDelegate()->createEditor(outputs->viewport(), QStyleOptionViewItem(), cell);
    ASSERT_TRUE(editor);
    outputs->itemDelegate()->setEditorData(editor, cell);
    qobject_cast<plugin::gui::widgets::ValueEdit*>(editor)->update(orvek::core::variant::Variant(42.5), "float", true);
    outputs->itemDelegate()->setModelData(editor, outputs->model(), cell);
    delete editor;
    ASSERT_EQ(stack.index(), steps + 1);
    EXPECT_EQ(project->getGlobalVariable("sum")->valueText().toDouble(), 42.5);
    stack.undo();
    EXPECT_EQ(project->getGlobalVariable("sum")->valueText(), before);
    delete dialog;
    delete project;
}

TEST_F(ExampleSceneTest, TheOscilloscopesDialogWithAllItsChannelsStaysWithinTheScreen) {
    wirebench::project::Project* project =
        manager().createProjectFromFile(QFileInfo(editor_test::example("demo/demo.tbp2")));
    ASSERT_TRUE(project);
    const std::shared_ptr<Model> diagram = programOf(*project, "Count");
    ASSERT_TRUE(diagram);
    std::shared_ptr<lumgen::sdf::ActorVariantDescriptor> scope;
    const auto& variants = project->lumgenProject()->actorVariantRegistry();
    for (auto it = variants->getByIdBegin(); it != variants->getByIdEnd(); ++it) {
        const auto& variant = variants->valueFromIterator(it);
        if (variant->getModel() == diagram->engine().get() &&
            variant->getName() == util::XmlString("Orvek GmbH Oscilloscope"))
            scope = variant;
    }
    ASSERT_TRUE(scope);
    lumgen::device::model::DeviceInstance* generic = nullptr;
    for (const auto& device : project->devices())
        if (device->deviceInstance()->deviceType() &&
            device->deviceInstance()->deviceType()->getXmlId() == util::XmlString("Generic"))
            generic = device->deviceInstance().get();
    ASSERT_TRUE(generic);
    const auto unit = diagram->createActor(scope->getActorTypeId(), QPointF(600, 60), QSize(), generic, scope->getId(),
                                           false);
    ASSERT_TRUE(unit);
    const auto scene = schematic::Model::create(diagram);
    // With its settings only, and with its settings and variables on two tabs.
    for (const int skill : {-1, 0}) {
        SCOPED_TRACE(skill);
        project->skill()->setTypeSystemFeatureSkillLevel(skill);
        auto* dialog = new wirebench::sdf::unitdialog::UnitDialog("scopeDialog", scene, unit->index(), nullptr);
        dialog->show();
        QSpinBox* channels = nullptr;
        for (QSpinBox* box : dialog->findChildren<QSpinBox*>())
            if (box->maximum() == 16)
                channels = box;
        ASSERT_TRUE(channels) << "the number of channels";
        channels->setValue(16);
        QCoreApplication::processEvents();
        const QRect area = dialog->screen()->availableGeometry();
        EXPECT_GT(dialog->sizeHint().height() + 40, area.height()) << "the legend of 16 channels asks for more";
        EXPECT_LE(dialog->frameGeometry().height(), area.height());
        EXPECT_GE(dialog->frameGeometry().top(), area.top());
        if (skill == -1)
            editor_test::screenshot(*dialog, "unit_dialog_scope_all_channels");
        delete dialog;
    }
    delete project;
}

TEST_F(ExampleSceneTest, EveryExampleChartTakesRandomEditsUndoneToTheStartAndRedoneToTheEnd) {
    for (const QString& name : editor_test::shippedExamples()) {
        for (unsigned seed = 1; seed <= 3; ++seed) {
            wirebench::project::Project* project =
                manager().createProjectFromFile(QFileInfo(editor_test::example(name)));
            ASSERT_TRUE(project) << name.toStdString();
            const auto scene = wirebench::sfc::schematic::Model::create(project->chartModel());
            editor_test::expectRandomEditsUndoAndRedo(seed, 25, *project->lumgenProject(), *scene,
                                                      *project->undoStack(),
                                                      name.toStdString() + ", seed " + std::to_string(seed));
            delete project;
            if (HasFailure())
                return;
        }
    }
}

} // namespace
