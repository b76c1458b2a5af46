// Game controllers among the kernel's input devices (evdev). A controller is an event device that reports
// joystick or gamepad buttons. Its absolute axes X, Y, Z and their rotations are the axes of the same names;
// throttle, rudder, wheel, gas and brake are sliders; each pair of hat axes (-1, 0, 1 in each direction) is one
// hat, turned into a direction in hundredths of a degree. Buttons are the key codes from the first joystick
// button on, in code order. The current values come from the kernel's state (EVIOCGABS, EVIOCGKEY), so reading
// needs no event queue; the queue is drained on each poll so that it does not fill.

#include <orvek/joystick/Backend.h>

#include <linux/input.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace orvek::joystick {

namespace {

constexpr std::size_t bitsPerLong = sizeof(unsigned long) * CHAR_BIT;

/// The bits of `Bits` codes as the kernel's ioctls fill them.
template <std::size_t Bits>
struct BitSet {
    std::array<unsigned long, (Bits + bitsPerLong - 1) / bitsPerLong> words{};

    unsigned long* data() { return words.data(); }
    static constexpr std::size_t bytes() { return sizeof(words); }
    bool has(unsigned code) const { return code < Bits && (words[code / bitsPerLong] >> (code % bitsPerLong)) & 1UL; }
};

template <std::size_t Bits>
bool has(const BitSet<Bits>& bits, unsigned code) {
    return bits.has(code);
}

/// Closes the descriptor when it goes.
class Descriptor {
public:
    explicit Descriptor(int fd = -1) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0)
            ::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

struct Features {
    BitSet<ABS_CNT> axes{};
    BitSet<KEY_CNT> keys{};
};

bool readFeatures(int fd, Features& features) {
    return ioctl(fd, EVIOCGBIT(EV_ABS, features.axes.bytes()), features.axes.data()) >= 0 &&
           ioctl(fd, EVIOCGBIT(EV_KEY, features.keys.bytes()), features.keys.data()) >= 0;
}

/// Whether the device reports a joystick or gamepad button.
bool isController(const Features& features) {
    for (unsigned code = BTN_JOYSTICK; code < BTN_DIGI; ++code)
        if (has(features.keys, code))
            return true;
    for (unsigned code = BTN_TRIGGER_HAPPY; code <= BTN_TRIGGER_HAPPY40; ++code)
        if (has(features.keys, code))
            return true;
    return false;
}

/// The kind of an absolute axis code; Other for hats and codes without a field.
AxisKind kindOf(unsigned code) {
    switch (code) {
    case ABS_X: return AxisKind::X;
    case ABS_Y: return AxisKind::Y;
    case ABS_Z: return AxisKind::Z;
    case ABS_RX: return AxisKind::RotationX;
    case ABS_RY: return AxisKind::RotationY;
    case ABS_RZ: return AxisKind::RotationZ;
    case ABS_THROTTLE:
    case ABS_RUDDER:
    case ABS_WHEEL:
    case ABS_GAS:
    case ABS_BRAKE:
        return AxisKind::Slider;
    default:
        return AxisKind::Other;
    }
}

/// The direction of a hat from its two axes, in hundredths of a degree clockwise from north; centred otherwise.
std::uint32_t hatDirection(int x, int y) {
    static const std::map<std::pair<int, int>, std::uint32_t> directions = {
        {{0, -1}, 0},      {{1, -1}, 4500},   {{1, 0}, 9000},    {{1, 1}, 13500},
        {{0, 1}, 18000},   {{-1, 1}, 22500},  {{-1, 0}, 27000},  {{-1, -1}, 31500}};
    const auto found = directions.find({x < 0 ? -1 : x > 0 ? 1 : 0, y < 0 ? -1 : y > 0 ? 1 : 0});
    return found == directions.end() ? 0xffffffffu : found->second;
}

std::string nameOf(int fd) {
    char name[256] = {};
    if (ioctl(fd, EVIOCGNAME(sizeof name - 1), name) < 0)
        return std::string();
    return name;
}

class EvdevDevice : public BackendDevice {
public:
    EvdevDevice(int fd, const Features& features) : fd_(fd), features_(features) {
        for (unsigned code = 0; code < ABS_CNT; ++code) {
            if (!has(features_.axes, code))
                continue;
            if (code >= ABS_HAT0X && code <= ABS_HAT3Y)
                continue;
            axes_.push_back({kindOf(code), static_cast<int>(code)});
        }
        for (unsigned hat = 0; hat < 4; ++hat)
            if (has(features_.axes, ABS_HAT0X + 2 * hat) || has(features_.axes, ABS_HAT0Y + 2 * hat))
                hats_ = static_cast<int>(hat) + 1;
        for (unsigned code = BTN_JOYSTICK; code < KEY_CNT; ++code)
            if (has(features_.keys, code))
                buttons_.push_back(code);
    }

    bool setDataFormat() override { return true; }

    bool enumerateAxes(std::vector<AxisObject>& axes) override {
        axes = axes_;
        return true;
    }

