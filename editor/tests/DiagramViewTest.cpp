// The diagram view over a scene of an editor project's diagram: fitting (again into the size it first shows in,
// until it is first painted), the zoom buttons, the wheel, panning with the middle button and the magnifier's click,
// band and right click; a unit dragged from the diagram's own library dropped as one undo step, while a payload of
// another diagram, a forged or a short one is refused; the grey look of a protected diagram that takes no drops;
// what the view shows after an edit, a scroll or a change of selection has repainted only what changed, yet equals
// the view painted whole. With VANVIEW_SCREENSHOT_DIR set the routed diagram is saved.

#include "ProjectFixture.h"

#include <editor/Actions.h>
#include <editor/componentlibrary/DragPayload.h>
#include <editor/sdf/model/ActorItem.h>
#include <editor/sdf/model/DragActorDescriptor.h>
#include <editor/sdf/model/NetItem.h>
#include <editor/sdf/schematic/ActorItem.h>
#include <editor/sdf/schematic/LineItem.h>
#include <editor/sdf/schematic/Model.h>
#include <editor/sdf/schematic/Routing.h>
#include <editor/sdf/schematic/View.h>

#include <engine/sdf/ActorVariantDescriptor.h>

#include <QAction>
#include <QApplication>
#include <QDragEnterEvent>
#include <QGraphicsItem>
#include <QImage>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <memory>

using editor_test::ProjectFixture;
namespace schematic = wirebench::sdf::schematic;
using namespace wirebench::sdf::model;

namespace {

class DiagramViewTest : public ProjectFixture {
protected:
    Model& model() const { return *diagram(); }

    void SetUp() override {
        ProjectFixture::SetUp();
        left = createUnit(model(), "Count", QPointF(60, 60));
        right = createUnit(model(), "Scale", QPointF(240, 120));
        ASSERT_TRUE(model().connect(output(*left, "out"), input(*right, "in")));
        scene = schematic::Model::create(diagram());
        view = std::make_unique<schematic::View>(scene.get(), nullptr);
        view->resize(480, 360);
        view->show();
        view->fit();
    }
    void TearDown() override {
        view.reset();
        scene.reset();
        wirebench::Actions::singleton().magnifierAction->setChecked(false);
        ProjectFixture::TearDown();
    }

    /// The scene point at the middle of the viewport.
    QPointF middle() const { return view->mapToScene(view->viewport()->rect().center()); }
    void mouse(QEvent::Type type, const QPoint& at, Qt::MouseButton button,
               Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QMouseEvent event(type, at, view->viewport()->mapToGlobal(at), button,
                          type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button), modifiers);
        QApplication::sendEvent(view->viewport(), &event);
    }
    void click(const QPoint& from, const QPoint& to, Qt::MouseButton button = Qt::LeftButton) {
        mouse(QEvent::MouseButtonPress, from, button);
        QMouseEvent move(QEvent::MouseMove, to, view->viewport()->mapToGlobal(to), Qt::NoButton, button,
                         Qt::NoModifier);
        QApplication::sendEvent(view->viewport(), &move);
        mouse(QEvent::MouseButtonRelease, to, button);
    }
    /// Drags a payload over the view and drops it at the point when the view takes it; whether it took it.
    bool dropPayload(const QByteArray& payload, const QPoint& at, bool withFormat = true) {
        QMimeData data;
        data.setData(withFormat ? wirebench::componentlibrary::dragActorMimeType : "text/plain", payload);
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(view->viewport(), &enter);
        if (!enter.isAccepted())
            return false;
        QDragMoveEvent move(at + QPoint(6, 6), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(view->viewport(), &move);
        QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(view->viewport(), &drop);
        return true;
    }

    /// What the view's window shows of the viewport, once the pending events (repaints among them) have run.
    QImage shown() const {
        QCoreApplication::processEvents();
        QWidget* window = view->window();
        const QPoint at = view->viewport()->mapTo(window, QPoint(0, 0));
        return window->screen()
            ->grabWindow(window->winId(), at.x(), at.y(), view->viewport()->width(), view->viewport()->height())
            .toImage();
    }
    /// Whether the view, having repainted what the changes since the last call asked for, shows what it shows when
    /// painted whole; it is painted whole afterwards.
    bool showsWhatAWholePaintShows() {
        const QImage repainted = shown();
        view->viewport()->update();
        return repainted == shown();
    }

    std::shared_ptr<ActorItem> left;
    std::shared_ptr<ActorItem> right;
    std::shared_ptr<schematic::Model> scene;
    std::unique_ptr<schematic::View> view;
};

/// A square that changes its colour without asking for a repaint: the stale picture a missing repaint leaves.
class SilentSquare : public QGraphicsItem {
public:
    QRectF boundingRect() const override { return QRectF(0, 0, 24, 24); }
    void paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) override {
        painter->fillRect(boundingRect(), colour);
    }
    QColor colour = Qt::red;
};

} // namespace

