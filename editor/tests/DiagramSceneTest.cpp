// The diagram scene over an editor project's diagram model: unit blocks with their connectors and value labels,
// their geometry and z order, selection by mouse, moving by the grip, removing, copying and pasting through the
// scene, each step undone and redone on the project's undo stack with the picture restored pixel for pixel; comment
// texts made, edited in place (an empty text refused) and moved with the mouse; wiring an output to an input with
// the mouse as one "Add net" step.

#include "ProjectFixture.h"

#include <editor/Actions.h>
#include <editor/sdf/model/ActorItem.h>
#include <editor/sdf/model/NetItem.h>
#include <editor/sdf/schematic/ActorItem.h>
#include <editor/sdf/schematic/ConnectorItem.h>
#include <editor/sdf/schematic/LineItem.h>
#include <editor/sdf/schematic/Model.h>
#include <editor/sdf/schematic/NetItem.h>
#include <editor/sdf/schematic/GraphicsLineItem.h>
#include <editor/sdf/schematic/Routing.h>
#include <editor/sdf/schematic/TextItem.h>
#include <editor/sdf/model/actions/ItemActions.h>

#include <QAction>
#include <QApplication>
#include <QGraphicsSceneContextMenuEvent>
#include <QMenu>
#include <QGraphicsSceneMouseEvent>
#include <QImage>
#include <QKeyEvent>
#include <QTextCursor>
#include <QPainter>
#include <QTextDocument>

#include <orvek/qt/Menu.h>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

using editor_test::ProjectFixture;
namespace schematic = wirebench::sdf::schematic;
using namespace wirebench::sdf::model;

namespace {

// Each test starts from a Count unit at (60, 60) whose output feeds the "in" input of a Scale unit
// at (240, 120); the grid step is 6 throughout.
class DiagramSceneTest : public ProjectFixture {
protected:
    Model& model() const { return *diagram(); }

    /// A "Count" unit (connectors without layout: shown nowhere) joined to a "Scale" unit (input "in" on the left,
    /// "factor" on top, output "out" on the right), then the scene over the model.
    void SetUp() override {
        ProjectFixture::SetUp();
        left = createUnit(model(), "Count", QPointF(60, 60));
        right = createUnit(model(), "Scale", QPointF(240, 120));
        net = model().connect(output(*left, "out"), input(*right, "in"));
        ASSERT_TRUE(net);
        scene = schematic::Model::create(diagram());
    }
    void TearDown() override {
        // The scene is released before the fixture's own teardown, so it is gone before the
        // project whose diagram it shows.
        scene.reset();
        ProjectFixture::TearDown();
    }

    schematic::ActorItem* block(const std::shared_ptr<ActorItem>& unit) const {
        // The cast gives null when the index has no scene item or its item is no block, and the
        // tests use this to check a removal.
        return dynamic_cast<schematic::ActorItem*>(scene->item(unit->index()));
    }
    /// A scene point of the block's face where nothing lies above the block.
    QPointF facePoint(schematic::ActorItem* item) const {
        // The face is scanned every 2 pixels, starting 1 inside its edge; the first point where
        // the scene's topmost item is the block itself wins, so connectors, labels and lines over
        // the face are avoided.
        const QRectF face = item->pictureRect();
        for (double y = face.top() + 1; y < face.bottom(); y += 2)
            for (double x = face.left() + 1; x < face.right(); x += 2)
                if (scene->itemAt(item->mapToScene(QPointF(x, y)), QTransform()) == item)
                    return item->mapToScene(QPointF(x, y));
        ADD_FAILURE() << "the face is covered";
        return item->pos();
    }
    /// The block's connector of the side.
    static schematic::ConnectorItem* connectorOn(schematic::ActorItem* item, int side) {
        // In these tests side 1 is the left edge and side 2 the right; null is returned when the
        // block has no connector there.
        for (schematic::ConnectorItem* connector : item->connectorItems())
            if (connector->side() == side)
                return connector;
        return nullptr;
    }
    ModelIndex lineOf(const std::shared_ptr<NetItem>& item) const {
        // Only the net's first line is taken; value(0) gives a null index when the net has no
        // line.
        return item->data(NetLinesRole).value<ModelIndexList>().value(0);
    }

