// The callback interfaces, delegates and interface mixins: nothing but construction and
// destruction; every operation of the callbacks is the engine's.

#include <plugin/simulation/Delegate.h>
#include <plugin/simulation/DeviceCallback.h>
#include <plugin/simulation/DeviceInterface.h>
#include <plugin/simulation/UnitCallback.h>
#include <plugin/simulation/UnitInterface.h>

#include <algorithm>
#include <thread>
#include <vector>

namespace plugin {
namespace simulation {

DataCallback::~DataCallback() = default;
PluginCallback::~PluginCallback() = default;
UnitCallback::~UnitCallback() = default;
DeviceCallback::~DeviceCallback() = default;

UnitDelegate::UnitDelegate(UnitCallback* callback) : Delegate(callback), callback_(callback) {}

void UnitDelegate::setSimCallback(UnitCallback* callback) {
    Delegate::setSimCallback(callback);
    callback_ = callback;
}

namespace {

// The device delegates that calls of this thread go through now, innermost last: a thread that re-points a
// delegate from inside a call through it must not wait for itself.
thread_local std::vector<const DeviceDelegate*> callsOfThisThread;

} // namespace

DeviceDelegate::DeviceDelegate(DeviceCallback* callback) : Delegate(callback), callback_(callback) {}

// The count goes up before the callback is read and the re-pointing thread reads the count after it stored the new
// callback (both sequentially consistent): either the re-pointing thread sees the call, or the call reads the new
// callback.
DeviceDelegate::Call::Call(const DeviceDelegate& delegate) : delegate_(delegate) {
    delegate_.calls_.fetch_add(1, std::memory_order_seq_cst);
    callback_ = delegate_.callback_.load(std::memory_order_seq_cst);
    callsOfThisThread.push_back(&delegate_);
}

DeviceDelegate::Call::~Call() {
    callsOfThisThread.pop_back();
    delegate_.calls_.fetch_sub(1, std::memory_order_seq_cst);
}

void DeviceDelegate::setSimCallback(DeviceCallback* callback) {
    Delegate::setSimCallback(callback);
    callback_.store(callback, std::memory_order_seq_cst);
    const auto own = std::count(callsOfThisThread.begin(), callsOfThisThread.end(), this);
    while (calls_.load(std::memory_order_seq_cst) > own)
        std::this_thread::yield();
}

UnitInterface::~UnitInterface() = default;
DeviceInterface::~DeviceInterface() = default;

} // namespace simulation
} // namespace plugin
