/*
 * An image holds its dimensions, a pixel buffer and an optional Extras block for the ROI, circles,
 * lines and custom data, held by a shared_ptr that copies share. Readers use the block, or a
 * static empty one when there is none, so reading never allocates. Each extras writer goes through
 * mutableExtras, which creates the block or clones it when other copies share it. Equality
 * compares dimensions, pixels and extras contents, and treats a missing block as an empty one. The
 * free functions forward to the members.
 */
#include <orvek/core/image/Image.h>

#include <atomic>
#include <cstddef>
#include <optional>
#include <utility>

namespace orvek::core::image {

struct Image::Extras {
    std::optional<Roi> roi;
    bool hasCircles = false;
    Vector<Circle> circles;
    bool hasLines = false;
    Vector<Line> lines;
    CustomData customData;

    // A default Extras must compare equal to noExtras(), because Image::operator== compares a
    // missing block as that empty instance.
    bool operator==(const Extras& other) const
    {
        return roi == other.roi && hasCircles == other.hasCircles && circles == other.circles
            && hasLines == other.hasLines && lines == other.lines && customData == other.customData;
    }
};

const Image::Extras& Image::noExtras() noexcept
{
    // One shared empty block, so const accessors can return references when an image has no
    // extras.
    static const Extras none;
    return none;
}

Image::Image(int width, int height, int channels)
{
    // Any non-positive dimension leaves the default empty image and allocates no pixels.
    if (width <= 0 || height <= 0 || channels <= 0) {
        return;
    }
    m_width = width;
    m_height = height;
    m_channels = channels;
    // The size is computed in size_t: 40000 x 40000 x 3 is 4.8e9, which would overflow int.
    m_data.mutate().assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height)
                               * static_cast<std::size_t>(channels),
                           0);
}

Image::Image(Image&& other) noexcept
    : m_width(other.m_width),
      m_height(other.m_height),
      m_channels(other.m_channels),
      m_data(std::move(other.m_data)),
      m_extras(std::move(other.m_extras))
{
    // The moved-from image reports zero dimensions.
    other.m_width = other.m_height = other.m_channels = 0;
}

Image& Image::operator=(Image&& other) noexcept
{
    // Without this guard, a self-move would zero this image's own dimensions in the last step.
    if (this != &other) {
        m_width = other.m_width;
        m_height = other.m_height;
        m_channels = other.m_channels;
        m_data = std::move(other.m_data);
        m_extras = std::move(other.m_extras);
        other.m_width = other.m_height = other.m_channels = 0;
    }
    return *this;
}

Image::Extras& Image::mutableExtras()
{
    if (!m_extras) {
        m_extras = std::make_shared<Extras>();
    } else if (m_extras.use_count() != 1) {
        // Shared with other copies: this image gets a private clone, so the other copies keep
        // their old contents.
        m_extras = std::make_shared<Extras>(*m_extras);
    } else {
        // Pairs with the release of the last other copy, whose reads must be done before this change.
        std::atomic_thread_fence(std::memory_order_acquire);
    }
    // Only this image refers to the instance now, so it may be changed.
    return const_cast<Extras&>(*m_extras);
}

Roi Image::roi() const
{
    if (m_extras && m_extras->roi) {
        return *m_extras->roi;
    }
    // With no ROI set, the ROI is the whole image.
    return Roi{0, 0, m_width, m_height};
}

bool Image::hasRoi() const noexcept
{
    return m_extras && m_extras->roi.has_value();
}

void Image::setRoi(const Roi& roi)
{
    mutableExtras().roi = roi;
}

void Image::clearRoi()
{
    // Clears only when a ROI is set, so an image without one neither allocates nor un-shares its
    // block.
    if (hasRoi()) {
        mutableExtras().roi.reset();
    }
}

const Vector<Circle>& Image::circles() const noexcept
{
    return (m_extras ? *m_extras : noExtras()).circles;
}

bool Image::hasCircles() const noexcept
{
    return m_extras && m_extras->hasCircles;
}

void Image::addCircle(const Circle& circle)
{
    Extras& extras = mutableExtras();
    extras.hasCircles = true;
    extras.circles.push_back(circle);
}

void Image::clearCircles()
{
    // Checked first so that clearing nothing leaves shared extras shared; clearLines does the
    // same.
    if (hasCircles()) {
        Extras& extras = mutableExtras();
        extras.hasCircles = false;
        extras.circles.clear();
    }
}

const Vector<Line>& Image::lines() const noexcept
{
    return (m_extras ? *m_extras : noExtras()).lines;
}

bool Image::hasLines() const noexcept
{
    return m_extras && m_extras->hasLines;
}

void Image::addLine(const Line& line)
{
    Extras& extras = mutableExtras();
    extras.hasLines = true;
    extras.lines.push_back(line);
}

void Image::clearLines()
{
    if (hasLines()) {
        Extras& extras = mutableExtras();
        extras.hasLines = false;
        extras.lines.clear();
    }
}

const CustomData& Image::customDataConst() const noexcept
{
    return (m_extras ? *m_extras : noExtras()).customData;
}

CustomData& Image::customData()
{
    return mutableExtras().customData;
}

bool Image::operator==(const Image& other) const
{
    if (m_width != other.m_width || m_height != other.m_height || m_channels != other.m_channels) {
        return false;
    }
    // Pixels match when the buffers are shared or compare equal.
    if (!m_data.sharesWith(other.m_data) && m_data.get() != other.m_data.get()) {
        return false;
    }
    // The same block, or no block on both sides, is equal without comparing contents.
    if (m_extras == other.m_extras) {
        return true;
    }
    // An image whose ROI was set and then cleared still equals one that never had extras.
    return (m_extras ? *m_extras : noExtras()) == (other.m_extras ? *other.m_extras : noExtras());
}

// ok tells whether any circle was added; the list is returned either way and is empty when there
// are none.
Vector<Circle> getCircles(const Image& image, bool* ok)
{
    if (ok) {
        *ok = image.hasCircles();
    }
    return image.circles();
}

Vector<Line> getLines(const Image& image, bool* ok)
{
    if (ok) {
        *ok = image.hasLines();
    }
    return image.lines();
}

void addCircle(Image& image, const Circle& circle)
{
    image.addCircle(circle);
}

void addLine(Image& image, const Line& line)
{
    image.addLine(line);
}

void clearCircles(Image& image)
{
    image.clearCircles();
}

void clearLines(Image& image)
{
    image.clearLines();
}

Roi getRoi(const Image& image)
{
    return image.roi();
}

} // namespace orvek::core::image