    /// The scene's picture of a fixed area, so that pictures taken at different times compare.
    QImage picture() const {
        // A fixed 400 × 260 area starting at (-40, -40) is rendered over white, so pictures taken
        // as items come and go stay the same size and place and compare pixel for pixel.
        QImage image(400, 260, QImage::Format_ARGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        scene->render(&painter, QRectF(0, 0, 400, 260), QRectF(-40, -40, 400, 260));
        return image;
    }

    /// Sends a mouse event of the type at the scene point to the scene.
    void mouse(QEvent::Type type, const QPointF& at, Qt::MouseButton button = Qt::LeftButton,
               Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QGraphicsSceneMouseEvent event(type);
        event.setScenePos(at);
        event.setScreenPos(at.toPoint());
        // A move carries no button of its own but the buttons held since the press, and a release
        // carries none held, as real mouse events do.
        event.setButton(type == QEvent::GraphicsSceneMouseMove ? Qt::NoButton : button);
        event.setButtons(type == QEvent::GraphicsSceneMouseRelease ? Qt::NoButton
                         : type == QEvent::GraphicsSceneMouseMove  ? held
                                                                   : Qt::MouseButtons(button));
        if (type == QEvent::GraphicsSceneMousePress)
            held = button;
        if (type == QEvent::GraphicsSceneMouseRelease)
            held = Qt::NoButton;
        // The button-down point is set before pressedAt takes this press, so a move or release
        // reports the point of the press that began it.
        event.setButtonDownScenePos(button, pressedAt);
        if (type == QEvent::GraphicsSceneMousePress)
            pressedAt = at;
        event.setModifiers(modifiers);
        QApplication::sendEvent(scene.get(), &event);
    }
    /// Drags from one scene point to another with the left button, hovering at the start first.
    void drag(const QPointF& from, const QPointF& to) {
        // Hovering first and passing a midpoint lets the scene see the cursor over the start and a
        // motion before the target, as a real drag gives.
        mouse(QEvent::GraphicsSceneMouseMove, from);
        mouse(QEvent::GraphicsSceneMousePress, from);
        mouse(QEvent::GraphicsSceneMouseMove, (from + to) / 2);
        mouse(QEvent::GraphicsSceneMouseMove, to);
        mouse(QEvent::GraphicsSceneMouseRelease, to);
    }

    std::shared_ptr<ActorItem> left;
    std::shared_ptr<ActorItem> right;
    std::shared_ptr<NetItem> net;
    std::shared_ptr<schematic::Model> scene;
    // The buttons of the last press until its release; mouse() gives them to move events.
    Qt::MouseButtons held = Qt::NoButton;
    // The scene point of the last press, reported by later events as their button-down point.
    QPointF pressedAt;
};

} // namespace

TEST_F(DiagramSceneTest, BlocksConnectorsAndLinesAreMadeFromTheModelWithTheirGeometryAndZOrder) {
    schematic::ActorItem* const first = block(right);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->pos(), QPointF(240, 120));
    EXPECT_EQ(first->zValue(), 0.0);
    // Face centred on the origin, the top bar above it and the bottom bar below.
    const QRectF face = first->pictureRect();
    EXPECT_EQ(face.center(), QPointF(0, 0));
    // The top bar is 7 high and lies directly on the face's top edge, as wide as the face.
    EXPECT_EQ(first->topBar(), QRectF(face.left(), face.top() - 7, face.width(), 7));

    // Connectors sit flush on the face's edges, 2 grid steps apart about y = 0, and wrote their scene positions.
    QList<double> leftYs;
    ASSERT_EQ(first->connectorItems().size(), 3);
    for (schematic::ConnectorItem* connector : first->connectorItems()) {
        EXPECT_EQ(connector->zValue(), 100.0);
        EXPECT_EQ(connector->parentItem(), first);
        // Each connector writes its scene position back into the model's PositionRole.
        EXPECT_EQ(model().data(connector->index(), PositionRole).toPointF(), connector->scenePos());
        if (connector->side() == 1) {
            EXPECT_EQ(connector->pos().x(), face.left() - 6);
            leftYs.append(connector->pos().y());
        } else if (connector->side() == 2) {
            EXPECT_EQ(connector->pos().x(), face.right() + 5);
        }
    }
    // Only "in" sits on the left, at y = 0; "factor" is on top and "out" on the right.
    EXPECT_EQ(leftYs, QList<double>{0.0});
    // The body: face and bars, 11 more on each side with connectors, then the margin of 8.
    EXPECT_EQ(first->bodyRect().left(), face.left() - 11 - 8);
    EXPECT_EQ(first->bodyRect().right(), face.right() + 11 + 8);
    EXPECT_LE(first->bodyRect().top(), face.top() - 7 - 8);
    // Connectors without a layout are shown nowhere and leave the body as face and bars.
    const QRectF bare = block(left)->bodyRect();
    // The bare block's body is the face grown 7 up for the top bar and 2 down, then the margin of
    // 8 on every side.
    EXPECT_EQ(bare, block(left)->pictureRect().adjusted(0, -7, 0, 2).adjusted(-8, -8, 8, 8));
    for (schematic::ConnectorItem* connector : block(left)->connectorItems())
        EXPECT_EQ(connector->pos(), QPointF(0, 0));

    // The line is routed between the two connectors' positions, above the blocks.
    auto* line = dynamic_cast<schematic::LineItem*>(scene->item(lineOf(net)));
    ASSERT_TRUE(line);
    // Lines lie at z 10, above the blocks at 0 and below the connectors at 100.
    EXPECT_EQ(line->zValue(), 10.0);
    const QLineF ends = model().data(line->index(), GeometryRole).toLineF();
    ASSERT_GE(line->polygon().size(), 2);
    EXPECT_EQ(line->polygon().first(), ends.p1());
    EXPECT_EQ(line->polygon().last(), ends.p2());
    // The block has a shape reference for routing the lines around it.
    EXPECT_TRUE(first->shapeRef());

