/*
 * Lets the user widen or narrow one channel of the current segment. A combo box chooses the
 * channel, a SegmentView shows that channel's accepted values, and the plus and minus buttons
 * dilate it by one step. The widget keeps its own copy of the segment list together with the
 * current segment index and channel. The owner passes these in with setSegmentList and
 * setCurrentSegment and reads the edited list back after segmentListChanged. Channel names come
 * from the picture's format and stay BGR until a picture of another known format arrives.
 */
#include <orvek/cv_qt/segmenter/SegmentAdjustDialog.h>

#include <orvek/cv_qt/segmenter/SegmentView.h>

#include <orvek/core/image/Format.h>

#include <QComboBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QSignalBlocker>

#include <algorithm>

namespace orvek {
namespace cv_qt {
namespace segmenter {

namespace image = orvek::core::image;

SegmentAdjustDialog::SegmentAdjustDialog(QWidget* parent) : QWidget(parent) {
    channelSelector_ = new QComboBox(this);
    channelSelector_->setObjectName(QStringLiteral("channelSelector"));
    channelSelector_->setEditable(false);
    // The selector and both buttons stay disabled until a valid current segment is set.
    channelSelector_->setEnabled(false);
    segmentView_ = new SegmentView(this);
    segmentView_->setObjectName(QStringLiteral("segmentView"));
    plus_ = new QPushButton(QStringLiteral("+"), this);
    plus_->setObjectName(QStringLiteral("plus"));
    minus_ = new QPushButton(QStringLiteral("-"), this);
    minus_->setObjectName(QStringLiteral("minus"));
    for (QPushButton* button : {plus_, minus_}) {
        button->setEnabled(false);
        button->setMaximumWidth(30);
    }

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(channelSelector_);
    layout->addWidget(segmentView_, 1000);
    layout->addWidget(plus_);
    layout->addWidget(minus_);

    QMetaObject::connectSlotsByName(this);
    // Fills the selector with the BGR channel names before any picture is known.
    applyFormat(image::Format_BGR);
}

SegmentAdjustDialog::~SegmentAdjustDialog() = default;

void SegmentAdjustDialog::setSegmentList(const orvek::cv::SegmentList& segments) {
    segments_ = segments;
    if (segments_.empty()) {
        setCurrentSegment(-1);
        return;
    }
    // An index past the end of the new list falls back to 0, while -1 stays -1 even on a non-empty
    // list.
    setCurrentSegment(current_ >= static_cast<int>(segments_.size()) ? 0 : current_);
}

// There is no range check: an out-of-range index disables the controls and shows an empty bar.
void SegmentAdjustDialog::setCurrentSegment(int segment) {
    current_ = segment;
    const bool valid = hasCurrentSegment();
    channelSelector_->setEnabled(valid);
    plus_->setEnabled(valid);
    minus_->setEnabled(valid);
    showCurrent();
}

void SegmentAdjustDialog::setImage(const image::Image& picture) {
    const int format = image::getFormat(picture);
    // The selector is rebuilt only when the format changes, so the chosen channel is not reset
    // with every picture.
    if (format != format_)
        applyFormat(format);
}

void SegmentAdjustDialog::applyFormat(int format) {
    // An unknown format is treated as BGR.
    format_ = format == image::Format_Unknown ? image::Format_BGR : format;
    translate();
}

void SegmentAdjustDialog::translate() {
    const int channels = image::channelCount(format_);
    {
        // Blocking keeps clearing and refilling from reaching the slot; adding the first item
        // would otherwise reset channel_ to 0 while a segment is current.
        const QSignalBlocker blocker(channelSelector_);
        channelSelector_->clear();
        for (int channel = 0; channel < channels; ++channel)
            channelSelector_->addItem(tr(image::friendlyChannelName(format_, channel).c_str()));
        // The chosen channel is kept if the new format has it and is clamped to the last channel
        // otherwise, so a one-channel format turns channel 2 into 0. The max with 0 keeps the
        // range valid for a format without channels.
        channel_ = std::clamp(channel_, 0, std::max(channels - 1, 0));
        channelSelector_->setCurrentIndex(channel_);
    }
    showCurrent();
}

void SegmentAdjustDialog::on_channelSelector_currentIndexChanged(int index) {
    // Index -1 comes from an emptied box, and without a current segment the chosen channel stays
    // as it was.
    if (index < 0 || !hasCurrentSegment())
        return;
    channel_ = index;
    showCurrent();
}

void SegmentAdjustDialog::on_plus_clicked() { dilate(1); }

void SegmentAdjustDialog::on_minus_clicked() { dilate(-1); }

bool SegmentAdjustDialog::hasCurrentSegment() const {
    return current_ >= 0 && current_ < static_cast<int>(segments_.size());
}

void SegmentAdjustDialog::showCurrent() {
    segmentView_->setColorIndex(hasCurrentSegment() ? segments_[current_].colorIndex(channel_)
                                                    : orvek::cv::SegmentColorIndex());
}

// Changes the chosen channel of the current segment in this copy of the list by amount and reports
// the change; without a current segment nothing happens.
void SegmentAdjustDialog::dilate(int amount) {
    if (!hasCurrentSegment())
        return;
    orvek::cv::Segment& segment = segments_[current_];
    segment.setDilation(channel_, amount);
    segment.applyDilation();
    emit segmentListChanged();
}

} // namespace segmenter
} // namespace cv_qt
} // namespace orvek
