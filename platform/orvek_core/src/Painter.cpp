/*
 * Draws into an image by writing pixel bytes directly. A single-channel image gets a luma value
 * weighted from the colour. Other images get blue, green, red and alpha in that byte order, as
 * many as the image has channels. fill and drawPoint both write through paint.
 */
#include <orvek/core/image/Painter.h>

#include <algorithm>
#include <cmath>

namespace orvek::core::image {

void Painter::setPen(const Color& color, int width)
{
    m_penColor = color;
    m_penWidth = std::max(1, width);
}

void Painter::paint(int x, int y, const Color& color)
{
    const int channels = m_image.channels();
    std::uint8_t* pixel = m_image.mutableData().data() + (static_cast<std::size_t>(y) * m_image.width() + x) * channels;
    if (channels == 1) {
        pixel[0] = static_cast<std::uint8_t>(std::lround(0.299 * color.r + 0.587 * color.g + 0.114 * color.b));
        return;
    }
    pixel[0] = color.b;
    if (channels > 1) {
        pixel[1] = color.g;
    }
    if (channels > 2) {
        pixel[2] = color.r;
    }
    if (channels > 3) {
        pixel[3] = color.a;
    }
}

void Painter::fill(const Color& color)
{
    for (int y = 0; y < m_image.height(); ++y) {
        for (int x = 0; x < m_image.width(); ++x) {
            paint(x, y, color);
        }
    }
}

void Painter::drawPoint(int x, int y, const Color& color)
{
    // Passing Color::null selects the pen colour.
    const Color& ink = color == Color::null ? m_penColor : color;
    // The pixels whose centres lie within half the pen's width of the point's centre.
    const double radius = m_penWidth / 2.0;
    const int reach = static_cast<int>(std::ceil(radius));
    for (int dy = -reach; dy <= reach; ++dy) {
        for (int dx = -reach; dx <= reach; ++dx) {
            const int px = x + dx;
            const int py = y + dy;
            if (px < 0 || py < 0 || px >= m_image.width() || py >= m_image.height()) {
                continue;
            }
            // Width 1 paints only the centre pixel; wider pens paint a disc. For width 3 the
            // radius is 1.5, so dx = dy = 1 gives 2 <= 2.25 and the full 3x3 square is painted,
            // while dx = 2 gives 4 and is skipped.
            if (m_penWidth == 1 ? (dx == 0 && dy == 0) : dx * dx + dy * dy <= radius * radius) {
                paint(px, py, ink);
            }
        }
    }
}

} // namespace orvek::core::image