    // A selected block goes above the lines' normal level and its connectors turn light orange.
    const QImage before = picture();
    first->setSelected(true);
    // At z 11 the selected block lies over the lines at 10.
    EXPECT_EQ(first->zValue(), 11.0);
    EXPECT_NE(picture(), before);
    first->setSelected(false);
    EXPECT_EQ(picture(), before);
}

TEST_F(DiagramSceneTest, APressSelectsTheItemUnderItAConnectorItsUnitAndCtrlToggles) {
    schematic::ActorItem* const first = block(left);
    schematic::ActorItem* const second = block(right);
    const struct Case {
        const char* what;
        QPointF at;
        Qt::KeyboardModifiers modifiers;
        QList<QGraphicsItem*> selected;
    } cases[] = {
        {"the face selects the unit", facePoint(first), Qt::NoModifier, {first}},
        {"the other face replaces the selection", facePoint(second), Qt::NoModifier, {second}},
        {"Ctrl adds a unit", facePoint(first), Qt::ControlModifier, {first, second}},
        {"Ctrl on a selected unit deselects it", facePoint(second), Qt::ControlModifier, {first}},
        {"an empty spot clears the selection", QPointF(150, 250), Qt::NoModifier, {}},
        {"a connector starts a wiring, which clears the selection",
         connectorOn(second, 2)->scenePos(), Qt::NoModifier, {}},
        {"a line over a unit's connector takes the press", connectorOn(second, 1)->scenePos(), Qt::NoModifier,
         {dynamic_cast<QGraphicsItem*>(scene->item(lineOf(net)))}},
    };
    // The cases run in order on one scene, and each expected selection builds on the one the case
    // before left.
    for (const Case& c : cases) {
        mouse(QEvent::GraphicsSceneMousePress, c.at, Qt::LeftButton, c.modifiers);
        mouse(QEvent::GraphicsSceneMouseRelease, c.at, Qt::LeftButton, c.modifiers);
        // A connector press starts a wiring that would take the next press; Escape ends it so that
        // each case starts from plain selection.
        if (scene->netItem()->isActive()) {
            QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
            QApplication::sendEvent(scene.get(), &escape);
        }
        QList<QGraphicsItem*> selected = scene->selectedItems();
        std::sort(selected.begin(), selected.end());
        QList<QGraphicsItem*> expected = c.selected;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(selected, expected) << c.what;
    }
    // The last case's press also reached the connector under the line, so the wiring started
    // there.
    EXPECT_EQ(scene->wiringStart(), connectorOn(second, 1)->index()) << "the connector under the line was pressed too";
    scene->selectAll();
    EXPECT_EQ(scene->numItemsSelected(), 3) << "two units and the line";
}

TEST_F(DiagramSceneTest, DraggingByTheGripMovesEverySelectedUnitInOneStepThatUndoAndRedoRestore) {
    schematic::ActorItem* const first = block(left);
    schematic::ActorItem* const second = block(right);
    const QImage start = picture();
    first->setSelected(true);
    second->setSelected(true);
    const QImage selected = picture();
    const int steps = stack().count();

    // Less than a grid step within one grid cell moves nothing and pushes nothing.
    const QPointF centre = first->mapToScene(first->topBar().center());
    // The grip is placed 1 past a grid line on the top bar, so a 1-pixel drag stays within the
    // same grid cell.
    const QPointF grip(std::floor(centre.x() / 6) * 6 + 1, centre.y());
    drag(grip, grip + QPointF(1, 0));
    EXPECT_EQ(stack().count(), steps);
    EXPECT_EQ(first->pos(), QPointF(60, 60));

    // A drag of (30, 18) is 5 and 3 grid steps, and both selected units move by it: (60, 60) to
    // (90, 78) and (240, 120) to (270, 138).
    drag(grip, grip + QPointF(30, 18));
    ASSERT_EQ(stack().count(), steps + 1);
    EXPECT_EQ(stack().text(steps), "Move selection");
    EXPECT_EQ(first->pos(), QPointF(90, 78));
    EXPECT_EQ(second->pos(), QPointF(270, 138));
    EXPECT_EQ(model().data(left->index(), PositionRole).toPointF(), QPointF(90, 78));
    const QImage moved = picture();
    EXPECT_NE(moved, selected);

    stack().undo();
    EXPECT_EQ(first->pos(), QPointF(60, 60));
    // The undo brings back the selected picture, as the selection stays; clearing the selection
    // then brings back the very first picture.
    EXPECT_EQ(picture(), selected);
    stack().redo();
    EXPECT_EQ(picture(), moved);
    stack().undo();
    scene->clearSelection();
    EXPECT_EQ(picture(), start);
}

