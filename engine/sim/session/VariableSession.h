#pragma once

#include <engine/model/Observer.h>

#include <orvek/core/variant/Variant.h>
#include <plugin/gui/PropertyBuffer.h>
#include <plugin/gui/VariableHistoryBuffer.h>

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>

namespace lumgen {
namespace model {
class Variable;
} // namespace model

namespace sim {
namespace session {

/// The payload of VariableHistory (51) that a poll notifies on the model variable: the values
/// written since the previous delivery (oldest first) and the properties set since then.
using HistoryPayload =
    std::pair<std::shared_ptr<plugin::gui::VariableHistoryBuffer>, std::shared_ptr<plugin::gui::PropertyBuffer>>;

/// The run-time value of one model variable during a run, with the history of the values written
/// to it since the last poll and the properties set since then.
///
/// The run-time value is the newest entry of the current history; the model variable keeps its
/// edit-time value (only property changes reach it, at once). The history holds as many values as
/// the largest depth requested (registerBufferSize), at least one.
///
/// Threads: the run thread reads and writes; the GUI's timer, the owner and the interpreter's
/// output thread read, write and poll; plug-ins may register depths on the run thread. Everything
/// runs under the session's recursive mutex except what notifies observers: the notification of a
/// poll follows it, and a property is set on the model variable before it.
/// read and write allocate nothing for scalar values once the history has grown to its depth.
class VariableSession : public lumgen::observer::Observable {
public:
    /// A session over the variable (not owned: it outlives the run) whose run-time value is the
    /// variable's current value.
    static std::shared_ptr<VariableSession> create(model::Variable& variable);
    ~VariableSession() override;
    VariableSession(const VariableSession&) = delete;
    VariableSession& operator=(const VariableSession&) = delete;

    /// A copy of the run-time value.
    orvek::core::variant::Variant read() const;
    /// Records the value as the new run-time value; the model variable is not written.
    void write(const orvek::core::variant::Variant& value);
    /// Records the model variable's current value as the run-time value.
    void reset();

    /// The model variable's property of that name.
    orvek::core::variant::Variant getProperty(const std::string& name) const;
    /// Sets the model variable's property; when the variable takes it, the change is also kept for
    /// the next poll. Returns the variable's answer.
    bool setProperty(const std::string& name, const orvek::core::variant::Variant& value);

    /// Counts one request for a history of that depth; the history keeps the largest requested
    /// depth.
    void registerBufferSize(unsigned int depth);
    /// Withdraws one request for that depth (a depth without requests is ignored); the history
    /// shrinks to the largest depth still requested, or 1.
    void deregisterBufferSize(unsigned int depth);

    /// Hands the values written since the last poll and the properties set since then to the model
    /// variable's observers (VariableHistory, 51, source the variable, payload a HistoryPayload),
    /// on the calling thread; nothing when there is no news. A new history starts that holds the
    /// run-time value, which a later poll does not deliver again.
    void pollHistory();

    model::Variable& getVariable() const { return variable_; }

private:
    explicit VariableSession(model::Variable& variable);

    /// The history's size for the current requests. Called with the mutex held.
    std::size_t requestedDepth() const;

    model::Variable& variable_;
    std::shared_ptr<plugin::gui::VariableHistoryBuffer> history_;
    std::shared_ptr<plugin::gui::VariableHistoryBuffer> polledHistory_;
    std::shared_ptr<plugin::gui::PropertyBuffer> properties_;
    bool propertiesChanged_;
    orvek::core::variant::Variant lastHandedOut_;
    mutable std::recursive_mutex mutex_;
    /// Number of requests per depth, largest depth first.
    std::map<unsigned int, unsigned int, std::greater<unsigned int>> depthRequests_;
};

} // namespace session
} // namespace sim
} // namespace lumgen
