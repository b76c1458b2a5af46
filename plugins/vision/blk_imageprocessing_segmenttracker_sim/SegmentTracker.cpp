/*
 * Finds the segments of a picture, either the non-red circles it carries or its labelled regions,
 * and follows one of them from step to step. step reads the inputs, gets the segments from
 * segmentsOf, strips the old overlays from a working copy and picks a segment. The first pick uses
 * the "init" rule; later picks take the segment nearest the remembered centre. It then writes the
 * centre, area, move and count, and draws new overlays. trackedPoint and trackedVelocity are the
 * only state kept between steps; start and a true "restart" set the point to (-1, -1), which step
 * reads as nothing followed.
 */
#include "SegmentTracker.h"

#include <orvek/cv/Labels.h>

#include <cmath>

namespace imageprocessing {

using orvek::core::Circle;
using orvek::core::Color;
using orvek::core::Line;
using orvek::core::Point;
using orvek::core::Variant;
using orvek::core::image::Image;
namespace image = orvek::core::image;

namespace {

constexpr float pi = 3.1415927f;
/// Half the length of the arms of the cross at the followed segment.
constexpr int crossArm = 5;

/// The rules of the input "init" for the first choice of a segment.
enum InitRule { MaximumArea = 0, ImageCenter = 1, Bottom = 2, Top = 3, Left = 4, Right = 5 };

/// The first segment whose value is greater than every earlier one's and than `start` (or smaller, with
/// `smaller`); -1 when none is.
int firstExtreme(const orvek::core::Vector<int>& values, int start, bool smaller)
{
    // Comparisons are strict, so ties keep the earlier segment, and a value not beyond start never
    // counts. With start 0, a bottom search over centre y values {0, 0} returns -1.
    int chosen = -1;
    int best = start;
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (smaller ? values[i] < best : values[i] > best) {
            best = values[i];
            chosen = static_cast<int>(i);
        }
    }
    return chosen;
}

orvek::core::Vector<int> coordinates(const Segments& segments, bool ys)
{
    orvek::core::Vector<int> values;
    values.reserve(segments.centres.size());
    for (const Point& centre : segments.centres) {
        values.push_back(ys ? centre.y : centre.x);
    }
    return values;
}

/// The first segment of least distance from the point.
int nearest(const Segments& segments, const Point& point)
{
    int chosen = -1;
    float least = 0.0f;
    for (std::size_t i = 0; i < segments.centres.size(); ++i) {
        const int dx = segments.centres[i].x - point.x;
        const int dy = segments.centres[i].y - point.y;
        const float distance = std::sqrt(static_cast<float>(dx * dx + dy * dy));
        // The first centre is always taken, and a later one only if strictly closer, so equal
        // distances keep the earlier segment.
        if (chosen < 0 || distance < least) {
            least = distance;
            chosen = static_cast<int>(i);
        }
    }
    return chosen;
}

} // namespace

Segments segmentsOf(const Image& picture, int minArea)
{
    Segments segments;
    bool carriesCircles = false;
    const auto circles = image::getCircles(picture, &carriesCircles);
    if (carriesCircles) {
        for (const Circle& circle : circles) {
            // Red circles are skipped because the unit draws its followed segment in red, so its
            // own output fed back loses that segment.
            if (circle.color == Color::red) {
                continue;
            }
            // With minArea 50, a radius of 4 gives 50.27 and passes the strict test, while 3.9
            // gives 47.78 and is left out; the stored area is truncated, so 113.1 becomes 113.
            const float area = circle.radius * pi * circle.radius;
            if (area > static_cast<float>(minArea)) {
                segments.centres.push_back(circle.center);
                segments.areas.push_back(static_cast<int>(area));
            }
        }
        // When a circle list is carried, the pixels are not examined, even if no circle qualifies.
        return segments;
    }
    int count = 0;
    const orvek::cv::LabelImage labels = orvek::cv::labelmarkers(picture, count);
    if (count > 0) {
        orvek::cv::labelmarkersinfo(labels, minArea, segments.centres, segments.areas);
    }
    return segments;
}

SegmentTracker::SegmentTracker(plugin::simulation::UnitDelegate& delegate)
    : Unit(delegate, plugin::simulation::UnitBehavior_OnInputChange), trackedPoint{0, 0}, trackedVelocity{0, 0}
{
}

