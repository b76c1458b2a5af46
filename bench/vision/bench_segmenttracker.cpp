// Time per step of the segment tracker on 640 x 480 pictures, as the engine steps it through its plug-in module:
// reading the inputs, labelling the picture's regions, choosing and following a segment, and marking the output.
// The goal is under 2 ms per picture. Labelling alone (orvek::cv::labelmarkers and labelmarkersinfo) is timed
// beside it. Each kind of picture alternates between two pictures whose segments move a little, so that every
// step sees a new picture.
//
// Usage: bench_segmenttracker [steps per kind of picture, default 1000]

#include <plugintest/Callbacks.h>

#include <plugin/simulation/Unit.h>

#include <orvek/cv/Labels.h>
#include <orvek/cv/Mat.h>

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using orvek::core::Variant;
using orvek::core::image::Image;

const cv::Size size(640, 480);

/// A segmented picture: `blobs` discs of 8 to 30 pixels radius and `specks` single pixels (segmentation noise)
/// on black; `shift` moves every disc a little.
Image picture(int channels, int blobs, int specks, int shift) {
    std::mt19937 random(12345);
    cv::Mat mat(size, channels == 1 ? CV_8UC1 : CV_8UC3, cv::Scalar::all(0));
    const cv::Scalar colour = channels == 1 ? cv::Scalar(200) : cv::Scalar(0, 140, 255);
    std::uniform_int_distribution<int> x(40, size.width - 40), y(40, size.height - 40), radius(8, 30);
    for (int i = 0; i < blobs; ++i)
        cv::circle(mat, cv::Point(x(random) + shift, y(random) + shift), radius(random), colour, cv::FILLED);
    std::uniform_int_distribution<int> anywhereX(0, size.width - 1), anywhereY(0, size.height - 1);
    for (int i = 0; i < specks; ++i) {
        const cv::Point at(anywhereX(random), anywhereY(random));
        if (channels == 1)
            mat.at<std::uint8_t>(at) = 200;
        else
            mat.at<cv::Vec3b>(at) = cv::Vec3b(0, 140, 255);
    }
    return orvek::cv::fromMat(mat);
}

struct Timing {
    double mean;
    double p95;
};

Timing timed(int steps, const std::function<void(int)>& work) {
    std::vector<double> ms;
    ms.reserve(static_cast<std::size_t>(steps));
    for (int i = 0; i < steps; ++i) {
        const auto begin = Clock::now();
        work(i);
        ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - begin).count());
    }
    double sum = 0;
    for (double value : ms)
        sum += value;
    std::sort(ms.begin(), ms.end());
    return {sum / steps, ms[static_cast<std::size_t>(steps * 95 / 100)]};
}

} // namespace

int main(int argc, char** argv) {
    const int steps = argc > 1 ? std::max(20, std::atoi(argv[1])) : 1000;
    plugin::simulation::Interface* module =
        plugintest::loadInterface(PLUGIN_MODULE_DIR, "blk_imageprocessing_segmenttracker_sim");
    if (!module)
        return 1;
    plugintest::UnitVariables vars;
    plugin::simulation::UnitDelegate delegate(&vars);
    plugintest::Owned<plugin::simulation::Unit> unit(module->loadUnit("Orvek GmbH SegmentTracker", delegate));
    if (!unit)
        return 1;

    std::printf("Segment tracker, one step per 640 x 480 picture, %d steps per kind (ms per picture)\n", steps);
    std::printf("%-34s %10s %10s %14s %10s\n", "picture", "step mean", "step p95", "labelling mean", "segments");
    const struct {
        const char* name;
        int channels;
        int blobs;
        int specks;
    } kinds[] = {{"3 channels, 5 discs", 3, 5, 0},
                 {"3 channels, 50 discs", 3, 50, 0},
                 {"3 channels, 20 discs, 3000 specks", 3, 20, 3000},
                 {"1 channel, 5 discs", 1, 5, 0},
                 {"1 channel, 20 discs, 3000 specks", 1, 20, 3000}};
    for (const auto& kind : kinds) {
        const Image pictures[2] = {picture(kind.channels, kind.blobs, kind.specks, 0),
                                   picture(kind.channels, kind.blobs, kind.specks, 3)};
        vars.set(vars.inputs, "restart", false);
        vars.set(vars.inputs, "init", 0);
        vars.set(vars.inputs, "minarea", 20);
        unit->start();
        const Timing step = timed(steps, [&](int i) {
            vars.inputs["input"] = Variant(pictures[i % 2]);
            unit->step();
        });
        const int segments = vars.values("output numsegments").back().toInt();
        vars.take();
        const Timing labelling = timed(steps, [&](int i) {
            int count = 0;
            const auto labels = orvek::cv::labelmarkers(pictures[i % 2], count);
            orvek::core::Vector<orvek::core::Point> centres;
            orvek::core::Vector<int> areas;
            orvek::cv::labelmarkersinfo(labels, 20, centres, areas);
        });
        std::printf("%-34s %10.3f %10.3f %14.3f %10d\n", kind.name, step.mean, step.p95, labelling.mean, segments);
    }
    return 0;
}
