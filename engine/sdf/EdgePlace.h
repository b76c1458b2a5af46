#pragma once

#include <cstddef>

namespace lumgen {
namespace sdf {

/// Where an edge stands in the three lists of its graph that keep insertion order: the edge list, its
/// source unit's out-edges and its target unit's in-edges (SDFGraph::getEdgePlace). Handed back to
/// SDFGraph::reinsertEdge, it puts a removed edge back where it stood.
struct EdgePlace {
    std::size_t edge = 0;
    std::size_t out = 0;
    std::size_t in = 0;

    bool operator==(const EdgePlace& other) const {
        return edge == other.edge && out == other.out && in == other.in;
    }
};

} // namespace sdf
} // namespace lumgen
