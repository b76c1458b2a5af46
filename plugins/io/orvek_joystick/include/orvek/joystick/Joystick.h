#pragma once

// The game controllers attached to the computer: their display names, one of them opened by its position in that
// list, its numbers of axes and buttons, and its state as axis values in -999 ... 999 (hats as two entries each)
// and button flags. Every failure is an orvek::core::Exception with one of the messages below.

#include <orvek/core/StringList.h>
#include <orvek/core/Vector.h>

#include <cstdint>
#include <memory>
#include <string>

namespace orvek::joystick {

/// Threads: a Joystick takes no locks; it is used from one thread at a time. Different Joystick objects are
/// independent.
class Joystick {
public:
    struct State {
        /// The controller reports itself attached.
        bool attached = false;
        /// At least 16 entries: the axes in field order (X, Y, Z, X rotation, Y rotation, Z rotation, sliders),
        /// then two per hat (horizontal, vertical), each in -999 ... 999; the rest 0.
        core::Vector<std::int32_t> axes;
        /// At least 16 entries: the first 16 buttons, true while pressed.
        core::Vector<bool> buttons;
    };

    /// Starts the controller layer and lists the controllers. Throws "DirectInput instantiation has failed." or
    /// "Device enumeration has failed.".
    Joystick();
    /// Releases the selected controller.
    ~Joystick();
    Joystick(const Joystick&) = delete;
    Joystick& operator=(const Joystick&) = delete;

    /// Lists the controllers anew: their names in list order, a name that occurs more than once followed by " (",
    /// its running number among those occurrences from 1, and ")". Throws "Device enumeration has failed.".
    core::StringList getAvailableJoysticks();
    /// Releases the selected controller; -1 leaves none selected, another index opens the controller at that
    /// position of a fresh list, ranges its axes to -999 ... 999 and maps them to the state's entries. Throws
    /// "Device enumeration has failed.", "Index is out of range.", "Unable to create device interface.", "Unable
    /// to set data format for the selected device.", "Unable to set property.", "Unable to enumerate axes.",
    /// "Unable to get device capabilities." (the controller stays selected, not acquired) or "Unable to acquire
    /// device."; after every other failure none is selected.
    void selectDevice(int index);
    /// The selected controller's axis count (hats counting two each) and button count; both 0 without one or
    /// when its capabilities cannot be read.
    void getCapabilities(int& numAxes, int& numButtons) const;
    /// The instance name of the selected controller; empty without one or when it cannot be read.
    std::string getDeviceInstanceName() const;
    /// Fills the state: all zero and not attached without a selected controller; a controller that reports
    /// itself detached is released (select again); a failed read leaves the values zero.
    void getState(State* state) const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace orvek::joystick
