#include <engine/sdf/SDFScheduler.h>

#include <engine/model/Exceptions.h>
#include <engine/model/Quoted.h>
#include <engine/sdf/Actor.h>
#include <engine/sdf/Connector.h>
#include <engine/sdf/GraphFilter.h>
#include <engine/sdf/Model.h>
#include <engine/sdf/SDFGraph.h>
#include <engine/sdf/SDFScheduleNode.h>

#include <algorithm>
#include <limits>
#include <numeric>
#include <vector>

namespace lumgen {

SDFRepetitionCountOverflow::SDFRepetitionCountOverflow(const std::string& edgeId, const util::XmlString& sourceActor,
                                                       const std::string& outConnector,
                                                       const util::XmlString& targetActor,
                                                       const std::string& inConnector, std::uint32_t production,
                                                       std::uint32_t consumption, std::uint32_t delay,
                                                       const std::string& consequence)
    : util::Exception(std::string()), edgeId_(edgeId),
      rest_(" from actor " + quoted(sourceActor.toStdString()) + ", connector " + quoted(outConnector) +
            " to actor " + quoted(targetActor.toStdString()) + ", connector " + quoted(inConnector) +
            " (production " + std::to_string(production) + ", consumption " + std::to_string(consumption) +
            ", delay " + std::to_string(delay) + ") " + consequence) {
    setMessage(messageNaming(edgeId));
}

SDFRepetitionCountOverflow::~SDFRepetitionCountOverflow() = default;

namespace sdf {

namespace {

using Graph = SDFGraph::Graph;
using Vertex = Graph::vertex_descriptor;
using Edge = Graph::edge_descriptor;
using WholeGraph = util::graph::filter::WholeGraphFilterPredicate<Graph>;
using View = util::graph::filter::FilteredGraph<Graph, WholeGraph>;

constexpr std::uint64_t maxCount = SDFValidScheduler::maxFiringsPerPeriod;
constexpr std::uint32_t none = std::numeric_limits<std::uint32_t>::max();

/// Numbers of nodes by their address: an open-addressing table sized once, so that numbering a
/// large graph costs no allocation per entry.
class PointerIndex {
public:
    explicit PointerIndex(std::size_t count) {
        std::size_t capacity = 16;
        while (capacity < 2 * count)
            capacity *= 2;
        keys_.assign(capacity, nullptr);
        values_.resize(capacity);
        mask_ = capacity - 1;
    }
    void insert(const void* key, std::uint32_t value) {
        std::size_t slot = hash(key);
        while (keys_[slot] && keys_[slot] != key)
            slot = (slot + 1) & mask_;
        keys_[slot] = key;
        values_[slot] = value;
    }
    /// The number of a key that was inserted.
    std::uint32_t at(const void* key) const {
        std::size_t slot = hash(key);
        while (keys_[slot] != key)
            slot = (slot + 1) & mask_;
        return values_[slot];
    }

private:
    std::size_t hash(const void* key) const {
        const auto bits = reinterpret_cast<std::uintptr_t>(key) >> 4;
        return static_cast<std::size_t>((bits * 0x9E3779B97F4A7C15ull) >> 17) & mask_;
    }

    std::vector<const void*> keys_;
    std::vector<std::uint32_t> values_;
    std::size_t mask_ = 0;
};

/// The graph in dense arrays: units numbered in unit order, edges in edge-list order, and each
/// unit's out-edges and in-edges (as edge numbers, in the graph's order) in two flat lists.
struct DenseGraph {
    std::vector<Vertex> vertices;
    std::vector<Edge> edges;
    std::vector<std::uint32_t> source, target, production, consumption, delay;
    std::vector<std::uint32_t> outStart, outList, inStart, inList;

    explicit DenseGraph(const View& view) {
        PointerIndex vertexNumber(view.graph().numVertices());
        PointerIndex edgeNumber(view.graph().numEdges());
        vertices.reserve(view.graph().numVertices());
        edges.reserve(view.graph().numEdges());
        for (Vertex vertex : view.vertices()) {
            vertexNumber.insert(vertex, static_cast<std::uint32_t>(vertices.size()));
            vertices.push_back(vertex);
        }
        for (Edge edge : view.edges()) {
            edgeNumber.insert(edge, static_cast<std::uint32_t>(edges.size()));
            edges.push_back(edge);
            source.push_back(vertexNumber.at(View::source(edge)));
            target.push_back(vertexNumber.at(View::target(edge)));
            production.push_back(edge->bundle.production);
            consumption.push_back(edge->bundle.consumption);
            delay.push_back(edge->bundle.delay);
        }
        outStart.reserve(vertices.size() + 1);
        inStart.reserve(vertices.size() + 1);
        outList.reserve(edges.size());
        inList.reserve(edges.size());
        for (Vertex vertex : vertices) {
            outStart.push_back(static_cast<std::uint32_t>(outList.size()));
            for (Edge edge : view.outEdges(vertex))
                outList.push_back(edgeNumber.at(edge));
            inStart.push_back(static_cast<std::uint32_t>(inList.size()));
            for (Edge edge : view.inEdges(vertex))
                inList.push_back(edgeNumber.at(edge));
        }
        outStart.push_back(static_cast<std::uint32_t>(outList.size()));
        inStart.push_back(static_cast<std::uint32_t>(inList.size()));
    }

