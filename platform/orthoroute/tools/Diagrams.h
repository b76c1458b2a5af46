#pragma once

#include "Layout.h"

#include <cstdint>
#include <vector>

namespace orthoroute::tools {

/// One unit block as the diagram draws it: its obstacle rectangle and the points of its input connectors (left)
/// and output connectors (right), in scene coordinates.
struct UnitBlock {
    Rectangle obstacle{Point(), Point()};
    std::vector<Point> inputs;
    std::vector<Point> outputs;
};

/// A made-up diagram: units on a loose grid of cells, none overlapping another's grown obstacle, and connectors
/// from outputs to inputs, mostly to units nearby and to the right, some anywhere (feedback included). An output
/// may feed several lines; an input takes one while free inputs are left.
struct Diagram {
    std::vector<UnitBlock> units;
    struct Line {
        std::size_t sourceUnit;
        std::size_t sourceIndex;
        std::size_t destinationUnit;
        std::size_t destinationIndex;
    };
    std::vector<Line> lines;

    Point source(const Line& line) const { return units[line.sourceUnit].outputs[line.sourceIndex]; }
    Point destination(const Line& line) const { return units[line.destinationUnit].inputs[line.destinationIndex]; }
    /// The layout of obstacles and connectors, without settings.
    Layout layout() const;
};

/// A unit block at position with a face of the size given and the numbers of connectors, laid out as the diagram
/// does: connectors 12 apart centred on the position's row, 6 outside the face, the body grown by the bars and the
/// connector strips.
UnitBlock unitBlock(const Point& position, double faceWidth, double faceHeight, int inputs, int outputs);

/// A diagram of units and lines drawn from seed; the same seed gives the same diagram. The share longLines of the
/// lines goes to any unit, the others to a unit in the same row or the next, up to three cells to the right.
Diagram makeDiagram(std::uint32_t seed, std::size_t units, std::size_t lines, double longLines = 0.1);

} // namespace orthoroute::tools
