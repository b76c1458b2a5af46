#pragma once

// A driver that tests script: the bridges it lists with their product descriptions, failures of its operations,
// and the device behind the open bridge, which answers each line the host writes through a function the test
// gives. It records the calls, every byte written and every latch setting.

#include <orvek/usbxpress/Driver.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace orvek::usbxpress {

class FakeDriver : public Driver {
public:
    /// One attached bridge; open and getProductString answer the given statuses for it.
    struct Bridge {
        std::u16string product;
        Status openStatus = Success;
        Status productStatus = Success;
    };

    /// One writeLatch call and when it came.
    struct Latch {
        std::uint8_t mask;
        std::uint8_t latch;
        std::chrono::steady_clock::time_point at;
    };

    /// The script and the record, shared by the test and the drivers made over it. Lock `mutex` to touch it while
    /// a transport may use a driver on another thread; `send` and `unplug` lock it themselves.
    struct State {
        std::mutex mutex;
        /// Raised when bytes for the host arrive or the bridge is unplugged.
        std::condition_variable changed;

        std::vector<Bridge> bridges;
        /// The answer of getNumDevices.
        Status countStatus = Success;
        /// Operations that answer the status instead of doing their work: "setBaudRate", "getTimeouts",
        /// "setTimeouts", "setLineControl", "read", "write", "flushBuffers", "writeLatch".
        std::map<std::string, Status> failures;
        /// Every call but reads and writes, in order: "count", "open 1", "product 1", "close 1", "closeHandle 1",
        /// "baud 512000", "getTimeouts", "setTimeouts 200 500", "lineControl 2048", "flush 1 1", "latch 1 0".
        std::vector<std::string> calls;

        /// The device's firmware: called, with the mutex held, for every line the host ends with CR (the line
        /// without its CR); what it answers is queued for the host. No function: the device stays silent.
        std::function<std::string(const std::string& line)> respond;
        /// Every byte the host wrote, in order.
        std::string written;
        /// The bytes the device sent that the host has not read yet.
        std::deque<char> toHost;
        /// Once set, reads and writes answer IoError and getNumDevices counts no bridge.
        bool unplugged = false;
        std::vector<Latch> latches;

        /// The bridge open now (its index), and what it was set to.
        std::optional<std::uint32_t> opened;
        std::uint32_t baudRate = 0;
        std::uint16_t lineControl = 0;
        std::uint32_t readTimeoutMs = 1000;
        std::uint32_t writeTimeoutMs = 1000;

        /// Queues bytes that the device sends, as if they came over the bus.
        void send(const std::string& bytes);
        /// Pulls the bridge out: every later read and write fails.
        void unplug();

    private:
        friend class FakeDriver;
        /// The host's bytes since its last CR.
        std::string partialLine;
    };

    explicit FakeDriver(std::shared_ptr<State> state);

    /// Makes Driver::create give fake drivers over the state (until Driver::setFactory(nullptr)).
    static void install(std::shared_ptr<State> state);

    Status getNumDevices(std::uint32_t& count) override;
    Status open(std::uint32_t index, Handle& handle) override;
    Status getProductString(Handle handle, std::u16string& product) override;
    Status close(Handle handle) override;
    Status setBaudRate(Handle handle, std::uint32_t baudRate) override;
    Status getTimeouts(std::uint32_t& readMs, std::uint32_t& writeMs) override;
    Status setTimeouts(std::uint32_t readMs, std::uint32_t writeMs) override;
    Status setLineControl(Handle handle, std::uint16_t lineControl) override;
    Status read(Handle handle, void* buffer, std::uint32_t count, std::uint32_t& done) override;
    Status write(Handle handle, const void* data, std::uint32_t count, std::uint32_t& done) override;
    Status flushBuffers(Handle handle, bool transmit, bool receive) override;
    Status writeLatch(Handle handle, std::uint8_t mask, std::uint8_t latch) override;
    void closeHandle(Handle handle) override;

    /// The handle that open gives for the bridge at that index.
    static Handle handleOf(std::uint32_t index) { return 100 + index; }

private:
    /// Whether the handle is that of the open bridge; with the mutex held.
    bool isOpenHandle(Handle handle) const;
    /// The scripted failure of the operation, else Success; with the mutex held.
    Status scripted(const std::string& operation) const;

    std::shared_ptr<State> state_;
};

} // namespace orvek::usbxpress
