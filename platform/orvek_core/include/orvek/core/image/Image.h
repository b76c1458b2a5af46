#pragma once

#include <orvek/core/Geometry.h>
#include <orvek/core/Map.h>
#include <orvek/core/Vector.h>
#include <orvek/core/detail/Shared.h>
#include <orvek/core/variant/Variant.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace orvek::core::image {

// Named values that processing stages attach to an image (for example the markers a detector found).
using CustomData = Map<std::string, variant::Variant>;

// A picture: width and height in pixels, the number of 8-bit channels per pixel and the pixels row by row, without
// padding between rows. Three channels are blue, green and red in this order, four add the opacity; one channel is
// a grey or label value. Beside its pixels an image carries a region of interest, overlays (circles and lines to be
// drawn over it, which leave the pixels alone) and custom data.
//
// Copies share the pixels and the rest until one of them is changed: a change of the pixels copies only the
// pixels, a change of overlays, region or custom data copies only those. So a unit that marks its own copy of an
// image leaves the value that other units read unchanged, at the cost of a few pointer copies.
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
    // Bytes from one row to the next.
    int step() const noexcept { return m_width * m_channels; }
    bool isEmpty() const noexcept { return m_width == 0; }

    // The pixels, row by row, `channels()` bytes per pixel.
    const std::vector<std::uint8_t>& data() const noexcept { return m_data.get(); }
    // The pixels to change, detached from every copy.
    std::vector<std::uint8_t>& mutableData() { return m_data.mutate(); }
    // True when both share one pixel buffer (neither changed its pixels since one was copied from the other).
    bool sharesPixelsWith(const Image& other) const noexcept { return m_data.sharesWith(other.m_data); }

    // The region of interest: the one set, else the whole image.
    Roi roi() const;
    bool hasRoi() const noexcept;
    // Sets the region as given (it is not clipped to the image).
    void setRoi(const Roi& roi);
    void clearRoi();

    // The circle overlays. An image either carries a circle list (made by the first addCircle, possibly emptied
    // since by nothing but a new image) or carries none; clearCircles removes the list.
    const Vector<Circle>& circles() const noexcept;
    bool hasCircles() const noexcept;
    void addCircle(const Circle& circle);
    void clearCircles();

    // The line overlays, in the same way.
    const Vector<Line>& lines() const noexcept;
    bool hasLines() const noexcept;
    void addLine(const Line& line);
    void clearLines();

    // The custom data; the mutable form detaches it from every copy.
    const CustomData& customDataConst() const noexcept;
    CustomData& customData();

    // Same size, same pixels, same region, overlays and custom data.
    bool operator==(const Image& other) const;
    bool operator!=(const Image& other) const { return !(*this == other); }

private:
    struct Extras;
    Extras& mutableExtras();
    // What an image without extras reads: no region, no overlays, no custom data.
    static const Extras& noExtras() noexcept;

    int m_width = 0;
    int m_height = 0;
    int m_channels = 0;
    detail::Shared<std::vector<std::uint8_t>> m_data;
    // Null while the image has no region, overlay or custom data; shared by copies like the pixels.
    std::shared_ptr<const Extras> m_extras;
};

// The circles the image carries; `ok` (when given) tells whether it carries a circle list at all.
Vector<Circle> getCircles(const Image& image, bool* ok = nullptr);
// The lines the image carries; `ok` as for getCircles.
Vector<Line> getLines(const Image& image, bool* ok = nullptr);
void addCircle(Image& image, const Circle& circle);
void addLine(Image& image, const Line& line);
void clearCircles(Image& image);
void clearLines(Image& image);
// The image's region of interest (the whole image when none is set).
Roi getRoi(const Image& image);

} // namespace orvek::core::image
