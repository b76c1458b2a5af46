#pragma once

// The marker position unit ("Orvek GmbH Marker Position"): where the marker with the wanted id lies relative to
// the camera, taken from the markers that a detection stage attached to the image (custom data entry
// "aruco_markers", a std::vector<aruco::Marker>).

#include <aruco/Marker.h>

#include <plugin/simulation/Unit.h>

#include <orvek/core/image/Image.h>
#include <orvek/core/variant/Id.h>

namespace imageprocessing {

/// Position (x, y, z) and rotation angles in degrees of a marker, as the unit writes them.
struct MarkerPose {
    float posx = 0.0f;
    float posy = 0.0f;
    float posz = 0.0f;
    float rotx = 0.0f;
    float roty = 0.0f;
    float rotz = 0.0f;
};

/// The outputs for a marker: the position from its translation (t0 / 10, t1 / -10, t2 / -10) and the three
/// angles from its rotation vector, each in degrees from -180 (excluded) to 180.
MarkerPose poseOf(const aruco::Marker& marker);

class MarkerPosition : public plugin::simulation::Unit {
public:
    /// Stepped on the first cycle and then when an input changed.
    explicit MarkerPosition(plugin::simulation::UnitDelegate& delegate);
    ~MarkerPosition() override;

    /// Looks the marker of the input "id" up among the markers of the input "image" and writes "found", the
    /// position ("posx", "posy", "posz") and the angles ("rotx", "roty", "rotz"), all 0 when it is not found. A
    /// step whose image and id are the values of the last step writes nothing. While the unit's dialog is shown
    /// (isGuiVisible), a valid image is also published to the state variable "imagevisualization", with the
    /// marker drawn in when it was found and "visualizeposition" is true; the drawing goes into a copy of the
    /// pixels, so the image that other units read stays unchanged.
    void step() override;

private:
    /// Publishes the image, with the marker drawn when it is given.
    void visualize(const orvek::core::image::Image& image, const aruco::Marker* marker);

    /// The stamps of the "image" and "id" values handled last; fresh at construction, so the first step computes.
    orvek::core::variant::Id lastImageStamp;
    orvek::core::variant::Id lastIdStamp;
};

} // namespace imageprocessing
