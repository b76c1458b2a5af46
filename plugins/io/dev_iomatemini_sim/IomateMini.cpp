/*
 * Turns the worker into a project device: open and close drive the worker's connection, read
 * passes the worker's input byte on to the input, write passes the output on as the worker's
 * output value, and a direct command asks for a reset of the box. The worker's closed signal
 * reaches on_closed and is reported as a disconnection, but the destructor cuts that link first.
 * Messages to the dialog use role 0 when an attempt begins, 1000 when it fails and 1001 for a
 * reset.
 */
#include "IomateMini.h"

#include <cstdint>

namespace iomatemini {

namespace {

using orvek::core::Variant;

// This read time-out is passed on to the worker's connect.
constexpr int readTimeoutMs = 200;
const char* const inputName = "port0_input";
const char* const outputName = "port0_output";

// The roles of the messages to the device's dialog.
constexpr auto Connecting = static_cast<plugin::plugin::DataRole>(0);
constexpr auto NotFound = static_cast<plugin::plugin::DataRole>(1000);
constexpr auto Resetting = static_cast<plugin::plugin::DataRole>(1001);

} // namespace

IomateMini::IomateMini(plugin::simulation::DeviceDelegate& delegate, plugin::simulation::Device* parent)
    : Device(delegate, parent) {
    // The worker emits closed from its own thread, so with an automatic connection on_closed runs
    // later on this object's thread.
    QObject::connect(&worker_, &orvek::iomatemini::IomateMini::closed, this, &IomateMini::on_closed,
                     Qt::AutoConnection);
}

IomateMini::~IomateMini() {
    // The device goes: the end of its worker is no disconnection to report.
    worker_.disconnect(this);
}

void IomateMini::open() {
    if (worker_.isConnected())
        return;
    // Role 0 is posted before the attempt, because connect may go through several setup requests
    // before it answers.
    postMessage(Connecting, Variant());
    if (worker_.connect(readTimeoutMs))
        connected();
    else
        postMessage(NotFound, Variant());
}

void IomateMini::close() { worker_.close(); }

void IomateMini::start() {}

void IomateMini::stop() { worker_.setOutput(0); }

// When not connected, the value written is a 32-bit 0, not an 8-bit value.
void IomateMini::read() {
    if (worker_.isConnected())
        writeInput(inputName, Variant(worker_.input()));
    else
        writeInput(inputName, Variant(std::int32_t(0)));
}

void IomateMini::write() {
    if (!worker_.isConnected())
        return;
    // An output that does not convert becomes 0.
    worker_.setOutput(readOutput(outputName).toUInt8());
}

// Both arguments are ignored, and every direct command means a reset.
Variant IomateMini::simulationDirectExec(const Variant&, const Variant&) {
    postMessage(Resetting, Variant());
    worker_.requestReset();
    return Variant();
}

bool IomateMini::isConnected() const { return worker_.isConnected(); }

void IomateMini::on_closed() { disconnected(); }

} // namespace iomatemini
