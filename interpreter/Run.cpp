// Loading the project, writing the "set" values, connecting the devices, the run and its end.

#include "GlobalVariableOutput.h"
#include "Interpreter.h"
#include "TerminationSignals.h"

#include <engine/device/model/DeviceInstance.h>
#include <engine/device/model/DeviceType.h>
#include <engine/model/GlobalVariable.h>
#include <engine/model/Project.h>
#include <engine/sfc/Model.h>
#include <engine/sim/ExecutionThread.h>
#include <engine/sim/Simulation.h>
#include <engine/sim/session/ExecutionSession.h>

#include <lumutil/Exception.h>
#include <lumutil/Log.h>
#include <orvek/core/Time.h>
#include <orvek/core/variant/Serializer.h>

#include <QCoreApplication>

#include <cstdio>
#include <cstdlib>
#include <iostream>

namespace lumlab {
namespace interpreter {

using orvek::core::variant::Variant;
namespace roles = lumgen::observer;

namespace {

const char* const genericDeviceType = "Generic";
const char* const robotDeviceType = "Orvek GmbH Vantro";
const char* const robotDriveSwitch = "disableDriveSystem";

/// How often the main thread looks at the devices while it waits for them, and at the run.
constexpr unsigned deviceWaitMs = 50;
constexpr unsigned runWaitMs = 20;
/// How long a device may take to answer a connection (then it counts as failed) or a
/// disconnection (then it is left as it is), so that a silent device cannot hold the program.
constexpr unsigned connectWaits = 10000 / deviceWaitMs;
constexpr unsigned disconnectWaits = 5000 / deviceWaitMs;

void processEvents() {
    if (QCoreApplication::instance())
        QCoreApplication::processEvents();
}

/// The text converted to the variable's type and written; false when the type rejects the text.
bool writeText(lumgen::model::Variable& variable, const std::string& text) {
    const auto& type = variable.getType();
    if (!type)
        return false;
    bool ok = false;
    const Variant value =
        orvek::core::variant::Serializer::singleton().load(text, type->getXmlId(false).toStdString(), &ok);
    if (!ok)
        return false;
    variable.write(value);
    return true;
}

} // namespace

bool Interpreter::loadProject() {
    {
        const LoadingScope loading(loading_);
        project_ = startup::loadProjectFile(projectFile_);
    }
    if (!project_)
        return false;

    // The values of "set" for global variables, in name order.
    for (auto it = project_->getGlobalVariablesBegin(); it != project_->getGlobalVariablesEnd(); ++it) {
        const auto value = globalValues_.find(it->first);
        if (value == globalValues_.end() || !it->second)
            continue;
        const auto& type = it->second->getType();
        startup::writeConsole(std::cout, "Writing global variable " + it->first + " of type " +
                                    (type ? type->getXmlId(false).toStdString() : std::string()) + "\n");
        if (!writeText(*it->second, value->second))
            startup::writeConsole(std::cerr, "Error writing global variable. Wrong value.\n");
    }

    bool allConnected = true;
    for (auto it = project_->getDeviceInstancesBegin(); it != project_->getDeviceInstancesEnd(); ++it) {
        if (endRequested_)
            break;
        const DeviceInstancePtr instance = lumgen::model::Project::deviceInstanceFromIterator(it);
        if (!instance || !instance->deviceType())
            continue;
        const std::string typeId = instance->deviceType()->getXmlId().toStdString();
        if (typeId == genericDeviceType)
            continue;
        const std::string name = instance->instanceName().toStdString();

        if (typeId == robotDeviceType) {
            // The robot drives unless a set value says otherwise.
            for (auto var = instance->getConfigVarsBegin(); var != instance->getConfigVarsEnd(); ++var)
                if (var->first == robotDriveSwitch && var->second)
                    var->second->write(Variant(false));
        }
        const auto values = deviceValues_.find(name);
        if (values != deviceValues_.end()) {
            for (auto var = instance->getConfigVarsBegin(); var != instance->getConfigVarsEnd(); ++var) {
                const auto value = values->second.find(var->first);
                if (value == values->second.end() || !var->second)
                    continue;
                if (!writeText(*var->second, value->second))
                    startup::writeConsole(std::cerr, "Error writing device config variable. Wrong value.\n" +
                                                         var->first + ":" + var->second->getVarName() + "\n");
            }
        }

        if (!instance->connection())
            continue;
        startup::writeConsole(std::cout, "Connecting to device \"" + name + "\"...");
        instance->registerObserver(roles::DeviceConnected, this);
        instance->registerObserver(roles::DeviceDisconnected, this);
        std::unique_lock<std::mutex> lock(statusMutex_);
        deviceStates_[instance] = Waiting;
        lock.unlock();
        instance->connect();
        lock.lock();
        for (unsigned waits = 0; running_ && deviceStates_[instance] == Waiting; ++waits) {
            if (waits == connectWaits) {
                deviceStates_[instance] = Failed;
                break;
            }
            lock.unlock();
            processEvents();
            orvek::core::msleep(deviceWaitMs);
            lock.lock();
        }
        const DevStatus state = deviceStates_[instance];
        lock.unlock();
        if (state == Connected) {
            startup::writeConsole(std::cout, " done.\n");
        } else if (state == Failed) {
            startup::writeConsole(std::cout, " failed.\n");
            allConnected = false;
        }
        // A disconnection during the run stays heard.
        instance->deregisterObserver(roles::DeviceConnected, this);
    }
    startup::writeConsole(std::cout, "\n");

    if (endRequested_)
        return false;
    if (!allConnected) {
        startup::writeConsole(std::cout, "Error: could not connect to all devices! Program will not run.\n");
        return false;
    }
    startup::writeConsole(std::cout, "Successfully connected to all devices.\n\nProject ready!\n");
    projectReady_ = true;
    return true;
}

bool Interpreter::run() {
    if (endRequested_)
        return false;
    GlobalVariableOutputThread output(outputInterval_, this, project_);
    if (!startProgram())
        return false;
    startup::writeConsole(std::cout, "Starting simulation!\n");
    output.start();
    while (running_) {
        processEvents();
        orvek::core::msleep(runWaitMs);
    }
    output.stop();
    if (programEnded_)
        startup::writeConsole(std::cout, "Program terminated.\n");
    // The run's record outlives its thread.
    const std::shared_ptr<lumgen::sim::Execution> execution = executionThread_->getExecution();
    const auto& simulation = static_cast<const lumgen::sim::Simulation&>(*execution);
    terminateProgram();
    // The reason a run failed is printed also when the log is not.
    const bool failed = deviceLost_ || simulation.failed();
    if (simulation.failed())
        startup::writeConsole(std::cout, "Error: " + simulation.failure() + "\n");
    return programEnded_ && !failed;
}

bool Interpreter::startProgram() {
    if (!project_) {
        startup::writeConsole(std::cout, "No project to start!\n");
        return false;
    }
    startup::writeConsole(std::cout, "Starting program...");
    if (project_->getSFCModelCount() == 0) {
        startup::writeConsole(std::cout, " failed: the project has no sequence chart.\n");
        return false;
    }
    const std::shared_ptr<lumgen::model::Program> chart = lumgen::model::Project::sfcModelFromIterator(
        project_->getSFCModelsBegin());
    try {
        executionThread_ = std::make_shared<lumgen::sim::SimulationThread>(project_, chart, util::XTime(0.01));
    } catch (const util::Exception& refused) {
        // The chart cannot run as it is (a condition that cannot be evaluated, a data-flow program that
        // cannot be scheduled): nothing has started, and the reason is an error line, as a failed run's is.
        startup::writeConsole(std::cout, std::string(" failed!\nError: ") + refused.what() + "\n");
        return false;
    }
    const auto& execution = executionThread_->getExecution();
    execution->registerObserver(roles::ExecutionSessionChanged, this);
    execution->sync();
    execution->start();
    startup::writeConsole(std::cout, " done.\n");
    return true;
}

void Interpreter::terminateProgram() {
    if (!project_ || !executionThread_)
        return;
    startup::writeConsole(std::cout, "Terminating program...");
    const auto execution = executionThread_->getExecution();
    execution->deregisterObserver(roles::ExecutionSessionChanged, this);
    execution->terminate();
    // The run meets this thread once it has stopped; after an end request it gets terminationGrace.
    while (!execution->sync(std::chrono::milliseconds(runWaitMs))) {
        if (!endRequested_)
            continue;
        const auto since = std::chrono::steady_clock::now() -
                           std::chrono::steady_clock::time_point(std::chrono::steady_clock::duration(endRequestedAt_));
        if (since >= terminationGrace)
            endAtOnce(" the run did not stop within " + std::to_string(terminationGrace.count()) +
                      " ms: the program ends without it.\n");
    }
    executionThread_.reset();
    startup::writeConsole(std::cout, " done.\n");
    running_ = false;
}

void Interpreter::disconnectDevices() {
    if (!project_)
        return;
    // Nothing runs any more (also when the run never started): a device that reports its
    // disconnection now is no loss of a running program.
    running_ = false;
    startup::writeConsole(std::cout, "Disconnecting devices...");
    std::unique_lock<std::mutex> lock(statusMutex_);
    // A copy: the states change while the lock is released.
    const DeviceStates devices = deviceStates_;
    for (auto it = devices.begin(); it != devices.end(); ++it) {
        const DeviceInstancePtr instance = it->first;
        lock.unlock();
        instance->disconnect();
        lock.lock();
        for (unsigned waits = 0; deviceStates_[instance] != Failed && waits < disconnectWaits; ++waits) {
            lock.unlock();
            processEvents();
            orvek::core::msleep(deviceWaitMs);
            lock.lock();
        }
        lock.unlock();
        instance->deregisterObserver(roles::DeviceConnected, this);
        instance->deregisterObserver(roles::DeviceDisconnected, this);
        lock.lock();
    }
    deviceStates_.clear();
    lock.unlock();
    startup::writeConsole(std::cout, " done.\n");
}

void Interpreter::requestEnd(int signal) {
    endSignal_ = signal;
    endRequestedAt_ = std::chrono::steady_clock::now().time_since_epoch().count();
    endRequested_ = true;
    running_ = false;
    if (loading_)
        endAtOnce(" interrupted.\n");
}

void Interpreter::endAtOnce(const std::string& why) {
    startup::writeConsole(std::cout, why);
    std::fflush(nullptr);
    // Threads may still be inside the engine: no destructor runs.
    std::_Exit(endSignal_ ? TerminationSignals::exitCodeFor(endSignal_) : 2);
}

void Interpreter::on_notify(const lumgen::observer::DataRole& role, ObservableType* source, const Variant& payload) {
    switch (role) {
    case roles::DeviceConnected:
    case roles::DeviceDisconnected: {
        auto* device = dynamic_cast<lumgen::device::model::DeviceInstance*>(source);
        if (!device)
            return;
        if (role == roles::DeviceDisconnected && running_ && projectReady_) {
            running_ = false;
            deviceLost_ = true;
            startup::writeConsole(std::cout, "A device has been disconnected. Program will be terminated.\n");
        }
        const DeviceInstancePtr instance = device->shared_from_this();
        std::lock_guard<std::mutex> lock(statusMutex_);
        if (deviceStates_.contains(instance))
            deviceStates_[instance] = role == roles::DeviceConnected ? Connected : Failed;
        return;
    }
    case roles::ExecutionSessionChanged: {
        const auto* session = payload.get<std::shared_ptr<lumgen::sim::session::ExecutionSession>>();
        if (session && *session) {
            std::atomic_store(&runSession_, *session);
        } else {
            programEnded_ = true;
            running_ = false;
        }
        return;
    }
    default:
        return;
    }
}

} // namespace interpreter
} // namespace lumlab
