#pragma once

// The USB transport of the mini USB box: finds the box among the attached bridges by the product description it
// reports, opens it with the line settings and time-outs asked for, and passes bytes, buffer flushes and latch
// settings to the bridge's driver (orvek_usbxpress).

#include <orvek/usbxpress/Driver.h>

#include <orvek/core/Exception.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

namespace orvek::usbxpress {

/// Every failure of the transport, with one of the messages its operations name.
class USBXpressException : public orvek::core::Exception {
public:
    using Exception::Exception;
};

/// Threads: open, close, read, write and the settings come from one thread at a time (the connecting thread,
/// then the box's worker thread, which the worker stops before it reopens). isOpen may come from any thread: the
/// handle is atomic.
class USBXpress {
public:
    /// A closed transport over the driver that Driver::create gives (taken when it first opens).
    USBXpress();
    /// A closed transport over the given driver.
    explicit USBXpress(std::shared_ptr<Driver> driver);
    /// Closes the bridge.
    virtual ~USBXpress();
    USBXpress(const USBXpress&) = delete;
    USBXpress& operator=(const USBXpress&) = delete;

    /// Opens the first attached bridge whose product description matches `product` (match mode 1: begins with
    /// it; any other mode: equals it), then sets its baud rate, the read time-out (the write time-out stays) and
    /// its line control word (data bits << 8 | parity << 4 | stop bits). Throws "Port is already open", "USBXpress
    /// device not found" (no bridge at all), "Couldn't open port" (none matches; also, without opening any, when
    /// the presence test counted no matching bridge), or "SI_SetBaudRate failed", "SI_GetTimeouts failed",
    /// "SI_SetTimeouts failed", "SI_SetLineControl failed" (the bridge is left open then). Bridges that were opened
    /// to read their description and do not match are closed again with the driver's close.
    void open(const std::string& product, int matchMode, std::uint32_t baudRate, int dataBits, int stopBits,
              int parity, std::uint32_t readTimeoutMs);
    /// Releases an open bridge (the system's handle close); nothing when closed.
    void close();
    bool isOpen() const { return handle_.load() != Driver::invalidHandle; }

    /// The bytes read (0 when the read time-out passed without any), or -1 when the driver failed or the
    /// transport is closed.
    int read(void* buffer, int n);
    /// The bytes written, or -1 when the driver failed or the transport is closed.
    int write(const void* data, int n);
    /// Discards both directions' buffered bytes; a failure is ignored.
    void flushBuffers();
    /// Sets the low 8 bits of `pins` to high (level 1) or low (any other level). Throws "SI_WriteLatch failed".
    void writeLatch(int pins, int level);
    /// Sets the read time-out and keeps the write time-out. Throws "Changing read timeout failed" when reading or
    /// setting the time-outs failed (both are tried).
    void setReadTimeout(std::uint32_t ms);
    /// The presence test (countPresentDevices of orvek_usbxpress): whether it was carried out, and the count.
    bool countPresentDevices(const std::string& product, int matchMode, int& count);

private:
    /// The driver, made when first needed.
    Driver& driver();

    std::shared_ptr<Driver> driver_;
    std::atomic<Driver::Handle> handle_{Driver::invalidHandle};
    std::uint32_t readTimeoutMs_ = 0;
    std::uint32_t writeTimeoutMs_ = 0;
};

} // namespace orvek::usbxpress
