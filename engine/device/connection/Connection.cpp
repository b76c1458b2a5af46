/*
 * Links a top-level device instance to the device made by its simulation plug-in. The base class
 * loads the library named by the instance's plug-in id and info, and createDevice asks that
 * library's interface for a device, passing the connection's delegate.
 */
#include <engine/device/connection/Connection.h>

#include <engine/device/model/DeviceInstance.h>

#include <lumutil/Exception.h>
#include <lumutil/Log.h>

namespace lumgen {
namespace device {
namespace connection {

const char* const Connection::ENTRY_SYMBOL = plugin::simulation::interfaceEntrySymbol;
const char* const Connection::PLUGIN_KIND = "simulation";

namespace {

bool isTopLevel(const model::DeviceInstance* instance) {
    return instance && instance->deviceType() && instance->deviceType()->isTopLevel();
}

} // namespace

// The generic type gives an empty id and no info, so no library loads for it.
Connection::Connection(model::DeviceInstance* instance)
    : PluginBase(model::DeviceInstance::getPluginId(instance), model::DeviceInstance::getPluginInfo(instance),
                 util::XmlString(ENTRY_SYMBOL), util::XmlString(PLUGIN_KIND)),
      instance_(instance), delegate_(instance) {
    if (!isTopLevel(instance))
        throw util::Exception("Connection may be established for top-devel devices only!");
    createDevice();
}

Connection::~Connection() = default;

void Connection::loadPlugin() { createDevice(); }

void Connection::createDevice() {
    auto& log = lumutil::Log::singleton();
    if (!getInterface()) {
        // The "Generic" device (no plug-in id) has no plug-in by design: no warning for it.
        log << (getPluginId().isEmpty() ? lumutil::Log::Verbose : lumutil::Log::Warning)
            << "No plugins have been defined for \"" << getPluginId() << "\"!\n";
        return;
    }
    // Held in a local so the C string stays valid for the whole loadDevice call.
    const util::CharString id(getPluginId());
    setPluginObject(getInterface()->loadDevice(id.c_str(), delegate_, nullptr));
    // A missing device is only logged; users check pluginDevice.
    if (!pluginDevice())
        log << lumutil::Log::Error << "Failed to create plugin for \"" << getPluginId() << "\"!\n";
}

} // namespace connection
} // namespace device
} // namespace lumgen
