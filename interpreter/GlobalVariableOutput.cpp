/*
 * Keeps the newest reported value of each global variable and prints the changed ones while a run
 * goes on. GlobalVariableOutputThread::poll asks the run session for its history, which reaches
 * the buffer through on_notify, and then prints, so values land and are printed on the polling
 * thread in that order. An empty Variant marks an entry with nothing new.
 */
#include "GlobalVariableOutput.h"

#include "Interpreter.h"

#include <engine/model/GlobalVariable.h>
#include <engine/model/Project.h>
#include <engine/sim/session/ExecutionSession.h>
#include <engine/sim/session/VariableSession.h>

#include <orvek/core/Time.h>
#include <plugin/gui/VariableHistoryBuffer.h>

#include <iostream>
#include <sstream>

namespace lumlab {
namespace interpreter {

using orvek::core::variant::Variant;

GlobalVariableValueBuffer::GlobalVariableValueBuffer(const std::shared_ptr<lumgen::model::Project>& project) {
    if (!project)
        return;
    for (auto it = project->getGlobalVariablesBegin(); it != project->getGlobalVariablesEnd(); ++it) {
        // Each variable gets an entry up front, so notifications only overwrite and a full print
        // lists every name even before any report.
        insert(it->first, Variant());
        // A null variable keeps its empty entry but is never observed, so it never prints as
        // changed.
        if (it->second)
            it->second->registerObserver(lumgen::observer::VariableHistory, this);
    }
}

GlobalVariableValueBuffer::~GlobalVariableValueBuffer() = default;

void GlobalVariableValueBuffer::on_notify(const lumgen::observer::DataRole& role, ObservableType* source,
                                          const Variant& payload) {
    if (role != lumgen::observer::VariableHistory)
        return;
    const auto* variable = dynamic_cast<lumgen::model::GlobalVariable*>(source);
    const auto* histories = payload.get<lumgen::sim::session::HistoryPayload>();
    // Anything other than a GlobalVariable source with a first history changes nothing.
    if (!variable || !histories || !histories->first)
        return;
    (*this)[variable->getVarName()] = histories->first->last();
}

void GlobalVariableValueBuffer::print(std::ostream& out, bool changedOnly) {
    for (auto it = begin(); it != end(); ++it) {
        if (changedOnly && it->second.isEmpty())
            continue;
        // One write per line, so that lines of other threads do not split it.
        std::ostringstream line;
        line << "## " << it->first << ";;" << it->second.toString() << " ##\n";
        startup::writeConsole(out, line.str());
        // Emptied after printing, so a variable reported once is printed by the next pass only,
        // until it is reported again.
        if (changedOnly)
            it->second = Variant();
    }
}

std::ostream& operator<<(std::ostream& out, GlobalVariableValueBuffer& buffer) {
    buffer.print(out, true);
    return out;
}

} // namespace interpreter
} // namespace lumlab

GlobalVariableOutputThread::GlobalVariableOutputThread(std::int32_t interval,
                                                       lumlab::interpreter::Interpreter* interpreter,
                                                       const std::shared_ptr<lumgen::model::Project>& project)
    : interpreter_(interpreter), buffer_(project), interval_(interval) {}

GlobalVariableOutputThread::~GlobalVariableOutputThread() { stop(); }

void GlobalVariableOutputThread::poll() {
    // With no interpreter, or outside a run where the session is empty, a pass prints nothing.
    const auto session = interpreter_ ? interpreter_->runSession() : nullptr;
    if (!session)
        return;
    session->pollHistory();
    buffer_.print(std::cout, true);
}

void GlobalVariableOutputThread::run() {
    if (interval_ <= 0)
        return;
    // With an interval of 25 the slices are 10, 10 and 5 ms; keepRunning is checked before each.
    while (keepRunning()) {
        poll();
        // Sleeps in short slices, so that a stop does not wait a long interval out.
        for (std::int32_t slept = 0; slept < interval_ && keepRunning(); slept += 10)
            orvek::core::msleep(static_cast<unsigned>(std::min<std::int32_t>(10, interval_ - slept)));
    }
    poll();
}
