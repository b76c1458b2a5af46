// The curve editor of discrete approximations: points given from code are put in order and not announced; the
// user's edits in the graph (drag, double-click, context menu, Delete) and in the table are held in the ranges and
// between neighbours and announced once each; the marked point is drawn while it is enabled.

#include "Application.h"
#include "Screens.h"

#include <orvek/qt/Menu.h>
#include <orvek/qt/discreteapproximator/Graph.h>
#include <orvek/qt/discreteapproximator/View.h>

#include <gtest/gtest.h>

#include <QAction>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableWidget>

#include <cmath>
#include <string>
#include <vector>

using orvek::core::PointF;
using orvek::qt::discreteapproximator::Graph;
using orvek::qt::discreteapproximator::Points;
using orvek::qt::discreteapproximator::View;

namespace {

std::string text(const Points& points) {
    std::string result;
    for (const PointF& point : points)
        result += "(" + QString::number(point.x).toStdString() + " " + QString::number(point.y).toStdString() + ")";
    return result;
}

class DiscreteApproximatorTest : public ::testing::Test {
protected:
    void SetUp() override {
        orvek_qt_test::application();
        view.resize(480, 360);
        view.show();
    }

    Graph& graph() { return *view.graph(); }

    // Sends a mouse event straight to the graph. A release reports no held buttons, while every
    // other type holds the given button, as a real mouse reports it.
    void mouse(QEvent::Type type, const QPointF& pixel, Qt::MouseButton button = Qt::LeftButton) {
        QMouseEvent event(type, pixel, graph().mapToGlobal(pixel.toPoint()), button,
                          type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button), Qt::NoModifier);
        QApplication::sendEvent(&graph(), &event);
    }

    // Maps a data point to a widget pixel of the graph, so events land on points at whatever scale
    // is in use.
    QPointF pixelOf(double x, double y) { return graph().toPixel(PointF{x, y}); }

    // Declared before view so the QApplication exists when the widget is constructed.
    QApplication& application = orvek_qt_test::application();  // before the widget
    View view;
};

TEST_F(DiscreteApproximatorTest, PointsFromCodeArePutInOrderOfXAndNotAnnounced) {
    QSignalSpy changes(&view, &View::dataChanged);
    // Points are sorted by x in a stable order, so the two points at x 1 keep 10 before 11.
    view.setData(Points{{1, 10}, {0, 0}, {1, 11}, {0.5, 5}});
    EXPECT_EQ(text(view.data()), "(0 0)(0.5 5)(1 10)(1 11)") << "equal x keep their order";
    EXPECT_EQ(view.table()->rowCount(), 4);
    // Row 1 is the second point after sorting, (0.5 5), and column 1 holds its y.
    EXPECT_EQ(view.table()->item(1, 1)->data(Qt::EditRole).toDouble(), 5);
    view.setShowPointEnabled(true);
    view.setPoint(PointF{0.25, 2});
    view.setXRange(0, 10);
    view.setXAxisText("t/ms");
    EXPECT_EQ(changes.count(), 0);
    EXPECT_EQ(view.table()->horizontalHeaderItem(0)->text(), "t/ms");
    EXPECT_EQ(view.table()->horizontalHeaderItem(1)->text(), "y");
    EXPECT_EQ(View::absoluteMaximum(), 1e6);
}

TEST_F(DiscreteApproximatorTest, EditsAreHeldInTheRangesAndBetweenNeighboursAndAnnouncedOnce) {
    // Given as 10 to 0, the range is used as 0 to 10.
    view.setXRange(10, 0);  // taken the other way round
    view.setYRange(-1, 1);
    view.setData(Points{{2, 0}, {4, 0}, {6, 0}});
    QSignalSpy changes(&view, &View::dataChanged);

    // x 5 lies inside the range, and y 7 is clamped to the y maximum 1. The returned index 2 is
    // the point's place after the points at x 2 and x 4.
    EXPECT_EQ(view.addPoint(5, 7), 2);
    EXPECT_EQ(text(view.data()), "(2 0)(4 0)(5 1)(6 0)");
    // Asked for (9, -3), y is clamped to -1 and x stops at 5, the x of the right neighbour, so the
    // point stays between 2 and 5.
    view.movePoint(1, 9, -3);
    EXPECT_EQ(text(view.data()), "(2 0)(5 -1)(5 1)(6 0)") << "a moved point stays between its neighbours";
    // x -4 is clamped to the range minimum 0, so the new point becomes the first.
    view.addPoint(-4, 0);
    EXPECT_EQ(text(view.data()).substr(0, 5), "(0 0)");
    // Removes the point just added; the next two calls name indices that do not exist and must
    // change nothing.
    view.removePoint(0);
    view.removePoint(7);  // no such point
    view.movePoint(-1, 0, 0);
    EXPECT_EQ(text(view.data()), "(2 0)(5 -1)(5 1)(6 0)");
    // There is one announcement for each of the four calls that changed the data.
    EXPECT_EQ(changes.count(), 4);
}

