/*
 * Implements the scripted fake driver over a State shared with the test. Each operation locks the
 * state's mutex, records its call, checks the handle against the one open bridge and any scripted
 * failure, and only then changes the state. Writes cut the host's bytes into CR-ended lines, hand
 * each to the respond function and queue its answer. Reads wait on the condition variable until
 * enough bytes are queued, the bridge is unplugged or the read time-out passes. send, unplug and
 * write notify after releasing the lock, so a woken read can take the mutex at once.
 */
#include <orvek/usbxpress/FakeDriver.h>

#include <algorithm>
#include <cstring>

namespace orvek::usbxpress {

// The bytes join the queue behind anything the device's respond function has already queued, so
// their order is kept for the host.
void FakeDriver::State::send(const std::string& bytes) {
    {
        std::lock_guard<std::mutex> lock(mutex);
        toHost.insert(toHost.end(), bytes.begin(), bytes.end());
    }
    changed.notify_all();
}

void FakeDriver::State::unplug() {
    {
        std::lock_guard<std::mutex> lock(mutex);
        unplugged = true;
    }
    changed.notify_all();
}

FakeDriver::FakeDriver(std::shared_ptr<State> state) : state_(std::move(state)) {}

void FakeDriver::install(std::shared_ptr<State> state) {
    // The lambda holds its own shared_ptr to the state, so the state lives as long as the factory
    // stays installed. Each create gives a new driver, but every driver sees the same bridges,
    // queue and record.
    Driver::setFactory([state] { return std::make_shared<FakeDriver>(state); });
}

// An open bridge's handle is handleOf(index); for example, index 1 gives 101. Once close resets
// opened, the old handle fails every check.
bool FakeDriver::isOpenHandle(Handle handle) const {
    return state_->opened && handle == handleOf(*state_->opened);
}

// Callers return only a non-zero result, so a failure scripted as Success counts as no failure.
Status FakeDriver::scripted(const std::string& operation) const {
    const auto failure = state_->failures.find(operation);
    return failure == state_->failures.end() ? Success : failure->second;
}

Status FakeDriver::getNumDevices(std::uint32_t& count) {
    std::lock_guard<std::mutex> lock(state_->mutex);
    state_->calls.push_back("count");
    // Unplugging empties the count, but countStatus is still answered as scripted, so a test can
    // pair a count with a failure status.
    count = state_->unplugged ? 0 : static_cast<std::uint32_t>(state_->bridges.size());
    return state_->countStatus;
}

Status FakeDriver::open(std::uint32_t index, Handle& handle) {
    std::lock_guard<std::mutex> lock(state_->mutex);
    // The call is recorded before any check, so failed opens appear in calls too. The checks run
    // in order: an unknown index, then the bridge's scripted openStatus, then a second open while
    // one bridge is already open.
    state_->calls.push_back("open " + std::to_string(index));
    if (index >= state_->bridges.size())
        return DeviceNotFound;
    if (state_->bridges[index].openStatus != Success)
        return state_->bridges[index].openStatus;
    // One bridge at a time, as the transport uses it.
    if (state_->opened)
        return IoError;
    // Clearing the unfinished line drops bytes left from an earlier session, so the device's first
    // line after open starts clean.
    state_->opened = index;
    state_->partialLine.clear();
    handle = handleOf(index);
    return Success;
}

Status FakeDriver::getProductString(Handle handle, std::u16string& product) {
    std::lock_guard<std::mutex> lock(state_->mutex);
    // The recorded number is the handle minus handleOf(0). It is written before the handle is
    // checked, so calls with a wrong handle are recorded as well.
    state_->calls.push_back("product " + std::to_string(handle - handleOf(0)));
    if (!isOpenHandle(handle))
        return InvalidHandle;
    const Bridge& bridge = state_->bridges[*state_->opened];
    if (bridge.productStatus != Success)
        return bridge.productStatus;
    product = bridge.product;
    return Success;
}

Status FakeDriver::close(Handle handle) {
    std::lock_guard<std::mutex> lock(state_->mutex);
    state_->calls.push_back("close " + std::to_string(handle - handleOf(0)));
    if (!isOpenHandle(handle))
        return InvalidHandle;
    // Resetting opened invalidates the handle for every later operation and lets open succeed
    // again.
    state_->opened.reset();
    return Success;
}

void FakeDriver::closeHandle(Handle handle) {
    std::lock_guard<std::mutex> lock(state_->mutex);
    state_->calls.push_back("closeHandle " + std::to_string(handle - handleOf(0)));
    // Unlike close, a handle that is not open is ignored here, since closeHandle answers no
    // status.
    if (isOpenHandle(handle))
        state_->opened.reset();
}

Status FakeDriver::setBaudRate(Handle handle, std::uint32_t baudRate) {
    std::lock_guard<std::mutex> lock(state_->mutex);
    // The order is record, then handle check, then scripted failure, then store, so a failed call
    // leaves baudRate as it was.
    state_->calls.push_back("baud " + std::to_string(baudRate));
    if (!isOpenHandle(handle))
        return InvalidHandle;
    if (const Status status = scripted("setBaudRate"))
        return status;
    state_->baudRate = baudRate;
    return Success;
}

Status FakeDriver::getTimeouts(std::uint32_t& readMs, std::uint32_t& writeMs) {
    std::lock_guard<std::mutex> lock(state_->mutex);
    state_->calls.push_back("getTimeouts");
    // The time-outs belong to the driver, not to a bridge, so this works with no bridge open.
    if (const Status status = scripted("getTimeouts"))
        return status;
    readMs = state_->readTimeoutMs;
    writeMs = state_->writeTimeoutMs;
    return Success;
}

Status FakeDriver::setTimeouts(std::uint32_t readMs, std::uint32_t writeMs) {
    std::lock_guard<std::mutex> lock(state_->mutex);
    state_->calls.push_back("setTimeouts " + std::to_string(readMs) + " " + std::to_string(writeMs));
    if (const Status status = scripted("setTimeouts"))
        return status;
    state_->readTimeoutMs = readMs;
    state_->writeTimeoutMs = writeMs;
    return Success;
}

Status FakeDriver::setLineControl(Handle handle, std::uint16_t lineControl) {
    std::lock_guard<std::mutex> lock(state_->mutex);
    state_->calls.push_back("lineControl " + std::to_string(lineControl));
    if (!isOpenHandle(handle))
        return InvalidHandle;
    if (const Status status = scripted("setLineControl"))
        return status;
    state_->lineControl = lineControl;
    return Success;
}

Status FakeDriver::read(Handle handle, void* buffer, std::uint32_t count, std::uint32_t& done) {
    // done is cleared before any check, so every failure reports 0 bytes.
    done = 0;
    std::unique_lock<std::mutex> lock(state_->mutex);
    if (!isOpenHandle(handle))
        return InvalidHandle;
    if (!buffer)
        return InvalidParameter;
    // The read becomes ready once count bytes are queued; a read of 0 bytes is ready at once.
    const auto ready = [this, count] { return state_->unplugged || state_->toHost.size() >= count; };
    // A read time-out of 0 waits without limit. Otherwise wait_for returns after the time-out even
    // with fewer bytes queued, and the read then hands over whatever has arrived.
    if (state_->readTimeoutMs == 0)
        state_->changed.wait(lock, ready);
    else
        state_->changed.wait_for(lock, std::chrono::milliseconds(state_->readTimeoutMs), ready);
    // Unplugging is checked after the wait, so bytes still queued are never given to the host.
    if (state_->unplugged)
        return IoError;
    // A scripted read failure takes effect only after the wait, so the failing read still blocks
    // until it is ready or times out.
    if (const Status status = scripted("read"))
        return status;
    // For example, a count of 8 with 3 bytes queued at the time-out gives done 3 and Success.
    done = static_cast<std::uint32_t>(std::min<std::size_t>(count, state_->toHost.size()));
    std::copy_n(state_->toHost.begin(), done, static_cast<char*>(buffer));
    state_->toHost.erase(state_->toHost.begin(), state_->toHost.begin() + done);
    return Success;
}

Status FakeDriver::write(Handle handle, const void* data, std::uint32_t count, std::uint32_t& done) {
    done = 0;
    {
        std::lock_guard<std::mutex> lock(state_->mutex);
        if (!isOpenHandle(handle))
            return InvalidHandle;
        if (!data)
            return InvalidParameter;
        if (state_->unplugged)
            return IoError;
        if (const Status status = scripted("write"))
            return status;
        const char* bytes = static_cast<const char*>(data);
        state_->written.append(bytes, count);
        // Writing "AB\rC" calls respond("AB"), queues its answer, and leaves "C" in partialLine
        // for the next write.
        for (std::uint32_t i = 0; i < count; ++i) {
            if (bytes[i] != '\r') {
                state_->partialLine.push_back(bytes[i]);
                continue;
            }
            // respond runs with the state's mutex held, and the mutex is not recursive, so the
            // function must not call send or unplug.
            if (state_->respond) {
                const std::string answer = state_->respond(state_->partialLine);
                state_->toHost.insert(state_->toHost.end(), answer.begin(), answer.end());
            }
            state_->partialLine.clear();
        }
        done = count;
    }
    // Notifying after unlocking wakes a read that is waiting for the device's answer.
    state_->changed.notify_all();
    return Success;
}

Status FakeDriver::flushBuffers(Handle handle, bool transmit, bool receive) {
    std::lock_guard<std::mutex> lock(state_->mutex);
    // std::to_string of a bool gives "1" or "0", as in "flush 1 0".
    state_->calls.push_back("flush " + std::to_string(transmit) + " " + std::to_string(receive));
    if (!isOpenHandle(handle))
        return InvalidHandle;
    if (const Status status = scripted("flushBuffers"))
        return status;
    // What the host writes reaches the device at once, so only the receive direction holds bytes.
    if (receive)
        state_->toHost.clear();
    return Success;
}

Status FakeDriver::writeLatch(Handle handle, std::uint8_t mask, std::uint8_t latch) {
    std::lock_guard<std::mutex> lock(state_->mutex);
    state_->calls.push_back("latch " + std::to_string(mask) + " " + std::to_string(latch));
    if (!isOpenHandle(handle))
        return InvalidHandle;
    if (const Status status = scripted("writeLatch"))
        return status;
    // The steady_clock time stamps are monotonic, so differences between two latch settings stay
    // valid even if the wall clock changes.
    state_->latches.push_back({mask, latch, std::chrono::steady_clock::now()});
    return Success;
}

} // namespace orvek::usbxpress
