#pragma once

#include <orvek/core/detail/Shared.h>

#include <cstdint>
#include <vector>

namespace orvek::core::image {

// A picture: width and height in pixels, the number of 8-bit channels per pixel and the pixels row by row. Copies
// share the pixels until one of them is changed. Overlays, regions of interest and colour formats come with the
// image-processing units.
class Image {
public:
    // The empty image: no pixels.
    Image() = default;
    // A black image of that size; a size of 0 in any dimension gives the empty image.
    Image(int width, int height, int channels);
    Image(const Image&) = default;
    Image& operator=(const Image&) = default;
    // The image moved from is left empty.
    Image(Image&& other) noexcept;
    Image& operator=(Image&& other) noexcept;

    int width() const noexcept { return m_width; }
    int height() const noexcept { return m_height; }
    int channels() const noexcept { return m_channels; }
    bool isEmpty() const noexcept { return m_width == 0; }

    // The pixels, row by row, `channels()` bytes per pixel.
    const std::vector<std::uint8_t>& data() const noexcept { return m_data.get(); }
    // The pixels to change, detached from every copy.
    std::vector<std::uint8_t>& mutableData() { return m_data.mutate(); }

    // Same size and same pixels.
    bool operator==(const Image& other) const;
    bool operator!=(const Image& other) const { return !(*this == other); }

private:
    int m_width = 0;
    int m_height = 0;
    int m_channels = 0;
    detail::Shared<std::vector<std::uint8_t>> m_data;
};

} // namespace orvek::core::image
