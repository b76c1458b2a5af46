/*
 * Maps one selected game controller onto a fixed sixteen-entry state. The constructor obtains a
 * backend from the factory and enumerates; selectDevice opens, ranges and acquires a device;
 * getState copies its axes, hats and buttons into the caller's State. Impl holds the backend, the
 * selected device and the layout worked out at selection, namely the record field for each state
 * axis and the hat count, which getState reuses on every read. Failures in construction or
 * selection throw core::Exception with a fixed text, while the queries and reads return zeros or
 * empty results instead. A controller found detached is released, so it reads as empty until it is
 * selected again.
 */
#include <orvek/joystick/Backend.h>
#include <orvek/joystick/Joystick.h>

#include <orvek/core/Exception.h>

#include <map>
#include <set>
#include <utility>
#include <vector>

namespace orvek::joystick {

namespace {

// Every mapped axis is asked for this range, and hatEntries reports directions on the same scale.
constexpr int rangeMinimum = -999;
constexpr int rangeMaximum = 999;
/// Entries of the state that are always there (and zeroed first).
constexpr std::size_t stateEntries = 16;
/// The last entry of `axes` that a hat may fill.
constexpr std::size_t lastHatEntry = 7;

[[noreturn]] void fail(const char* message) { throw core::Exception(message); }

/// A hat's direction as its horizontal and vertical entries; centred for any value but the eight directions.
std::pair<int, int> hatEntries(std::uint32_t value) {
    // Worked values: 9000 gives (999, 0) and 31500 gives (-999, -999). Any other value, including
    // the centred marker the tests use, gives (0, 0).
    switch (value) {
    case 0: return {0, -999};
    case 4500: return {999, -999};
    case 9000: return {999, 0};
    case 13500: return {999, 999};
    case 18000: return {0, 999};
    case 22500: return {-999, 999};
    case 27000: return {-999, 0};
    case 31500: return {-999, -999};
    default: return {0, 0};
    }
}

} // namespace

struct Joystick::Impl {
    std::unique_ptr<Backend> backend;
    // Null when nothing is selected; reads and queries go only to this device.
    std::unique_ptr<BackendDevice> selected;
    // Result of the last enumeration. selectDevice indexes into it, so an index refers to the list
    // as it stands at selection time.
    std::vector<DeviceEntry> devices;
    /// State axis number to the record's field number.
    std::vector<int> axisFields;
    // Hat count taken from the capabilities read at selection; getState fills hats only up to this
    // count.
    int hats = 0;

    void enumerate() {
        // Cleared first so entries from an earlier enumeration never remain.
        devices.clear();
        if (!backend->enumerate(devices))
            fail("Device enumeration has failed.");
    }

