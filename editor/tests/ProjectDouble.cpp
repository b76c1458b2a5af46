/*
 * Stands in for the editor project owner and its run in tests. SessionExecution makes an engine
 * simulation session for the engine project and announces it to that project through
 * ExecutionSessionChanged. It forwards reads, writes and property access to the session under the
 * owner's recursive mutex, and runs the start, read and write device passes when the test calls
 * them. ProjectDouble creates the run in startRun and destroys it in endRun, switching mode
 * between run and edit. It also keeps editor wrappers of engine variables keyed by the engine
 * variable, and records undo macro calls and raise changes for the tests to check.
 */
#include "ProjectDouble.h"

#include <engine/device/model/DeviceInstance.h>
#include <engine/device/sim/Simulators.h>
#include <engine/model/Project.h>
#include <engine/model/Variable.h>
#include <engine/sim/session/SimulationSession.h>

namespace editor_test {

using orvek::core::variant::Variant;
using wirebench::project::GlobalVariable;
using wirebench::project::GlobalVariablePtr;

// ---- SessionExecution ----

SessionExecution::SessionExecution(const std::shared_ptr<lumgen::model::Project>& project, std::recursive_mutex& mutex)
    : project_(project), mutex_(mutex) {
    // The project is registered before the session exists, so the announcement made right after
    // the session is created reaches it.
    announcer_.registerObserver(lumgen::observer::ExecutionSessionChanged, project_.get());
    session_ = lumgen::sim::session::SimulationSession::create(project_);
    announcer_.notify(lumgen::observer::ExecutionSessionChanged, &announcer_, Variant(session_));
}

SessionExecution::~SessionExecution() {
    // An empty session pointer is announced on destruction, which is how the project learns that
    // the run has ended.
    announcer_.notify(lumgen::observer::ExecutionSessionChanged, &announcer_,
                      Variant(std::shared_ptr<lumgen::sim::session::ExecutionSession>()));
}

Variant SessionExecution::read(const lumgen::model::Variable* variable, lumgen::device::model::DeviceInstance* device) {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    Variant value;
    session_->read(variable, value, device);
    return value;
}

void SessionExecution::write(const lumgen::model::Variable* variable, const Variant& value,
                             lumgen::device::model::DeviceInstance* device) {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    session_->write(variable, value, device);
}

Variant SessionExecution::getProperty(const lumgen::model::Variable* variable, const std::string& name,
                                      lumgen::device::model::DeviceInstance* device) {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    Variant value;
    // When the session reports failure, an empty Variant is returned rather than whatever the
    // session left in `value`.
    return session_->getProperty(variable, name, value, device) ? value : Variant();
}

bool SessionExecution::setProperty(lumgen::model::Variable* variable, const std::string& name, const Variant& value,
                                   lumgen::device::model::DeviceInstance* device) {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    return session_->setProperty(variable, name, value, device);
}

template <class Pass>
void SessionExecution::pass() {
    // One generator of the pass type is built over the session and handed to each device instance
    // in the project's iteration order; this method itself takes no lock of the mutex.
    Pass generator(session_);
    for (auto it = project_->getDeviceInstancesBegin(); it != project_->getDeviceInstancesEnd(); ++it)
        lumgen::model::Project::deviceInstanceFromIterator(it)->acceptGenerator(generator);
}

void SessionExecution::startDevices() { pass<lumgen::device::sim::StartSimulator>(); }
void SessionExecution::readDevices() { pass<lumgen::device::sim::ReadSimulator>(); }
void SessionExecution::writeDevices() { pass<lumgen::device::sim::WriteSimulator>(); }

void SessionExecution::poll() {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    session_->pollHistory();
}

// ---- ProjectDouble ----

ProjectDouble::ProjectDouble() = default;

// Members are destroyed in reverse order, so globals_, execution_ and the actions would go before
// stack_; clearing here deletes the stack's commands while all of them still exist.
ProjectDouble::~ProjectDouble() { stack_.clear(); }

SessionExecution& ProjectDouble::startRun(const std::shared_ptr<lumgen::model::Project>& project) {
    // The new run is made before the assignment destroys any previous one, so the old run's
    // empty-session announcement follows the new session's announcement.
    execution_ = std::make_unique<SessionExecution>(project, mutex_);
    mode = Mode_Run;
    return *execution_;
}

void ProjectDouble::endRun() {
    // Destroying the run announces the empty session; with no run, getExecution returns null.
    execution_.reset();
    mode = Mode_Edit;
}

GlobalVariablePtr ProjectDouble::addGlobalVariable(lumgen::model::Variable* variable) {
    auto wrapper = GlobalVariable::create(this, variable);
    // Wrapping the same engine variable again replaces its earlier wrapper in the map.
    globals_[variable] = wrapper;
    return wrapper;
}

wirebench::project::Project* ProjectDouble::editorProject() {
    return reinterpret_cast<wirebench::project::Project*>(this);
}

void ProjectDouble::beginUndoMacro(lumgen::model::Program*, const QString& text) {
    macros.push_back("begin " + text.toStdString());
    stack_.beginMacro(text);
}

void ProjectDouble::endUndoMacro(lumgen::model::Program*, bool) {
    macros.push_back("end");
    stack_.endMacro();
}

void ProjectDouble::setRaiseTabOnModelChange(bool raise) {
    this->raise = raise;
    raiseChanges.push_back(raise);
}

GlobalVariablePtr ProjectDouble::getGlobalVariable(const lumgen::model::Variable* variable) const {
    const auto found = globals_.find(variable);
    return found == globals_.end() ? nullptr : found->second;
}

GlobalVariablePtr ProjectDouble::globalVariable(const QString& name) const {
    // A linear search over the map; if two wrappers bear the name, the one whose engine variable
    // pointer sorts first is returned.
    for (const auto& [variable, wrapper] : globals_)
        if (wrapper->name() == name)
            return wrapper;
    return nullptr;
}

QStringList ProjectDouble::commandTexts() const {
    QStringList texts;
    for (int index = 0; index < stack_.count(); ++index)
        texts << stack_.command(index)->text();
    return texts;
}

} // namespace editor_test