TEST_F(DiagramSceneTest, RemovingASelectedUnitRemovesItsNetsFirstAndUndoPutsBackTheSamePicture) {
    const QImage start = picture();
    // When VANVIEW_SCREENSHOT_DIR is set, pictures are saved into that folder for inspection; the
    // test does not depend on it.
    if (const char* folder = getenv("VANVIEW_SCREENSHOT_DIR"))
        start.save(QString(folder) + "/diagram_scene.png");
    const ModelIndex line = lineOf(net);
    block(left)->setSelected(true);
    scene->removeSelection();
    EXPECT_FALSE(scene->item(left->index()));
    // Removing the selected unit also removes the net at its connector, and the whole removal is
    // the one "Remove selection" step.
    EXPECT_FALSE(scene->item(line)) << "the net at the unit's connector went first";
    EXPECT_TRUE(block(right));
    EXPECT_EQ(stack().text(stack().index() - 1), "Remove selection");

    stack().undo();
    ASSERT_TRUE(block(left));
    ASSERT_TRUE(scene->item(line));
    // The selection is cleared before comparing, as the picture taken at the start showed no
    // selection.
    scene->clearSelection();
    if (const char* folder = getenv("VANVIEW_SCREENSHOT_DIR"))
        picture().save(QString(folder) + "/diagram_scene_undone.png");
    EXPECT_EQ(picture(), start);
    stack().redo();
    EXPECT_FALSE(scene->item(left->index()));
    stack().undo();
    scene->clearSelection();
    EXPECT_EQ(picture(), start);

    // A selected line alone removes its whole net.
    dynamic_cast<QGraphicsItem*>(scene->item(line))->setSelected(true);
    scene->removeSelection();
    EXPECT_FALSE(scene->item(line));
    EXPECT_TRUE(block(left));
    stack().undo();
    scene->clearSelection();
    EXPECT_EQ(picture(), start);
}

TEST_F(DiagramSceneTest, ValueLabelsShowWhileValuesOrDescriptionsAreShownAndTheModesExcludeEachOther) {
    const QList<schematic::ValueItem*> values = block(right)->valueItems();
    ASSERT_FALSE(values.isEmpty());
    for (schematic::ValueItem* value : values)
        EXPECT_FALSE(value->isVisible());
    scene->setShowData(true);
    EXPECT_TRUE(scene->showData());
    for (schematic::ValueItem* value : values) {
        EXPECT_TRUE(value->isVisible());
        EXPECT_EQ(value->zValue(), 30.0);
        // A label's width is a whole number of grid steps less 1, for example 5 × 6 − 1 = 29.
        EXPECT_EQ(static_cast<int>(value->rect().width()) % 6, 5) << "a multiple of the grid minus 1";
        EXPECT_EQ(value->pos(), block(right)->pos() + value->offset());
    }
    scene->setShowToolTips(true);
    // Showing descriptions switches values off, as only one of the two modes is on at a time.
    EXPECT_FALSE(scene->showData());
    EXPECT_TRUE(scene->showToolTips());
    scene->setShowData(false);
    EXPECT_TRUE(scene->showToolTips()) << "switching values off leaves descriptions on";
    scene->setShowToolTips(false);
    for (schematic::ValueItem* value : values)
        EXPECT_FALSE(value->isVisible());
}

TEST_F(DiagramSceneTest, ALongValueIsShortenedInItsLabelAndWholeInItsToolTip) {
    scene->setShowData(true);
    schematic::ValueItem* value = nullptr;
    // The label of the "in" connector is found by asking the scene for each connector's name.
    for (schematic::ConnectorItem* item : block(right)->connectorItems())
        if (scene->data(item->index(), NameRole).toString() == "in")
            value = item->valueItem();
    ASSERT_TRUE(value);
    ASSERT_TRUE(value->isVisible());
    const QString description = scene->data(input(*right, "in")->index(), DescriptionRole).toString();
    // A short value is shown whole, and the tool tip holds only the connector's description.
    EXPECT_EQ(value->shownText(), value->text());
    EXPECT_EQ(value->toolTip(), description);

    // The text a run's laser scan gives (its distances), far wider than a label may be.
    QStringList distances;
    // 180 numbers with three decimals each are joined into one parenthesized text far wider than a
    // label may be.
    for (int i = 0; i < 180; ++i)
        distances << QString::number(0.5 + i * 0.013, 'f', 3);
    const QString scan = "(" + distances.join(' ') + ")";
    value->setText(scan);
    EXPECT_EQ(value->text(), scan);
    EXPECT_TRUE(value->shownText().endsWith(QChar(0x2026))) << value->shownText().toStdString();
    // The shortened text is a prefix of the whole text followed by an ellipsis, U+2026.
    EXPECT_TRUE(scan.startsWith(value->shownText().chopped(1)));
    // The shortened label is at most maximumTextWidth + 1 grid steps wide, less 1.
    EXPECT_LE(value->rect().width(), (schematic::ValueItem::maximumTextWidth + 1) * 6 - 1);
    // The tool tip holds the description and, on a new line, the whole value.
    EXPECT_EQ(value->toolTip(), description + "\n" + scan);
    EXPECT_EQ(value->pos(), block(right)->pos() + value->offset()) << "placed by its shortened width";

    // The shot covers all items with 10 around them and goes through the fixture's screenshot
    // helper; nothing is checked on it.
    const QRectF area = scene->itemsBoundingRect().adjusted(-10, -10, 10, 10);
    QImage picture(area.size().toSize(), QImage::Format_RGB32);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    scene->render(&painter, QRectF(QPointF(0, 0), area.size()), area);
    painter.end();
    editor_test::screenshot(picture, "long_value_label");

    // A short value is shown whole again, with the connector's text as its tool tip.
    value->setText("1.5");
    EXPECT_EQ(value->shownText(), "1.5");
    EXPECT_EQ(value->toolTip(), description);
}

