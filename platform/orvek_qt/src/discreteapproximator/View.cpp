/*
 * Implements a tabbed editor for 2D points kept sorted by x, with a Graph on one tab and a
 * two-column table with add and remove buttons on the other. Edits through place or dragPoint
 * clamp the point into the configured x and y ranges and keep points_ ordered. finishEdit then
 * redraws the graph, refills the table and emits dataChanged. While fillTable writes cells,
 * fillingTable_ stays set, so the cellChanged handler ignores those writes. The tab, button and
 * header texts are set again whenever the translation manager reports a language change.
 */
#include <orvek/qt/discreteapproximator/Graph.h>
#include <orvek/qt/discreteapproximator/View.h>

#include <orvek/qt/translation/Manager.h>

#include <QDoubleSpinBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace orvek {
namespace qt {
namespace discreteapproximator {

namespace {

/// Edits a number of the table with six decimals, within the view's range of its column.
class NumberDelegate : public QStyledItemDelegate {
public:
    explicit NumberDelegate(View* view) : QStyledItemDelegate(view), view_(view) {}

    // The range is read each time an editor opens: column 0 uses the view's x range and column 1
    // its y range, so a later setXRange affects the next edit.
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const override {
        auto* box = new QDoubleSpinBox(parent);
        box->setFrame(false);
        box->setDecimals(6);
        if (index.column() == 0)
            box->setRange(view_->xMinimum(), view_->xMaximum());
        else
            box->setRange(view_->yMinimum(), view_->yMaximum());
        return box;
    }

