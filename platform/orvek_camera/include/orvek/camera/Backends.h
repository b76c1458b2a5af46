#pragma once

// The backends of the standard factory, for programs and tests that build cameras over them directly.

#include <orvek/camera/Backend.h>

#include <orvek/core/StringList.h>

#include <memory>
#include <string>

namespace orvek::camera {

/// The cameras of the V4L2 driver: every video device that the sysfs folder lists as its device's first node
/// (its "index" file reads 0), named by its node in the device folder ("/dev/video0"), in number order. Capture
/// goes through memory-mapped buffers; YUYV, MJPG, RGB3, BGR3 and GREY pictures become images.
std::unique_ptr<Backend> makeV4l2Backend(const std::string& sysfsFolder = "/sys/class/video4linux",
                                         const std::string& deviceFolder = "/dev");

/// Picture sequences as cameras: each entry is a folder of pictures (PNG, JPEG, BMP, TIFF or PBM family files,
/// played in file-name order) or a video file. An entry is listed while it exists, named by its last path
/// component. Each call of sample() after start gives the next picture; after the last one the samples are empty.
/// A sequence has one format: the size of its first picture, pixel encoding "BGR3".
std::unique_ptr<Backend> makeSequenceBackend(const core::StringList& entries);

/// The entries of the environment variable VANVIEW_CAMERA_SEQUENCES, separated by ":" (empty entries dropped).
core::StringList sequenceEntriesFromEnvironment();

} // namespace orvek::camera