SegmentTracker::~SegmentTracker() = default;

void SegmentTracker::start()
{
    trackedPoint = Point{-1, -1};
    trackedVelocity = Point{0, 0};
}

void SegmentTracker::step()
{
    const Variant inputValue = readInput("input");
    const Image* input = inputValue.get<Image>();
    Image working = input ? *input : Image();
    const bool restart = readInput("restart").toBool();
    const int init = readInput("init").toInt();
    const int minArea = readInput("minarea").toInt();

    if (restart) {
        trackedPoint = Point{-1, -1};
        trackedVelocity = Point{0, 0};
    }

    // The segments come from the picture as it came in; the working copy loses its marks before it gets new ones.
    const Segments segments = segmentsOf(working, minArea);
    image::clearCircles(working);
    image::clearLines(working);

    // This early return leaves trackedPoint unchanged, so the next picture with segments is
    // matched against the last followed centre.
    if (segments.centres.empty()) {
        writeOutput("numsegments", Variant(0));
        writeOutput("output", Variant(working));
        return;
    }

    int chosen = -1;
    if (trackedPoint.x == -1) {
        const orvek::core::Roi roi = image::getRoi(working);
        switch (init) {
        case MaximumArea:
            chosen = firstExtreme(segments.areas, 0, false);
            break;
        case Bottom:
            chosen = firstExtreme(coordinates(segments, true), 0, false);
            break;
        case Right:
            chosen = firstExtreme(coordinates(segments, false), 0, false);
            break;
        case Top:
            // Top and Left start from the region's height and width, so only centres above and
            // left of those bounds qualify.
            chosen = firstExtreme(coordinates(segments, true), roi.height, true);
            break;
        case Left:
            chosen = firstExtreme(coordinates(segments, false), roi.width, true);
            break;
        case ImageCenter:
            // No segment is chosen here, so nearest picks one at 421, and the move is measured
            // from the centre point. A 50 x 30 region gives (25, 15); a segment at (20, 10) then
            // gives vx, vy of -5, -5.
            trackedPoint = Point{roi.width / 2, roi.height / 2};
            break;
        default:
            // An unknown rule is written back as 0, and the nearest segment to (-1, -1) is taken.
            // A segment at (10, 10) gives a move of 11, 11.
            writeInput("init", Variant(0));
            break;
        }
        if (chosen >= 0) {
            // A rule-chosen segment becomes the tracked point itself, so its first move is (0, 0).
            trackedPoint = segments.centres[static_cast<std::size_t>(chosen)];
        }
    }
    if (chosen < 0) {
        chosen = nearest(segments, trackedPoint);
    }

    const std::size_t index = static_cast<std::size_t>(chosen);
    const Point centre = segments.centres[index];
    trackedVelocity = Point{centre.x - trackedPoint.x, centre.y - trackedPoint.y};
    trackedPoint = centre;

    writeOutput("x", Variant(centre.x));
    writeOutput("y", Variant(centre.y));
    writeOutput("area", Variant(segments.areas[index]));
    writeOutput("vx", Variant(trackedVelocity.x));
    writeOutput("vy", Variant(trackedVelocity.y));
    writeOutput("numsegments", Variant(static_cast<int>(segments.centres.size())));

    // Each arm reaches crossArm pixels to each side: a centre of (20, 40) gives the line (15, 40)
    // to (25, 40).
    image::addLine(working, Line{{centre.x - crossArm, centre.y}, {centre.x + crossArm, centre.y}, Color::red});
    image::addLine(working, Line{{centre.x, centre.y - crossArm}, {centre.x, centre.y + crossArm}, Color::red});
    for (std::size_t i = 0; i < segments.centres.size(); ++i) {
        // The radius is recovered from the area and truncated: 121 pixels give sqrt(38.5), about
        // 6.2, so 6.
        const int radius = static_cast<int>(std::sqrt(static_cast<float>(segments.areas[i]) / pi));
        image::addCircle(working, Circle{segments.centres[i], static_cast<float>(radius),
                                         i == index ? Color::red : Color::blue});
    }
    writeOutput("output", Variant(working));
}

} // namespace imageprocessing