    void release() {
        // Unacquires before the device is destroyed; with nothing selected it does nothing.
        if (selected)
            selected->unacquire();
        selected.reset();
    }
};

Joystick::Joystick() : impl_(std::make_unique<Impl>()) {
    // Backend::create goes through the factory that setFactory installs; a null result is the
    // instantiation failure.
    impl_->backend = Backend::create();
    if (!impl_->backend)
        fail("DirectInput instantiation has failed.");
    impl_->enumerate();
}

Joystick::~Joystick() { impl_->release(); }

// Re-enumerates on every call. Names that occur more than once get a running number in list order,
// so A, A, B gives "A (1)", "A (2)", "B"; a name seen once stays bare.
core::StringList Joystick::getAvailableJoysticks() {
    impl_->enumerate();
    std::map<std::string, int> occurrences;
    for (const DeviceEntry& device : impl_->devices)
        ++occurrences[device.name];
    std::map<std::string, int> numbered;
    core::StringList names;
    for (const DeviceEntry& device : impl_->devices) {
        if (occurrences[device.name] > 1)
            names.append(device.name + " (" + std::to_string(++numbered[device.name]) + ")");
        else
            names.append(device.name);
    }
    return names;
}

void Joystick::selectDevice(int index) {
    Impl& d = *impl_;
    // The previous selection is released before anything else, so a failing selection leaves none,
    // and -1 only deselects.
    d.release();
    if (index == -1)
        return;
    // Enumerated afresh so the index is checked against the current list; any negative index other
    // than -1 is out of range.
    d.enumerate();
    if (index < 0 || static_cast<std::size_t>(index) >= d.devices.size())
        fail("Index is out of range.");

    std::unique_ptr<BackendDevice> device = d.backend->createDevice(d.devices[static_cast<std::size_t>(index)].id);
    if (!device)
        fail("Unable to create device interface.");
    if (!device->setDataFormat())
        fail("Unable to set data format for the selected device.");

    // The fields in use, each once and in ascending order; kept per selection, so selections on different objects
    // do not meet.
    std::set<int> fields;
    // Starts false for each selection and goes to recordField with every axis, so slider handling
    // restarts with each new device.
    bool sliderSeen = false;
    std::vector<AxisObject> axes;
    if (!device->enumerateAxes(axes))
        fail("Unable to enumerate axes.");
    for (const AxisObject& axis : axes) {
        const int field = recordField(axis.kind, sliderSeen);
        // An axis with no field in the record is left out: nothing may be read beyond it.
        if (field < 0)
            continue;
        // The set sorts the fields, so state axes follow field order, not enumeration order.
        // Slider, Y, X, Slider gives fields 0 and 1 and then the two slider fields, read as
        // entries 0 to 3.
        fields.insert(field);
        // Only axes that map to a field are ranged.
        if (!device->setRange(axis.objectId, rangeMinimum, rangeMaximum))
            fail("Unable to set property.");
    }
    d.axisFields.assign(fields.begin(), fields.end());

    Capabilities capabilities;
    if (!device->getCapabilities(capabilities)) {
        // A capabilities failure keeps the device selected, though unacquired, so its name can
        // still be read. Every other failure destroys the local device instead.
        d.selected = std::move(device);
        fail("Unable to get device capabilities.");
    }
    d.hats = capabilities.hats;
    if (!device->acquire())
        fail("Unable to acquire device.");
    // The device becomes the selection only once it is acquired.
    d.selected = std::move(device);
}

void Joystick::getCapabilities(int& numAxes, int& numButtons) const {
    numAxes = 0;
    numButtons = 0;
    Capabilities capabilities;
    if (!impl_->selected || !impl_->selected->getCapabilities(capabilities))
        return;
    // Each hat counts as two axes, so two axes and one hat report 4. This count holds even where
    // getState maps fewer hats because they must fit entries 0 to 7.
    numAxes = capabilities.axes + 2 * capabilities.hats;
    numButtons = capabilities.buttons;
}

std::string Joystick::getDeviceInstanceName() const {
    std::string name;
    if (!impl_->selected || !impl_->selected->getInstanceName(name))
        return std::string();
    return name;
}

void Joystick::getState(State* state) const {
    if (!state)
        return;
    // attached is set false and the first sixteen entries are zeroed before any check, so every
    // early return leaves that state. Longer vectors keep their length, and their entries past
    // sixteen are untouched.
    state->attached = false;
    if (state->axes.size() < stateEntries)
        state->axes.resize(stateEntries);
    if (state->buttons.size() < stateEntries)
        state->buttons.resize(stateEntries);
    for (std::size_t i = 0; i < stateEntries; ++i) {
        state->axes[i] = 0;
        state->buttons[i] = false;
    }

    Impl& d = *impl_;
    Capabilities capabilities;
    // A failing capabilities read returns with attached false but keeps the selection.
    if (!d.selected || !d.selected->getCapabilities(capabilities))
        return;
    state->attached = capabilities.attached;
    // A detached device is released, so later reads stay zero, even if it reappears, until
    // selectDevice is called again.
    if (!capabilities.attached) {
        d.release();
        return;
    }
    DeviceState record;
    // A failed poll or read leaves attached true with all entries zero.
    if (!d.selected->poll() || !d.selected->getState(record))
        return;

    // State axis i reads record field axisFields[i], and at most sixteen are copied.
    for (std::size_t axis = 0; axis < d.axisFields.size() && axis < stateEntries; ++axis)
        state->axes[axis] = record.axes[static_cast<std::size_t>(d.axisFields[axis])];
    // Only the first sixteen buttons are read, and any nonzero byte counts as pressed.
    for (std::size_t button = 0; button < stateEntries; ++button)
        state->buttons[button] = record.buttons[button] != 0;
    const std::size_t firstHatEntry = d.axisFields.size();
    for (int hat = 0; hat < d.hats && static_cast<std::size_t>(hat) < record.hats.size(); ++hat) {
        // Hats start right after the mapped axes and take two entries each, horizontal then
        // vertical.
        const std::size_t horizontal = firstHatEntry + 2 * static_cast<std::size_t>(hat);
        // The pair must fit in entries 0 to 7. With six axes, the first hat takes 6 and 7, and the
        // second hat, starting at 8, stops the loop.
        if (horizontal + 1 > lastHatEntry)
            break;
        const auto [x, y] = hatEntries(record.hats[static_cast<std::size_t>(hat)]);
        state->axes[horizontal] = x;
        state->axes[horizontal + 1] = y;
    }
}

} // namespace orvek::joystick
