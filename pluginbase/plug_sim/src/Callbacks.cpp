// The callback interfaces, delegates and interface mixins: nothing but construction and
// destruction; every operation of the callbacks is the engine's.

#include <plugin/simulation/Delegate.h>
#include <plugin/simulation/DeviceCallback.h>
#include <plugin/simulation/DeviceInterface.h>
#include <plugin/simulation/UnitCallback.h>
#include <plugin/simulation/UnitInterface.h>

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

DeviceDelegate::DeviceDelegate(DeviceCallback* callback) : Delegate(callback), callback_(callback) {}

void DeviceDelegate::setSimCallback(DeviceCallback* callback) {
    Delegate::setSimCallback(callback);
    callback_.store(callback, std::memory_order_release);
}

UnitInterface::~UnitInterface() = default;
DeviceInterface::~DeviceInterface() = default;

} // namespace simulation
} // namespace plugin