TEST_F(DiagramSceneTest, TheNameUnderABlockIsEditedInPlaceAndAnotherUnitsNameIsRefused) {
    // Activating the scene lets its items take keyboard focus, so the name editor can be focused
    // and left.
    QEvent activate(QEvent::WindowActivate);
    QApplication::sendEvent(scene.get(), &activate);
    schematic::NameItem* const name = block(left)->nameItem();
    const QString old = model().data(left->index(), NameRole).toString();
    const QString other = model().data(right->index(), NameRole).toString();
    // A name is committed when its editor loses focus, so each rename focuses it, replaces the
    // text and leaves.
    const auto rename = [&](const QString& text) {
        name->setFocus(Qt::MouseFocusReason);
        name->document()->setPlainText(text);
        name->clearFocus();
    };
    // Showing the name starts its edit at once; it is left without changes so that the renames
    // below start from a plain state.
    model().setData(left->index(), true, NameShownRole);
    EXPECT_TRUE(name->isVisible());
    EXPECT_TRUE(name->isEditing()) << "a name shown anew is edited at once";
    name->clearFocus();
    const int steps = stack().count();
    // The other unit's name is refused: no step is pushed, the shown text goes back and the
    // refusal is logged.
    rename(other);
    EXPECT_EQ(stack().count(), steps);
    EXPECT_EQ(name->text(), old);
    bool logged = false;
    for (const std::string& line : log.texts())
        logged |= line.find("Function block name \"" + other.toStdString() + "\" is not unique.") != std::string::npos;
    EXPECT_TRUE(logged);

    rename("Total");
    ASSERT_EQ(stack().count(), steps + 1);
    EXPECT_EQ(stack().text(steps), QString("Rename function block \"%1\" to \"Total\"").arg(old));
    EXPECT_EQ(model().data(left->index(), NameRole).toString(), "Total");
    stack().undo();
    // Undoing the rename shows the old name under the block again.
    EXPECT_EQ(name->text(), old);
}

TEST(WidgetProxyTest, APluginWidgetTakesOnlySizesWithinTheLimitsItHadWhenItWasEmbedded) {
    schematic::WidgetProxy proxy(nullptr);
    // With no widget embedded yet, every size is refused.
    EXPECT_FALSE(proxy.setWidgetSize(QSize(40, 40))) << "no widget yet";
    auto* widget = new QWidget;
    widget->setMinimumSize(20, 20);
    widget->setMaximumSize(100, 80);
    proxy.setWidget(widget);
    const struct {
        QSize size;
        bool taken;
    } cases[] = {{QSize(50, 40), true}, {QSize(10, 40), false}, {QSize(50, 90), false}, {QSize(100, 80), true}};
    for (const auto& c : cases) {
        EXPECT_EQ(proxy.setWidgetSize(c.size), c.taken) << c.size.width() << "x" << c.size.height();
        if (c.taken) {
            EXPECT_EQ(widget->size(), c.size);
        }
    }
    // The fixed sizes given since do not narrow the limits.
    EXPECT_TRUE(proxy.setWidgetSize(QSize(20, 20)));
}

