/*
 * Builds made-up diagrams drawn from a seed. unitBlock places one block's connector points and
 * widens its obstacle around them. makeDiagram sets units on a grid of cells and draws lines from
 * outputs to free inputs, all through one seeded mt19937. Diagram::layout then turns the units and
 * lines into obstacles and connectors. Unit positions and connector rows are snapped to a grid of
 * 6.
 */
#include "Diagrams.h"

#include <algorithm>
#include <cmath>
#include <random>
#include <set>

namespace orthoroute::tools {

namespace {

constexpr double grid = 6.0;

// Rounds to the nearest multiple of grid.
double snap(double value) { return std::round(value / grid) * grid; }

/// Rows of connectors 2 grid steps apart, centred on 0 and snapped to the grid.
std::vector<double> connectorRows(int count) {
    std::vector<double> rows;
    // Rows are 12 apart, and even counts are shifted half a step so they stay centred: 3 gives
    // -12, 0, 12; 2 gives -6, 6; 4 gives -18, -6, 6, 18; 0 gives none.
    const double start = -(count / 2) * 2 * grid + (count % 2 == 0 ? grid : 0.0);
    for (int i = 0; i < count; ++i)
        rows.push_back(snap(i * 2 * grid + start));
    return rows;
}

} // namespace

UnitBlock unitBlock(const Point& position, double faceWidth, double faceHeight, int inputs, int outputs) {
    double left = -faceWidth / 2, right = faceWidth / 2;
    // The body starts 7 above the face and 2 below it; the connector strips below may widen it
    // further.
    double top = -faceHeight / 2 - 7, bottom = faceHeight / 2 + 2;
    UnitBlock block;
    const std::vector<double> inRows = connectorRows(inputs);
    const std::vector<double> outRows = connectorRows(outputs);
    for (double y : inRows)
        block.inputs.emplace_back(position.x + left - 6, position.y + y);
    for (double y : outRows)
        block.outputs.emplace_back(position.x + right + 6, position.y + y);
    // Bars of 11 widen the side that has connectors, and the body reaches at least 5 above the
    // first row and 6 below the last. Example: face 25 at (0,0) with one output gives -12.5,-19.5
    // to 23.5,14.5, with the output at (18.5, 0).
    if (inputs > 0) {
        left -= 11;
        top = std::min(top, inRows.front() - 5);
        bottom = std::max(bottom, inRows.back() + 6);
    }
    if (outputs > 0) {
        right += 11;
        top = std::min(top, outRows.front() - 5);
        bottom = std::max(bottom, outRows.back() + 6);
    }
    block.obstacle =
        Rectangle(Point(position.x + left, position.y + top), Point(position.x + right, position.y + bottom));
    return block;
}

Diagram makeDiagram(std::uint32_t seed, std::size_t units, std::size_t lines, double longLines) {
    // The random number generator is seeded with the given seed, and every draw below comes from
    // it, so the seed fixes every choice.
    std::mt19937 random(seed);
    auto uniform = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
    Diagram diagram;
    // About 1.5 times as many columns as the square root of units, at least 1. Example: 10 units
    // gives ceil(3.87) = 4 columns.
    const std::size_t columns = std::max<std::size_t>(1, std::size_t(std::ceil(std::sqrt(double(units) * 1.5))));
    const double faces[] = {25, 36, 48, 60};
    for (std::size_t k = 0; k < units; ++k) {
        const double cellX = double(k % columns) * 162;
        const double cellY = double(k / columns) * 126;
        const Point position(snap(cellX + uniform(0, 36)), snap(cellY + uniform(0, 24)));
        const double face = faces[uniform(0, 3)];
        diagram.units.push_back(unitBlock(position, face, face, uniform(1, 4), uniform(1, 3)));
    }
    std::set<std::pair<std::size_t, std::size_t>> usedInputs;  // unit, input
    // With no units, no lines are made, since the draws below would have an empty range.
    for (std::size_t k = 0; k < lines && units > 0; ++k) {
        const std::size_t from = std::size_t(uniform(0, int(units) - 1));
        std::size_t to = from;
        // A nearby target lies one row up, in the same row or one row down, and from one column
        // left to three right. When that cell falls outside the grid, the line goes back to its
        // own unit.
        if (std::uniform_real_distribution<double>(0, 1)(random) >= longLines) {
            const long row = long(from / columns) + uniform(-1, 1);
            const long column = long(from % columns) + uniform(-1, 3);
            if (row >= 0 && column >= 0 && column < long(columns) && std::size_t(row) * columns + column < units)
                to = std::size_t(row) * columns + std::size_t(column);
        } else {
            to = std::size_t(uniform(0, int(units) - 1));
        }
        // An input takes one line: a free input of the unit chosen, else of the next unit that has one.
        std::size_t input = 0;
        bool found = false;
        // Units are tried in turn from the target, wrapping around, and each unit's inputs from a
        // random start. One number is drawn per unit visited, so later draws depend on how full
        // the inputs are.
        for (std::size_t step = 0; step < units && !found; ++step) {
            const std::size_t unit = (to + step) % units;
            const std::size_t count = diagram.units[unit].inputs.size();
            const std::size_t first = std::size_t(uniform(0, int(count) - 1));
            for (std::size_t n = 0; n < count && !found; ++n) {
                if (usedInputs.insert({unit, (first + n) % count}).second) {
                    to = unit;
                    input = (first + n) % count;
                    found = true;
                }
            }
        }
        // Once every input is taken, to is unchanged and a random input of it is shared.
        if (!found)
            input = std::size_t(uniform(0, int(diagram.units[to].inputs.size()) - 1));
        const UnitBlock& source = diagram.units[from];
        // Outputs are drawn freely, so one output may feed several lines.
        diagram.lines.push_back({from, std::size_t(uniform(0, int(source.outputs.size()) - 1)), to, input});
    }
    return diagram;
}

// Obstacles follow unit order and connectors follow line order; no parameters or options are set.
Layout Diagram::layout() const {
    Layout layout;
    for (const UnitBlock& unit : units)
        layout.obstacles.push_back(unit.obstacle);
    for (const Line& line : lines)
        layout.connectors.push_back({source(line), destination(line)});
    return layout;
}

} // namespace orthoroute::tools
