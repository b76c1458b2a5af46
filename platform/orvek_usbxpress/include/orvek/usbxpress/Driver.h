#pragma once

// The driver of the USB-to-serial bridge behind the mini USB box: the operations its transport calls, each
// answering a status (0 for success). Two drivers exist: the libusb driver for real boxes and the scripted fake
// bridge of tests (FakeDriver.h). The transport takes its driver from a process-wide factory, which tests replace.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace orvek::usbxpress {

/// The answer of every driver operation.
enum Status : int {
    Success = 0,
    /// No bridge under that index, or none at all.
    DeviceNotFound = 1,
    /// A handle that open did not give, or that was closed.
    InvalidHandle = 2,
    /// The bridge refused or failed a transfer or request (also: it was unplugged).
    IoError = 3,
    /// A value the bridge cannot take (a baud rate of 0, a null buffer).
    InvalidParameter = 4,
    /// The driver could not start (libusb could not be initialised).
    SystemError = 5
};

/// The bridges' vendor and product numbers on the bus.
constexpr std::uint16_t bridgeVendorId = 0x10c4;
constexpr std::uint16_t bridgeProductId = 0xea61;

/// Threads: a driver object is used by one transport; its operations may come from two threads in turn (the
/// thread that connects, then the box's worker thread), never at once, except that the libusb driver guards its
/// tables with a mutex of its own.
class Driver {
public:
    /// A bridge opened by open; `invalidHandle` (all bits set) stands for none.
    using Handle = std::uintptr_t;
    static constexpr Handle invalidHandle = ~Handle(0);
    using Factory = std::function<std::shared_ptr<Driver>()>;

    virtual ~Driver();

    /// The number of attached bridges.
    virtual Status getNumDevices(std::uint32_t& count) = 0;
    /// Opens the bridge at that position of the last count (0 up to count - 1).
    virtual Status open(std::uint32_t index, Handle& handle) = 0;
    /// The product description the bridge reports, as UTF-16.
    virtual Status getProductString(Handle handle, std::u16string& product) = 0;
    /// The driver library's close of an open bridge.
    virtual Status close(Handle handle) = 0;
    virtual Status setBaudRate(Handle handle, std::uint32_t baudRate) = 0;
    /// The read and write time-outs of the driver, in milliseconds (0: wait without limit).
    virtual Status getTimeouts(std::uint32_t& readMs, std::uint32_t& writeMs) = 0;
    virtual Status setTimeouts(std::uint32_t readMs, std::uint32_t writeMs) = 0;
    /// Word length in bits 8-15, parity in bits 4-7, stop bits in bits 0-3.
    virtual Status setLineControl(Handle handle, std::uint16_t lineControl) = 0;
    /// Waits until `count` bytes arrived or the read time-out passed; `done` is what arrived (0 after a time-out
    /// without data, which is no failure).
    virtual Status read(Handle handle, void* buffer, std::uint32_t count, std::uint32_t& done) = 0;
    virtual Status write(Handle handle, const void* data, std::uint32_t count, std::uint32_t& done) = 0;
    /// Discards the bytes buffered in the directions asked for.
    virtual Status flushBuffers(Handle handle, bool transmit, bool receive) = 0;
    /// Sets the bridge's output pins of `mask` to the bits of `latch`.
    virtual Status writeLatch(Handle handle, std::uint8_t mask, std::uint8_t latch) = 0;
    /// The operating system's release of an open bridge's handle: the bridge is closed as by close.
    virtual void closeHandle(Handle handle) = 0;

    /// A driver from the installed factory, else a libusb driver.
    static std::shared_ptr<Driver> create();
    /// Installs the factory that create uses; an empty factory reinstalls the libusb driver.
    static void setFactory(Factory factory);
};

/// A libusb driver for the bridges with the numbers above. When libusb cannot start, every operation answers
/// SystemError, so a missing bus reads as "no box".
std::shared_ptr<Driver> makeLibusbDriver();

/// Whether `found` matches `wanted`: match mode 1 accepts a `found` that begins with `wanted`, every other mode
/// wants both equal.
template <class Text>
bool productMatches(const Text& found, const Text& wanted, int matchMode) {
    if (matchMode == 1)
        return found.compare(0, wanted.size(), wanted) == 0;
    return found == wanted;
}

} // namespace orvek::usbxpress