    std::size_t size() const { return vertices.size(); }
    const std::uint32_t* outBegin(std::uint32_t v) const { return outList.data() + outStart[v]; }
    const std::uint32_t* outEnd(std::uint32_t v) const { return outList.data() + outStart[v + 1]; }
    const std::uint32_t* inBegin(std::uint32_t v) const { return inList.data() + inStart[v]; }
    const std::uint32_t* inEnd(std::uint32_t v) const { return inList.data() + inStart[v + 1]; }
};

std::string connectorName(const std::shared_ptr<Connector>& connector) {
    return connector ? connector->getVarName() : std::string();
}

util::XmlString actorName(const std::shared_ptr<Connector>& connector) {
    const auto actor = connector ? connector->getActor() : nullptr;
    return actor ? actor->getName() : util::XmlString();
}

/// Rates of 0 would make the balance equations divide by zero or never reach the units behind.
void checkRates(const DenseGraph& graph) {
    for (std::size_t e = 0; e < graph.edges.size(); ++e) {
        if (graph.production[e] != 0 && graph.consumption[e] != 0)
            continue;
        const SDFedgeBundle& bundle = graph.edges[e]->bundle;
        throw SDFInvalidEdgeRate(graph.vertices[graph.source[e]]->bundle.actor,
                                 graph.vertices[graph.target[e]]->bundle.actor, bundle.outConnector,
                                 bundle.inConnector, bundle.id.toString(), bundle.production, bundle.consumption);
    }
}

/// Names the edge whose rates make one period go beyond the firings (or the tokens) allowed.
[[noreturn]] void throwOverflow(const DenseGraph& graph, std::uint32_t e, bool tokens = false) {
    const SDFedgeBundle& bundle = graph.edges[e]->bundle;
    const std::string consequence =
        tokens ? "makes one period of the program carry more than " +
                     std::to_string(SDFValidScheduler::maxTokensPerPeriod) +
                     " tokens on its edges; choose smaller rates or delays."
               : "makes one period of the program fire its units more than " +
                     std::to_string(SDFValidScheduler::maxFiringsPerPeriod) + " times; choose smaller rates.";
    throw SDFRepetitionCountOverflow(bundle.id.toString(), actorName(bundle.outConnector),
                                     connectorName(bundle.outConnector), actorName(bundle.inConnector),
                                     connectorName(bundle.inConnector), bundle.production, bundle.consumption,
                                     bundle.delay, consequence);
}

/// Whether edge a's rates are steeper than edge b's: the larger rate over the smaller one.
bool steeper(const DenseGraph& graph, std::uint32_t a, std::uint32_t b) {
    const auto [aLow, aHigh] = std::minmax(graph.production[a], graph.consumption[a]);
    const auto [bLow, bHigh] = std::minmax(graph.production[b], graph.consumption[b]);
    return std::uint64_t(aHigh) * bLow > std::uint64_t(bHigh) * aLow;
}

/// The smallest whole repetition counts that solve the balance equations, per connected component
/// (edge directions ignored), within the bounds of one period. The counts are propagated as exact
/// fractions in lowest terms; since a unit's fraction is its final count divided by the count of the
/// component's first unit, every numerator and denominator of a graph whose counts are within the
/// bound is within it too, so products of two of them never overflow 64 bits.
///
/// A bound passed is named by the edge whose rates pass it: a count that passes it alone by the edge
/// that reached the unit; firings that pass it in all by the steepest edge of the component that fires
/// most (the last of equally steep ones); tokens that pass it in all by the edge that carries most
/// (the last of equal ones).
std::vector<std::uint32_t> repetitionCounts(const DenseGraph& graph) {
    const std::size_t n = graph.size();
    std::vector<std::uint64_t> numerator(n, 0), denominator(n, 1);
    std::vector<std::uint32_t> reachedBy(n, none);
    std::vector<std::uint32_t> counts(n, 0);
    std::vector<std::uint32_t> component;
    component.reserve(n);
    std::uint64_t firings = 0;
    // The component that fires most so far, by its firings and its steepest edge.
    std::uint64_t heaviestFirings = 0;
    std::uint32_t heaviestEdge = none;

    // Sets unit w to the fraction of unit v times factor / divisor, reached by edge e.
    auto propagate = [&](std::uint32_t v, std::uint32_t w, std::uint64_t factor, std::uint64_t divisor,
                         std::uint32_t e) {
        const std::uint64_t rateGcd = std::gcd(factor, divisor);
        factor /= rateGcd;
        divisor /= rateGcd;
        const std::uint64_t g1 = std::gcd(numerator[v], divisor);
        const std::uint64_t g2 = std::gcd(factor, denominator[v]);
        const std::uint64_t num = (numerator[v] / g1) * (factor / g2);
        const std::uint64_t den = (denominator[v] / g2) * (divisor / g1);
        if (num > maxCount || den > maxCount)
            throwOverflow(graph, e);
        numerator[w] = num;
        denominator[w] = den;
        reachedBy[w] = e;
        component.push_back(w);
    };

    for (std::uint32_t start = 0; start < n; ++start) {
        if (numerator[start] != 0)
            continue;
        component.clear();
        numerator[start] = 1;
        denominator[start] = 1;
        component.push_back(start);
        // The component list doubles as the queue of the breadth-first propagation.
        for (std::size_t head = 0; head < component.size(); ++head) {
            const std::uint32_t v = component[head];
            for (const std::uint32_t* e = graph.outBegin(v); e != graph.outEnd(v); ++e) {
                const std::uint32_t w = graph.target[*e];
                if (numerator[w] == 0)
                    propagate(v, w, graph.production[*e], graph.consumption[*e], *e);
            }
            for (const std::uint32_t* e = graph.inBegin(v); e != graph.inEnd(v); ++e) {
                const std::uint32_t u = graph.source[*e];
                if (numerator[u] == 0)
                    propagate(v, u, graph.consumption[*e], graph.production[*e], *e);
            }
        }

        std::uint64_t multiple = 1;
        for (const std::uint32_t v : component) {
            multiple = multiple / std::gcd(multiple, denominator[v]) * denominator[v];
            if (multiple > maxCount)
                throwOverflow(graph, reachedBy[v]);
        }
        std::uint64_t componentFirings = 0;
        std::uint32_t steepest = none;
        for (const std::uint32_t v : component) {
            const std::uint64_t count = numerator[v] * (multiple / denominator[v]);
            if (count > maxCount)
                throwOverflow(graph, reachedBy[v]);
            counts[v] = static_cast<std::uint32_t>(count);
            componentFirings += count;
            // Each edge of the component is an out-edge of one of its units.
            for (const std::uint32_t* e = graph.outBegin(v); e != graph.outEnd(v); ++e)
                if (steepest == none || !steeper(graph, steepest, *e))
                    steepest = *e;
        }
        firings += componentFirings;
        if (componentFirings > heaviestFirings || (componentFirings == heaviestFirings && steepest != none)) {
            heaviestFirings = componentFirings;
            heaviestEdge = steepest;
        }
        if (firings > maxCount) {
            if (heaviestEdge != none)
                throwOverflow(graph, heaviestEdge);
            // Units without edges, a million of them.
            throw util::Exception("One period of the program fires its units more than " + std::to_string(maxCount) +
                                  " times; choose smaller rates.");
        }
    }

    // The tokens are summed only up to the bound, so the sum cannot overflow; a graph that passes the
    // bound is refused as such even when its rates have no solution.
    std::uint64_t tokens = 0;
    std::uint64_t mostTokens = 0;
    std::uint32_t carriesMost = none;
    bool consistent = true;
    for (std::size_t e = 0; e < graph.edges.size(); ++e) {
        const std::uint64_t produced = std::uint64_t(counts[graph.source[e]]) * graph.production[e];
        if (produced != std::uint64_t(counts[graph.target[e]]) * graph.consumption[e])
            consistent = false;
        const std::uint64_t carried = produced + graph.delay[e];
        if (tokens <= SDFValidScheduler::maxTokensPerPeriod)
            tokens += carried;
        if (carriesMost == none || carried >= mostTokens) {
            mostTokens = carried;
            carriesMost = static_cast<std::uint32_t>(e);
        }
    }
    if (tokens > SDFValidScheduler::maxTokensPerPeriod)
        throwOverflow(graph, carriesMost, true);
    if (!consistent)
        throw SDFInconsistentGraph();
    return counts;
}

/// How the firings that an input's tokens allow are counted: the tokens over the consumption rounded up
/// (a unit waits in the queue as soon as an input carries part of what a firing takes) or rounded down
/// (a unit waits only once it can fire).
enum class Rounding { up, down };

std::uint64_t quotient(std::uint64_t tokens, std::uint64_t consumption, Rounding rounding) {
    return tokens / consumption + (rounding == Rounding::up && tokens % consumption != 0 ? 1 : 0);
}

/// One simulated period: units without inputs first, in unit order, then each unit as soon as its
/// inputs allow, its successors queued in the order of its out-edges; a unit whose allowed firings
/// grow while it waits is queued again. The root of the schedule, or nothing when a unit leaves the
/// queue with fewer tokens on an input than its firings take (which only rounding up can bring about).
/// Throws SDFInconsistentGraph when the queue runs empty before every unit has fired its count.
std::shared_ptr<SDFScheduleNode> simulatePeriod(const DenseGraph& graph, const std::vector<std::uint32_t>& counts,
                                                Model* program, Rounding rounding) {
    const std::size_t n = graph.size();
    std::vector<std::uint64_t> tokens(graph.delay.begin(), graph.delay.end());
    std::vector<std::uint32_t> fired(n, 0), fireable(n, 0);
    // Units leave the queue in the order they entered it; the queue only grows during one run.
    std::vector<std::uint32_t> queue;
    queue.reserve(n);

    // What a unit may fire now: what is left of its count, limited by every input's tokens.
    auto fireableNow = [&](std::uint32_t v) {
        std::uint64_t can = counts[v] - fired[v];
        for (const std::uint32_t* e = graph.inBegin(v); e != graph.inEnd(v) && can != 0; ++e)
            can = std::min(can, quotient(tokens[*e], graph.consumption[*e], rounding));
        return static_cast<std::uint32_t>(can);
    };

    auto root = SDFScheduleNode::create(program, 1);
    root->reserveChildren(n);
    for (std::uint32_t v = 0; v < n; ++v) {
        const std::uint32_t can = fireableNow(v);
        if (can != 0) {
            queue.push_back(v);
            fireable[v] = can;
        }
    }

    for (std::size_t head = 0; head < queue.size(); ++head) {
        const std::uint32_t v = queue[head];
        const std::uint32_t k = fireable[v];
        root->addChild(SDFScheduleNode::create(graph.vertices[v]->bundle.actor, k));
        fired[v] += k;
        fireable[v] = 0;
        for (const std::uint32_t* e = graph.inBegin(v); e != graph.inEnd(v); ++e) {
            const std::uint64_t needed = std::uint64_t(k) * graph.consumption[*e];
            if (tokens[*e] < needed)
                return nullptr;
            tokens[*e] -= needed;
        }
        for (const std::uint32_t* e = graph.outBegin(v); e != graph.outEnd(v); ++e)
            tokens[*e] += std::uint64_t(k) * graph.production[*e];
        for (const std::uint32_t* e = graph.outBegin(v); e != graph.outEnd(v); ++e) {
            const std::uint32_t t = graph.target[*e];
            const std::uint32_t can = fireableNow(t);
            if (can > fireable[t]) {
                queue.push_back(t);
                fireable[t] = can;
            }
        }
    }

    for (std::uint32_t v = 0; v < n; ++v)
        if (fired[v] != counts[v])
            throw SDFInconsistentGraph();
    return root;
}

} // namespace

SDFScheduler::~SDFScheduler() = default;
SDFValidScheduler::~SDFValidScheduler() = default;

std::shared_ptr<SDFScheduleNode> SDFValidScheduler::schedule(const std::shared_ptr<SDFGraph>& sdfGraph) {
    const Graph& adjacency = sdfGraph->getGraph();
    const WholeGraph predicate(&adjacency);
    const View view(adjacency, predicate);
    if (adjacency.numVertices() == 0)
        return nullptr;

    const DenseGraph graph(view);
    checkRates(graph);
    const std::vector<std::uint32_t> counts = repetitionCounts(graph);

    // The schedule's order, which runs and generated programs follow, is the one computed rounding up.
    // There a unit queued on part of the tokens it takes can leave the queue before the rest has come:
    // only a graph that fails so is computed again rounding down, where no unit waits for tokens still
    // to come, which finds a schedule whenever the graph has one.
    auto root = simulatePeriod(graph, counts, sdfGraph->getModel(), Rounding::up);
    if (!root)
        root = simulatePeriod(graph, counts, sdfGraph->getModel(), Rounding::down);
    if (!root)
        throw SDFInconsistentGraph();
    return root;
}

} // namespace sdf
} // namespace lumgen
