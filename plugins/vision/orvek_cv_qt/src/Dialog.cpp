/*
 * Hosts the colour-segment editor: an image view with region selection, three check boxes mirrored
 * onto the view, add, remove and move buttons beside a list of segments, and a channel adjuster
 * below. The dialog keeps its own copy of the segment list in segments_. Every edit builds a new
 * list and passes it through setSegmentList, which refreshes the list view, the selection and the
 * adjuster. When the preview interval has passed, it also runs a Segmenter over the view's image
 * to show what the segments find. Slots are connected by object name, and user edits end with
 * segmentListChanged.
 */
#include <orvek/cv_qt/segmenter/Dialog.h>

#include <orvek/cv_qt/segmenter/SegmentAdjustDialog.h>
#include <orvek/cv_qt/segmenter/SegmentListView.h>

#include <orvek/cv/Segmenter.h>
#include <orvek/qt/gui/widgets/ImageView.h>
#include <orvek/qt/translation/Manager.h>

#include <orvek/core/TextForm.h>
#include <orvek/core/image/Segmentation.h>

#include <QCheckBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>
#include <vector>

// Q_INIT_RESOURCE cannot be used inside a namespace, so the resource registration sits in this
// global function, which the constructor calls.
static void initResources() { Q_INIT_RESOURCE(orvek_cv_qt); }

