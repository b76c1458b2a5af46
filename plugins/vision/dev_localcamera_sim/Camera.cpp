/*
 * Drives a camera attached to the computer through orvek_camera: open selects the camera the
 * configuration names, starts capture and settles the format; read hands each sample to the input
 * "image" and closes after too many empty ones in a row; simulationDirectExec answers the dialog.
 * Since read's close and the dialog's commands run on different threads, the format lists change
 * only under formatsMutex, and configuration and state writes happen outside it.
 */
#include "Camera.h"

#include <orvek/core/Exception.h>
#include <orvek/core/Time.h>
#include <orvek/core/image/Image.h>

#include <utility>

namespace localcamera {

using orvek::core::Variant;

namespace {

/// After this many empty pictures in a row the camera counts as gone.
constexpr int nullImageLimit = 50;

std::string textOf(const Variant& value)
{
    const std::string* text = value.get<std::string>();
    return text ? *text : value.toString();
}

/// The position of the first entry equal to the text; -1 when there is none.
int positionOf(const orvek::core::StringList& list, const std::string& text)
{
    // Linear scan for the first match; the -1 of an unknown name goes on to selectDevice.
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (list[i] == text) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

/// The command a direct-exec argument holds: the enumeration itself, or an integer; anything else counts as 0.
int commandOf(const Variant& command)
{
    if (const auto* role = command.get<SimulationDirectExecRole>()) {
        return *role;
    }
    using orvek::core::variant::detail::Kind;
    // Only integer kinds count; a failed conversion gives -1, which no command matches, so it
    // answers an empty Variant.
    switch (command.kind()) {
    case Kind::Int8:
    case Kind::UInt8:
    case Kind::Int16:
    case Kind::UInt16:
    case Kind::Int32:
    case Kind::UInt32:
    case Kind::Int64:
    case Kind::UInt64: {
        bool ok = false;
        const int value = command.toInt(&ok);
        return ok ? value : -1;
    }
    default:
        // Anything else, such as a double or the text "1", lists the cameras.
        return SimulationDirectExecRole_ListCameras;
    }
}

} // namespace

Camera::Camera(plugin::simulation::DeviceDelegate& delegate, plugin::simulation::Device* parent)
    : Device(delegate, parent)
{
}

Camera::~Camera() = default;

void Camera::log(std::initializer_list<std::string> texts)
{
    for (const std::string& text : texts) {
        writeStateVariable("log", Variant(text));
    }
    writeStateVariable("log", Variant(std::string()));
}

void Camera::open()
{
    const std::string name = textOf(readConfigVariable("selectedCamera"));
    const int position = positionOf(camera.getAvailableCameras(), name);
    // A connection starts its count of empty pictures afresh: the count of one that ended for lack of pictures
    // would otherwise end the next at its first empty picture.
    nullImageCount = 0;
    try {
        camera.selectDevice(position);
        camera.start();
        log({"Successfully connected to \"" + name + "\""});
        {
            // The lock is released before applyResolution, which takes the same non-recursive
            // mutex itself.
            std::lock_guard<std::mutex> lock(formatsMutex);
            refreshFormats(false);
        }
        applyResolution();
        // Set only once every step has succeeded, so read counts empty pictures only of a finished
        // connection.
        opened = true;
        connected();
    } catch (const orvek::core::Exception& error) {
        log({"Error selecting camera: " + error.getMessage()});
        orvek::core::msleep(500);
        // Closing after a failed selection too makes every failure end in a disconnection report.
        close();
    }
}

void Camera::close()
{
    camera.stop();
    log({"Disconnected from camera."});
    {
        std::lock_guard<std::mutex> lock(formatsMutex);
        formatNames.clear();
        formatIds.clear();
    }
    opened = false;
    disconnected();
}

void Camera::start() {}

void Camera::stop() {}

void Camera::write() {}

void Camera::refreshFormats(bool all)
{
    // The caller holds formatsMutex; both lists are rebuilt side by side, so a position in one
    // names the same format in the other.
    formatNames.clear();
    formatIds.clear();
    for (const orvek::camera::Format& format : camera.getAvailableFormats(all)) {
        formatNames.append(format.toString());
        formatIds.append(format.id);
    }
}

void Camera::applyResolution()
{
    const int selected = readConfigVariable("selectedResolution").toInt();
    int position = -1;
    {
        std::lock_guard<std::mutex> lock(formatsMutex);
        // A choice outside the list, such as -1 or 3 with three formats, sets no format, yet the
        // current one's position is still written back.
        if (selected >= 0 && selected < static_cast<int>(formatIds.size())) {
            camera.setFormat(formatIds[static_cast<std::size_t>(selected)]);
        }
        if (camera.isStarted()) {
            const std::string current = camera.getCurrentFormat().toString();
            formatIndex = positionOf(formatNames, current);
            if (formatIndex == -1) {
                // The current format may be newer than the last listing, so the list is read once
                // more before giving up.
                refreshFormats(false);
                formatIndex = positionOf(formatNames, current);
            }
        }
        position = formatIndex;
    }
    if (position < 0) {
        throw orvek::core::Exception("Available formats are not supported.");
    }
    writeConfigVariable("selectedResolution", Variant(position));
}

void Camera::read()
{
    try {
        const orvek::core::image::Image image = camera.getSample();
        if (!image.isEmpty()) {
            nullImageCount = 0;
        } else if (opened && ++nullImageCount > nullImageLimit) {
            close();
            writeStateVariable("cameraIndex", Variant(-1));
            writeConfigVariable("selectedCamera", Variant(std::string()));
        }
        writeInput("image", Variant(image));
    } catch (const orvek::core::Exception& error) {
        log({"Error getting image", error.getMessage()});
    }
}

Variant Camera::simulationDirectExec(const Variant& command, const Variant&)
{
    switch (commandOf(command)) {
    case SimulationDirectExecRole_ListCameras:
        return Variant(camera.getAvailableCameras());
    case SimulationDirectExecRole_ListFormats: {
        // The lock covers both the refresh and the construction of the returned Variant from
        // formatNames.
        std::lock_guard<std::mutex> lock(formatsMutex);
        refreshFormats(false);
        return Variant(formatNames);
    }
    case SimulationDirectExecRole_IsStarted:
        return Variant(camera.isStarted());
    case SimulationDirectExecRole_ApplyResolution:
        applyResolution();
        return Variant();
    default:
        return Variant();
    }
}

bool Camera::isConnected() const
{
    return camera.isStarted();
}

} // namespace localcamera
