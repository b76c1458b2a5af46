#pragma once

// The scene of the vision example's picture sequence, shared by the program that draws the pictures and the
// test that checks what the example prints: on black, an orange disc that moves across the picture and a green
// disc that stays in place and grows, larger than the orange one from the fifth picture on. A tracker that chose
// the largest segment first must stay on the orange disc, the nearest to it, to the end.

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

namespace visionexample {

constexpr int frameCount = 10;
const cv::Size frameSize(320, 240);
constexpr int targetRadius = 14;

inline cv::Point target(int frame) { return {40 + 26 * frame, 60 + 10 * frame}; }
inline cv::Point distractor() { return {60, 190}; }
inline int distractorRadius(int frame) { return 8 + 2 * frame; }

/// The picture of that frame, blue, green, red.
inline cv::Mat picture(int frame) {
    cv::Mat scene(frameSize, CV_8UC3, cv::Scalar::all(0));
    cv::circle(scene, target(frame), targetRadius, cv::Scalar(0, 140, 255), cv::FILLED, cv::LINE_8);
    cv::circle(scene, distractor(), distractorRadius(frame), cv::Scalar(60, 200, 60), cv::FILLED, cv::LINE_8);
    return scene;
}

/// The number of pixels of the orange disc.
inline int targetArea() {
    cv::Mat disc(frameSize, CV_8UC1, cv::Scalar(0));
    cv::circle(disc, cv::Point(100, 100), targetRadius, cv::Scalar(255), cv::FILLED, cv::LINE_8);
    return cv::countNonZero(disc);
}

} // namespace visionexample
