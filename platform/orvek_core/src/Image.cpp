#include <orvek/core/image/Image.h>

#include <cstddef>
#include <utility>

namespace orvek::core::image {

Image::Image(int width, int height, int channels)
{
    if (width <= 0 || height <= 0 || channels <= 0) {
        return;
    }
    m_width = width;
    m_height = height;
    m_channels = channels;
    m_data.mutate().assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height)
                               * static_cast<std::size_t>(channels),
                           0);
}

Image::Image(Image&& other) noexcept
    : m_width(other.m_width), m_height(other.m_height), m_channels(other.m_channels), m_data(std::move(other.m_data))
{
    other.m_width = other.m_height = other.m_channels = 0;
}

Image& Image::operator=(Image&& other) noexcept
{
    if (this != &other) {
        m_width = other.m_width;
        m_height = other.m_height;
        m_channels = other.m_channels;
        m_data = std::move(other.m_data);
        other.m_width = other.m_height = other.m_channels = 0;
    }
    return *this;
}

bool Image::operator==(const Image& other) const
{
    return m_width == other.m_width && m_height == other.m_height && m_channels == other.m_channels
        && (m_data.sharesWith(other.m_data) || m_data.get() == other.m_data.get());
}

} // namespace orvek::core::image
