/*
 * Cuts the region of interest out of an image and converts regions to and from text. copyRoi clips
 * the region to the picture, copies the clipped rows into a new image without a region, and
 * carries the stored format across. toText writes "(x y width height)", and fromText reads that
 * form back with or without the parentheses.
 */
#include <orvek/cv/Roi.h>

#include <orvek/core/TextForm.h>
#include <orvek/core/image/Format.h>

#include <algorithm>
#include <cstring>
#include <sstream>
#include <vector>

namespace orvek::cv {

core::image::Image copyRoi(const core::image::Image& picture)
{
    // Without a region the result is the whole picture, with clearRoi called on the copy.
    if (!picture.hasRoi()) {
        core::image::Image whole = picture;
        whole.clearRoi();
        return whole;
    }
    const core::Roi roi = picture.roi();
    // The region is clipped to the picture. For a 100 by 50 picture and region (90, -5, 20, 20):
    // left 90, top 0, right 100, bottom 15, giving a 10 by 15 part.
    const int left = std::max(roi.x, 0);
    const int top = std::max(roi.y, 0);
    const int right = std::min(roi.x + roi.width, picture.width());
    const int bottom = std::min(roi.y + roi.height, picture.height());
    // A region wholly outside the picture, or with no width or height left after clipping, gives
    // an empty image.
    if (right <= left || bottom <= top) {
        return core::image::Image();
    }
    core::image::Image part(right - left, bottom - top, picture.channels());
    const std::size_t rowBytes = static_cast<std::size_t>(part.step());
    std::uint8_t* target = part.mutableData().data();
    for (int row = top; row < bottom; ++row) {
        // Start of the clipped row in the source is row times the source step plus left times the
        // channel count. rowBytes comes from the part, so only the clipped width is copied.
        const std::uint8_t* source = picture.data().data() + static_cast<std::size_t>(row) * picture.step()
                                     + static_cast<std::size_t>(left) * picture.channels();
        std::memcpy(target + static_cast<std::size_t>(row - top) * rowBytes, source, rowBytes);
    }
    // The format is set only when the source has one stored, so a picture without one does not
    // gain one.
    if (picture.customDataConst().contains(core::image::formatKey)) {
        core::image::setFormat(part, core::image::getFormat(picture));
    }
    return part;
}

std::string toText(const core::Roi& roi)
{
    std::ostringstream out;
    out << '(' << roi.x << ' ' << roi.y << ' ' << roi.width << ' ' << roi.height << ')';
    return out.str();
}

bool fromText(const std::string& text, core::Roi& roi)
{
    std::string inner(core::text::trimmed(text));
    // Parentheses are optional, but an opening one needs a closing one, so "(1 2 3 4" is refused.
    if (!inner.empty() && inner.front() == '(') {
        if (inner.back() != ')') {
            return false;
        }
        inner = inner.substr(1, inner.size() - 2);
    }
    std::istringstream in(inner);
    std::vector<std::string> tokens;
    for (std::string token; in >> token;) {
        tokens.push_back(token);
    }
    int values[4] = {0, 0, 0, 0};
    // Exactly four integer tokens are needed. roi is assigned only after all four parse, so every
    // failure leaves it untouched.
    if (tokens.size() != 4) {
        return false;
    }
    for (int i = 0; i < 4; ++i) {
        if (!core::text::parse(tokens[i], values[i])) {
            return false;
        }
    }
    roi = core::Roi{values[0], values[1], values[2], values[3]};
    return true;
}

} // namespace orvek::cv
