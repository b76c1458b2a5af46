#pragma once

#include <orvek/core/Color.h>
#include <orvek/core/image/Image.h>

namespace orvek::core::image {

// Draws into the pixels of an image (which it detaches from the image's copies first). Colours go to the pixels as
// the image's channels hold them: blue, green, red (and opacity) for three (four) channels, the brightness
// (0.299 red + 0.587 green + 0.114 blue) for one.
class Painter {
public:
    // The image must outlive the painter.
    explicit Painter(Image& image) : m_image(image) {}

    // The pen of the points drawn from now on: its colour and its width in pixels (at least 1).
    void setPen(const Color& color, int width = 1);
    // Every pixel in the colour.
    void fill(const Color& color);
    // A round dot of the pen's width centred at (x, y), in the colour or, for Color::null, the pen's colour; the
    // part outside the image is left out.
    void drawPoint(int x, int y, const Color& color = Color::null);

private:
    void paint(int x, int y, const Color& color);

    Image& m_image;
    Color m_penColor = Color::black;
    int m_penWidth = 1;
};

} // namespace orvek::core::image
