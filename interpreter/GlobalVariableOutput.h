#pragma once

#include <engine/model/Observer.h>

#include <orvek/core/Map.h>
#include <orvek/core/Thread.h>
#include <orvek/core/variant/Variant.h>

#include <cstdint>
#include <iosfwd>
#include <memory>
#include <string>

namespace lumgen {
namespace model {
class Project;
} // namespace model
} // namespace lumgen

namespace lumlab {
namespace interpreter {

class Interpreter;

/// The newest value of every global variable of a project as the run reports it, for printing:
/// name to value, empty while nothing new was reported since the last print.
///
/// The buffer follows the project's global variables for VariableHistory (51): a run's poll hands
/// over each variable's history, whose newest value becomes the variable's entry. It is used on one
/// thread (the one that polls the run and prints).
class GlobalVariableValueBuffer : public orvek::core::Map<std::string, orvek::core::variant::Variant>,
                                  public lumgen::observer::Observer {
public:
    /// An empty entry for every global variable of the project, in name order; the buffer observes
    /// each of them for VariableHistory (51).
    explicit GlobalVariableValueBuffer(const std::shared_ptr<lumgen::model::Project>& project);
    ~GlobalVariableValueBuffer() override;

    /// VariableHistory (51) from a global variable: its entry becomes the history's newest value.
    /// Anything else is ignored.
    void on_notify(const lumgen::observer::DataRole& role, ObservableType* source,
                   const orvek::core::variant::Variant& payload) override;

    /// Writes one line "## name;;value ##" per entry, in name order, flushing after each: all
    /// entries, or with `changedOnly` only those with a new value, which are emptied then.
    void print(std::ostream& out, bool changedOnly);
};

/// `print` with only the changed values.
std::ostream& operator<<(std::ostream& out, GlobalVariableValueBuffer& buffer);

} // namespace interpreter
} // namespace lumlab

/// Prints the global variables that changed, every interval, while a run goes on: each pass polls
/// the interpreter's run session (when there is one; the poll reports the new values to the
/// buffer on this thread) and prints the changed values on standard output, then sleeps the
/// interval. An interval of 0 prints nothing. When the thread is stopped, the values reported since
/// the last pass are printed once more, so the run's last values are not lost.
class GlobalVariableOutputThread : public orvek::core::Thread {
public:
    GlobalVariableOutputThread(std::int32_t interval, lumlab::interpreter::Interpreter* interpreter,
                               const std::shared_ptr<lumgen::model::Project>& project);
    ~GlobalVariableOutputThread() override;

    void run() override;

private:
    /// Polls the run and prints what changed.
    void poll();

    lumlab::interpreter::Interpreter* interpreter_;
    lumlab::interpreter::GlobalVariableValueBuffer buffer_;
    std::int32_t interval_;
};
