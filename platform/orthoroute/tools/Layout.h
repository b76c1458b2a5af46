#pragma once

#include <orthoroute/Router.h>

#include <iosfwd>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace orthoroute::tools {

/// A layout to route: obstacles, connectors (each leaving its source to the right and entering its destination
/// from the left, as the diagram's lines do) and routing settings on top of the diagram's.
///
/// Text form, one item a line; '#' starts a comment; blank lines are skipped:
///     rect X1 Y1 X2 Y2          an obstacle between two opposite corners
///     conn X1 Y1 X2 Y2          a connector from (X1, Y1) to (X2, Y2)
///     param NAME VALUE          a routing parameter by its enumerator's name, e.g. "param idealNudgingDistance 6"
///     option NAME 0|1           a routing option by its enumerator's name
struct Layout {
    struct Connector {
        Point source;
        Point destination;
    };

    std::vector<Rectangle> obstacles;
    std::vector<Connector> connectors;
    std::vector<std::pair<RoutingParameter, double>> parameters;
    std::vector<std::pair<RoutingOption, bool>> options;
};

/// A layout text that cannot be read; the message names the source and the line ("name:line: what").
class LayoutError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// Reads a layout; name is used in messages. Throws LayoutError at the first line that is not an item.
Layout readLayout(std::istream& in, const std::string& name);
/// Reads a layout file. Throws LayoutError when the file cannot be read or has a wrong line.
Layout readLayoutFile(const std::string& path);

/// The settings the diagram's scene makes on its router.
void applyDiagramSettings(Router& router);

/// Routes a layout in a new router with the diagram's settings, then the layout's own, in one transaction, and
/// returns the routes in the order of the layout's connectors.
std::vector<Polygon> routeLayout(const Layout& layout);

/// "x,y x,y ...": the points of a route, each number in its shortest form that reads back the same.
std::string formatRoute(const Polygon& route);

/// Draws the layout: obstacles, their grown outlines at buffer, and the routes with their end points.
void writeSvg(std::ostream& out, const Layout& layout, const std::vector<Polygon>& routes, double buffer);

} // namespace orthoroute::tools
