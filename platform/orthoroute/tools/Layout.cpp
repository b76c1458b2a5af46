/*
 * Reads a line-based layout text of rect, conn, param and option items, with # starting a comment.
 * It routes a layout on a fresh router that starts from the diagram's settings, and writes routes
 * as text or as SVG. readLayout reports each problem as a LayoutError prefixed by name and line
 * number. routeLayout turns router refusals into LayoutError too, and returns routes in connector
 * order. formatRoute and writeSvg print every coordinate with the shortest form that reads back to
 * the same double.
 */
#include "Layout.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iomanip>
#include <limits>
#include <map>
#include <sstream>

namespace orthoroute::tools {

namespace {

// Built once on first use; the keys are the names the text uses after param.
const std::map<std::string, RoutingParameter>& parameterNames() {
    static const std::map<std::string, RoutingParameter> names{
        {"fixedSharedPathPenalty", fixedSharedPathPenalty},
        {"shapeBufferDistance", shapeBufferDistance},
        {"idealNudgingDistance", idealNudgingDistance},
        {"reverseDirectionPenalty", reverseDirectionPenalty},
        {"bendPenalty", bendPenalty},
        {"crossingPenalty", crossingPenalty},
    };
    return names;
}

// The names the text uses after option.
const std::map<std::string, RoutingOption>& optionNames() {
    static const std::map<std::string, RoutingOption> names{
        {"nudgeOrthogonalSegmentsConnectedToShapes", nudgeOrthogonalSegmentsConnectedToShapes},
        {"penaliseOrthogonalSharedPathsAtConnEnds", penaliseOrthogonalSharedPathsAtConnEnds},
    };
    return names;
}

std::string number(double value) {
    char text[32];
    // Whole numbers below 1e15 print without a decimal point, so 4 gives "4". Larger ones go
    // through the loop below and come out in exponent form.
    if (value == std::floor(value) && std::abs(value) < 1e15) {
        std::snprintf(text, sizeof text, "%.0f", value);
        return text;
    }
    // Precision grows until the text reads back as the same value. 18.5 needs three digits,
    // "18.5"; 17 digits are enough for any double.
    for (int precision = 1; precision <= 17; ++precision) {
        std::snprintf(text, sizeof text, "%.*g", precision, value);
        if (std::strtod(text, nullptr) == value)
            break;
    }
    return text;
}

/// Reads exactly count numbers and nothing else from the rest of the line.
std::vector<double> numbers(std::istringstream& words, std::size_t count, const std::string& where) {
    // Each word must be used up whole: "12abc" stops after 2 of 5 characters and is refused. Words
    // stod cannot read at all, or reads out of range, are refused with the same message.
    std::vector<double> values;
    std::string word;
    while (words >> word) {
        std::size_t used = 0;
        double value = 0;
        try {
            value = std::stod(word, &used);
        } catch (const std::exception&) {
            used = 0;
        }
        if (used != word.size())
            throw LayoutError(where + ": \"" + word + "\" is not a number");
        values.push_back(value);
    }
    // Too few or too many numbers are both refused, so trailing words on a line are errors.
    if (values.size() != count)
        throw LayoutError(where + ": expected " + std::to_string(count) + " numbers, found " +
                          std::to_string(values.size()));
    return values;
}

} // namespace

Layout readLayout(std::istream& in, const std::string& name) {
    Layout layout;
    std::string line;
    // Lines are counted from 1, so each message points at the line of the input.
    for (int number = 1; std::getline(in, line); ++number) {
        const std::string where = name + ":" + std::to_string(number);
        // With no #, find returns npos and the whole line is kept.
        line = line.substr(0, line.find('#'));
        std::istringstream words(line);
        std::string keyword;
        // Blank lines and comment-only lines are skipped.
        if (!(words >> keyword))
            continue;
        if (keyword == "rect") {
            const std::vector<double> v = numbers(words, 4, where);
            layout.obstacles.emplace_back(Point(v[0], v[1]), Point(v[2], v[3]));
        } else if (keyword == "conn") {
            const std::vector<double> v = numbers(words, 4, where);
            layout.connectors.push_back({Point(v[0], v[1]), Point(v[2], v[3])});
        } else if (keyword == "param" || keyword == "option") {
            // A param or option line with no name leaves setting empty; numbers then finds none
            // and throws before the name is looked up.
            std::string setting;
            words >> setting;
            const std::vector<double> v = numbers(words, 1, where);
            if (keyword == "param") {
                const auto found = parameterNames().find(setting);
                if (found == parameterNames().end())
                    throw LayoutError(where + ": unknown routing parameter \"" + setting + "\"");
                layout.parameters.emplace_back(found->second, v[0]);
            } else {
                const auto found = optionNames().find(setting);
                if (found == optionNames().end())
                    throw LayoutError(where + ": unknown routing option \"" + setting + "\"");
                // Any nonzero value turns the option on.
                layout.options.emplace_back(found->second, v[0] != 0);
            }
        } else {
            throw LayoutError(where + ": unknown item \"" + keyword + "\"");
        }
    }
    return layout;
}

// The path is also the name used in messages.
Layout readLayoutFile(const std::string& path) {
    std::ifstream in(path);
    if (!in)
        throw LayoutError(path + ": cannot be read");
    return readLayout(in, path);
}

// The parameters and options a Scene and routeLayout start from; other parameters keep the
// router's defaults.
void applyDiagramSettings(Router& router) {
    router.setRoutingParameter(fixedSharedPathPenalty, 20.0);
    router.setRoutingParameter(shapeBufferDistance, 4.0);
    router.setRoutingParameter(idealNudgingDistance, 12.0);
    router.setRoutingParameter(reverseDirectionPenalty, 1.0);
    router.setRoutingOption(nudgeOrthogonalSegmentsConnectedToShapes, true);
    router.setRoutingOption(penaliseOrthogonalSharedPathsAtConnEnds, true);
}

// Settings from the layout come after applyDiagramSettings, so they override it. Its parameters
// are set before obstacles and connectors are added, and its options only after the connectors.
std::vector<Polygon> routeLayout(const Layout& layout) {
    Router router(OrthogonalRouting);
    applyDiagramSettings(router);
    // Any std::invalid_argument the router throws while the layout is built or processed is
    // rethrown as LayoutError with the router's message.
    try {
        for (const auto& [parameter, value] : layout.parameters)
            router.setRoutingParameter(parameter, value);
        for (const Rectangle& rectangle : layout.obstacles)
            new ShapeRef(&router, rectangle);
        std::vector<ConnRef*> connectors;
        for (const Layout::Connector& c : layout.connectors) {
            auto* connector =
                new ConnRef(&router, ConnEnd(c.source, ConnDirRight), ConnEnd(c.destination, ConnDirLeft));
            connector->setHateCrossings(true);
            connectors.push_back(connector);
        }
        for (const auto& [option, value] : layout.options)
            router.setRoutingOption(option, value);
        router.processTransaction();
        std::vector<Polygon> routes;
        for (ConnRef* connector : connectors)
            routes.push_back(connector->displayRoute());
        return routes;
    } catch (const std::invalid_argument& e) {
        throw LayoutError(std::string("the layout cannot be routed: ") + e.what());
    }
}

// Points print as "x,y" separated by single spaces, for example "18.5,0 101.5,0"; an empty route
// gives an empty string. The same text serves as the SVG points attribute.
std::string formatRoute(const Polygon& route) {
    std::string text;
    for (const Point& p : route.ps) {
        if (!text.empty())
            text += ' ';
        text += number(p.x) + "," + number(p.y);
    }
    return text;
}

void writeSvg(std::ostream& out, const Layout& layout, const std::vector<Polygon>& routes, double buffer) {
    // The box starts inverted, so the first point extended fixes it.
    double x1 = std::numeric_limits<double>::max(), y1 = x1, x2 = -x1, y2 = -x1;
    auto extend = [&](const Point& p) {
        x1 = std::min(x1, p.x);
        y1 = std::min(y1, p.y);
        x2 = std::max(x2, p.x);
        y2 = std::max(y2, p.y);
    };
    for (const Rectangle& r : layout.obstacles) {
        extend(r.topLeft());
        extend(r.bottomRight());
    }
    for (const Polygon& route : routes)
        for (const Point& p : route.ps)
            extend(p);
    // With no obstacles and no route points, the box is still inverted; it collapses to the origin
    // and the margin alone sizes the picture.
    if (x1 > x2)
        x1 = y1 = x2 = y2 = 0;
    // The margin grows with the buffer so the dashed outlines stay in view. Example: one obstacle
    // (0,0)-(10,10) with buffer 4 gives a viewBox of -24 -24 58 58.
    const double margin = 20 + buffer;
    x1 -= margin;
    y1 -= margin;
    x2 += margin;
    y2 += margin;
    static const char* const colours[] = {"#020f80", "#c0392b", "#1e8449", "#8e44ad", "#d68910", "#138d75",
                                          "#2e4053", "#a93226", "#2874a6", "#7d6608"};
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        << "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"" << number(x1) << ' ' << number(y1) << ' '
        << number(x2 - x1) << ' ' << number(y2 - y1) << "\" width=\"" << number(x2 - x1) << "\" height=\""
        << number(y2 - y1) << "\">\n"
        << "<rect x=\"" << number(x1) << "\" y=\"" << number(y1) << "\" width=\"" << number(x2 - x1)
        << "\" height=\"" << number(y2 - y1) << "\" fill=\"white\"/>\n";
    for (const Rectangle& r : layout.obstacles) {
        // Corners may come in either order, so left, top, width and height are normalised.
        const double left = std::min(r.topLeft().x, r.bottomRight().x);
        const double top = std::min(r.topLeft().y, r.bottomRight().y);
        const double width = std::abs(r.bottomRight().x - r.topLeft().x);
        const double height = std::abs(r.bottomRight().y - r.topLeft().y);
        out << "<rect x=\"" << number(left) << "\" y=\"" << number(top) << "\" width=\"" << number(width)
            << "\" height=\"" << number(height) << "\" fill=\"#d5d8dc\" stroke=\"#5d6d7e\"/>\n";
        // The buffer outline is drawn only for a positive buffer.
        if (buffer > 0)
            out << "<rect x=\"" << number(left - buffer) << "\" y=\"" << number(top - buffer) << "\" width=\""
                << number(width + 2 * buffer) << "\" height=\"" << number(height + 2 * buffer)
                << "\" fill=\"none\" stroke=\"#aab7b8\" stroke-dasharray=\"2,2\"/>\n";
    }
    // Colours cycle every ten routes. Empty routes are skipped but keep their index, so each
    // colour stays tied to its connector's position.
    for (std::size_t k = 0; k < routes.size(); ++k) {
        const Polygon& route = routes[k];
        if (route.empty())
            continue;
        out << "<polyline fill=\"none\" stroke=\"" << colours[k % 10] << "\" stroke-width=\"1.5\" points=\""
            << formatRoute(route) << "\"/>\n";
        // The source is marked by a circle and the destination by a square of side 5 centred on
        // it.
        out << "<circle cx=\"" << number(route.ps.front().x) << "\" cy=\"" << number(route.ps.front().y)
            << "\" r=\"2.5\" fill=\"" << colours[k % 10] << "\"/>\n";
        out << "<rect x=\"" << number(route.ps.back().x - 2.5) << "\" y=\"" << number(route.ps.back().y - 2.5)
            << "\" width=\"5\" height=\"5\" fill=\"" << colours[k % 10] << "\"/>\n";
    }
    out << "</svg>\n";
}

} // namespace orthoroute::tools
