#include "Separation.h"

#include <algorithm>
#include <functional>

namespace orthoroute::detail {

namespace {

/// Violations up to this much are rounding, not a reason to join blocks.
constexpr double tolerance = 1e-9;

void pushHeap(std::vector<std::pair<double, int>>& heap, double demand, int constraint) {
    heap.emplace_back(demand, -constraint);
    std::push_heap(heap.begin(), heap.end());
}

} // namespace

int Separation::add(double wished, double weight) {
    wished_.push_back(wished);
    weights_.push_back(weight);
    return int(wished_.size()) - 1;
}

void Separation::require(int lower, int upper, double gap) { constraints_.push_back({lower, upper, gap}); }

double Separation::position(int value) const {
    return block_[value] < 0 ? wished_[value] : blocks_[block_[value]].position + offset_[value];
}

double Separation::demand(int constraint) const {
    const Constraint& c = constraints_[constraint];
    return position(c.lower) + c.gap - offset_[c.upper];
}

int Separation::blockOf(int value) {
    if (block_[value] >= 0)
        return block_[value];
    blocks_.emplace_back();
    Block& block = blocks_.back();
    block.members.push_back(value);
    block.weight = weights_[value];
    block.weighted = weights_[value] * wished_[value];
    block.position = wished_[value];
    offset_[value] = 0.0;
    block_[value] = int(blocks_.size()) - 1;
    for (int k = belowStart_[value]; k < belowStart_[value + 1]; ++k)
        pushHeap(block.demands, demand(belowList_[k]), belowList_[k]);
    return block_[value];
}

void Separation::solve() {
    const int values = int(wished_.size());
    blocks_.clear();
    blocks_.reserve(wished_.size());  // a value makes at most one block: none is ever moved
    block_.assign(wished_.size(), -1);
    offset_.assign(wished_.size(), 0.0);
    // The constraints by their upper and by their lower value, in the order of their numbers.
    auto index = [&](std::vector<int>& start, std::vector<int>& list, int Constraint::*end) {
        start.assign(std::size_t(values) + 1, 0);
        for (const Constraint& c : constraints_)
            ++start[std::size_t(c.*end) + 1];
        for (int v = 0; v < values; ++v)
            start[std::size_t(v) + 1] += start[std::size_t(v)];
        list.resize(constraints_.size());
        std::vector<int> next(start.begin(), start.end() - 1);
        for (int number = 0; number < int(constraints_.size()); ++number)
            list[std::size_t(next[std::size_t(constraints_[std::size_t(number)].*end)]++)] = number;
    };
    index(belowStart_, belowList_, &Constraint::upper);
    index(aboveStart_, aboveList_, &Constraint::lower);
    // Value by value, upwards (each after every value a constraint holds below it, else in the order of their
    // numbers): a value starts alone at its wished place; while a constraint from below is broken, its block joins
    // the block of that constraint's lower value, held at the gap. Joining only ever moves the lower block down, so
    // the constraints above it still hold.
    //
    // Each block keeps the constraints from below on its members in a heap, by the place they demand for the
    // block (the lower value's position plus the gap, less the upper value's offset). Lower blocks only move down,
    // so a demand in the heap is never less than the true one: the top is taken as it is once it is up to date.
    std::vector<int> waiting(wished_.size());
    std::vector<int> ready;
    for (int value = 0; value < values; ++value) {
        waiting[value] = belowStart_[value + 1] - belowStart_[value];
        if (waiting[value] == 0)
            ready.push_back(value);
    }
    std::make_heap(ready.begin(), ready.end(), std::greater<int>());
    while (!ready.empty()) {
        std::pop_heap(ready.begin(), ready.end(), std::greater<int>());
        const int value = ready.back();
        ready.pop_back();
        for (int k = aboveStart_[value]; k < aboveStart_[value + 1]; ++k)
            if (const int upper = constraints_[aboveList_[k]].upper; --waiting[upper] == 0) {
                ready.push_back(upper);
                std::push_heap(ready.begin(), ready.end(), std::greater<int>());
            }
        // Alone, the value is broken by the constraint that demands most of it.
        int broken = -1;
        double most = wished_[value] + tolerance;
        for (int k = belowStart_[value]; k < belowStart_[value + 1]; ++k)
            if (const double d = demand(belowList_[k]); d > most) {
                most = d;
                broken = belowList_[k];
            }
        if (broken < 0)
            continue;
        int current = blockOf(value);
        while (broken >= 0) {
            current = join(blockOf(constraints_[broken].lower), current, broken);
            broken = mostBroken(current);
        }
    }
}

int Separation::mostBroken(int current) {
    Block& block = blocks_[current];
    while (!block.demands.empty()) {
        std::pop_heap(block.demands.begin(), block.demands.end());
        const auto [stored, negated] = block.demands.back();
        block.demands.pop_back();
        const int number = -negated;
        if (block_[constraints_[number].lower] == current)
            continue;  // held inside the block now
        const double now = demand(number);
        pushHeap(block.demands, now, number);
        if (now < stored)
            continue;  // out of date: back in its place
        return now - block.position > tolerance ? number : -1;
    }
    return -1;
}

int Separation::join(int lower, int upper, int constraint) {
    // The upper block's values must lie gap above the constraint's lower value: shift the smaller block's offsets
    // so that both blocks share one frame, and move its members and demands into the larger one.
    const Constraint& c = constraints_[constraint];
    const double shift = offset_[c.lower] + c.gap - offset_[c.upper];  // added to the upper block's offsets
    const bool upperMoves = blocks_[upper].members.size() <= blocks_[lower].members.size();
    const int stays = upperMoves ? lower : upper;
    const int moves = upperMoves ? upper : lower;
    const double delta = upperMoves ? shift : -shift;
    Block& target = blocks_[stays];
    Block& source = blocks_[moves];
    for (int member : source.members) {
        offset_[member] += delta;
        block_[member] = stays;
        target.members.push_back(member);
    }
    target.weight += source.weight;
    target.weighted += source.weighted - source.weight * delta;
    target.position = target.weighted / target.weight;
    // Demands are of the upper value's offset: those that move change by the same delta.
    for (const auto& [stored, negated] : source.demands)
        pushHeap(target.demands, stored - delta, -negated);
    source = Block();
    return stays;
}

} // namespace orthoroute::detail
