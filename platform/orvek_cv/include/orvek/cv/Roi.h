#pragma once

#include <orvek/core/Geometry.h>
#include <orvek/core/image/Image.h>

#include <string>

namespace orvek::cv {

/// The part of the picture within its region of interest (clipped to the picture) as a picture of its own, with the
/// picture's format and no region; the whole picture when it has no region, the empty picture when the region lies
/// outside it.
core::image::Image copyRoi(const core::image::Image& picture);

/// The text form of a region, which the serializer's type "roi" uses: "(x y width height)".
std::string toText(const core::Roi& roi);
/// Reads "(x y width height)" (the parentheses may be left out); false (and the region unchanged) for other text.
bool fromText(const std::string& text, core::Roi& roi);

} // namespace orvek::cv
