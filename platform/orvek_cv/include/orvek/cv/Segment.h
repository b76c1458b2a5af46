#pragma once

// Colour segments: the colours a user taught as belonging to one kind of object, channel by channel. A segment
// accepts a pixel when each of its channel indexes accepts the pixel's value in that channel, so a segment is a box
// in the picture's colour space whose sides may have gaps. Segmenter (Segmenter.h) finds the segments of a list in
// a picture.

#include <orvek/core/Color.h>
#include <orvek/core/Vector.h>
#include <orvek/core/image/Image.h>

#include <bitset>
#include <cstdint>
#include <string>
#include <vector>

namespace orvek::cv {

/// The values 0 to 255 that one channel of a segment accepts: 256 flags.
class SegmentColorIndex {
public:
    static constexpr int size = 256;

    /// Accepts nothing.
    SegmentColorIndex() = default;

    /// False for values outside 0 to 255.
    bool contains(int value) const;
    /// Accepts the value too; nothing for values outside 0 to 255.
    void insert(int value);
    void remove(int value);
    void clear() { m_flags.reset(); }
    bool isEmpty() const { return m_flags.none(); }
    /// How many values are accepted.
    int count() const { return static_cast<int>(m_flags.count()); }

    /// Widens every run of accepted values by `amount` values at both ends (positive amounts), or narrows it by
    /// as many (negative amounts; a run narrower than that disappears). Values stay within 0 to 255.
    void dilate(int amount);

    /// 64 hexadecimal digits, the flags of the values 255 down to 0 (four per digit).
    std::string toHex() const;
    /// Reads toHex's form; false (and the index unchanged) for any other text.
    bool fromHex(const std::string& text);

    bool operator==(const SegmentColorIndex& other) const { return m_flags == other.m_flags; }
    bool operator!=(const SegmentColorIndex& other) const { return !(*this == other); }

private:
    std::bitset<size> m_flags;
};

/// One colour segment: a name, one colour index per channel of the pictures it was taught from, the mean colour of
/// the taught pixels (for showing the segment) and a dilation per channel (how far the last widening or narrowing
/// went).
class Segment {
public:
    /// No name, no channel: accepts nothing.
    Segment() = default;
    explicit Segment(std::string name) : m_name(std::move(name)) {}

    const std::string& name() const { return m_name; }
    void setName(std::string name) { m_name = std::move(name); }

    /// The number of channels the segment has indexes for.
    int channelCount() const { return static_cast<int>(m_indexes.size()); }
    /// The index of a channel; an empty index for channels the segment does not have.
    const SegmentColorIndex& colorIndex(int channel) const;
    /// Sets the index of a channel (0 to 3), adding empty channels before it as needed.
    void setColorIndex(int channel, const SegmentColorIndex& index);

    /// Teaches the segment the pixel of the picture at column x and row y: each channel's index accepts the
    /// pixel's value in it, and the mean colour takes the pixel in (converted from the picture's format). Pixels
    /// outside the picture are ignored.
    void addPixel(const core::image::Image& picture, int x, int y);

    /// The mean colour of the taught pixels as red, green and blue; black when none was taught.
    core::Color meanColor() const;
    /// The number of taught pixels.
    std::uint64_t pixelCount() const { return m_count; }
    /// Sets the mean colour and the count it stands for (as read from a file).
    void setMeanColor(core::Color color, std::uint64_t count);

    /// The dilation of a channel; 0 for channels the segment does not have.
    int dilation(int channel) const;
    /// Sets the dilation of a channel the segment has (others are ignored).
    void setDilation(int channel, int amount);
    /// Widens or narrows each channel's index by its dilation (SegmentColorIndex::dilate), once per call.
    void applyDilation();

    /// Whether the segment accepts a pixel of `channels` values: every channel that both have is accepted. A
    /// segment without channels accepts nothing.
    bool accepts(const std::uint8_t* pixel, int channels) const;

    bool operator==(const Segment& other) const;
    bool operator!=(const Segment& other) const { return !(*this == other); }

private:
    std::string m_name;
    std::vector<SegmentColorIndex> m_indexes;
    std::vector<int> m_dilations;
    double m_sums[3] = {0.0, 0.0, 0.0};
    std::uint64_t m_count = 0;
};

/// The segments a segmenter looks for, in the order of their numbers.
using SegmentList = core::Vector<Segment>;

/// The text form of a segment list, which the serializer's type "segmentlist" uses: the segments in parentheses,
/// each as ("name" red green blue count (dilations) (indexes as hexadecimal)), for example
/// (("0" 200 30 40 12 (0 0 0) (0..0 0..0 0..0))). The empty list is "()".
std::string toText(const SegmentList& list);
/// Reads toText's form; false (and the list unchanged) for any other text.
bool fromText(const std::string& text, SegmentList& list);

} // namespace orvek::cv
