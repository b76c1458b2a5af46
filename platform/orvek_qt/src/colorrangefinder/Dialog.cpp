/*
 * A widget for picking per-channel value ranges of an image: a minimum and a maximum spin box (0
 * to 255) for each of `channels` channels, the picture with region selection, and a view for a
 * result image. Selecting a region sets each measured range to the smallest and largest value
 * inside it. An edited box or a selected region emits valuesChanged. Ranges travel as one flat
 * list, minimum then maximum per channel.
 */
#include <orvek/qt/colorrangefinder/Dialog.h>

#include <orvek/qt/gui/widgets/ImageView.h>
#include <orvek/qt/translation/Manager.h>

#include <orvek/core/image/Format.h>

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>

namespace orvek {
namespace qt {
namespace colorrangefinder {

namespace image = orvek::core::image;
using gui::widgets::ImageView;

Dialog::Dialog(QWidget* parent) : QWidget(parent) {
    imageView_ = new ImageView(this);
    // The object name "imageView" is what connectSlotsByName below matches against
    // on_imageView_roiChanged.
    imageView_->setObjectName(QStringLiteral("imageView"));
    imageView_->setRegionSelectionEnabled(true);
    imageView_->setMinimumSize(100, 100);
    resultView_ = new ImageView(this);
    resultView_->setObjectName(QStringLiteral("resultView"));
    resultView_->setMinimumSize(100, 100);

    auto* views = new QHBoxLayout;
    views->addWidget(imageView_, 1);
    views->addWidget(resultView_, 1);

    auto* grid = new QGridLayout;
    minimumHeader_ = new QLabel(this);
    maximumHeader_ = new QLabel(this);
    grid->addWidget(minimumHeader_, 0, 1);
    grid->addWidget(maximumHeader_, 0, 2);
    for (int channel = 0; channel < channels; ++channel) {
        channelLabels_[channel] = new QLabel(this);
        minimum_[channel] = new QSpinBox(this);
        minimum_[channel]->setObjectName(QStringLiteral("minimum%1").arg(channel));
        minimum_[channel]->setRange(0, 255);
        minimum_[channel]->setValue(0);
        maximum_[channel] = new QSpinBox(this);
        maximum_[channel]->setObjectName(QStringLiteral("maximum%1").arg(channel));
        maximum_[channel]->setRange(0, 255);
        maximum_[channel]->setValue(255);
        grid->addWidget(channelLabels_[channel], channel + 1, 0);
        grid->addWidget(minimum_[channel], channel + 1, 1);
        grid->addWidget(maximum_[channel], channel + 1, 2);
        // Both boxes of every channel report edits as one valuesChanged with no argument; ranges
        // reads the values.
        for (QSpinBox* box : {minimum_[channel], maximum_[channel]})
            connect(box, qOverload<int>(&QSpinBox::valueChanged), this, &Dialog::valuesChanged);
    }
    grid->setColumnStretch(3, 1);
    hint_ = new QLabel(this);
    hint_->setWordWrap(true);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(views, 1);
    layout->addLayout(grid);
    layout->addWidget(hint_);

    // Must come after the children got their object names, or the region slot would not be
    // connected.
    QMetaObject::connectSlotsByName(this);
    connect(&translation::Manager::singleton(), &translation::Manager::languageChanged, this, &Dialog::translate);
    translate();
}

Dialog::~Dialog() = default;

void Dialog::translate() {
    minimumHeader_->setText(tr("Minimum"));
    maximumHeader_->setText(tr("Maximum"));
    hint_->setText(tr("Select a region of the picture to take the ranges of its colours."));
    for (int channel = 0; channel < channels; ++channel) {
        // The channel names depend on the picture's format; an empty name falls back to "Channel
        // 1", "Channel 2" and so on.
        const std::string name = image::friendlyChannelName(format_, channel);
        // The channel names of orvek_core are translated under this class, like its own texts.
        const QString text = name.empty() ? tr("Channel %1").arg(channel + 1) : tr(name.c_str());
        channelLabels_[channel]->setText(text + QLatin1Char(':'));
    }
}

// Missing entries default to 0 for a minimum and 255 for a maximum, and every value is clamped to
// 0..255: {10, 300} sets channel 0 to 10..255 and every other channel to 0..255.
void Dialog::setRanges(const orvek::core::Vector<int>& ranges) {
    std::array<int, 2 * channels> values{};
    for (int i = 0; i < 2 * channels; ++i) {
        const int fallback = i % 2 == 0 ? 0 : 255;
        values[i] = std::clamp(i < static_cast<int>(ranges.size()) ? ranges[i] : fallback, 0, 255);
    }
    setValues(values);
}

orvek::core::Vector<int> Dialog::ranges() const {
    orvek::core::Vector<int> values;
    for (int channel = 0; channel < channels; ++channel) {
        values.push_back(minimum_[channel]->value());
        values.push_back(maximum_[channel]->value());
    }
    return values;
}

// Blocking the boxes keeps these changes from emitting valuesChanged once per box; a caller that
// needs the signal emits it itself.
void Dialog::setValues(const std::array<int, 2 * channels>& values) {
    for (int channel = 0; channel < channels; ++channel) {
        const QSignalBlocker blockMinimum(minimum_[channel]);
        const QSignalBlocker blockMaximum(maximum_[channel]);
        minimum_[channel]->setValue(values[2 * channel]);
        maximum_[channel]->setValue(values[2 * channel + 1]);
    }
}

void Dialog::setImage(const image::Image& picture) {
    imageView_->setImage(picture, true);
    const int format = image::getFormat(picture);
    // An unknown format keeps the former labels, and the same format needs no retranslation.
    if (format != image::Format_Unknown && format != format_) {
        format_ = format;
        translate();
    }
}

void Dialog::setResultImage(const image::Image& picture) { resultView_->setImage(picture, true); }

void Dialog::setRangeModifiersEnabled(bool enabled) {
    modifiersEnabled_ = enabled;
    for (int channel = 0; channel < channels; ++channel) {
        minimum_[channel]->setEnabled(enabled);
        maximum_[channel]->setEnabled(enabled);
    }
    imageView_->setRegionSelectionEnabled(enabled);
}

void Dialog::on_imageView_roiChanged(const orvek::core::Roi& roi) {
    const image::Image& picture = imageView_->image();
    // The region is clipped to the picture: x = -5 and width 20 on a picture 10 wide give columns
    // 0 to 9.
    const int left = std::max(roi.x, 0);
    const int top = std::max(roi.y, 0);
    const int right = std::min(roi.x + roi.width, picture.width());
    const int bottom = std::min(roi.y + roi.height, picture.height());
    // Nothing happens for an empty clipped region or while the range modifiers are disabled.
    if (!modifiersEnabled_ || right <= left || bottom <= top)
        return;
    std::array<int, 2 * channels> values{};
    for (int channel = 0; channel < channels; ++channel) {
        // Starting each minimum at 255 and each maximum at 0 lets the first pixel set both.
        values[2 * channel] = 255;
        values[2 * channel + 1] = 0;
    }
    // Only channels that both the picture and the dialog have are measured; extra picture channels
    // are skipped.
    const int used = std::min(picture.channels(), static_cast<int>(channels));
    for (int row = top; row < bottom; ++row) {
        // Pixels are interleaved: a row starts step() bytes after the previous one, and each pixel
        // spans channels() bytes.
        const std::uint8_t* pixel = picture.data().data() + static_cast<std::size_t>(row) * picture.step()
                                    + static_cast<std::size_t>(left) * picture.channels();
        for (int column = left; column < right; ++column, pixel += picture.channels()) {
            for (int channel = 0; channel < used; ++channel) {
                values[2 * channel] = std::min(values[2 * channel], int(pixel[channel]));
                values[2 * channel + 1] = std::max(values[2 * channel + 1], int(pixel[channel]));
            }
        }
    }
    // Channels the picture lacks keep their ranges.
    for (int channel = used; channel < channels; ++channel) {
        values[2 * channel] = minimum_[channel]->value();
        values[2 * channel + 1] = maximum_[channel]->value();
    }
    // Signals are blocked while the boxes change, so one valuesChanged reports the whole region.
    setValues(values);
    emit valuesChanged();
}

} // namespace colorrangefinder
} // namespace qt
} // namespace orvek
