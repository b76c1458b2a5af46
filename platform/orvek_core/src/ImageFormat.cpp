/*
 * Describes pixel formats by integer code and converts single pixels to opaque 8-bit RGB. A table
 * looked up by code gives each format's name, channel count and channel names. An image stores its
 * format as an int in its custom data under formatKey. getFormat trusts that value only when its
 * channel count matches the image; otherwise it guesses from the channel count.
 */
#include <orvek/core/image/Format.h>
#include <orvek/core/image/Image.h>

#include <algorithm>
#include <cmath>

namespace orvek::core::image {

namespace {

struct FormatInfo {
    const char* name;
    int channels;
    // Room for four names; entries past the channel count stay null.
    const char* channelNames[4];
};

const FormatInfo* info(int format)
{
    // Rows are looked up by position, so their order fixes which code each row describes; code 0
    // has an empty name and no channels.
    static const FormatInfo formats[] = {
        {"", 0, {}},
        {"BGR", 3, {"Blue", "Green", "Red"}},
        {"Grey", 1, {"Grey"}},
        {"BGRA", 4, {"Blue", "Green", "Red", "Alpha"}},
        {"RGB", 3, {"Red", "Green", "Blue"}},
        {"YCbCr", 3, {"Y", "Cb", "Cr"}},
        {"HLS", 3, {"Hue", "Lightness", "Saturation"}},
        {"HSV", 3, {"Hue", "Saturation", "Value"}},
    };
    // Codes outside the table give nullptr, so channelCount returns 0 and the name functions
    // return empty strings.
    if (format < 0 || format >= static_cast<int>(sizeof formats / sizeof formats[0])) {
        return nullptr;
    }
    return &formats[format];
}

std::uint8_t clamp(double value)
{
    // Rounds to the nearest integer and clamps: 255.6 gives 255 and -0.4 gives 0.
    return static_cast<std::uint8_t>(std::clamp(std::lround(value), 0L, 255L));
}

Color fromUnit(double r, double g, double b)
{
    return Color{clamp(r * 255.0), clamp(g * 255.0), clamp(b * 255.0), 255};
}

// Red, green and blue (0 to 1) of a hue in degrees with chroma c and offset m, as the HSV and HLS models share.
Color fromHue(double hue, double c, double m)
{
    // h is the sextant of the hue. At 90 degrees, h = 1.5 and x = c * (1 - 0.5), so case 1 sets
    // red to x and green to c.
    const double h = std::fmod(hue, 360.0) / 60.0;
    const double x = c * (1.0 - std::fabs(std::fmod(h, 2.0) - 1.0));
    double r = 0.0, g = 0.0, b = 0.0;
    switch (static_cast<int>(h)) {
    case 0: r = c; g = x; break;
    case 1: r = x; g = c; break;
    case 2: g = c; b = x; break;
    case 3: g = x; b = c; break;
    case 4: r = x; b = c; break;
    default: r = c; b = x; break;
    }
    return fromUnit(r + m, g + m, b + m);
}

} // namespace

Color toRgb(int format, const std::uint8_t* pixel)
{
    switch (format) {
    case Format_Grey:
        // Grey is copied into all three channels; every result below has alpha 255.
        return Color{pixel[0], pixel[0], pixel[0], 255};
    case Format_BGR:
    case Format_BGRA:
        // BGR order is reversed; a BGRA alpha byte is ignored.
        return Color{pixel[2], pixel[1], pixel[0], 255};
    case Format_RGB:
        return Color{pixel[0], pixel[1], pixel[2], 255};
    case Format_YCbCr: {
        // Cb and Cr are centred on 128.
        const double y = pixel[0], cb = pixel[1] - 128.0, cr = pixel[2] - 128.0;
        return Color{clamp(y + 1.403 * cr), clamp(y - 0.714 * cr - 0.344 * cb), clamp(y + 1.773 * cb), 255};
    }
    case Format_HLS: {
        const double l = pixel[1] / 255.0, s = pixel[2] / 255.0;
        const double c = (1.0 - std::fabs(2.0 * l - 1.0)) * s;
        // The hue byte is doubled, so 0 to 179 covers 0 to 358 degrees. HSV with hue 60, s 255 and
        // v 255 gives c = 1 and m = 0 at 120 degrees, which is pure green.
        return fromHue(pixel[0] * 2.0, c, l - c / 2.0);
    }
    case Format_HSV: {
        const double s = pixel[1] / 255.0, v = pixel[2] / 255.0;
        const double c = v * s;
        return fromHue(pixel[0] * 2.0, c, v - c);
    }
    default:
        // An unknown format gives opaque black.
        return Color{0, 0, 0, 255};
    }
}

Format getFormat(const Image& image)
{
    const CustomData& data = image.customDataConst();
    const auto named = data.find(formatKey);
    if (named != data.cend()) {
        bool ok = false;
        const int code = named->second.toInt(&ok);
        // A stored RGB code on a one-channel image is ignored, and the image reads as Grey.
        if (ok && code != Format_Unknown && channelCount(code) == image.channels()) {
            return static_cast<Format>(code);
        }
    }
    switch (image.channels()) {
    case 1:
        return Format_Grey;
    case 3:
        return Format_BGR;
    case 4:
        return Format_BGRA;
    default:
        return Format_Unknown;
    }
}

void setFormat(Image& image, Format format)
{
    if (format == Format_Unknown) {
        // Checked through the const accessor so that an image without the key does not gain or
        // un-share an extras block.
        if (image.customDataConst().contains(formatKey)) {
            image.customData().remove(formatKey);
        }
        return;
    }
    image.customData()[formatKey] = Variant(static_cast<int>(format));
}

int channelCount(int format)
{
    const FormatInfo* found = info(format);
    return found ? found->channels : 0;
}

std::string friendlyChannelName(int format, int channel)
{
    const FormatInfo* found = info(format);
    // The channel is checked against the format's count, so the null name slots are never read.
    if (!found || channel < 0 || channel >= found->channels) {
        return std::string();
    }
    return found->channelNames[channel];
}

std::string friendlyFormatName(int format)
{
    const FormatInfo* found = info(format);
    return found ? found->name : std::string();
}

} // namespace orvek::core::image
