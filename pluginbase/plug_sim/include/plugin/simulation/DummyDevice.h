/*
 * Declares a device whose open, close, start, stop, read and write all do nothing, leaving only
 * the behavior it inherits from Device.
 */
#pragma once

#include <plugin/simulation/Device.h>

namespace plugin {
namespace simulation {

/// A device that does nothing.
class DummyDevice : public Device {
public:
    DummyDevice(DeviceDelegate& delegate, Device* parent);
    DummyDevice(const DummyDevice&) = default;
    DummyDevice(DummyDevice&&) = default;
    ~DummyDevice() override;

    // The bodies of these overrides are empty.
    void open() override;
    void close() override;
    void start() override;
    void stop() override;
    void read() override;
    void write() override;
};

} // namespace simulation
} // namespace plugin