    void setEditorData(QWidget* editor, const QModelIndex& index) const override {
        static_cast<QDoubleSpinBox*>(editor)->setValue(index.data(Qt::EditRole).toDouble());
    }

    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override {
        auto* box = static_cast<QDoubleSpinBox*>(editor);
        // interpretText commits text that is still being typed, so a value left without pressing
        // Enter is not lost when the editor closes.
        box->interpretText();
        // Writing to the model emits cellChanged, which reaches on_table_itemChanged and re-sorts
        // the edited point.
        model->setData(index, box->value(), Qt::EditRole);
    }

private:
    View* view_;
};

/// The order of x; a point whose x is no number goes last, so the order stays strict.
bool lessX(const orvek::core::PointF& a, const orvek::core::PointF& b) {
    // NaN sorts after every number and is equivalent to other NaN, so [NaN, 2, 1] becomes [1, 2,
    // NaN].
    if (std::isnan(a.x))
        return false;
    return std::isnan(b.x) || a.x < b.x;
}

} // namespace

// The same bound is used for all four limits, so a new view accepts coordinates in [-1e6, 1e6].
double View::absoluteMaximum() { return 1e6; }

View::View(QWidget* parent)
    : QTabWidget(parent), xMinimum_(-absoluteMaximum()), xMaximum_(absoluteMaximum()),
      yMinimum_(-absoluteMaximum()), yMaximum_(absoluteMaximum()), graph_(new Graph(this)),
      tablePage_(new QWidget(this)), table_(new QTableWidget(0, 2, tablePage_)),
      addButton_(new QPushButton(tablePage_)), removeButton_(new QPushButton(tablePage_)) {
    table_->setObjectName(QStringLiteral("table"));
    table_->setItemDelegate(new NumberDelegate(this));
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setSelectionMode(QAbstractItemView::SingleSelection);
    table_->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    addButton_->setObjectName(QStringLiteral("addPoint"));
    removeButton_->setObjectName(QStringLiteral("removePoint"));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(addButton_);
    buttons->addWidget(removeButton_);
    buttons->addStretch(1);
    auto* layout = new QVBoxLayout(tablePage_);
    layout->addWidget(table_, 1);
    layout->addLayout(buttons);
    addTab(graph_, QString());
    addTab(tablePage_, QString());

    // translate sets the tab, button and header texts before showData fills the table.
    translate();
    showData();

    // The table is first filled before this connection exists; fillingTable_ guards any later
    // fills.
    connect(table_, &QTableWidget::cellChanged, this, &View::on_table_itemChanged);
    connect(addButton_, &QPushButton::clicked, this, &View::on_addButton_clicked);
    connect(removeButton_, &QPushButton::clicked, this, &View::on_removeButton_clicked);
    connect(&translation::Manager::singleton(), &translation::Manager::languageChanged, this, &View::translate);
}

View::~View() = default;

void View::setXRange(double minimum, double maximum) {
    // Reversed arguments still give a valid range, for example setXRange(5, -5) gives [-5, 5];
    // existing points are neither re-clamped nor redrawn.
    xMinimum_ = std::min(minimum, maximum);
    xMaximum_ = std::max(minimum, maximum);
}

void View::setYRange(double minimum, double maximum) {
    yMinimum_ = std::min(minimum, maximum);
    yMaximum_ = std::max(minimum, maximum);
}

void View::setXAxisText(const QString& text) {
    // An empty text makes translate fall back to the plain "x" header.
    xAxisText_ = text;
    translate();
}

void View::setYAxisText(const QString& text) {
    yAxisText_ = text;
    translate();
}

void View::setHelpAction(QAction* action) { helpAction_ = action; }

void View::setData(const Points& points) {
    // stable_sort keeps points with equal x in their given order; no clamping happens here, and
    // dataChanged is not emitted.
    auto sorted = points.toStdVector();
    std::stable_sort(sorted.begin(), sorted.end(), lessX);
    points_ = Points(std::move(sorted));
    showData();
}

void View::setShowPointEnabled(bool enabled) {
    showPoint_ = enabled;
    graph_->update();
}

void View::setPoint(const orvek::core::PointF& point) {
    point_ = point;
    graph_->update();
}

int View::addPoint(double x, double y) {
    // Index -1 removes nothing, so the point is only inserted at its sorted place.
    const int index = place(-1, x, y);
    finishEdit();
    return index;
}

void View::movePoint(int index, double x, double y) {
    if (index < 0 || index >= static_cast<int>(points_.size()))
        return;
    // dragPoint keeps the point between its neighbours, unlike table edits, which remove and
    // re-sort the point.
    dragPoint(index, x, y);
    finishEdit();
}

void View::removePoint(int index) {
    if (index < 0 || index >= static_cast<int>(points_.size()))
        return;
    points_.removeAt(static_cast<std::size_t>(index));
    finishEdit();
}

// Removes the old point at index if valid, then inserts the clamped point after any with equal x.
// With x 0, 1, 3 and a new x of 2, upper_bound gives position 2, which is returned.
int View::place(int index, double x, double y) {
    if (index >= 0 && index < static_cast<int>(points_.size()))
        points_.removeAt(static_cast<std::size_t>(index));
    const orvek::core::PointF point{clampX(x), clampY(y)};
    auto data = points_.toStdVector();
    const auto at = std::upper_bound(data.begin(), data.end(), point, lessX);
    const int position = static_cast<int>(at - data.begin());
    data.insert(at, point);
    points_ = Points(std::move(data));
    return position;
}

void View::dragPoint(int index, double x, double y) {
    if (index < 0 || index >= static_cast<int>(points_.size()))
        return;
    // x is limited by the range and by the neighbours' x. std::max(low, high) keeps std::clamp's
    // low <= high: with range [0, 10] and previous x 12, x becomes 12.
    double low = xMinimum_;
    double high = xMaximum_;
    if (index > 0)
        low = std::max(low, points_[static_cast<std::size_t>(index - 1)].x);
    if (index + 1 < static_cast<int>(points_.size()))
        high = std::min(high, points_[static_cast<std::size_t>(index + 1)].x);
    points_[static_cast<std::size_t>(index)] = orvek::core::PointF{std::clamp(x, low, std::max(low, high)), clampY(y)};
}

void View::finishEdit() {
    showData();
    emit dataChanged();
}

double View::clampX(double x) const { return std::clamp(x, xMinimum_, xMaximum_); }

double View::clampY(double y) const { return std::clamp(y, yMinimum_, yMaximum_); }

void View::translate() {
    setTabText(indexOf(graph_), tr("Graph"));
    setTabText(indexOf(tablePage_), tr("Table"));
    addButton_->setText(tr("Add point"));
    removeButton_->setText(tr("Remove point"));
    table_->setHorizontalHeaderLabels({xAxisText_.isEmpty() ? QStringLiteral("x") : xAxisText_,
                                       yAxisText_.isEmpty() ? QStringLiteral("y") : yAxisText_});
    graph_->update();
}

void View::showData() {
    // The graph is refitted and repainted before the table is refilled.
    graph_->fit();
    graph_->update();
    fillTable();
}

void View::fillTable() {
    fillingTable_ = true;
    // If rows were removed and the current row now lies past the end, the selection moves to the
    // last row; an emptied table gets row -1, which clears it.
    const int current = table_->currentRow();
    table_->setRowCount(static_cast<int>(points_.size()));
    for (int row = 0; row < static_cast<int>(points_.size()); ++row) {
        const auto& point = points_[static_cast<std::size_t>(row)];
        for (int column = 0; column < 2; ++column) {
            // Existing items are reused; new items are created only for added rows.
            QTableWidgetItem* item = table_->item(row, column);
            if (!item) {
                item = new QTableWidgetItem;
                table_->setItem(row, column, item);
            }
            item->setData(Qt::EditRole, column == 0 ? point.x : point.y);
        }
    }
    if (current >= table_->rowCount())
        table_->setCurrentCell(table_->rowCount() - 1, 0);
    fillingTable_ = false;
}

void View::on_table_itemChanged(int row, int column) {
    if (fillingTable_ || row < 0 || row >= static_cast<int>(points_.size()))
        return;
    const double value = table_->item(row, column)->data(Qt::EditRole).toDouble();
    const auto& point = points_[static_cast<std::size_t>(row)];
    // place reinserts the point, so an x edit can move its row. With x 0, 1, 3 and row 0 changed
    // to 2, the point lands at index 1, and setCurrentCell follows it there.
    const int index = place(row, column == 0 ? value : point.x, column == 1 ? value : point.y);
    finishEdit();
    table_->setCurrentCell(index, column);
}

void View::on_addButton_clicked() {
    int index;
    if (points_.empty()) {
        index = place(-1, 0.0, 0.0);
    } else {
        // The new point gets the selected point's y and an x halfway to the next point, or 1
        // beyond it if it is last: selected x 1 and next x 3 give x 2.
        const int row = table_->currentRow() >= 0 ? table_->currentRow() : static_cast<int>(points_.size()) - 1;
        const auto& point = points_[static_cast<std::size_t>(row)];
        const bool last = row + 1 >= static_cast<int>(points_.size());
        const double x = last ? point.x + 1.0 : (point.x + points_[static_cast<std::size_t>(row + 1)].x) / 2.0;
        index = place(-1, x, point.y);
    }
    finishEdit();
    table_->setCurrentCell(index, 0);
}

void View::on_removeButton_clicked() {
    // With no current row, nothing is removed.
    const int row = table_->currentRow();
    if (row < 0)
        return;
    removePoint(row);
}

} // namespace discreteapproximator
} // namespace qt
} // namespace orvek