namespace orvek {
namespace cv_qt {
namespace segmenter {

namespace {

using orvek::qt::gui::widgets::ImageView;

// Each icon button starts disabled; the ROI slot enables adding and the selection slot enables the
// other buttons.
QToolButton* iconButton(QWidget* parent, const char* name, const char* icon) {
    auto* button = new QToolButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setIcon(QIcon(QStringLiteral(":/orvek_cv_qt/icons/segmenter/") + QString::fromLatin1(icon)));
    button->setEnabled(false);
    return button;
}

QCheckBox* checkBox(QWidget* parent, const char* name, bool checked) {
    auto* box = new QCheckBox(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setChecked(checked);
    return box;
}

/// The name of a new segment: one more than the largest name that is an unsigned decimal number, 0 without any.
std::string nextName(const orvek::cv::SegmentList& segments) {
    // Only names made wholly of the digits 0 to 9 count, so "x", "-3" and "" are skipped, as is
    // one that parse rejects. Example: "0", "5", "x" give "6"; "007" reads as 7 and gives "8"; an
    // empty list gives "0".
    unsigned long long next = 0;
    for (const orvek::cv::Segment& segment : segments) {
        const std::string& name = segment.name();
        unsigned long long number = 0;
        const bool digitsOnly = !name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
            return c >= '0' && c <= '9';
        });
        if (digitsOnly && orvek::core::text::parse(name, number))
            next = std::max(next, number + 1);
    }
    return std::to_string(next);
}

} // namespace

Dialog::Dialog(QWidget* parent) : QWidget(parent) {
    initResources();
    // The system clock runs from construction; now() uses it unless setPreviewClock installed
    // another source.
    systemClock_.start();

    imageView_ = new ImageView(this);
    imageView_->setObjectName(QStringLiteral("imageView"));
    imageView_->setRegionSelectionEnabled(true);
    imageView_->setMinimumSize(100, 100);

    // The boxes take the view's current state before connectSlotsByName runs, so these initial
    // values reach no slot and emit nothing to the owner.
    showImage_ = checkBox(this, "showImage", imageView_->isShowImageEnabled());
    showSegments_ = checkBox(this, "showSegments", imageView_->isSegmentDrawingEnabled());
    freezeImage_ = checkBox(this, "freezeImage", imageView_->isImageFrozen());
    addSegment_ = iconButton(this, "addSegment", "add.png");
    removeSegment_ = iconButton(this, "removeSegment", "remove.png");
    moveSegmentUp_ = iconButton(this, "moveSegmentUp", "up.png");
    moveSegmentDown_ = iconButton(this, "moveSegmentDown", "down.png");
    segmentListView_ = new SegmentListView(this);
    segmentListView_->setObjectName(QStringLiteral("segmentListView"));
    segmentAdjustDialog_ = new SegmentAdjustDialog(this);
    segmentAdjustDialog_->setObjectName(QStringLiteral("segmentAdjustDialog"));

    auto* buttons = new QVBoxLayout;
    for (QAbstractButton* button : {addSegment_, removeSegment_, moveSegmentUp_, moveSegmentDown_})
        buttons->addWidget(button);
    buttons->addStretch();
    auto* segmentRow = new QHBoxLayout;
    segmentRow->addLayout(buttons);
    segmentRow->addWidget(segmentListView_);
    auto* column = new QVBoxLayout;
    column->addWidget(showImage_);
    column->addWidget(showSegments_);
    column->addWidget(freezeImage_);
    column->addLayout(segmentRow);
    auto* firstRow = new QHBoxLayout;
    // Stretch 100 gives the image view the width that the column of controls does not need.
    firstRow->addWidget(imageView_, 100);
    firstRow->addLayout(column);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(firstRow);
    layout->addWidget(segmentAdjustDialog_);

    // Must come after every child above has its object name, since each on_<name>_<signal> slot is
    // found by that name.
    QMetaObject::connectSlotsByName(this);
    connect(&orvek::qt::translation::Manager::singleton(), &orvek::qt::translation::Manager::languageChanged, this,
            &Dialog::translate);
    // Sets the texts once now; later calls come from languageChanged.
    translate();
}

Dialog::~Dialog() = default;

void Dialog::translate() {
    showImage_->setText(tr("Show image"));
    showSegments_->setText(tr("Show segments"));
    freezeImage_->setText(tr("Freeze image"));
    addSegment_->setToolTip(tr("Add segment"));
    removeSegment_->setToolTip(tr("Remove segment"));
    moveSegmentUp_->setToolTip(tr("Move segment up"));
    moveSegmentDown_->setToolTip(tr("Move segment down"));
    // The adjuster's channel names are translated texts too, so they are rebuilt with the rest.
    segmentAdjustDialog_->translate();
}

// ---- what the owner sets ----

void Dialog::setImage(const orvek::core::image::Image& picture) {
    imageView_->setImage(picture, true);
    segmentAdjustDialog_->setImage(picture);
    // A new picture restarts the preview time, so the first preview waits a full interval. With an
    // interval of 200 and a picture at time 1000, a list set at 1200 gets no preview and one set
    // at 1201 does.
    restartPreviewTime();
}

void Dialog::setSegmentList(const orvek::cv::SegmentList& segments) {
    // The row is read before the list view is refilled, because refilling drops the selection.
    const int previous = currentRow();
    segments_ = segments;
    segmentListView_->setSegmentList(segments_);
    // Keeps the selected row while it still exists, else falls back to row 0, and selects nothing
    // in an empty list. Example: with row 2 selected, a new list of two segments selects row 0.
    const int row = previous >= 0 && previous < static_cast<int>(segments_.size()) ? previous : 0;
    selectRow(segments_.empty() ? -1 : row);

    // The adjuster gets the list after the selection was made, and its setSegmentList picks a
    // current segment by its own rule, so the dialog's row is set on it explicitly afterwards.
    segmentAdjustDialog_->setSegmentList(segments_);
    segmentAdjustDialog_->setCurrentSegment(currentRow());

    // Runs only with a picture and once previewDue allows it; otherwise the view keeps its last
    // segmentation, even one computed from an older list.
    if (imageView_->hasImage() && previewDue()) {
        orvek::cv::Segmenter segmenter;
        segmenter.setColorSegments(segments_);
        const orvek::core::image::Image result = segmenter.process(imageView_->image());
        imageView_->setSegmentation(orvek::core::image::getSegmentation(result));
        // The processed image replaces the adjuster's picture, so its channel names follow the
        // result's format.
        segmentAdjustDialog_->setImage(result);
        restartPreviewTime();
    }
}

// A changed check box reaches the view through its state-changed slot, which also emits the
// matching signal; setting the state it already has changes nothing.
void Dialog::setShowImage(bool show) { showImage_->setChecked(show); }

void Dialog::setShowSegments(bool show) { showSegments_->setChecked(show); }

void Dialog::setFreezeImage(bool freeze) { freezeImage_->setChecked(freeze); }

void Dialog::setViewColorConversionEnabled(bool enabled) { imageView_->setColorConversionEnabled(enabled); }

bool Dialog::isViewColorConversionEnabled() const { return imageView_->isColorConversionEnabled(); }

// An empty function makes now() fall back to the system clock.
void Dialog::setPreviewClock(std::function<qint64()> milliseconds) { clock_ = std::move(milliseconds); }

// ---- the user's changes ----

void Dialog::on_showImage_stateChanged(int state) {
    const bool checked = state == Qt::Checked;
    imageView_->setShowImageEnabled(checked);
    emit showImageStateChanged(checked);
}

void Dialog::on_showSegments_stateChanged(int state) {
    const bool checked = state == Qt::Checked;
    // The -1 is what the view then reports as its drawn segment.
    imageView_->setSegmentDrawingEnabled(checked, -1);
    emit showSegmentsStateChanged(checked);
}

void Dialog::on_freezeImage_stateChanged(int state) {
    const bool checked = state == Qt::Checked;
    imageView_->setFreezeImage(checked);
    emit freezeImageStateChanged(checked);
}

void Dialog::on_imageView_roiChanged(const orvek::core::Roi& roi) {
    // Adding needs both width and height; a zero in either disables the button.
    addSegment_->setEnabled(roi.width != 0 && roi.height != 0);
}

void Dialog::on_addSegment_clicked() {
    // Every pixel of the region is taught, row by row, so a 20 x 20 region adds 400 pixels to the
    // segment.
    const orvek::core::Roi roi = imageView_->roi();
    const orvek::core::image::Image& picture = imageView_->image();
    orvek::cv::Segment segment;
    for (int row = roi.y; row < roi.y + roi.height; ++row)
        for (int column = roi.x; column < roi.x + roi.width; ++column)
            segment.addPixel(picture, column, row);
    segment.setName(nextName(segments_));

    orvek::cv::SegmentList segments = segments_;
    segments.push_back(segment);
    // setSegmentList keeps the previously selected row, so the new last row is selected explicitly
    // afterwards. Its selection signal updates the buttons, the highlight and the adjuster.
    setSegmentList(segments);
    selectRow(static_cast<int>(segments_.size()) - 1);
    // Emitted once, after both the list and the selection are in place.
    emit segmentListChanged();
}

void Dialog::on_removeSegment_clicked() {
    const int row = currentRow();
    if (row < 0 || row >= static_cast<int>(segments_.size()))
        return;
    orvek::cv::SegmentList segments = segments_;
    segments.removeAt(static_cast<std::size_t>(row));
    setSegmentList(segments);
    // With no segment left no row can be selected, so the selection slot does not switch these
    // buttons off and they are disabled here.
    if (segments_.empty()) {
        removeSegment_->setEnabled(false);
        moveSegmentUp_->setEnabled(false);
        moveSegmentDown_->setEnabled(false);
    } else {
        // After a removal the last row is selected, not the one that followed the removed segment.
        selectRow(static_cast<int>(segments_.size()) - 1);
    }
    emit segmentListChanged();
}

void Dialog::on_moveSegmentUp_clicked() { moveCurrent(-1); }

void Dialog::on_moveSegmentDown_clicked() { moveCurrent(1); }

// Swaps the selected segment with its neighbour at row + offset and keeps it selected. With no
// selection, or at either end of the list, it does nothing and emits nothing. Example: row 0 with
// offset 1 swaps rows 0 and 1 and selects row 1.
void Dialog::moveCurrent(int offset) {
    const int row = currentRow();
    const int target = row + offset;
    if (row < 0 || target < 0 || target >= static_cast<int>(segments_.size()))
        return;
    std::vector<orvek::cv::Segment> segments = segments_.toStdVector();
    std::swap(segments[row], segments[target]);
    setSegmentList(orvek::cv::SegmentList(std::move(segments)));
    selectRow(target);
    emit segmentListChanged();
}

void Dialog::on_segmentListView_currentSegementChanged(int segment) {
    // The index is the row number that the list view stores with each item, and -1 means no
    // selection. Both move buttons are enabled for any selection, because moveCurrent refuses
    // moves past the ends.
    const bool selected = segment >= 0;
    removeSegment_->setEnabled(selected);
    moveSegmentUp_->setEnabled(selected);
    moveSegmentDown_->setEnabled(selected);
    imageView_->setHighlightedSegment(segment);
    segmentAdjustDialog_->setCurrentSegment(segment);
    emit currentSegmentChanged(segment);
}

void Dialog::on_segmentAdjustDialog_segmentListChanged() {
    // The adjuster edits its own copy of the list; the dialog adopts that copy without refilling
    // the list view or recomputing the preview.
    segments_ = segmentAdjustDialog_->segmentList();
    emit segmentListChanged();
}

// ---- helpers ----

qint64 Dialog::now() const { return clock_ ? clock_() : systemClock_.elapsed(); }

void Dialog::restartPreviewTime() {
    previewTimeStarted_ = true;
    previewStart_ = now();
}

// Before the first restart a preview is always due; after it, a preview is due only once strictly
// more than previewInterval milliseconds have passed.
bool Dialog::previewDue() const { return !previewTimeStarted_ || now() - previewStart_ > previewInterval; }

void Dialog::selectRow(int row) {
    // Any row out of range, -1 included, clears both the selection and the current row.
    if (row < 0 || row >= segmentListView_->count()) {
        segmentListView_->clearSelection();
        segmentListView_->setCurrentRow(-1);
        return;
    }
    segmentListView_->setCurrentRow(row);
    // The item's selection is set as well as the current row, since currentRow() reads the
    // selection, not the current item.
    segmentListView_->item(row)->setSelected(true);
}

int Dialog::currentRow() const {
    const QList<QListWidgetItem*> selected = segmentListView_->selectedItems();
    // The list allows one selection, so the first selected item gives the selected row.
    return selected.isEmpty() ? -1 : segmentListView_->row(selected.first());
}

} // namespace segmenter
} // namespace cv_qt
} // namespace orvek