TEST_F(DiagramSceneTest, TheMenuOfAnEmptySpotAddsATextThereAndFitsTheView) {
    QStringList entries;
    QString choose;
    // The menu runner is replaced so that no menu is shown: it records the entries, with
    // separators as "-", triggers the entry named by choose and returns it. The previous runner is
    // kept for restoring at the end.
    const auto previous = orvek::qt::setMenuRunner([&](QMenu& menu, const QPoint&) -> QAction* {
        entries.clear();
        QAction* chosen = nullptr;
        for (QAction* action : menu.actions()) {
            entries.append(action->isSeparator() ? "-" : action->text());
            if (action->text() == choose)
                chosen = action;
        }
        if (chosen)
            chosen->trigger();
        return chosen;
    });
    const auto menuAt = [&](const QPointF& at, const QString& entry) {
        choose = entry;
        QGraphicsSceneContextMenuEvent event(QEvent::GraphicsSceneContextMenu);
        event.setScenePos(at);
        QApplication::sendEvent(scene.get(), &event);
    };
    int fits = 0;
    // Counts the fit signals the scene emits, so the "Fit" entry can be checked.
    QObject::connect(scene.get(), &schematic::Model::fit, [&] { ++fits; });

    menuAt(QPointF(150, 250), "Fit");
    EXPECT_EQ(entries, (QStringList{"New &text item", "-", wirebench::Actions::singleton().pasteHereAction->text(), "-",
                                    "Original size", "Fit"}));
    EXPECT_EQ(fits, 1);
    // The scene keeps the point where its menu was opened.
    EXPECT_EQ(scene->contextMenuPosition(), QPointF(150, 250));

    const int steps = stack().count();
    // "New &text item" adds one text, with the text "New Text", as one undo step.
    menuAt(QPointF(150, 250), "New &text item");
    ASSERT_EQ(stack().count(), steps + 1);
    int texts = 0;
    for (const ModelIndex& index : model().data(ModelIndex::null(), AllItemsRole).value<ModelIndexList>())
        if (model().data(index, KindRole).toInt() == TextKind) {
            ++texts;
            EXPECT_EQ(model().data(index, TextRole).toString(), "New Text");
        }
    EXPECT_EQ(texts, 1);

    entries.clear();
    // An empty choose triggers nothing, so only the entries of the unit's menu are recorded.
    menuAt(facePoint(block(right)), "");
    EXPECT_TRUE(entries.contains("Display &name")) << "a unit shows its own menu";
    EXPECT_FALSE(entries.contains("New &text item")) << "and the scene none";
    orvek::qt::setMenuRunner(previous);
}

TEST_F(DiagramSceneTest, CopyingTheSelectionAndPastingItIsOneStepThatUndoAndRedoShowAgain) {
    const QImage start = picture();
    // A line alone copies nothing; the units with it copy their net as well.
    dynamic_cast<QGraphicsItem*>(scene->item(lineOf(net)))->setSelected(true);
    // A cut of the selected line returns false, and the line is still there afterwards.
    EXPECT_FALSE(scene->cutSelection()) << "a cut of lines only copies and removes nothing";
    EXPECT_TRUE(scene->item(lineOf(net)));
    block(left)->setSelected(true);
    block(right)->setSelected(true);
    ASSERT_TRUE(scene->copySelection());
    scene->clearSelection();

    const int steps = stack().index();
    // Pasting at (60, 200) is one "Paste" step that adds both copied units and the net between
    // them.
    const ModelIndexList pasted = model().paste(QPointF(60, 200));
    ASSERT_EQ(stack().index(), steps + 1);
    EXPECT_EQ(stack().text(steps), "Paste");
    ASSERT_EQ(scene->actorItems().size(), 4);
    EXPECT_EQ(scene->linesNode()->childNodes().size(), 2) << "the net between the copied units came along";
    for (const ModelIndex& index : pasted)
        if (model().data(index, KindRole).toInt() == UnitKind) {
            ASSERT_TRUE(scene->item(index));
            // Each pasted block sits at the position the model gives its unit.
            EXPECT_EQ(dynamic_cast<QGraphicsItem*>(scene->item(index))->pos(),
                      model().data(index, PositionRole).toPointF());
        }
    scene->clearSelection();
    const QImage withCopies = picture();
    EXPECT_NE(withCopies, start);
    stack().undo();
    EXPECT_EQ(scene->actorItems().size(), 2);
    EXPECT_EQ(picture(), start);
    stack().redo();
    scene->clearSelection();
    EXPECT_EQ(picture(), withCopies);
}

TEST_F(DiagramSceneTest, ResizingABlockIsAStepWhoseUndoAndRedoRouteTheLinesAgain) {
    const QSize size = model().data(right->index(), SizeRole).toSize();
    const int steps = stack().index();
    // The resize sets the size and the block's new position together as one step.
    scene->resize(right->index(), QSize(80, 60), QPointF(246, 126), true);
    ASSERT_EQ(stack().index(), steps + 1);
    EXPECT_EQ(model().data(right->index(), SizeRole).toSize(), QSize(80, 60));
    EXPECT_EQ(block(right)->pos(), QPointF(246, 126));
    auto* line = dynamic_cast<schematic::LineItem*>(scene->item(lineOf(net)));
    ASSERT_TRUE(line);
    const QLineF ends = model().data(line->index(), GeometryRole).toLineF();
    // The line's last point follows the geometry the model gives the line after the block moved.
    EXPECT_EQ(line->polygon().last(), ends.p2()) << "the line follows the moved block";
    const QImage resized = picture();
    stack().undo();
    EXPECT_EQ(model().data(right->index(), SizeRole).toSize(), size);
    // After the undo, the line again ends at the geometry the model gives it.
    EXPECT_EQ(line->polygon().last(), model().data(line->index(), GeometryRole).toLineF().p2());
    const QImage undone = picture();
    stack().redo();
    EXPECT_EQ(picture(), resized);
    stack().undo();
    EXPECT_EQ(picture(), undone);
}

