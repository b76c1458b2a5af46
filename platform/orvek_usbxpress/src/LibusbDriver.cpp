// The bridge driver over libusb. The bridge is a USB-to-serial converter driven by vendor requests on its first
// interface (enable, baud rate, line control, purge, latch) and two bulk endpoints for the data. The kernel's
// serial driver, when it holds the interface, is detached while the bridge is open and attached again after.
//
// Reads are served from a buffer of whole packets, since a bulk read shorter than the packet the bridge sends
// would overflow; a read waits for its bytes until the read time-out.

#include <orvek/usbxpress/Driver.h>

#include <libusb.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <map>
#include <mutex>
#include <vector>

namespace orvek::usbxpress {

namespace {

// The bridge's vendor requests.
constexpr std::uint8_t toInterface = LIBUSB_REQUEST_TYPE_VENDOR | LIBUSB_RECIPIENT_INTERFACE | LIBUSB_ENDPOINT_OUT;
// The latch request is sent to the device and carries the latch and mask in its index. Every other
// request is sent to the interface, with the interface number as the index.
constexpr std::uint8_t toDevice = LIBUSB_REQUEST_TYPE_VENDOR | LIBUSB_RECIPIENT_DEVICE | LIBUSB_ENDPOINT_OUT;
// These request codes and values go to the bridge unchanged. flushBuffers ORs the two purge values
// together when both directions are asked for.
constexpr std::uint8_t requestEnable = 0x00;
constexpr std::uint8_t requestLineControl = 0x03;
constexpr std::uint8_t requestPurge = 0x12;
constexpr std::uint8_t requestBaudRate = 0x1e;
constexpr std::uint8_t requestVendorSpecific = 0xff;
constexpr std::uint16_t valueWriteLatch = 0x37e1;
constexpr std::uint16_t purgeTransmit = 0x0005;
constexpr std::uint16_t purgeReceive = 0x000a;
// Each control transfer waits at most this long, whatever the read and write time-outs are.
constexpr unsigned controlTimeoutMs = 1000;

// listed_ holds the bridges found by the latest getNumDevices, each with a reference of its own.
// open_ maps handles to open bridges. Every public operation except setBaudRate's zero check runs
// under mutex_, and the private helpers expect it to be held.
class LibusbDriver : public Driver {
public:
    // If libusb_init fails, started_ stays false. getNumDevices and open then answer SystemError,
    // and the handle-based calls answer InvalidHandle because no bridge can open.
    LibusbDriver() { started_ = libusb_init(&context_) == LIBUSB_SUCCESS; }

    // Bridges still open are released without the disable request, and the listed references are
    // dropped before libusb_exit, because the context must outlive every device and handle.
    ~LibusbDriver() override {
        for (auto& [handle, bridge] : open_)
            release(bridge);
        forgetListed();
        if (started_)
            libusb_exit(context_);
    }

    Status getNumDevices(std::uint32_t& count) override {
        count = 0;
        std::lock_guard<std::mutex> lock(mutex_);
        if (!started_)
            return SystemError;
        // Each count replaces the previous list, so the indexes that open takes refer to the
        // latest count only.
        forgetListed();
        libusb_device** devices = nullptr;
        const ssize_t listed = libusb_get_device_list(context_, &devices);
        if (listed < 0)
            return SystemError;
        for (ssize_t i = 0; i < listed; ++i) {
            libusb_device_descriptor descriptor{};
            if (libusb_get_device_descriptor(devices[i], &descriptor) == LIBUSB_SUCCESS &&
                descriptor.idVendor == bridgeVendorId && descriptor.idProduct == bridgeProductId)
                listed_.push_back(libusb_ref_device(devices[i]));
        }
        libusb_free_device_list(devices, 1);
        count = static_cast<std::uint32_t>(listed_.size());
        return Success;
    }

    Status open(std::uint32_t index, Handle& handle) override {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!started_)
            return SystemError;
        if (index >= listed_.size())
            return DeviceNotFound;
        Bridge bridge;
        // open indexes into listed_, so getNumDevices must come first; before any count, every
        // index answers DeviceNotFound.
        if (libusb_open(listed_[index], &bridge.device) != LIBUSB_SUCCESS)
            return IoError;
        // With auto-detach on, claiming the interface detaches the kernel's serial driver, and
        // releasing it attaches that driver again.
        libusb_set_auto_detach_kernel_driver(bridge.device, 1);
        // If this fails, nothing is claimed yet, so closing the device handle is all the cleanup
        // needed.
        if (!findEndpoints(listed_[index], bridge) || libusb_claim_interface(bridge.device, bridge.interface) != 0) {
            libusb_close(bridge.device);
            return IoError;
        }
        bridge.claimed = true;
        // The enable request is sent with value 1 before the handle is given out. If it fails,
        // release gives up both the claim and the device handle.
        if (control(bridge, toInterface, requestEnable, 1, nullptr, 0) != Success) {
            release(bridge);
            return IoError;
        }
        // Handles start at 1 and rise with each open, so a closed bridge's handle is not handed
        // out again by this driver.
        handle = nextHandle_++;
        open_.emplace(handle, std::move(bridge));
        return Success;
    }

