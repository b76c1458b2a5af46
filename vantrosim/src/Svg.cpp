/*
 * Renders a world, a travelled path and a final pose as SVG text and writes it to a file. Every
 * length goes through n, which scales metres by 100, and every y is flipped against the world
 * height because SVG's y axis points down while the world's points up. The room, the obstacles,
 * the path and then the robot's circle and heading line are appended in that order, so later
 * elements are drawn over earlier ones. The text is built whole in memory before anything is
 * written.
 */
#include "Svg.h"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <stdexcept>

namespace vantrosim {

namespace {

std::string rgb(const Colour& c)
{
    char text[16];
    // Each channel prints as two lowercase hex digits, so channels 255, 0 and 16 give "#ff0010".
    std::snprintf(text, sizeof text, "#%02x%02x%02x", c.r, c.g, c.b);
    return text;
}

std::string n(double value)
{
    char text[32];
    // Metres become SVG units at 100 per metre with one decimal: 1.234 m prints as "123.4".
    std::snprintf(text, sizeof text, "%.1f", value * 100.0);
    return text;
}

} // namespace

void writeSvg(const std::string& file, const World& world, const std::vector<Pose>& path, const Pose& last,
              double radius)
{
    const double h = world.height();
    // Flips y into SVG's downward axis: in a room 3 m high, a world y of 0.5 becomes "250.0".
    auto y = [h](double value) { return n(h - value); };
    std::string svg = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    svg += "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + n(world.width()) + "\" height=\"" + n(h)
        + "\" viewBox=\"0 0 " + n(world.width()) + " " + n(h) + "\">\n";
    svg += "  <rect x=\"0\" y=\"0\" width=\"" + n(world.width()) + "\" height=\"" + n(h)
        + "\" fill=\"#f4f4f0\" stroke=\"#333333\" stroke-width=\"4\"/>\n";
    for (const Obstacle& o : world.obstacles()) {
        if (o.shape == Obstacle::Shape::Circle) {
            svg += "  <circle cx=\"" + n(o.x0) + "\" cy=\"" + y(o.y0) + "\" r=\"" + n(o.r) + "\" fill=\""
                + rgb(o.colour) + "\"/>\n";
        } else {
            // An SVG rect is placed by its top-left corner, which after the flip is the box's
            // upper edge y1, so y(o.y1) is used here and not y0.
            svg += "  <rect x=\"" + n(o.x0) + "\" y=\"" + y(o.y1) + "\" width=\"" + n(o.x1 - o.x0) + "\" height=\""
                + n(o.y1 - o.y0) + "\" fill=\"" + rgb(o.colour) + "\"/>\n";
        }
    }
    if (!path.empty()) {
        svg += "  <polyline fill=\"none\" stroke=\"#1060d0\" stroke-width=\"2\" points=\"";
        for (std::size_t i = 0; i < path.size(); ++i) {
            // Points are separated by single spaces, with none before the first.
            svg += (i ? " " : "") + n(path[i].x) + "," + y(path[i].y);
        }
        svg += "\"/>\n";
    }
    svg += "  <circle cx=\"" + n(last.x) + "\" cy=\"" + y(last.y) + "\" r=\"" + n(radius)
        + "\" fill=\"none\" stroke=\"#d03030\" stroke-width=\"2\"/>\n";
    // The heading line runs from the centre to the rim in direction phi; the offset is added in
    // world coordinates before the flip.
    svg += "  <line x1=\"" + n(last.x) + "\" y1=\"" + y(last.y) + "\" x2=\""
        + n(last.x + radius * std::cos(last.phi)) + "\" y2=\"" + y(last.y + radius * std::sin(last.phi))
        + "\" stroke=\"#d03030\" stroke-width=\"2\"/>\n";
    svg += "</svg>\n";

    // Written beside the target and renamed into place, so a failed write leaves an older picture whole.
    const std::string temporary = file + ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << svg;
        if (!out.flush()) {
            throw std::runtime_error("Cannot write the picture \"" + file + "\"");
        }
    }
    // A failed rename removes the temporary file, so no ".tmp" file is left behind.
    if (std::rename(temporary.c_str(), file.c_str()) != 0) {
        std::remove(temporary.c_str());
        throw std::runtime_error("Cannot write the picture \"" + file + "\"");
    }
}

} // namespace vantrosim
