#pragma once

// The colour format of an image: what its channels hold. Cameras deliver blue, green and red (OpenCV's order), a
// segmented or grey picture has one channel; a stage that converts a picture into another colour space names the
// space in the picture's custom data entry "format" (an int of the enumeration below), so that views show it
// correctly and editors name its channels.

#include <orvek/core/Color.h>

#include <cstdint>
#include <string>

namespace orvek::core::image {

class Image;

enum Format {
    /// No pixels, or a channel count that no format has.
    Format_Unknown = 0,
    Format_BGR = 1,
    Format_Grey = 2,
    Format_BGRA = 3,
    Format_RGB = 4,
    /// Luma, blue difference, red difference.
    Format_YCbCr = 5,
    /// Hue (0 to 180 for 0 to 360 degrees), lightness, saturation.
    Format_HLS = 6,
    /// Hue (0 to 180 for 0 to 360 degrees), saturation, value.
    Format_HSV = 7
};

/// The custom data key under which an image names its format.
inline constexpr const char* formatKey = "format";

/// The image's format: the one its custom data names when that format has the image's channel count, else
/// by the channel count: 1 grey, 3 BGR, 4 BGRA; Format_Unknown for the empty image and other counts.
Format getFormat(const Image& image);
/// Names the format in the image's custom data (Format_Unknown removes the entry).
void setFormat(Image& image, Format format);

/// The number of channels of a format; 0 for Format_Unknown and codes that are no format.
int channelCount(int format);
/// The name of a channel that a user reads ("Blue", "Green", "Red", "Alpha", "Grey", "Hue", "Saturation",
/// "Value", "Lightness", "Y", "Cb", "Cr"); empty for a channel the format does not have.
std::string friendlyChannelName(int format, int channel);
/// The colour of one pixel of the format (its channels in order) as red, green and blue, opaque: grey gives a
/// grey, BGR, BGRA and RGB their colour (the opacity is not used), YCbCr, HLS and HSV are converted as OpenCV
/// converts 8-bit pixels. Format_Unknown gives black.
Color toRgb(int format, const std::uint8_t* pixel);
/// The name of a format that a user reads ("BGR", "Grey", ...); empty for Format_Unknown.
std::string friendlyFormatName(int format);

} // namespace orvek::core::image