    bool setRange(int objectId, int minimum, int maximum) override {
        if (objectId < 0 || objectId >= ABS_CNT || !has(features_.axes, static_cast<unsigned>(objectId)))
            return false;
        ranges_[objectId] = {minimum, maximum};
        return true;
    }

    bool getCapabilities(Capabilities& capabilities) override {
        input_id id{};
        // An unplugged device answers ENODEV; other failures are failures.
        if (ioctl(fd_.get(), EVIOCGID, &id) < 0) {
            if (errno != ENODEV)
                return false;
            capabilities.attached = false;
        } else {
            capabilities.attached = true;
        }
        capabilities.axes = static_cast<int>(std::count_if(axes_.begin(), axes_.end(), [](const AxisObject& axis) {
            return axis.kind != AxisKind::Other;
        }));
        capabilities.buttons = static_cast<int>(buttons_.size());
        capabilities.hats = hats_;
        return true;
    }

    bool acquire() override { return true; }
    void unacquire() override {}

    bool poll() override {
        input_event events[64];
        while (true) {
            const ssize_t got = ::read(fd_.get(), events, sizeof events);
            if (got > 0)
                continue;
            return got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR);
        }
    }

    bool getState(DeviceState& state) override {
        state = DeviceState();
        bool sliderSeen = false;
        for (const AxisObject& axis : axes_) {
            const int field = recordField(axis.kind, sliderSeen);
            if (field < 0)
                continue;
            input_absinfo info{};
            if (ioctl(fd_.get(), EVIOCGABS(axis.objectId), &info) < 0)
                return false;
            state.axes[static_cast<std::size_t>(field)] = scaled(axis.objectId, info);
        }
        for (int hat = 0; hat < hats_; ++hat) {
            input_absinfo x{};
            input_absinfo y{};
            const unsigned codeX = ABS_HAT0X + 2 * static_cast<unsigned>(hat);
            if ((has(features_.axes, codeX) && ioctl(fd_.get(), EVIOCGABS(codeX), &x) < 0) ||
                (has(features_.axes, codeX + 1) && ioctl(fd_.get(), EVIOCGABS(codeX + 1), &y) < 0))
                return false;
            state.hats[static_cast<std::size_t>(hat)] = hatDirection(x.value, y.value);
        }
        BitSet<KEY_CNT> pressed{};
        if (ioctl(fd_.get(), EVIOCGKEY(pressed.bytes()), pressed.data()) < 0)
            return false;
        for (std::size_t i = 0; i < buttons_.size() && i < state.buttons.size(); ++i)
            state.buttons[i] = has(pressed, buttons_[i]) ? 0x80 : 0;
        return true;
    }

    bool getInstanceName(std::string& name) override {
        name = nameOf(fd_.get());
        return !name.empty();
    }

private:
    /// The kernel's value in the range set for the axis (the kernel's own range when none was set).
    std::int32_t scaled(int code, const input_absinfo& info) const {
        const auto range = ranges_.find(code);
        if (range == ranges_.end())
            return info.value;
        if (info.maximum <= info.minimum)
            return 0;
        const double part = (static_cast<double>(info.value) - info.minimum) / (info.maximum - info.minimum);
        const double value = range->second.first + std::clamp(part, 0.0, 1.0) * (range->second.second - range->second.first);
        return static_cast<std::int32_t>(std::lround(value));
    }

    Descriptor fd_;
    Features features_;
    std::vector<AxisObject> axes_;
    std::vector<unsigned> buttons_;
    int hats_ = 0;
    std::map<int, std::pair<int, int>> ranges_;
};

class EvdevBackend : public Backend {
public:
    explicit EvdevBackend(std::string folder) : folder_(std::move(folder)) {}

    bool enumerate(std::vector<DeviceEntry>& devices) override {
        namespace fs = std::filesystem;
        std::error_code error;
        if (!fs::exists(folder_, error))
            return true;
        std::vector<std::pair<long, std::string>> nodes;
        for (fs::directory_iterator entry(folder_, error), end; !error && entry != end; entry.increment(error)) {
            const std::string name = entry->path().filename().string();
            if (name.rfind("event", 0) != 0 || name.size() == 5 ||
                name.find_first_not_of("0123456789", 5) != std::string::npos)
                continue;
            nodes.emplace_back(std::stol(name.substr(5)), entry->path().string());
        }
        if (error)
            return false;
        std::sort(nodes.begin(), nodes.end());
        for (const auto& [number, path] : nodes) {
            Descriptor fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
            Features features;
            if (fd.get() < 0 || !readFeatures(fd.get(), features) || !isController(features))
                continue;
            devices.push_back({path, nameOf(fd.get())});
        }
        return true;
    }

    std::unique_ptr<BackendDevice> createDevice(const std::string& id) override {
        const int fd = ::open(id.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            return nullptr;
        Features features;
        if (!readFeatures(fd, features) || !isController(features)) {
            ::close(fd);
            return nullptr;
        }
        return std::make_unique<EvdevDevice>(fd, features);
    }

private:
    std::string folder_;
};

} // namespace

std::unique_ptr<Backend> makeEvdevBackend(const std::string& deviceFolder) {
    return std::make_unique<EvdevBackend>(deviceFolder);
}

} // namespace orvek::joystick
