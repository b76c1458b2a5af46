#pragma once

// Filtered views of a data-flow graph (SDFAdjacencyList or any graph with the same descriptor
// interface): a view shows only the vertices and edges that a predicate accepts and walks them in
// the graph's own order.

#include <cstdint>
#include <iterator>
#include <utility>

namespace util {
namespace graph {
namespace filter {

/// The base of the predicates: a vertex test that subclasses give, and an edge test that accepts an
/// edge when the predicate is bound to no graph, or when the vertex test accepts both its ends.
template <class Graph>
class FilterPredicate {
public:
    using vertex_descriptor = typename Graph::vertex_descriptor;
    using edge_descriptor = typename Graph::edge_descriptor;

    FilterPredicate() = default;
    explicit FilterPredicate(const Graph* graph) : graph_(graph) {}
    virtual ~FilterPredicate() = default;

    virtual bool operator()(vertex_descriptor vertex) const = 0;
    virtual bool operator()(edge_descriptor edge) const {
        if (!graph_)
            return true;
        return (*this)(Graph::source(edge)) && (*this)(Graph::target(edge));
    }

    const Graph* graph() const { return graph_; }

private:
    const Graph* graph_ = nullptr;
};

/// Accepts the vertices whose running number (`index`) is at least the bound.
template <class Graph>
class VertexLowerBoundPredicate : public FilterPredicate<Graph> {
public:
    using typename FilterPredicate<Graph>::vertex_descriptor;
    using typename FilterPredicate<Graph>::edge_descriptor;

    VertexLowerBoundPredicate() = default;
    VertexLowerBoundPredicate(const Graph* graph, std::uint64_t bound) : FilterPredicate<Graph>(graph), bound_(bound) {}

    bool operator()(vertex_descriptor vertex) const override {
        const Graph* graph = this->graph();
        return !graph || (*graph)[vertex].index >= bound_;
    }
    bool operator()(edge_descriptor edge) const override { return FilterPredicate<Graph>::operator()(edge); }

    std::uint64_t bound() const { return bound_; }

private:
    std::uint64_t bound_ = 0;
};

/// Accepts everything.
template <class Graph>
class WholeGraphFilterPredicate : public FilterPredicate<Graph> {
public:
    using typename FilterPredicate<Graph>::vertex_descriptor;
    using typename FilterPredicate<Graph>::edge_descriptor;

    WholeGraphFilterPredicate() = default;
    explicit WholeGraphFilterPredicate(const Graph* graph) : FilterPredicate<Graph>(graph) {}

    bool operator()(vertex_descriptor) const override { return true; }
    bool operator()(edge_descriptor) const override { return true; }
};

/// A range over a container of descriptors that skips those the predicate refuses.
template <class Container, class Predicate>
class FilteredRange {
public:
    using base_iterator = decltype(std::declval<const Container&>().begin());
    using value_type = typename std::iterator_traits<base_iterator>::value_type;

    class iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = FilteredRange::value_type;
        using difference_type = std::ptrdiff_t;
        using pointer = const value_type*;
        using reference = value_type;

        iterator() = default;
        iterator(base_iterator it, base_iterator end, const Predicate* predicate)
            : it_(it), end_(end), predicate_(predicate) {
            skip();
        }
        value_type operator*() const { return *it_; }
        iterator& operator++() {
            ++it_;
            skip();
            return *this;
        }
        iterator operator++(int) {
            iterator old = *this;
            ++*this;
            return old;
        }
        bool operator==(const iterator& other) const { return it_ == other.it_; }
        bool operator!=(const iterator& other) const { return it_ != other.it_; }

    private:
        void skip() {
            while (it_ != end_ && !(*predicate_)(*it_))
                ++it_;
        }
        base_iterator it_{};
        base_iterator end_{};
        const Predicate* predicate_ = nullptr;
    };

    FilteredRange(const Container& container, const Predicate& predicate)
        : begin_(container.begin()), end_(container.end()), predicate_(&predicate) {}

    iterator begin() const { return iterator(begin_, end_, predicate_); }
    iterator end() const { return iterator(end_, end_, predicate_); }

private:
    base_iterator begin_;
    base_iterator end_;
    const Predicate* predicate_;
};

/// The view of a graph through a predicate. Vertices, edges and each vertex's out-edges and
/// in-edges come in the graph's order, without what the predicate refuses; an edge is shown only
/// when its predicate accepts it (for the predicates above: when both its ends are shown).
template <class Graph, class Predicate>
class FilteredGraph {
public:
    using vertex_descriptor = typename Graph::vertex_descriptor;
    using edge_descriptor = typename Graph::edge_descriptor;

    FilteredGraph(const Graph& graph, const Predicate& predicate) : graph_(graph), predicate_(predicate) {}

    const Graph& graph() const { return graph_; }
    const Predicate& predicate() const { return predicate_; }

    auto vertices() const { return makeRange(graph_.vertices()); }
    auto edges() const { return makeRange(graph_.edges()); }
    auto outEdges(vertex_descriptor vertex) const { return makeRange(graph_.outEdges(vertex)); }
    auto inEdges(vertex_descriptor vertex) const { return makeRange(graph_.inEdges(vertex)); }
    static vertex_descriptor source(edge_descriptor edge) { return Graph::source(edge); }
    static vertex_descriptor target(edge_descriptor edge) { return Graph::target(edge); }

private:
    template <class Container>
    FilteredRange<Container, Predicate> makeRange(const Container& container) const {
        return FilteredRange<Container, Predicate>(container, predicate_);
    }

    const Graph& graph_;
    const Predicate& predicate_;
};

} // namespace filter
} // namespace graph
} // namespace util
