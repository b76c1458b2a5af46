#pragma once

#include <orvek/core/image/Image.h>
#include <orvek/cv/Segment.h>

#include <array>
#include <cstdint>

namespace orvek::cv {

/// Finds colour segments in pictures: each pixel belongs to the first segment of the list (in list order) that
/// accepts it, or to none. Only the first maxSegments segments of a list are looked for.
class Segmenter {
public:
    static constexpr int maxSegments = 64;

    Segmenter() = default;

    /// The segments to look for.
    void setColorSegments(const SegmentList& segments);
    const SegmentList& colorSegments() const { return m_segments; }

    /// A copy of the picture (sharing its pixels) that carries its segmentation (core/image/Segmentation.h): the
    /// label of each pixel and the mean colour of each segment. The empty picture gives the empty picture.
    core::image::Image process(const core::image::Image& picture) const;

private:
    SegmentList m_segments;
    /// Per channel and value: the segments (bit i: segment i) whose index of that channel accepts the value.
    std::array<std::array<std::uint64_t, 256>, 4> m_lookup{};
    /// The segments with colour indexes, and the number of channels each has.
    std::uint64_t m_active = 0;
    std::array<int, maxSegments> m_channels{};
};

} // namespace orvek::cv
