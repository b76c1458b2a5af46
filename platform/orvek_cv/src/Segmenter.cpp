/*
 * Labels each pixel of a picture with the first colour segment that accepts it. setColorSegments
 * turns the segment list into per-channel lookup tables of bit masks, one bit per segment up to
 * maxSegments. process intersects a pixel's masks over its channels and takes the lowest set bit.
 * The result is a copy of the picture carrying a segmentation: a one-channel label image holding 0
 * for no segment and n+1 for segment n, plus the segments' mean colours.
 */
#include <orvek/cv/Segmenter.h>

#include <orvek/core/image/Segmentation.h>

#include <algorithm>

namespace orvek::cv {

void Segmenter::setColorSegments(const SegmentList& segments)
{
    m_segments = segments;
    // Tables and the active mask are rebuilt from scratch, so segments from an earlier call leave
    // no bits behind.
    m_active = 0;
    for (auto& channel : m_lookup) {
        channel.fill(0);
    }
    const int count = std::min(static_cast<int>(segments.size()), maxSegments);
    for (int number = 0; number < count; ++number) {
        const Segment& segment = segments[number];
        // A segment with no channel indexes gets no bit, so it never labels a pixel, though
        // process still lists its colour.
        m_channels[number] = std::min(segment.channelCount(), static_cast<int>(m_lookup.size()));
        if (m_channels[number] == 0) {
            continue;
        }
        // Segment number n owns bit n of each mask.
        const std::uint64_t bit = std::uint64_t{1} << number;
        m_active |= bit;
        for (int channel = 0; channel < static_cast<int>(m_lookup.size()); ++channel) {
            for (int value = 0; value < SegmentColorIndex::size; ++value) {
                // A channel the segment has no index for accepts every value.
                if (channel >= m_channels[number] || segment.colorIndex(channel).contains(value)) {
                    m_lookup[channel][value] |= bit;
                }
            }
        }
    }
}

core::image::Image Segmenter::process(const core::image::Image& picture) const
{
    if (picture.isEmpty()) {
        return core::image::Image();
    }
    core::image::Segmentation segmentation;
    segmentation.labels = core::image::Image(picture.width(), picture.height(), 1);
    const int count = std::min(static_cast<int>(m_segments.size()), maxSegments);
    for (int number = 0; number < count; ++number) {
        segmentation.colors.push_back(m_segments[number].meanColor());
    }

    // Channels beyond the tables are not checked, and a one-channel picture checks only channel 0.
    const int channels = std::min(picture.channels(), static_cast<int>(m_lookup.size()));
    const std::uint8_t* pixel = picture.data().data();
    std::uint8_t* label = segmentation.labels.mutableData().data();
    const std::size_t pixels = static_cast<std::size_t>(picture.width()) * picture.height();
    for (std::size_t index = 0; index < pixels; ++index, pixel += picture.channels()) {
        // Example: segments 0 and 2 accept a pixel, so candidates is 0b101, the lowest set bit is
        // 0 and the label is 1.
        std::uint64_t candidates = m_active;
        for (int channel = 0; channel < channels && candidates; ++channel) {
            candidates &= m_lookup[channel][pixel[channel]];
        }
        // The first segment in list order that accepts the pixel.
        label[index] = candidates ? static_cast<std::uint8_t>(__builtin_ctzll(candidates) + 1) : 0;
    }

    // The segmentation is attached to a copy, not to the picture passed in.
    core::image::Image result = picture;
    core::image::setSegmentation(result, segmentation);
    return result;
}

} // namespace orvek::cv
