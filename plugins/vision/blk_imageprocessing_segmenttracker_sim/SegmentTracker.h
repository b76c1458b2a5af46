#pragma once

// The segment tracker unit ("Orvek GmbH SegmentTracker"): follows one segment of a labelled picture (or one
// circle of the circles a picture carries) from picture to picture.

#include <plugin/simulation/Unit.h>

#include <orvek/core/Geometry.h>
#include <orvek/core/Vector.h>
#include <orvek/core/image/Image.h>

namespace imageprocessing {

/// The segments of a picture as two parallel lists.
struct Segments {
    orvek::core::Vector<orvek::core::Point> centres;
    orvek::core::Vector<int> areas;
};

/// The segments of the picture: the circles it carries that are not red (area radius * pi * radius, those above
/// `minArea`) when it carries a circle list, else its labelled regions of `minArea` pixels or more.
Segments segmentsOf(const orvek::core::image::Image& picture, int minArea);

class SegmentTracker : public plugin::simulation::Unit {
public:
    /// Stepped on the first cycle and then when an input changed.
    explicit SegmentTracker(plugin::simulation::UnitDelegate& delegate);
    ~SegmentTracker() override;

    /// Forgets the segment followed in an earlier run.
    void start() override;
    /// Collects the segments of the input "input", chooses the one to follow (the first time, or after
    /// "restart", by the rule of "init"; then the one nearest to the segment followed before) and writes its
    /// centre "x", "y", its "area", its move since the last step "vx", "vy" and the number of segments
    /// "numsegments"; a picture without segments writes "numsegments" 0 only. The input picture, with its overlays
    /// replaced by a red cross at the followed segment and a circle per segment (red for the followed one, blue for
    /// the others), goes to "output" in every step. An "init" outside 0 to 5 is written back as 0.
    void step() override;

private:
    /// The centre of the followed segment; x -1 when none is followed.
    orvek::core::Point trackedPoint;
    /// The last move of the centre.
    orvek::core::Point trackedVelocity;
};

} // namespace imageprocessing
