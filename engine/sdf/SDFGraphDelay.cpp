// The delay advice of the data-flow graph: which delay a new edge needs so that it closes no cycle
// without tokens, and which delays serve no cycle.

#include <engine/sdf/GraphFilter.h>
#include <engine/sdf/SDFGraph.h>

#include <cstddef>
#include <unordered_map>
#include <utility>
#include <vector>

namespace lumgen {
namespace sdf {

namespace {

using Graph = SDFGraph::Graph;
using Vertex = Graph::vertex_descriptor;
using Edge = Graph::edge_descriptor;
using WholeGraph = util::graph::filter::WholeGraphFilterPredicate<Graph>;
using View = util::graph::filter::FilteredGraph<Graph, WholeGraph>;

constexpr std::size_t unvisited = static_cast<std::size_t>(-1);

/// Units numbered in unit order, with their successors as unit numbers.
struct Numbering {
    std::vector<Vertex> vertices;
    std::unordered_map<Vertex, std::size_t> number;

    explicit Numbering(const View& view) {
        for (Vertex vertex : view.vertices()) {
            number.emplace(vertex, vertices.size());
            vertices.push_back(vertex);
        }
    }
};

/// The strongly connected component of every unit (Tarjan's algorithm without recursion). An edge
/// lies on a directed cycle exactly when both its ends are in one component.
std::vector<std::size_t> strongComponents(const View& view, const Numbering& numbering) {
    const std::size_t n = numbering.vertices.size();
    std::vector<std::size_t> order(n, unvisited), low(n, 0), component(n, unvisited);
    std::vector<std::size_t> stack;
    std::vector<bool> onStack(n, false);
    // A frame of the depth-first search: the unit and the position in its out-edge list.
    using OutIterator = Graph::EdgeList::const_iterator;
    std::vector<std::pair<std::size_t, OutIterator>> frames;
    std::size_t counter = 0, components = 0;

    for (std::size_t root = 0; root < n; ++root) {
        if (order[root] != unvisited)
            continue;
        auto enter = [&](std::size_t v) {
            order[v] = low[v] = counter++;
            stack.push_back(v);
            onStack[v] = true;
            frames.emplace_back(v, view.graph().outEdges(numbering.vertices[v]).begin());
        };
        enter(root);
        while (!frames.empty()) {
            auto& [v, it] = frames.back();
            const auto& outEdges = view.graph().outEdges(numbering.vertices[v]);
            if (it != outEdges.end()) {
                const std::size_t w = numbering.number.at(Graph::target(*it));
                ++it;
                if (order[w] == unvisited)
                    enter(w);
                else if (onStack[w])
                    low[v] = std::min(low[v], order[w]);
                continue;
            }
            const std::size_t done = v;
            frames.pop_back();
            if (!frames.empty())
                low[frames.back().first] = std::min(low[frames.back().first], low[done]);
            if (low[done] == order[done]) {
                std::size_t member;
                do {
                    member = stack.back();
                    stack.pop_back();
                    onStack[member] = false;
                    component[member] = components;
                } while (member != done);
                ++components;
            }
        }
    }
    return component;
}

} // namespace

std::uint32_t SDFGraph::determineDelay(Vertex u, Vertex v, Vertex sourceVertex, Vertex targetVertex,
                                       bool* sourceFound, bool* targetFound) const {
    if (sourceFound && v == sourceVertex)
        *sourceFound = true;
    if (targetFound && v == targetVertex)
        *targetFound = true;
    for (Edge edge : graph_.outEdges(u))
        if (Graph::target(edge) == v)
            return edge->bundle.delay;
    return 0;
}

std::uint32_t SDFGraph::determineDelay(const std::shared_ptr<Actor>& source, const std::shared_ptr<Actor>& target,
                                       const std::shared_ptr<Connector>&, const std::shared_ptr<Connector>&) const {
    const Vertex sourceVertex = getVertex(source);
    const Vertex targetVertex = getVertex(target);
    if (sourceVertex == targetVertex)
        return 1;

    // A circuit qualifies when it holds both units and the delays of its pairs add up to 0, so every
    // pair on it has delay 0: only the pairs of delay 0 (each pair counting its first edge) can
    // form one. Such a circuit passes through the source unit, so the search follows the simple
    // paths from the source unit over those pairs, among the units that lie on a zero-delay cycle
    // with it, until one closes at the source with the target on it.
    const WholeGraph predicate(&graph_);
    const View view(graph_, predicate);
    const Numbering numbering(view);
    const std::size_t n = numbering.vertices.size();
    const std::size_t start = numbering.number.at(sourceVertex);
    const std::size_t goal = numbering.number.at(targetVertex);

    // The successors over pairs of delay 0, each successor once, in out-edge order.
    std::vector<std::vector<std::size_t>> successors(n), predecessors(n);
    std::vector<std::size_t> seenFrom(n, unvisited);
    for (std::size_t u = 0; u < n; ++u) {
        for (Edge edge : view.outEdges(numbering.vertices[u])) {
            const std::size_t w = numbering.number.at(View::target(edge));
            if (seenFrom[w] == u)
                continue;
            // The first edge from u to w in out-edge order gives the pair's delay.
            seenFrom[w] = u;
            if (edge->bundle.delay == 0 && w != u) {
                successors[u].push_back(w);
                predecessors[w].push_back(u);
            }
        }
    }

    // The units reachable from the source and reaching it over those pairs.
    auto reach = [&](const std::vector<std::vector<std::size_t>>& next) {
        std::vector<bool> reached(n, false);
        std::vector<std::size_t> queue{start};
        reached[start] = true;
        for (std::size_t head = 0; head < queue.size(); ++head)
            for (std::size_t w : next[queue[head]])
                if (!reached[w]) {
                    reached[w] = true;
                    queue.push_back(w);
                }
        return reached;
    };
    const std::vector<bool> forward = reach(successors);
    const std::vector<bool> backward = reach(predecessors);
    if (!forward[goal] || !backward[goal])
        return 0;
    std::vector<bool> inScope(n);
    for (std::size_t v = 0; v < n; ++v)
        inScope[v] = forward[v] && backward[v];

    // Depth-first over simple paths from the source; a frame is a unit and its next successor.
    std::vector<bool> onPath(n, false);
    std::vector<std::pair<std::size_t, std::size_t>> path{{start, 0}};
    onPath[start] = true;
    std::size_t targetsOnPath = 0;
    while (!path.empty()) {
        auto& [v, next] = path.back();
        if (next < successors[v].size()) {
            const std::size_t w = successors[v][next++];
            if (!inScope[w])
                continue;
            if (w == start) {
                if (targetsOnPath != 0)
                    return 1;
                continue;
            }
            if (onPath[w])
                continue;
            onPath[w] = true;
            if (w == goal)
                ++targetsOnPath;
            path.emplace_back(w, 0);
            continue;
        }
        onPath[v] = false;
        if (v == goal)
            --targetsOnPath;
        path.pop_back();
    }
    return 0;
}

void SDFGraph::unneededDelay(std::vector<Edge>& edges) const {
    const WholeGraph predicate(&graph_);
    const View view(graph_, predicate);
    const Numbering numbering(view);
    const std::vector<std::size_t> component = strongComponents(view, numbering);
    for (Edge edge : view.edges()) {
        if (edge->bundle.delay == 0)
            continue;
        if (component[numbering.number.at(View::source(edge))] != component[numbering.number.at(View::target(edge))])
            edges.push_back(edge);
    }
}

} // namespace sdf
} // namespace lumgen
