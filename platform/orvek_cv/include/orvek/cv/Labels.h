#pragma once

// Connected regions of a segmented picture: the labelling that the segment tracker follows segments with.

#include <orvek/core/Geometry.h>
#include <orvek/core/Vector.h>
#include <orvek/core/image/Image.h>

#include <memory>

namespace orvek::cv {

/// The result of labelmarkers: for each pixel of the picture the number of the region it belongs to (0 for the
/// background, 1 to count() for the regions), with each region's pixel count and centre. Copies share the result.
class LabelImage {
public:
    /// No picture: size 0, no regions.
    LabelImage();
    ~LabelImage();
    LabelImage(const LabelImage&);
    LabelImage& operator=(const LabelImage&);

    int width() const;
    int height() const;
    /// The number of regions, the background not counted.
    int count() const;
    /// The region number of the pixel; 0 outside the picture.
    int labelAt(int x, int y) const;

    struct Data;

private:
    explicit LabelImage(std::shared_ptr<const Data> data);
    friend LabelImage labelmarkers(const core::image::Image& image, int& count);
    friend void labelmarkersinfo(const LabelImage& labels, int minArea, core::Vector<core::Point>& centres,
                                 core::Vector<int>& areas);

    std::shared_ptr<const Data> m_data;
};

/// Labels the connected regions of a segmented picture: a pixel belongs to a region when any of its colour
/// channels is not 0 (the fourth channel, the opacity, does not count); pixels touching at a side or a corner
/// belong to the same region. Regions are numbered in the order in which a scan row by row meets them first.
/// `count` receives the number of regions. The empty image has none.
LabelImage labelmarkers(const core::image::Image& image, int& count);

/// Replaces the contents of the two lists by the centre (the mean of its pixel positions, rounded) and the pixel
/// count of each region whose pixel count is `minArea` or more, in region order; the lists stay parallel.
void labelmarkersinfo(const LabelImage& labels, int minArea, core::Vector<core::Point>& centres,
                      core::Vector<int>& areas);

} // namespace orvek::cv