TEST_F(DiagramSceneTest, ACommentTextIsMadeEditedInPlaceAndMovedWithTheMouse) {
    QEvent activate(QEvent::WindowActivate);
    QApplication::sendEvent(scene.get(), &activate);
    scene->clearSelection();
    // A double click on an empty spot adds "New Text" there, open for typing over.
    mouse(QEvent::GraphicsSceneMouseDoubleClick, QPointF(120, 240));
    ASSERT_EQ(scene->textsNode()->childNodes().size(), 1);
    auto* text = static_cast<schematic::TextItem*>(scene->textsNode()->childNodes().first());
    EXPECT_EQ(text->pos(), QPointF(120, 240));
    EXPECT_EQ(text->text(), "New Text");
    EXPECT_TRUE(text->hasFocus());
    EXPECT_TRUE(text->textCursor().hasSelection());
    // The text has a shape reference for routing the lines around it.
    EXPECT_TRUE(text->shapeRef()) << "a text is an obstacle of the lines";
    EXPECT_EQ(text->font().pixelSize(), 11);
    const ModelIndex index = text->index();
    // Types over the whole text: everything is selected, Delete erases it, and each character is
    // sent as a key press carrying its text.
    const auto typeOver = [&](const QString& typed) {
        QTextCursor cursor = text->textCursor();
        cursor.select(QTextCursor::Document);
        text->setTextCursor(cursor);
        QKeyEvent erase(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
        QApplication::sendEvent(scene.get(), &erase);
        for (const QChar c : typed) {
            QKeyEvent key(QEvent::KeyPress, c.unicode(), Qt::NoModifier, QString(c));
            QApplication::sendEvent(scene.get(), &key);
        }
    };

    // Typing and leaving the text is one step; Enter breaks the line.
    typeOver("Speed");
    // Return breaks the line, so the text becomes "Speed\nl".
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, "\r");
    QApplication::sendEvent(scene.get(), &enter);
    QKeyEvent more(QEvent::KeyPress, Qt::Key_L, Qt::NoModifier, "l");
    QApplication::sendEvent(scene.get(), &more);
    int steps = stack().index();
    // Clicking elsewhere takes the focus from the text, and that commits the whole edit as one
    // step.
    mouse(QEvent::GraphicsSceneMousePress, QPointF(150, 300));
    mouse(QEvent::GraphicsSceneMouseRelease, QPointF(150, 300));
    EXPECT_FALSE(text->hasFocus());
    ASSERT_EQ(stack().index(), steps + 1);
    // The undo stack shows a command's text up to its first line break.
    EXPECT_EQ(stack().text(steps), "Change text from \"New Text\" to \"Speed");
    EXPECT_EQ(model().data(index, TextRole).toString(), "Speed\nl");

    // An empty text is refused and the old one comes back.
    log.clear();
    text->setFocus(Qt::MouseFocusReason);
    // The undo count is read after the typing and before the focus leaves, as typing pushes
    // nothing until then.
    typeOver("");
    steps = stack().index();
    text->clearFocus();
    EXPECT_EQ(stack().index(), steps);
    // The empty text is refused with "String is empty.", no step is pushed and the text stays as
    // it was.
    EXPECT_TRUE(log.holds("String is empty."));
    EXPECT_EQ(text->text(), "Speed\nl");

    // A drag moves it by whole grid steps in one "Move selection"; undo puts it back.
    const QImage before = picture();
    const QPointF grip = text->mapToScene(text->boundingRect().center());
    // A drag of (31, 13) moves the text by whole grid steps, 30 and 12: from (120, 240) to (150,
    // 252).
    drag(grip, grip + QPointF(31, 13));
    ASSERT_EQ(stack().index(), steps + 1);
    EXPECT_EQ(stack().text(steps), "Move selection");
    EXPECT_EQ(text->pos(), QPointF(150, 252));
    EXPECT_EQ(model().data(index, PositionRole).toPointF(), QPointF(150, 252));
    stack().undo();
    EXPECT_EQ(text->pos(), QPointF(120, 240));
    scene->clearSelection();
    EXPECT_EQ(picture(), before);
    stack().redo();
    EXPECT_EQ(text->pos(), QPointF(150, 252));

    // The double click that starts an edit keeps the press with the text: no move then.
    mouse(QEvent::GraphicsSceneMouseDoubleClick, text->mapToScene(text->boundingRect().center()));
    EXPECT_TRUE(text->isEditing());
    steps = stack().index();
    // While the text is being edited the same drag moves nothing and pushes no step.
    drag(grip, grip + QPointF(31, 13));
    EXPECT_EQ(stack().index(), steps);
}

