/*
 * Builds the "pose" output each step from the position, the orientation and three flags, and
 * converts degrees to radians when "orientation_radians" is false.
 */
#include "PoseComposer.h"

#include <orvek/core/variant/Variant.h>
#include <orvek/navigation/Pose.h>

namespace posecomposer {

void PoseComposer::step() {
    using orvek::navigation::Pose;
    Pose pose;
    if (readInput("pose_valid").toBool()) {
        const float x = readInput("x").toFloat();
        const float y = readInput("y").toFloat();
        if (readInput("orientation_valid").toBool()) {
            const float phi = readInput("phi").toFloat();
            // For example, phi 90 in degrees gives 90 * pi / 180 = pi/2.
            pose = Pose(x, y, readInput("orientation_radians").toBool() ? phi : phi * pi / 180.0f);
        } else {
            pose = Pose(x, y);
        }
    }
    writeOutput("pose", orvek::core::Variant(pose));
}

} // namespace posecomposer
