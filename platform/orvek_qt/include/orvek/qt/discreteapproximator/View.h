#pragma once

#include <orvek/core/Geometry.h>
#include <orvek/core/Vector.h>

#include <QAction>
#include <QPointer>
#include <QString>
#include <QTabWidget>

class QPushButton;
class QTableWidget;

namespace orvek {
namespace qt {
namespace discreteapproximator {

class Graph;

/// The points of a curve.
using Points = orvek::core::Vector<orvek::core::PointF>;

/// The editor of a curve given by points, a discrete approximation of a function y(x) that goes
/// straight from point to point: a tab "Graph" that draws the curve and lets the user drag, add and
/// remove points with the mouse, and a tab "Table" that lists the points as numbers to edit.
///
/// The points are kept in the order of their x (points of equal x keep their order). Every point the
/// user places is held inside the x and y ranges (at first both -absoluteMaximum() to
/// absoluteMaximum()), and a dragged point stays between its neighbours' x. The graph shows the
/// points (and the marked point) with a margin, whatever the ranges, and keeps its scale while a
/// point is dragged.
///
/// In the graph: drag a point to move it; double-click beside the curve to add a point there; the
/// context menu (opened through orvek::qt::execMenu) adds a point at the mouse or removes the point
/// under it, and offers the help action; Delete removes the point last clicked. In the table: edit
/// a cell, or add a point after the current row or remove the current row with the buttons.
///
/// dataChanged announces each change that the user completes (a drag when the mouse is released);
/// setData and the other operations called from code announce nothing.
///
/// A marked point (setPoint, shown while setShowPointEnabled is on) is drawn as a cross, for the
/// place on the curve where a running unit currently is.
class View : public QTabWidget {
    Q_OBJECT

public:
    /// The largest magnitude of x and y that the editor lets the user enter (1e6).
    static double absoluteMaximum();

    explicit View(QWidget* parent = nullptr);
    ~View() override;

    /// The range of x (y) that points placed by the user are held in; a range whose minimum is above
    /// its maximum is taken the other way round. Points given with setData are shown as they are.
    void setXRange(double minimum, double maximum);
    void setYRange(double minimum, double maximum);
    double xMinimum() const { return xMinimum_; }
    double xMaximum() const { return xMaximum_; }
    double yMinimum() const { return yMinimum_; }
    double yMaximum() const { return yMaximum_; }

    /// The titles of the axes, shown at the graph's axes and as the table's column headers
    /// (empty: "x" and "y").
    void setXAxisText(const QString& text);
    void setYAxisText(const QString& text);
    QString xAxisText() const { return xAxisText_; }
    QString yAxisText() const { return yAxisText_; }

    /// The action the graph's context menu offers last (null: none); not owned.
    void setHelpAction(QAction* action);
    QAction* helpAction() const { return helpAction_; }

    /// Shows the points (put in the order of their x); announces nothing.
    void setData(const Points& points);
    /// The points, in the order of their x.
    Points data() const { return points_; }

    /// Whether the marked point is drawn.
    void setShowPointEnabled(bool enabled);
    bool isShowPointEnabled() const { return showPoint_; }
    /// The marked point.
    void setPoint(const orvek::core::PointF& point);
    orvek::core::PointF point() const { return point_; }

    // ---- the user's edits, also for tests; each ends with dataChanged ----
    /// Adds a point (held in the ranges) in the order of x; gives its index.
    int addPoint(double x, double y);
    /// Moves the point at the index (held in the ranges and between its neighbours' x); an index
    /// outside the points does nothing.
    void movePoint(int index, double x, double y);
    /// Removes the point at the index; an index outside the points does nothing.
    void removePoint(int index);

    /// The graph page (it maps between points and pixels) and the table page's table.
    Graph* graph() const { return graph_; }
    QTableWidget* table() const { return table_; }

signals:
    /// The user changed the points.
    void dataChanged();

private:
    friend class Graph;

    void translate();
    void showData();
    void fillTable();
    void on_table_itemChanged(int row, int column);
    void on_addButton_clicked();
    void on_removeButton_clicked();
    double clampX(double x) const;
    double clampY(double y) const;
    /// Takes the point at the index (-1: a new point) out, holds (x, y) in the ranges and puts it back
    /// after the points of lower or equal x; gives its new index. Announces nothing.
    int place(int index, double x, double y);
    /// Moves the point at the index, held in the ranges and between its neighbours' x; announces
    /// nothing.
    void dragPoint(int index, double x, double y);
    /// Shows the points anew and announces the change.
    void finishEdit();

    Points points_;
    double xMinimum_;
    double xMaximum_;
    double yMinimum_;
    double yMaximum_;
    QString xAxisText_;
    QString yAxisText_;
    QPointer<QAction> helpAction_;
    bool showPoint_ = false;
    orvek::core::PointF point_;
    Graph* graph_;
    QWidget* tablePage_;
    QTableWidget* table_;
    QPushButton* addButton_;
    QPushButton* removeButton_;
    bool fillingTable_ = false;
};

} // namespace discreteapproximator
} // namespace qt
} // namespace orvek
