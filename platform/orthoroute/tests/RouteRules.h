#pragma once

// The rules every route must obey, written for the tests apart from the router's own code, and a small scene
// that drives a router the way the diagram does and records the callbacks.

#include <orthoroute/Router.h>

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace orthoroute::testing {

/// An obstacle grown by the buffer: routes keep out of its open interior.
struct Area {
    double x1, y1, x2, y2;
};

Area grownArea(const Rectangle& rectangle, double buffer);

/// What is wrong with the route's shape for a connector from source (leaving right) to destination (entered from
/// the left); empty when nothing is: exact ends, only horizontal and vertical segments of positive length, each at
/// a right angle to the one before, the first and the last moving right.
std::string shapeFault(const Polygon& route, const Point& source, const Point& destination);

/// Where the route runs through an area; empty when nowhere. The part of the first segment inside the areas that
/// hold the source, and of the last inside those that hold the destination, does not count.
std::string areaFault(const Polygon& route, const std::vector<Area>& areas);

/// Points where a horizontal segment of one route and a vertical one of the other meet inside both.
int crossings(const Polygon& a, const Polygon& b);

/// The separate places where two routes meet: connected pieces of what they have in common.
int meetings(const Polygon& a, const Polygon& b);

/// A router with the diagram's settings and its obstacles and connectors, as the diagram's scene drives it;
/// counts the callbacks per connector id.
class Scene {
public:
    /// With diagramSettings false the router keeps its defaults.
    explicit Scene(bool diagramSettings = true);

    ShapeRef* addShape(const Rectangle& rectangle);
    /// A connector leaving source to the right and entering destination from the left, hating crossings.
    ConnRef* addConnector(const Point& source, const Point& destination);
    void setEnds(ConnRef* connector, const Point& source, const Point& destination);
    void deleteConnector(ConnRef* connector);
    void deleteShape(ShapeRef* shape);

    /// Clears the counts, then processes the transaction.
    bool process();
    /// The callbacks per connector id since the last process().
    const std::map<unsigned, int>& calls() const { return calls_; }

    /// The areas of the live obstacles, grown by the router's buffer.
    std::vector<Area> areas() const;
    /// Every rule on every live connector's route; empty when all hold. checkAreas false leaves out areaFault.
    std::string faults(bool checkAreas = true) const;

    Router router{OrthogonalRouting};
    std::vector<ShapeRef*> shapes;
    std::vector<ConnRef*> connectors;

    /// Whatever a callback should do besides counting, given the connector id.
    std::function<void(unsigned)> onCallback;

private:
    struct Tag {
        Scene* scene;
        unsigned id;
    };
    static void called(void* data);

    std::deque<Tag> tags_;
    std::map<unsigned, int> calls_;
};

} // namespace orthoroute::testing
