// Devices for tests of the plug-in bases and the engine.
//
// "Orvek GmbH Test Device" (top level): open() reports connected(), close() disconnected();
// every read() writes input "value" = 1, 2, 3, ...; every write() reads output "command".
// It counts its calls; simulationDirectExec("counters") answers them as text, e.g.
// "open=1 start=1 read=3 write=3 stop=1 close=1".
// "Orvek GmbH Test Subdevice": a device that does nothing.

#include <plugin/simulation/DummyDevice.h>
#include <plugin/simulation/Interface.h>

#include <cstring>
#include <string>

namespace {

using orvek::core::Variant;
using plugin::simulation::Device;
using plugin::simulation::DeviceDelegate;

class TestDevice : public Device {
public:
    TestDevice(DeviceDelegate& delegate, Device* parent) : Device(delegate, parent) {}

    // The engine's connect() opens the device, so open() only reports the outcome; calling
    // connect() from here would open the device again, without end.
    void open() override {
        ++opens_;
        opened_ = true;
        connected();
    }
    void close() override {
        ++closes_;
        opened_ = false;
        disconnected();
    }
    void start() override { ++starts_; }
    void stop() override { ++stops_; }
    void read() override {
        ++reads_;
        writeInput("value", Variant(++value_));
    }
    void write() override {
        ++writes_;
        readOutput("command");
    }

    Variant simulationDirectExec(const Variant& key, const Variant& value) override {
        if (key.toString() == "counters")
            return Variant(counters());
        return Device::simulationDirectExec(key, value);
    }
    bool isConnected() const override { return opened_; }

private:
    std::string counters() const {
        return "open=" + std::to_string(opens_) + " start=" + std::to_string(starts_) +
               " read=" + std::to_string(reads_) + " write=" + std::to_string(writes_) +
               " stop=" + std::to_string(stops_) + " close=" + std::to_string(closes_);
    }

    int opens_ = 0;
    int starts_ = 0;
    int reads_ = 0;
    int writes_ = 0;
    int stops_ = 0;
    int closes_ = 0;
    int value_ = 0;
    bool opened_ = false;
};

bool is(const char* typeId, const char* served) { return typeId && std::strcmp(typeId, served) == 0; }

class TestDeviceInterface : public plugin::simulation::Interface {
public:
    TestDeviceInterface()
        : Interface(plugin::plugin::PluginInfo("Orvek GmbH", "dev_test_sim", "not specified", -1, -1, -1, -1)) {}

    Device* loadDevice(const char* typeId, DeviceDelegate& delegate, Device* parent) const override {
        if (is(typeId, "Orvek GmbH Test Device"))
            return new TestDevice(delegate, parent);
        if (is(typeId, "Orvek GmbH Test Subdevice"))
            return new plugin::simulation::DummyDevice(delegate, parent);
        return nullptr;
    }
};

} // namespace

PLUGIN_SIMULATION_INTERFACE(TestDeviceInterface)
