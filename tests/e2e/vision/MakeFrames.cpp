// Draws the picture sequence of the vision example (examples/vision_tracking/frames) into a folder:
// frame_00.png to frame_09.png.
//
// Usage: vision_example_frames <folder>

#include "Trajectory.h"

#include <opencv2/imgcodecs.hpp>

#include <cstdio>
#include <string>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "Usage: %s <folder>\n", argv[0]);
        return 1;
    }
    for (int frame = 0; frame < visionexample::frameCount; ++frame) {
        char name[32];
        std::snprintf(name, sizeof name, "/frame_%02d.png", frame);
        const std::string file = argv[1] + std::string(name);
        if (!cv::imwrite(file, visionexample::picture(frame))) {
            std::fprintf(stderr, "Cannot write %s\n", file.c_str());
            return 1;
        }
    }
    return 0;
}