TEST_F(DiagramSceneTest, WiringAnOutputToAnInputWithTheMouseIsOneAddNetStep) {
    const auto third = createUnit(model(), "Scale", QPointF(420, 120));
    scene->clearSelection();
    // The wiring runs from the right block's output to the input of the third block.
    schematic::ConnectorItem* const from = connectorOn(block(right), 2);
    schematic::ConnectorItem* const to = connectorOn(block(third), 1);
    ASSERT_TRUE(from && to);
    QUndoStack& undo = stack();
    const int steps = undo.index();

    // A press on the output starts the wiring: a rubber line, undo and the magnifier unavailable.
    mouse(QEvent::GraphicsSceneMouseMove, from->scenePos());
    // During the wiring the magnifier action is off, and it comes back on when the wiring ends.
    mouse(QEvent::GraphicsSceneMousePress, from->scenePos());
    ASSERT_TRUE(scene->netItem()->isActive());
    EXPECT_FALSE(wirebench::Actions::singleton().magnifierAction->isEnabled());
    const auto* rubber = scene->netItem()->rubberLine();
    ASSERT_TRUE(rubber);
    // Releasing on the start connector (same direction) keeps the wiring; the rubber line follows in grid steps.
    mouse(QEvent::GraphicsSceneMouseRelease, from->scenePos());
    EXPECT_TRUE(scene->netItem()->isActive());
    mouse(QEvent::GraphicsSceneMouseMove, QPointF(331, 140));
    // The rubber line's free end is snapped to the grid of 6: (331, 140) gives (330, 138).
    EXPECT_EQ(scene->netItem()->rubberLine()->endpoints().p2(), QPointF(330, 138));
    // A press on empty space changes nothing; other keys are swallowed.
    block(left)->setSelected(true);
    // A press on empty space during the wiring neither clears the selection nor ends the wiring,
    // and pushes no step.
    mouse(QEvent::GraphicsSceneMousePress, QPointF(331, 300));
    mouse(QEvent::GraphicsSceneMouseRelease, QPointF(331, 300));
    EXPECT_TRUE(block(left)->isSelected());
    EXPECT_TRUE(scene->netItem()->isActive());
    EXPECT_EQ(undo.index(), steps);

    // A click on the other block's input adds the net as one step.
    mouse(QEvent::GraphicsSceneMouseMove, to->scenePos());
    // The press on the input ends the wiring, drops the rubber line and adds the net as one "Add
    // net" step.
    mouse(QEvent::GraphicsSceneMousePress, to->scenePos());
    EXPECT_FALSE(scene->netItem()->isActive());
    EXPECT_FALSE(scene->netItem()->rubberLine());
    EXPECT_TRUE(wirebench::Actions::singleton().magnifierAction->isEnabled());
    ASSERT_EQ(undo.index(), steps + 1);
    EXPECT_EQ(undo.text(steps), "Add net");
    ASSERT_EQ(model().data(to->index(), LineCountRole).toInt(), 1);
    const ModelIndex line = model().data(to->index(), LinesRole).value<ModelIndexList>().value(0);
    ASSERT_TRUE(scene->item(line));
    // The new line starts at the output's scene position.
    EXPECT_EQ(dynamic_cast<schematic::LineItem*>(scene->item(line))->polygon().first(), from->scenePos());
    undo.undo();
    EXPECT_EQ(model().data(to->index(), LineCountRole).toInt(), 0);
    EXPECT_FALSE(scene->item(line));
    undo.redo();
    EXPECT_EQ(model().data(to->index(), LineCountRole).toInt(), 1);
    undo.undo();

    // Started at the input and ended on the output, the net still runs from the output; Escape cancels.
    mouse(QEvent::GraphicsSceneMousePress, to->scenePos());
    // A press on an input starts a wiring too; Escape cancels it and pushes nothing.
    ASSERT_TRUE(scene->netItem()->isActive());
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(scene.get(), &escape);
    EXPECT_FALSE(scene->netItem()->isActive());
    // Pressing on the input and releasing on the output adds a net whose source is still the
    // output.
    mouse(QEvent::GraphicsSceneMousePress, to->scenePos());
    mouse(QEvent::GraphicsSceneMouseMove, from->scenePos());
    mouse(QEvent::GraphicsSceneMouseRelease, from->scenePos());
    EXPECT_FALSE(scene->netItem()->isActive());
    EXPECT_EQ(undo.text(undo.index() - 1), "Add net");
    const ModelIndex reverse = model().data(to->index(), LinesRole).value<ModelIndexList>().value(0);
    EXPECT_EQ(toModelIndex(model().data(toModelIndex(model().data(reverse, LineNetRole)), NetSourceRole)),
              from->index());
    // An input that has its net takes no second one.
    mouse(QEvent::GraphicsSceneMousePress, to->scenePos());
    EXPECT_FALSE(scene->netItem()->isActive());

    // Types the model finds incompatible add nothing.
    const auto label = createUnit(model(), "Label", QPointF(420, 240));
    const int before = undo.index();
    // The model finds the label's input incompatible with the Count output, so addNet pushes no
    // step.
    scene->addNet(input(*label, "in")->index(), output(*left, "out")->index());
    EXPECT_EQ(undo.index(), before);
}