TEST_F(DiscreteApproximatorTest, TheGraphDragsAddsAndRemovesPointsWithTheMouseAndKeys) {
    view.setData(Points{{0, 0}, {1, 1}, {2, 0}});
    QSignalSpy changes(&view, &View::dataChanged);
    // The shown area leaves a margin around the data's x from 0 to 2.
    const QRectF shown = graph().shownArea();
    EXPECT_LT(shown.left(), 0);
    EXPECT_GT(shown.right(), 2);
    // A press a few pixels off a point still finds it, while empty space between points gives -1.
    EXPECT_EQ(graph().pointAt(pixelOf(1, 1) + QPointF(3, -2)), 1);
    EXPECT_EQ(graph().pointAt(pixelOf(1, 0.5)), -1);

    // A drag moves the point while the mouse moves and is announced once, on release.
    mouse(QEvent::MouseButtonPress, pixelOf(1, 1));
    mouse(QEvent::MouseMove, pixelOf(1.5, 0.8));
    mouse(QEvent::MouseMove, pixelOf(1.25, 0.5));
    EXPECT_EQ(changes.count(), 0);
    EXPECT_EQ(graph().shownArea(), shown) << "the scale stays while a point is dragged";
    // Only the release announces the drag. The tolerance of 0.02 allows for the pixel grid.
    mouse(QEvent::MouseButtonRelease, pixelOf(1.25, 0.5));
    ASSERT_EQ(changes.count(), 1);
    EXPECT_NEAR(view.data()[1].x, 1.25, 0.02);
    EXPECT_NEAR(view.data()[1].y, 0.5, 0.02);
    // Dragged past its neighbour, a point stops at the neighbour's x.
    mouse(QEvent::MouseButtonPress, pixelOf(view.data()[1].x, view.data()[1].y));
    // Dragged to x 3, past its right neighbour at x 2, the point stops at 2.
    mouse(QEvent::MouseMove, pixelOf(3, 0.5));
    mouse(QEvent::MouseButtonRelease, pixelOf(3, 0.5));
    EXPECT_EQ(view.data()[1].x, 2);
    EXPECT_EQ(changes.count(), 2);
    // A click without a move changes nothing.
    mouse(QEvent::MouseButtonPress, pixelOf(0, 0));
    mouse(QEvent::MouseButtonRelease, pixelOf(0, 0));
    EXPECT_EQ(changes.count(), 2);
    EXPECT_EQ(graph().selectedPoint(), 0);

    // Delete removes the point last clicked.
    QKeyEvent del(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
    // Removes the selected point 0, which leaves two points and makes the third announcement.
    QApplication::sendEvent(&graph(), &del);
    EXPECT_EQ(view.data().size(), 2u);
    EXPECT_EQ(changes.count(), 3);

    // A double-click beside the curve adds a point there.
    const QPointF empty = pixelOf(1.9, 0.25);
    // No point is hit here, so a new point is added. It sorts first because both remaining points
    // lie at x 2.
    mouse(QEvent::MouseButtonDblClick, empty);
    ASSERT_EQ(view.data().size(), 3u);
    EXPECT_NEAR(view.data()[0].x, 1.9, 0.01);
    EXPECT_NEAR(view.data()[0].y, 0.25, 0.01);
    EXPECT_EQ(changes.count(), 4);
}

TEST_F(DiscreteApproximatorTest, TheContextMenuAddsOrRemovesAPointAndOffersTheHelp) {
    view.setData(Points{{0, 0}, {1, 1}});
    QAction help("Help");
    view.setHelpAction(&help);
    QSignalSpy changes(&view, &View::dataChanged);
    QStringList offered;
    QString choose;
    // Replaces the menu runner so no menu is shown. It records every offered text, with the
    // separator as an empty text, and returns the action whose text equals choose, or null if none
    // matches.
    const auto previous = orvek::qt::setMenuRunner([&](QMenu& menu, const QPoint&) -> QAction* {
        offered.clear();
        QAction* chosen = nullptr;
        for (QAction* action : menu.actions()) {
            offered << action->text();
            if (action->text() == choose)
                chosen = action;
        }
        return chosen;
    });
    const auto openMenu = [&](const QPointF& pixel) {
        QContextMenuEvent event(QContextMenuEvent::Mouse, pixel.toPoint(), graph().mapToGlobal(pixel.toPoint()));
        QApplication::sendEvent(&graph(), &event);
    };

    // Over the point (1, 1) the menu offers removal; over empty space it offers to add a point.
    choose = "Remove point";
    openMenu(pixelOf(1, 1));
    EXPECT_EQ(offered, QStringList({"Remove point", "", "Help"}));
    EXPECT_EQ(text(view.data()), "(0 0)");
    choose = "Add point";
    openMenu(pixelOf(0.5, 0.5));
    EXPECT_EQ(offered, QStringList({"Add point", "", "Help"}));
    ASSERT_EQ(view.data().size(), 2u);
    EXPECT_NEAR(view.data()[1].x, 0.5, 0.02);
    choose = "Help";
    // Choosing Help leaves the points as they are, so only the two edits above are announced.
    openMenu(pixelOf(0.25, 0.75));
    EXPECT_EQ(view.data().size(), 2u);
    EXPECT_EQ(changes.count(), 2);
    // Restores the earlier runner so later code sees the usual menus.
    orvek::qt::setMenuRunner(previous);
}

TEST_F(DiscreteApproximatorTest, TheTableEditsAddsAndRemovesPoints) {
    view.setYRange(0, 5);
    view.setData(Points{{0, 0}, {1, 1}, {2, 4}});
    QSignalSpy changes(&view, &View::dataChanged);
    QTableWidget& table = *view.table();

    // Setting x to 1.5 moves the first point behind (1 1). The list is sorted again, and the
    // current row follows the edited point to row 1.
    table.item(0, 0)->setData(Qt::EditRole, 1.5);  // the first point moves behind the second
    EXPECT_EQ(text(view.data()), "(1 1)(1.5 0)(2 4)");
    EXPECT_EQ(table.currentRow(), 1);
    // 9 is clamped to the y maximum 5, and the cell is rewritten to show the clamped value.
    table.item(2, 1)->setData(Qt::EditRole, 9.0);  // held in the y range
    EXPECT_EQ(text(view.data()), "(1 1)(1.5 0)(2 5)");
    EXPECT_EQ(table.item(2, 1)->data(Qt::EditRole).toDouble(), 5);

    table.setCurrentCell(0, 0);
    // With row 0 current, the new point takes x 1.25, halfway to the next point, and the current
    // point's y, 1.
    view.findChild<QPushButton*>("addPoint")->click();  // halfway to the next point
    EXPECT_EQ(text(view.data()), "(1 1)(1.25 1)(1.5 0)(2 5)");
    table.setCurrentCell(3, 0);
    // After the last point, at x 2, the new point goes one unit further, to x 3, and keeps its y
    // of 5.
    view.findChild<QPushButton*>("addPoint")->click();  // one further after the last
    EXPECT_EQ(text(view.data()), "(1 1)(1.25 1)(1.5 0)(2 5)(3 5)");
    table.setCurrentCell(1, 0);
    view.findChild<QPushButton*>("removePoint")->click();
    EXPECT_EQ(text(view.data()), "(1 1)(1.5 0)(2 5)(3 5)");
    // Two table edits, two additions and one removal make five announcements.
    EXPECT_EQ(changes.count(), 5);
    view.setCurrentIndex(1);
    orvek_qt_test::screenshot(view, "curve_editor_table");
}

TEST_F(DiscreteApproximatorTest, TheMarkedPointIsDrawnWhileItIsEnabled) {
    view.setData(Points{{0, 0}, {0.5, 1}, {1, 0}});
    view.setXAxisText("t/ms");
    view.setYAxisText("A/100");
    view.setPoint(PointF{0.25, 0.5});
    // A 16-pixel square centred on the pixel of the marked point.
    const QRect around = QRectF(pixelOf(0.25, 0.5) - QPointF(8, 8), QSizeF(16, 16)).toRect();
    const QColor red(220, 30, 30);
    EXPECT_EQ(orvek_qt_test::pixelsNear(graph().grab().toImage(), around, red), 0);
    view.setShowPointEnabled(true);
    EXPECT_GT(orvek_qt_test::pixelsNear(graph().grab().toImage(), around, red), 10);
    orvek_qt_test::screenshot(view, "curve_editor_graph");
}

TEST_F(DiscreteApproximatorTest, CurvesOfHugeOrNoNumbersAreDrawn) {
    // Ticks of 2 at 1e17 would not advance one by one; a point that is no number is not fitted.
    view.setData(Points{{1e17, 0}, {1e17 + 16, 1}, {std::nan(""), 2}, {0.5, HUGE_VAL}});
    EXPECT_FALSE(graph().grab().isNull());
    const QRectF shown = graph().shownArea();
    // The shown area stays finite despite the point with no x and the point with an infinite y.
    EXPECT_TRUE(std::isfinite(shown.left()) && std::isfinite(shown.width()));
    view.setData(Points{{std::nan(""), std::nan("")}});
    EXPECT_EQ(graph().shownArea().left(), -0.08);
    EXPECT_FALSE(graph().grab().isNull());
}

} // namespace
