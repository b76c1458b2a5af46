#pragma once

// What the unit-session tests share: the units of a program (with the test unit types of
// blk_test_sim and of this folder's own plug-in registered), ports joined to edges the way the
// program's run session joins them, and the unit step of the data-flow cycle.

#include <units/UnitTestSupport.h>

#include <engine/sdf/Port.h>
#include <engine/sdf/sim/session/ActorExecutionSession.h>
#include <engine/sdf/sim/session/ActorSimulationSession.h>
#include <engine/sdf/sim/session/PortExecutionSession.h>

#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace lumgen {
namespace test {

using sdf::sim::session::ActorExecutionSession;
using sdf::sim::session::ActorSimulationSession;
using sdf::sim::session::PortExecutionSession;

/// A unit session without plug-in, as the program's run session's subclasses build them.
class PlainSession : public ActorExecutionSession {
public:
    explicit PlainSession(const std::shared_ptr<sdf::Actor>& actor, const DeviceSessionPtr& device = nullptr)
        : ActorExecutionSession(actor, nullptr, device) {}
};

/// The unit step of the data-flow cycle: remember the fire flag, ask canFire, copy the inputs,
/// step, push the outputs (all of them when the flag was set). Whether the unit fired.
inline bool fire(ActorExecutionSession& session) {
    const bool flagged = session.isFireFlagSet();
    if (!session.canFire())
        return false;
    session.copyInputs();
    session.step();
    session.pushOutputs(flagged);
    return true;
}

/// The ports of a running program by edge id, as the run session keeps them.
class Ports {
public:
    /// A port session of that capacity and delay for the edge, filled with `initial`.
    std::shared_ptr<PortExecutionSession> add(const sdf::SDFGraph::EdgeId& edge, std::int32_t capacity = 1,
                                              std::int32_t delay = 0,
                                              const orvek::core::variant::Variant& initial = {}) {
        auto port = PortExecutionSession::create(sdf::Port::create(nullptr, capacity), delay, initial);
        byEdge_[edge] = port;
        return port;
    }
    /// Several edges on one port.
    void share(const sdf::SDFGraph::EdgeId& edge, const std::shared_ptr<PortExecutionSession>& port) {
        byEdge_[edge] = port;
    }
    ActorExecutionSession::PortResolver resolver() const {
        return [this](const sdf::SDFGraph::EdgeId& edge) {
            const auto found = byEdge_.find(edge);
            return found == byEdge_.end() ? nullptr : found->second;
        };
    }

private:
    std::map<sdf::SDFGraph::EdgeId, std::shared_ptr<PortExecutionSession>> byEdge_;
};

/// The units of a program in a project, with the unit types of the session tests registered.
class SessionFixture : public UnitFixture {
protected:
    void SetUp() override {
        static std::once_flag loaded;
        std::call_once(loaded, [] {
            auto& registry = sdf::ActorTypeRegistry::singleton();
            registry.loadActorTypes(sourceDir() / "engine" / "tests" / "fixtures" / "units" / "test");
            registry.loadActorTypes(sourceDir() / "engine" / "tests" / "unitsessions" / "units");
        });
        UnitFixture::SetUp();
    }

    /// An edge from the unit's output to the other unit's input.
    sdf::SDFGraph::EdgeId join(const std::shared_ptr<sdf::Actor>& source, const std::string& output,
                               const std::shared_ptr<sdf::Actor>& target, const std::string& input) {
        return graph->addEdge(source, target, source->getOutConnector(output), target->getInConnector(input));
    }

    std::shared_ptr<ActorSimulationSession> session(const std::shared_ptr<sdf::Actor>& actor) {
        return ActorSimulationSession::create(actor, nullptr, nullptr);
    }

    Ports ports;
};

} // namespace test
} // namespace lumgen
