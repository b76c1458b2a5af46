// The device of the interpreter's whole-program tests, "Orvek GmbH Test Flaky Device": open()
// reports connected, or a failed connection when the configuration variable "failConnect" is true;
// close() reports disconnected, unless "silentClose" is true (a device that never answers a
// disconnection); with "disconnectAfter" above 0 the device reports that it lost its link in its read
// of that number, as a device that goes away during a run; with "stallStart" true its start does not
// return for a minute, as a device stuck while the run starts. When "journal" names a file, open, start,
// stop and close append their names to it, one line each, so a test sees what the program did with
// the device.

#include <plugin/simulation/Device.h>
#include <plugin/simulation/Interface.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>

namespace {

using plugin::simulation::Device;
using plugin::simulation::DeviceDelegate;

class FlakyDevice : public Device {
public:
    FlakyDevice(DeviceDelegate& delegate, Device* parent) : Device(delegate, parent) {}

    void open() override {
        note("open");
        if (readConfigVariable("failConnect").toBool()) {
            disconnected();
            return;
        }
        opened_ = true;
        connected();
    }
    void close() override {
        note("close");
        opened_ = false;
        if (!readConfigVariable("silentClose").toBool())
            disconnected();
    }
    void start() override {
        note("start");
        reads_ = 0;
        for (int second = 0; second < 60 && readConfigVariable("stallStart").toBool(); ++second)
            std::this_thread::sleep_for(std::chrono::seconds(1));
    }
    void stop() override { note("stop"); }
    void read() override {
        const int limit = readConfigVariable("disconnectAfter").toInt();
        if (limit > 0 && ++reads_ == limit) {
            opened_ = false;
            disconnected();
        }
    }
    void write() override {}
    bool isConnected() const override { return opened_; }

private:
    void note(const char* what) {
        const std::string journal = readConfigVariable("journal").toString();
        if (!journal.empty())
            std::ofstream(journal, std::ios::app) << what << '\n';
    }

    int reads_ = 0;
    bool opened_ = false;
};

class FlakyDeviceInterface : public plugin::simulation::Interface {
public:
    FlakyDeviceInterface()
        : Interface(plugin::plugin::PluginInfo("Orvek GmbH", "dev_e2e_flaky", "not specified", -1, -1, -1, -1)) {}

    Device* loadDevice(const char* typeId, DeviceDelegate& delegate, Device* parent) const override {
        if (typeId && std::strcmp(typeId, "Orvek GmbH Test Flaky Device") == 0)
            return new FlakyDevice(delegate, parent);
        return nullptr;
    }
};

} // namespace

PLUGIN_SIMULATION_INTERFACE(FlakyDeviceInterface)
