#pragma once

// The game-controller layer under the joystick library: the attached controllers with their instance names, and
// per controller its axis objects, their ranges, its capabilities, and its state in the standard joystick record
// (eight axis fields, four hats, 32 buttons). The library takes its backend from a process-wide factory: the
// evdev backend unless tests installed another.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace orvek::joystick {

/// The kind of an axis object.
enum class AxisKind { X, Y, Z, RotationX, RotationY, RotationZ, Slider, Other };

struct AxisObject {
    AxisKind kind = AxisKind::Other;
    /// What setRange names the axis by.
    int objectId = 0;
};

struct Capabilities {
    bool attached = false;
    int axes = 0;
    int buttons = 0;
    int hats = 0;
};

/// The standard joystick record: axis fields X, Y, Z, X rotation, Y rotation, Z rotation, slider 0, slider 1;
/// hats in hundredths of a degree clockwise from north (any value not a multiple of 4500 below 36000 meaning
/// centred); buttons, pressed when not zero.
struct DeviceState {
    std::array<std::int32_t, 8> axes{};
    std::array<std::uint32_t, 4> hats{};
    std::array<std::uint8_t, 32> buttons{};
};

/// The record's field of an axis object of that kind: X 0, Y 1, Z 2, the rotations 3 to 5; the first slider met
/// (while `sliderSeen` is clear, which it then sets) 6, every further slider 7; -1 for a kind without a field.
int recordField(AxisKind kind, bool& sliderSeen);

/// One attached controller as the backend lists it.
struct DeviceEntry {
    std::string id;
    std::string name;
};

/// An opened controller; destroying it releases it. Every operation answers whether it succeeded.
class BackendDevice {
public:
    virtual ~BackendDevice();
    /// Chooses the standard joystick record as the state's layout.
    virtual bool setDataFormat() = 0;
    /// The axis objects, in the controller's order.
    virtual bool enumerateAxes(std::vector<AxisObject>& axes) = 0;
    /// The range the axis's values are scaled to.
    virtual bool setRange(int objectId, int minimum, int maximum) = 0;
    virtual bool getCapabilities(Capabilities& capabilities) = 0;
    virtual bool acquire() = 0;
    virtual void unacquire() = 0;
    /// Brings the state up to date.
    virtual bool poll() = 0;
    virtual bool getState(DeviceState& state) = 0;
    virtual bool getInstanceName(std::string& name) = 0;
};

class Backend {
public:
    using Factory = std::function<std::unique_ptr<Backend>()>;

    virtual ~Backend();
    /// The attached controllers, in the backend's order.
    virtual bool enumerate(std::vector<DeviceEntry>& devices) = 0;
    /// Opens the controller of that id; null when it cannot be opened.
    virtual std::unique_ptr<BackendDevice> createDevice(const std::string& id) = 0;

    /// A backend from the installed factory (which may give null: the layer could not start), else the evdev
    /// backend.
    static std::unique_ptr<Backend> create();
    /// Installs the factory that create uses; an empty one reinstalls the evdev backend.
    static void setFactory(Factory factory);
};

/// The controllers among the kernel's input devices: every event device node in the folder ("event" and a
/// number, in number order) that reports joystick or gamepad buttons, named by the name the kernel reports. A
/// folder that does not exist lists no controller; nodes that cannot be opened are left out.
std::unique_ptr<Backend> makeEvdevBackend(const std::string& deviceFolder = "/dev/input");

} // namespace orvek::joystick