    Status getProductString(Handle handle, std::u16string& product) override {
        std::lock_guard<std::mutex> lock(mutex_);
        Bridge* bridge = find(handle);
        if (!bridge)
            return InvalidHandle;
        libusb_device_descriptor descriptor{};
        // An iProduct of 0 means the bridge has no product string, which is answered as IoError.
        if (libusb_get_device_descriptor(libusb_get_device(bridge->device), &descriptor) != LIBUSB_SUCCESS ||
            descriptor.iProduct == 0)
            return IoError;
        unsigned char buffer[256];
        // String descriptor 0 lists the languages; the product is read in the first.
        if (libusb_get_string_descriptor(bridge->device, 0, 0, buffer, sizeof buffer) < 4)
            return IoError;
        // The language ID is read little-endian from bytes 2 and 3, the first language that
        // descriptor 0 lists.
        const std::uint16_t language = static_cast<std::uint16_t>(buffer[2] | (buffer[3] << 8));
        const int length =
            libusb_get_string_descriptor(bridge->device, descriptor.iProduct, language, buffer, sizeof buffer);
        if (length < 2 || buffer[1] != LIBUSB_DT_STRING)
            return IoError;
        // buffer[0] is the descriptor's own length, and taking the smaller of it and the bytes
        // received keeps decoding inside what arrived. For example, 18 bytes give 8 UTF-16 units
        // taken from bytes 2 to 17.
        const int end = std::min<int>(length, buffer[0]);
        product.clear();
        for (int i = 2; i + 1 < end; i += 2)
            product.push_back(static_cast<char16_t>(buffer[i] | (buffer[i + 1] << 8)));
        return Success;
    }

    Status close(Handle handle) override {
        std::lock_guard<std::mutex> lock(mutex_);
        const auto found = open_.find(handle);
        if (found == open_.end())
            return InvalidHandle;
        // The result of the disable request is ignored, so close still frees an unplugged bridge
        // and answers Success.
        control(found->second, toInterface, requestEnable, 0, nullptr, 0);
        release(found->second);
        open_.erase(found);
        return Success;
    }

    // closeHandle is close with its status dropped.
    void closeHandle(Handle handle) override { close(handle); }

    Status setBaudRate(Handle handle, std::uint32_t baudRate) override {
        // This check comes before the handle check, so a zero rate answers InvalidParameter even
        // for a wrong handle.
        if (baudRate == 0)
            return InvalidParameter;
        // The rate is sent as four little-endian bytes; for example, 512000 (0x0007D000) goes as
        // 00 D0 07 00.
        unsigned char rate[4] = {static_cast<unsigned char>(baudRate), static_cast<unsigned char>(baudRate >> 8),
                                 static_cast<unsigned char>(baudRate >> 16), static_cast<unsigned char>(baudRate >> 24)};
        return request(handle, toInterface, requestBaudRate, 0, rate, sizeof rate);
    }

    Status getTimeouts(std::uint32_t& readMs, std::uint32_t& writeMs) override {
        std::lock_guard<std::mutex> lock(mutex_);
        // The time-outs are shared by every bridge of this driver and apply from the next read or
        // write.
        readMs = readTimeoutMs_;
        writeMs = writeTimeoutMs_;
        return Success;
    }

    Status setTimeouts(std::uint32_t readMs, std::uint32_t writeMs) override {
        std::lock_guard<std::mutex> lock(mutex_);
        readTimeoutMs_ = readMs;
        writeTimeoutMs_ = writeMs;
        return Success;
    }

    Status setLineControl(Handle handle, std::uint16_t lineControl) override {
        // The line control word travels as the request's value. For example, 2048 (0x0800) puts 8
        // in bits 8-15 and 0 in both the parity and stop-bit fields.
        return request(handle, toInterface, requestLineControl, lineControl, nullptr, 0);
    }

