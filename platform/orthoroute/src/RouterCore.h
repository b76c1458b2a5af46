#pragma once

#include "Grid.h"
#include "Nudging.h"
#include "PathSearch.h"
#include "Plane.h"

#include <orthoroute/ConnRef.h>
#include <orthoroute/ShapeRef.h>

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

namespace orthoroute::detail {

/// The state of one connector, kept behind its ConnRef.
struct Connector {
    Connector(ConnRef* ref, unsigned connectorId, const ConnEnd& from, const ConnEnd& to)
        : owner(ref), id(connectorId), source(from), destination(to) {}

    ConnRef* owner;
    Router* router = nullptr;
    unsigned id;
    ConnEnd source;
    ConnEnd destination;
    bool hateCrossings = false;
    ConnRef::Callback callback = nullptr;
    void* callbackData = nullptr;
    std::vector<Point> route;  ///< the route as searched, before nudging; empty until routed
    std::uint32_t stamp = 0;   ///< the route's stamp for the meeting counts, new with each search
    Point sourceExit;          ///< exit point of the source, as of the last transaction that searched routes
    Point destinationExit;     ///< exit point of the destination, as of the last transaction that searched
    Polygon display;           ///< the route as nudged
    bool needsRoute = true;    ///< new, new ends or new crossing flag since the last transaction
    bool endsSet = true;       ///< new or new ends since the last transaction: called back even if unchanged
    bool rerouted = false;     ///< searched anew in the current transaction
};

struct Parameters {
    double bend = 10.0;
    double crossing = 50.0;
    double sharedPath = 0.0;
    double buffer = 0.0;
    double nudging = 4.0;
    double reverse = 0.0;
    bool nudgeNearEnds = false;
    bool sharedAtEnds = false;
};

struct SavedConnector;
struct SavedLayout;

/// Sets a flag for as long as it lives: RouterCore::inTransaction while a transaction runs.
class FlagGuard {
public:
    explicit FlagGuard(bool& flag) : flag_(flag) { flag_ = true; }
    ~FlagGuard() { flag_ = false; }
    FlagGuard(const FlagGuard&) = delete;
    FlagGuard& operator=(const FlagGuard&) = delete;

private:
    bool& flag_;
};

/// Everything a Router holds; see Router for the rules.
struct RouterCore {
    /// An id for a new object: the one requested when it is not 0, else the next free one. Throws
    /// std::invalid_argument when the requested id is in use.
    unsigned takeId(unsigned requested);

    /// Takes up the queued changes, routes, nudges and calls back. Returns false when nothing was queued or when
    /// called from inside a callback.
    bool processTransaction();

    // Savings of routes (SavedRoutes.cpp); see Router for the rules.
    std::size_t layoutHash() const;
    std::shared_ptr<const SavedLayout> saveRoutes();
    bool restoreRoutes(const SavedLayout& saved);

    Parameters parameters;
    std::map<unsigned, ShapeRef*> shapes;
    std::map<unsigned, Connector*> connectors;
    std::vector<Box> leftAreas;     ///< rectangles that obstacles left (moved away, deleted) since the last transaction
    std::vector<Box> takenAreas;    ///< rectangles that obstacles took (new, moved there) since the last transaction
    std::vector<Box> vacatedAreas;  ///< the segments of connectors deleted since the last transaction
    bool routeAll = true;           ///< a parameter changed: every connector is routed again
    bool queued = false;            ///< anything to take up
    bool inTransaction = false;
    unsigned nextId = 1;

private:
    /// Sorts the connectors into those to route and those whose routes are kept. Routed are the new ones, those
    /// with new ends, all after a parameter change, those whose route now runs through a taken area and those
    /// that bend on or inside a left area (they may find a shorter way now); the areas are grown.
    void chooseConnectors(const std::vector<Box>& left, const std::vector<Box>& taken,
                          std::vector<Connector*>& toRoute, std::vector<Connector*>& kept);
    /// Builds the grid from the obstacles, every connector's ends and exits (set here), the corners of the routes
    /// kept and a frame around everything, and enters the routes kept.
    void buildGrid(const std::vector<Box>& obstacles, const std::vector<Connector*>& kept);
    /// A cheapest route for the connector on the grid, or one that ignores the obstacles when the grid holds none.
    std::vector<Point> route(const Connector& connector);
    /// Takes the nudged routes over as the routes shown and calls back the connectors whose route changed or whose
    /// ends were set, in the order of their ids, skipping any a callback deletes.
    void callBack(std::vector<std::vector<Point>>& nudged);

    /// Whether the layout as it stands is the saved one.
    bool hasLayout(const SavedLayout& saved) const;

    /// The connectors of the last saving, by id, for the next saving to share.
    std::map<unsigned, std::shared_ptr<const SavedConnector>> lastSaved_;
    Grid grid_;
    PathSearch search_;
    MeetingCounts meetingCounts_;
};

} // namespace orthoroute::detail
