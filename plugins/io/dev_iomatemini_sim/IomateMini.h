#pragma once

// The mini USB box as a device of a project ("Orvek GmbH Brandel Io Mate Mini"): connecting opens the box and
// starts its worker; every read of a run publishes the box's input byte as the input "port0_input", every write
// sends the output "port0_output" as the box's output byte. Messages to the device's dialog: role 0 when a
// connection attempt begins, 1000 when it failed, 1001 when a reset of the box was asked for.

#include <orvek/iomatemini/IomateMini.h>

#include <plugin/simulation/Device.h>

#include <QObject>

namespace iomatemini {

/// Threads: open and close come from the thread that drives the device's connection, start, stop, read and write
/// from the execution thread, simulationDirectExec from its caller's thread; all reach the worker through its
/// guarded operations. on_closed runs on the thread that made the device, through its event loop: the worker's
/// closed() comes from the worker thread, so a loss of the box is reported when that thread next processes events.
class IomateMini : public QObject, public plugin::simulation::Device {
    Q_OBJECT

public:
    IomateMini(plugin::simulation::DeviceDelegate& delegate, plugin::simulation::Device* parent);
    /// Stops the worker (waiting for its thread) and closes the box, without reporting the disconnection.
    ~IomateMini() override;

    /// Nothing when connected. Otherwise posts role 0 and connects the worker with a 200 ms read time-out:
    /// reports the device connected, or posts role 1000 when the box was not found or did not answer.
    void open() override;
    /// Stops the worker and closes the box; the disconnection is reported through on_closed.
    void close() override;
    /// Nothing.
    void start() override;
    /// Sets the output value 0, which the next output pass sends.
    void stop() override;
    /// Writes the input byte (unsigned 8 bits) to "port0_input" while connected, else the 32-bit integer 0; always
    /// a new value.
    void read() override;
    /// While connected, sends what "port0_output" converts to as an unsigned 8-bit value (0 when it does not
    /// convert); otherwise nothing.
    void write() override;
    /// Whatever the arguments: posts role 1001, asks the worker to reset the box and answers an empty value.
    orvek::core::Variant simulationDirectExec(const orvek::core::Variant& command,
                                              const orvek::core::Variant& argument) override;
    /// The worker's isConnected.
    bool isConnected() const override;

private slots:
    /// Reports the device disconnected.
    void on_closed();

private:
    orvek::iomatemini::IomateMini worker_;
};

} // namespace iomatemini