    Status read(Handle handle, void* buffer, std::uint32_t count, std::uint32_t& done) override {
        done = 0;
        // The mutex stays held for the whole read, waits included, so every other operation on
        // this driver waits until the read returns.
        std::lock_guard<std::mutex> lock(mutex_);
        Bridge* bridge = find(handle);
        if (!bridge)
            return InvalidHandle;
        if (!buffer && count > 0)
            return InvalidParameter;
        using Clock = std::chrono::steady_clock;
        // The deadline is fixed once, so the time-out bounds the whole read rather than each
        // transfer.
        const auto deadline = Clock::now() + std::chrono::milliseconds(readTimeoutMs_);
        auto* out = static_cast<unsigned char*>(buffer);
        while (done < count) {
            // Bytes left from an earlier transfer are handed out first, without touching the bus.
            if (bridge->receivedAt < bridge->received.size()) {
                const std::size_t take = std::min<std::size_t>(count - done, bridge->received.size() - bridge->receivedAt);
                std::memcpy(out + done, bridge->received.data() + bridge->receivedAt, take);
                bridge->receivedAt += take;
                done += static_cast<std::uint32_t>(take);
                continue;
            }
            unsigned int waitMs = 0;
            // With a time-out of 0, waitMs stays 0, which libusb takes as no limit, matching the
            // Driver contract.
            if (readTimeoutMs_ > 0) {
                const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
                // Once the deadline has passed, the read returns Success with the bytes gathered
                // so far.
                if (left.count() <= 0)
                    break;
                waitMs = static_cast<unsigned int>(left.count());
            }
            // The buffer is only refilled after it has been fully used. It is sized at 8 packets,
            // so every packet the bridge sends fits; 64-byte packets give a 512-byte buffer.
            bridge->received.assign(bridge->packetSize * 8, 0);
            bridge->receivedAt = 0;
            int transferred = 0;
            const int result = libusb_bulk_transfer(bridge->device, bridge->in, bridge->received.data(),
                                                    static_cast<int>(bridge->received.size()), &transferred, waitMs);
            // The buffer is cut to what arrived, and bytes beyond count stay in it for the next
            // read.
            bridge->received.resize(static_cast<std::size_t>(std::max(transferred, 0)));
            // A time-out with no bytes ends the read. A time-out that brought bytes loops once
            // more to hand them over, and the deadline check then ends the loop.
            if (result == LIBUSB_ERROR_TIMEOUT && transferred == 0)
                break;
            // Any other failure, such as an unplugged bridge, answers IoError, while done still
            // counts the bytes already copied.
            if (result != LIBUSB_SUCCESS && result != LIBUSB_ERROR_TIMEOUT)
                return IoError;
        }
        return Success;
    }

    Status write(Handle handle, const void* data, std::uint32_t count, std::uint32_t& done) override {
        done = 0;
        std::lock_guard<std::mutex> lock(mutex_);
        Bridge* bridge = find(handle);
        if (!bridge)
            return InvalidHandle;
        if (!data && count > 0)
            return InvalidParameter;
        int transferred = 0;
        // The const_cast is needed only because libusb_bulk_transfer takes a non-const buffer for
        // both directions.
        const int result =
            libusb_bulk_transfer(bridge->device, bridge->out, static_cast<unsigned char*>(const_cast<void*>(data)),
                                 static_cast<int>(count), &transferred, writeTimeoutMs_);
        // After a time-out, done still reports the bytes sent, but the status is IoError.
        done = static_cast<std::uint32_t>(std::max(transferred, 0));
        return result == LIBUSB_SUCCESS ? Success : IoError;
    }

    Status flushBuffers(Handle handle, bool transmit, bool receive) override {
        std::lock_guard<std::mutex> lock(mutex_);
        Bridge* bridge = find(handle);
        if (!bridge)
            return InvalidHandle;
        if (receive) {
            // The local packet buffer is dropped along with the bridge's purge, because bytes
            // already fetched over the bus would otherwise reach the next read.
            bridge->received.clear();
            bridge->receivedAt = 0;
        }
        // With both directions asked for, the purge value is 0x0005 | 0x000a = 0x000f; with
        // neither, no request is sent.
        const std::uint16_t what = (transmit ? purgeTransmit : 0) | (receive ? purgeReceive : 0);
        return what ? control(*bridge, toInterface, requestPurge, what, nullptr, 0) : Success;
    }

