/*
 * Lists the segments as rows numbered from 0, each with a square icon of the segment's mean
 * colour. It reports the selected segment's index, stored with each item under Qt::UserRole, as
 * currentSegementChanged, or -1 when nothing is selected. Rebuilding the list emits no signal.
 */
#include <orvek/cv_qt/segmenter/SegmentListView.h>

#include <QPixmap>
#include <QSignalBlocker>

namespace orvek {
namespace cv_qt {
namespace segmenter {

SegmentListView::SegmentListView(QWidget* parent) : QListWidget(parent) {
    setFixedWidth(60);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setIconSize(QSize(20, 20));
    connect(this, &QListWidget::itemSelectionChanged, this, &SegmentListView::on_itemSelectionChanged);
}

SegmentListView::~SegmentListView() = default;

void SegmentListView::setSegmentList(const orvek::cv::SegmentList& segments) {
    // Blocking keeps clearing and refilling from reporting a selection change; the caller sets the
    // selection afterwards.
    const QSignalBlocker blocker(this);
    clear();
    for (int number = 0; number < static_cast<int>(segments.size()); ++number) {
        const orvek::core::Color mean = segments[number].meanColor();
        QPixmap square(20, 20);
        square.fill(QColor(mean.r, mean.g, mean.b));
        // The text is the row number, not the segment's name.
        auto* item = new QListWidgetItem(QIcon(square), QString::number(number), this);
        item->setData(Qt::UserRole, number);
    }
}

void SegmentListView::on_itemSelectionChanged() {
    const QList<QListWidgetItem*> selected = selectedItems();
    emit currentSegementChanged(selected.isEmpty() ? -1 : selected.first()->data(Qt::UserRole).toInt());
}

} // namespace segmenter
} // namespace cv_qt
} // namespace orvek
