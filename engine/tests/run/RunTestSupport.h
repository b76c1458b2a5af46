#pragma once

// What the run tests share: a project with the fixture unit types (blk_test_sim, blk_test_failing),
// units placed in its program "main", global variables with their reader and writer units, the
// run's session built over the project and its program driven cycle by cycle on the test thread,
// and whole runs on their own thread with an observer that keeps what the run announced.

#include <unitsessions/SessionTestSupport.h>

#include <engine/model/GlobalVariable.h>
#include <engine/model/TypeRegistry.h>
#include <engine/sdf/gen/session/PortMappingSession.h>
#include <engine/sdf/sim/SimulationGenerators.h>
#include <engine/sdf/sim/session/ExecutionSession.h>
#include <engine/sim/ExecutionThread.h>
#include <engine/sim/session/SimulationSession.h>
#include <engine/sim/session/VariableSession.h>

#include <lumutil/XTime.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace lumgen {
namespace test {

using RunSessionPtr = std::shared_ptr<sim::session::ExecutionSession>;
using ProgramSessionPtr = std::shared_ptr<sdf::sim::session::ExecutionSession>;
using Variant = orvek::core::variant::Variant;

/// How long a test waits for what should happen soon.
constexpr std::chrono::seconds runPatience{10};

/// Ends the test program with a message when it is not dismissed within the patience: a run that
/// hangs fails at once instead of hanging the test run.
class Watchdog {
public:
    explicit Watchdog(const char* what) : what_(what), thread_([this] { watch(); }) {}
    ~Watchdog() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            dismissed_ = true;
        }
        condition_.notify_all();
        thread_.join();
    }
    Watchdog(const Watchdog&) = delete;
    Watchdog& operator=(const Watchdog&) = delete;

private:
    void watch() {
        std::unique_lock<std::mutex> lock(mutex_);
        if (!condition_.wait_for(lock, runPatience, [this] { return dismissed_; })) {
            std::fprintf(stderr, "Timed out: %s\n", what_);
            std::fflush(stderr);
            std::_Exit(1);
        }
    }

    const char* what_;
    std::mutex mutex_;
    std::condition_variable condition_;
    bool dismissed_ = false;
    std::thread thread_;
};

/// Polls the condition every millisecond until it holds (the caller's watchdog bounds the wait).
inline void waitUntil(const std::function<bool()>& condition) {
    while (!condition())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

class RunFixture : public SessionFixture {
protected:
    /// A global variable of the listed type.
    std::shared_ptr<model::GlobalVariable> global(const std::string& name, const char* type = "float") {
        project->addGlobalVariable(name, model::TypeRegistry::singleton().getType(util::XmlString(type)));
        return project->globalVariableByName(name);
    }

    /// The reader ("reader") or writer ("writer") unit of a global variable, placed in the program.
    std::shared_ptr<sdf::Actor> globalUnit(const std::string& name, const std::string& kind) {
        const auto& device = project->variableDevice();
        const auto variant = boundVariant(*device, *program, name + " " + kind);
        return variant ? place(*program, *device, variant, name) : nullptr;
    }

    /// The global variables "speed" and "result" with a program between them: speed's reader, a unit
    /// that adds 1, result's writer.
    struct GlobalChain {
        std::shared_ptr<model::GlobalVariable> speed;
        std::shared_ptr<model::GlobalVariable> result;
        std::shared_ptr<sdf::Actor> reader;
        std::shared_ptr<sdf::Actor> step;
        std::shared_ptr<sdf::Actor> writer;
    };
    GlobalChain globalChain() {
        GlobalChain chain;
        chain.speed = global("speed");
        chain.result = global("result");
        chain.reader = globalUnit("speed", "reader");
        chain.step = unit("step", "Orvek GmbH Test Increment");
        chain.writer = globalUnit("result", "writer");
        EXPECT_TRUE(chain.reader && chain.writer);
        if (chain.reader && chain.writer) {
            edge(chain.reader, "value", chain.step, "in");
            edge(chain.step, "out", chain.writer, "new_value");
        }
        return chain;
    }

    /// An edge from the unit's output to the other unit's input with the given rates.
    sdf::SDFGraph::EdgeId edge(const std::shared_ptr<sdf::Actor>& source, const std::string& output,
                               const std::shared_ptr<sdf::Actor>& target, const std::string& input,
                               std::uint32_t delay = 0, std::uint32_t production = 1, std::uint32_t consumption = 1) {
        return graph->addEdge(source, target, source->getOutConnector(output), target->getInConnector(input),
                              production, consumption, delay);
    }

    /// Builds the run's session and the program's session and starts the program's units.
    void startRun() {
        run = sim::session::SimulationSession::create(project);
        session = run->getSDFSession(program);
        ASSERT_TRUE(session);
        sdf::sim::SimulationStartGenerator start(session);
        program->acceptGenerator(start);
    }

    /// Runs cycles of the program without waiting for deadlines.
    void cycles(unsigned count) {
        for (unsigned i = 0; i < count; ++i) {
            sdf::sim::SimulationStepGenerator cycle(session, util::XTime(0.0));
            program->acceptGenerator(cycle);
        }
    }

    void stopRun() {
        sdf::sim::SimulationStopGenerator stop(session);
        program->acceptGenerator(stop);
    }

    /// The run-time value of a unit's output (input) as the run session routes it.
    Variant output(const std::shared_ptr<sdf::Actor>& unit, const std::string& name) const {
        Variant value;
        EXPECT_TRUE(run->read(unit->getOutConnector(name).get(), value));
        return value;
    }
    Variant input(const std::shared_ptr<sdf::Actor>& unit, const std::string& name) const {
        Variant value;
        EXPECT_TRUE(run->read(unit->getInConnector(name).get(), value));
        return value;
    }

    /// The ring behind an edge of the running program.
    std::shared_ptr<PortExecutionSession> ring(const sdf::SDFGraph::EdgeId& id) const {
        return session->getPortExecutionSession(session->getPort(id));
    }

    RunSessionPtr run;
    ProgramSessionPtr session;
};

/// Keeps what an execution announced: the states, the sessions (49), the programs started and
/// finished (47, 48), and holds the announced session so that its values stay readable.
class RunRecorder : public observer::Observer {
public:
    void on_notify(const observer::DataRole& role, observer::Observable*, const Variant& payload) override {
        std::lock_guard<std::mutex> lock(mutex_);
        roles_.push_back(role);
        if (role == observer::ExecutionSessionChanged)
            if (const auto* announced = payload.get<RunSessionPtr>()) {
                sessions_.push_back(*announced != nullptr);
                if (*announced)
                    session_ = *announced;
            }
    }
    std::vector<int> roles() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return roles_;
    }
    /// For every 49: whether it carried a session.
    std::vector<bool> sessions() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return sessions_;
    }
    RunSessionPtr session() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return session_;
    }
    void clear() {
        std::lock_guard<std::mutex> lock(mutex_);
        roles_.clear();
        sessions_.clear();
        session_.reset();
    }
    void registerOn(sim::Execution& execution) {
        for (auto role : {observer::ExecutionSessionChanged, observer::ProgramStarted, observer::ProgramFinished,
                          observer::ExecutionStateChanged})
            execution.registerObserver(role, this);
    }

private:
    mutable std::mutex mutex_;
    std::vector<int> roles_;
    std::vector<bool> sessions_;
    RunSessionPtr session_;
};

} // namespace test
} // namespace lumgen