    Status writeLatch(Handle handle, std::uint8_t mask, std::uint8_t latch) override {
        std::lock_guard<std::mutex> lock(mutex_);
        Bridge* bridge = find(handle);
        if (!bridge)
            return InvalidHandle;
        // The index carries the latch in its high byte and the mask in its low byte, so mask 1
        // with latch 0 gives 0x0001.
        const int result = libusb_control_transfer(bridge->device, toDevice, requestVendorSpecific, valueWriteLatch,
                                                   static_cast<std::uint16_t>(latch << 8 | mask), nullptr, 0,
                                                   controlTimeoutMs);
        return result >= 0 ? Success : IoError;
    }

private:
    // The unread bytes are received[receivedAt..end]. claimed tells release whether the interface
    // has to be given back. packetSize sizes the read buffer.
    struct Bridge {
        libusb_device_handle* device = nullptr;
        int interface = 0;
        bool claimed = false;
        unsigned char in = 0;
        unsigned char out = 0;
        std::size_t packetSize = 64;
        std::vector<unsigned char> received;
        std::size_t receivedAt = 0;
    };

    /// The first interface's bulk endpoints and packet size.
    static bool findEndpoints(libusb_device* device, Bridge& bridge) {
        libusb_config_descriptor* config = nullptr;
        if (libusb_get_active_config_descriptor(device, &config) != LIBUSB_SUCCESS)
            return false;
        bool found = false;
        // Only the first interface's first alternate setting is examined, and if a direction has
        // several bulk endpoints, the last one listed is kept.
        if (config->bNumInterfaces > 0 && config->interface[0].num_altsetting > 0) {
            const libusb_interface_descriptor& setting = config->interface[0].altsetting[0];
            bridge.interface = setting.bInterfaceNumber;
            for (int i = 0; i < setting.bNumEndpoints; ++i) {
                const libusb_endpoint_descriptor& endpoint = setting.endpoint[i];
                if ((endpoint.bmAttributes & LIBUSB_TRANSFER_TYPE_MASK) != LIBUSB_TRANSFER_TYPE_BULK)
                    continue;
                if (endpoint.bEndpointAddress & LIBUSB_ENDPOINT_IN) {
                    bridge.in = endpoint.bEndpointAddress;
                    bridge.packetSize = std::max<std::size_t>(endpoint.wMaxPacketSize, 1);
                } else {
                    bridge.out = endpoint.bEndpointAddress;
                }
            }
            // An address of 0 is the control endpoint, never a bulk one, so a zero here means that
            // direction was not found.
            found = bridge.in != 0 && bridge.out != 0;
        }
        libusb_free_config_descriptor(config);
        return found;
    }

    /// A vendor request without reading; with the mutex held.
    static Status control(Bridge& bridge, std::uint8_t type, std::uint8_t request, std::uint16_t value,
                          unsigned char* data, std::uint16_t length) {
        // The interface number is sent as the index of every interface request.
        const int result = libusb_control_transfer(bridge.device, type, request, value,
                                                   static_cast<std::uint16_t>(bridge.interface), data, length,
                                                   controlTimeoutMs);
        return result >= 0 ? Success : IoError;
    }

    Status request(Handle handle, std::uint8_t type, std::uint8_t request, std::uint16_t value, unsigned char* data,
                   std::uint16_t length) {
        std::lock_guard<std::mutex> lock(mutex_);
        Bridge* bridge = find(handle);
        if (!bridge)
            return InvalidHandle;
        return control(*bridge, type, request, value, data, length);
    }

    Bridge* find(Handle handle) {
        const auto found = open_.find(handle);
        return found == open_.end() ? nullptr : &found->second;
    }

    // Every open bridge ends here, whether from close, a failed enable in open, or the destructor.
    static void release(Bridge& bridge) {
        if (bridge.claimed)
            libusb_release_interface(bridge.device, bridge.interface);
        libusb_close(bridge.device);
        bridge.device = nullptr;
    }

    // Drops the references that getNumDevices took; the destructor calls it too.
    void forgetListed() {
        for (libusb_device* device : listed_)
            libusb_unref_device(device);
        listed_.clear();
    }

    libusb_context* context_ = nullptr;
    bool started_ = false;
    std::mutex mutex_;
    std::vector<libusb_device*> listed_;
    std::map<Handle, Bridge> open_;
    // Handles are counted per driver object, so two drivers may give the same number for different
    // bridges.
    Handle nextHandle_ = 1;
    std::uint32_t readTimeoutMs_ = 1000;
    std::uint32_t writeTimeoutMs_ = 1000;
};

} // namespace

std::shared_ptr<Driver> makeLibusbDriver() { return std::make_shared<LibusbDriver>(); }

} // namespace orvek::usbxpress