TEST_F(DiagramViewTest, FitZoomWheelAndPanKeepTheirPoints) {
    editor_test::screenshot(*view, "diagram_view");
    // A diagram smaller than the window keeps scale 1 and is centred.
    EXPECT_EQ(view->transform().m11(), 1.0);
    EXPECT_LT(QLineF(middle(), scene->actorRect().center()).length(), 1.0);
    // A window smaller than the diagram scales it down to fit, never above 1.
    view->resize(120, 90);
    view->fit();
    EXPECT_LT(view->transform().m11(), 1.0);
    EXPECT_LE(scene->actorRect().width() * view->transform().m11(), 120.0);
    view->resize(480, 360);
    view->fit();

    view->zoomIn();
    EXPECT_DOUBLE_EQ(view->transform().m11(), 1.25);
    view->zoomOut();
    EXPECT_DOUBLE_EQ(view->transform().m11(), 1.0);

    // The wheel zooms about the cursor: the scene point under it stays.
    const QPoint cursor(100, 80);
    const QPointF under = view->mapToScene(cursor);
    QWheelEvent wheel(QPointF(cursor), QPointF(view->viewport()->mapToGlobal(cursor)), QPoint(), QPoint(0, 120),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(view->viewport(), &wheel);
    EXPECT_DOUBLE_EQ(view->transform().m11(), 1.25);
    EXPECT_LT(QLineF(view->mapToScene(cursor), under).length(), 1.0);

    // "Original size" of the scene's menu resets the scale about its point.
    emit scene->resetScale(under);
    EXPECT_DOUBLE_EQ(view->transform().m11(), 1.0);

    // The middle button drags the drawing along pixel for pixel, also in a protected diagram.
    const QPointF before = view->mapToScene(QPoint(200, 200));
    click(QPoint(200, 200), QPoint(230, 190), Qt::MiddleButton);
    EXPECT_LT(QLineF(view->mapToScene(QPoint(230, 190)), before).length(), 1.0);
}

TEST_F(DiagramViewTest, TheMagnifierZoomsInOnAClickToABandAndOutOnARightClick) {
    wirebench::Actions::singleton().magnifierAction->setChecked(true);
    const int items = scene->items().size();
    const QPoint at(150, 120);
    const QPointF under = view->mapToScene(at);
    click(at, at);
    EXPECT_DOUBLE_EQ(view->transform().m11(), 1.25);
    EXPECT_LT(QLineF(view->mapToScene(at), under).length(), 1.5);
    EXPECT_EQ(scene->items().size(), items) << "the magnifier's band went with the release";

    click(at, at, Qt::RightButton);
    EXPECT_DOUBLE_EQ(view->transform().m11(), 1.0);

    // A band of 120 x 60 fills the viewport with its content.
    view->fit();
    const QPointF centre = view->mapToScene(QPoint(160, 130));
    click(QPoint(100, 100), QPoint(220, 160));
    const double s = view->transform().m11();
    EXPECT_NEAR(s, std::min(view->viewport()->width() / 119.0, view->viewport()->height() / 59.0), 0.001);
    EXPECT_LT(QLineF(middle(), centre).length(), 2.0);
    EXPECT_EQ(scene->items().size(), items);
}

TEST_F(DiagramViewTest, AUnitOfTheDiagramsOwnLibraryIsDroppedAsOneStepAndOtherPayloadsAreRefused) {
    const auto scale = variant("Scale", firstProgram());
    ASSERT_TRUE(scale);
    DragActorDescriptor ours;
    ours.owner = &model();
    ours.type = scale->getActorTypeId();
    ours.variant = scale->getId();
    const auto payloadOf = [](const DragActorDescriptor& d) {
        return wirebench::componentlibrary::dragPayload(d.owner, d.type, d.variant);
    };
    const QByteArray payload = payloadOf(ours);
    QMimeData written;
    written.setData(wirebench::componentlibrary::dragActorMimeType, payload);
    DragActorDescriptor read;
    ASSERT_TRUE(wirebench::componentlibrary::readDragPayload(written, read));
    EXPECT_EQ(read.owner, ours.owner);
    EXPECT_EQ(read.type, ours.type);
    EXPECT_EQ(read.variant, ours.variant);

    const int units = scene->actorItems().size();
    const int steps = stack().index();
    DragActorDescriptor forged = ours;
    forged.owner = reinterpret_cast<const Model*>(reinterpret_cast<quintptr>(&model()) + 64);
    DragActorDescriptor typeless = ours;
    typeless.type = decltype(typeless.type)::null();
    const struct {
        const char* what;
        QByteArray payload;
        bool withFormat;
    } refused[] = {
        {"another diagram's or a forged owner", payloadOf(forged), true},
        {"no unit type", payloadOf(typeless), true},
        {"a payload cut short", payload.left(10), true},
        {"an empty payload", QByteArray(), true},
        {"another format", payload, false},
    };
    for (const auto& r : refused) {
        EXPECT_FALSE(dropPayload(r.payload, QPoint(300, 250), r.withFormat)) << r.what;
        EXPECT_EQ(scene->actorItems().size(), units) << r.what;
        EXPECT_EQ(stack().index(), steps) << r.what;
        EXPECT_TRUE(scene->routing().routingEnabled()) << r.what;
    }

    ASSERT_TRUE(dropPayload(payload, QPoint(300, 250)));
    EXPECT_EQ(scene->actorItems().size(), units + 1);
    EXPECT_EQ(stack().index(), steps + 1);
    EXPECT_TRUE(scene->routing().routingEnabled());
    stack().undo();
    EXPECT_EQ(scene->actorItems().size(), units);
}

TEST_F(DiagramViewTest, AProtectedDiagramLooksGreyAndTakesNoDrops) {
    EXPECT_TRUE(view->acceptDrops());
    EXPECT_EQ(view->backgroundBrush().color(), QColor(Qt::white));
    firstProgram()->setProtection(lumgen::Protection_Locked);
    view->updateAppearance();
    EXPECT_EQ(view->backgroundBrush().color(), QColor(240, 240, 240));
    EXPECT_FALSE(view->acceptDrops());
    // A click on a unit no longer reaches the scene.
    auto* block = dynamic_cast<schematic::ActorItem*>(scene->item(right->index()));
    ASSERT_TRUE(block);
    const QPoint face = view->mapFromScene(block->mapToScene(block->pictureRect().topLeft() + QPointF(3, 3)));
    click(face, face);
    EXPECT_FALSE(block->isSelected());
    firstProgram()->setProtection(lumgen::Protection_Hidden);
    view->updateAppearance();
    EXPECT_EQ(view->foregroundBrush().color(), QColor(240, 240, 240));
    firstProgram()->setProtection(lumgen::Protection_None);
    view->updateAppearance();
    EXPECT_TRUE(view->acceptDrops());
    EXPECT_EQ(view->foregroundBrush().style(), Qt::NoBrush);
    click(face, face);
    EXPECT_TRUE(block->isSelected());
}

TEST_F(DiagramViewTest, WhatAnEditRepaintsEqualsTheViewPaintedWhole) {
    // The comparison sees a change drawn without a repaint.
    auto* silent = new SilentSquare;
    scene->addItem(silent);
    silent->setPos(view->mapToScene(QPoint(20, 20)));
    EXPECT_TRUE(showsWhatAWholePaintShows());
    silent->colour = Qt::green;
    EXPECT_FALSE(showsWhatAWholePaintShows());
    delete silent;
    EXPECT_TRUE(showsWhatAWholePaintShows());

    auto* block = dynamic_cast<schematic::ActorItem*>(scene->item(right->index()));
    ASSERT_TRUE(block);
    const auto expectWhole = [&](const char* change) { EXPECT_TRUE(showsWhatAWholePaintShows()) << change; };
    // Moving a unit with its line, and the undo and redo of the move.
    block->setSelected(true);
    expectWhole("selecting a unit");
    scene->move(right->index(), block->pos() + QPointF(36, 48), false);
    expectWhole("moving it");
    stack().undo();
    expectWhole("undoing the move");
    stack().redo();
    expectWhole("redoing the move");
    scene->clearSelection();
    expectWhole("clearing the selection");
    // Scrolling with the middle button, which shifts the picture and paints the strip it uncovers.
    click(QPoint(200, 200), QPoint(163, 229), Qt::MiddleButton);
    expectWhole("scrolling");
    // Deleting the line, its undo and redo, and adding it again.
    ASSERT_EQ(scene->linesNode()->childNodes().size(), 1);
    auto* line = dynamic_cast<schematic::LineItem*>(scene->linesNode()->childNodes().first());
    ASSERT_TRUE(line);
    const ModelIndex from = toModelIndex(model().data(line->index(), LineStartRole));
    const ModelIndex into = toModelIndex(model().data(line->index(), LineEndRole));
    line->setSelected(true);
    expectWhole("selecting the line");
    scene->removeSelection();
    expectWhole("deleting the line");
    stack().undo();
    expectWhole("undoing the deletion");
    stack().redo();
    expectWhole("redoing the deletion");
    scene->addNet(from, into);
    expectWhole("adding the line");
    stack().undo();
    expectWhole("undoing the addition");
}

TEST_F(DiagramViewTest, AViewFitsIntoTheSizeItFirstShowsInUntilItIsFirstPainted) {
    for (const bool paintedBefore : {false, true}) {
        SCOPED_TRACE(paintedBefore ? "painted into a picture before it shows" : "first painted on the screen");
        // Fitted into a size smaller than the diagram, as a page made before it is laid out is.
        schematic::View fresh(scene.get(), nullptr);
        fresh.resize(100, 80);
        fresh.fit();
        const double small = fresh.transform().m11();
        ASSERT_LT(small, 1.0);
        if (paintedBefore)
            fresh.grab();
        fresh.resize(600, 500);
        fresh.show();
        // Shown in a size that takes the whole diagram: fitted again, unless it was painted before and keeps the
        // scale of that painting.
        EXPECT_DOUBLE_EQ(fresh.transform().m11(), paintedBefore ? small : 1.0);
        // Once painted on the screen, it keeps its scale when it is resized.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&fresh));
        fresh.viewport()->repaint();
        const double shownScale = fresh.transform().m11();
        fresh.resize(100, 80);
        EXPECT_DOUBLE_EQ(fresh.transform().m11(), shownScale);
    }
}
