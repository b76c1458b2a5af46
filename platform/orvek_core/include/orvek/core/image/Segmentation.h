#pragma once

// The colour segments found in a picture, carried in the picture's custom data: a segmenting stage attaches them to
// its copy of the picture, views draw them over it and later stages pick segments out of it.
//
//     "segmentlabels"  an Image of one channel and the picture's size: 0 where no segment was found, else the
//                      number of the segment plus 1
//     "segmentcolors"  a Vector<Color>: the colour to draw each segment in, by segment number

#include <orvek/core/Color.h>
#include <orvek/core/Vector.h>
#include <orvek/core/image/Image.h>

namespace orvek::core::image {

inline constexpr const char* segmentLabelsKey = "segmentlabels";
inline constexpr const char* segmentColorsKey = "segmentcolors";

struct Segmentation {
    /// One channel: segment number plus 1, or 0.
    Image labels;
    /// By segment number.
    Vector<Color> colors;

    bool isEmpty() const { return labels.isEmpty(); }
};

/// The segments the picture carries; an empty segmentation when it carries none (or labels that are not one
/// channel of the picture's size).
inline Segmentation getSegmentation(const Image& picture)
{
    Segmentation result;
    const CustomData& data = picture.customDataConst();
    const auto labels = data.find(segmentLabelsKey);
    if (labels == data.cend()) {
        return result;
    }
    const Image* labelImage = labels->second.get<Image>();
    if (!labelImage || labelImage->channels() != 1 || labelImage->width() != picture.width()
        || labelImage->height() != picture.height()) {
        return result;
    }
    result.labels = *labelImage;
    const auto colors = data.find(segmentColorsKey);
    if (colors != data.cend()) {
        result.colors = colors->second.value<Vector<Color>>();
    }
    return result;
}

/// Attaches the segments to the picture (an empty segmentation removes them).
inline void setSegmentation(Image& picture, const Segmentation& segmentation)
{
    if (segmentation.isEmpty()) {
        if (picture.customDataConst().contains(segmentLabelsKey) || picture.customDataConst().contains(segmentColorsKey)) {
            picture.customData().remove(segmentLabelsKey);
            picture.customData().remove(segmentColorsKey);
        }
        return;
    }
    picture.customData()[segmentLabelsKey] = Variant(segmentation.labels);
    picture.customData()[segmentColorsKey] = Variant(segmentation.colors);
}

} // namespace orvek::core::image
