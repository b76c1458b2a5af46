#include <engine/sim/session/VariableSession.h>

#include <engine/model/Variable.h>

namespace lumgen {
namespace sim {
namespace session {

using orvek::core::variant::Variant;
using plugin::gui::PropertyBuffer;
using plugin::gui::VariableHistoryBuffer;

std::shared_ptr<VariableSession> VariableSession::create(model::Variable& variable) {
    return std::shared_ptr<VariableSession>(new VariableSession(variable, nullptr));
}

std::shared_ptr<VariableSession> VariableSession::create(model::Variable& variable,
                                                         std::shared_ptr<ValueCell> cell) {
    return std::shared_ptr<VariableSession>(new VariableSession(variable, std::move(cell)));
}

VariableSession::VariableSession(model::Variable& variable, std::shared_ptr<ValueCell> cell)
    : variable_(variable),
      properties_(PropertyBuffer::create()),
      propertiesChanged_(false),
      // A new stamp: matches no value the run will hold.
      lastHandedOut_(false),
      cellKeeper_(cell ? std::move(cell) : std::make_shared<ValueCell>()),
      cell_(cellKeeper_.get()),
      history_(VariableHistoryBuffer::create(1)) {
    cell_->owner = this;
    const Variant value = variable_.read();
    write(value);
}

VariableSession::~VariableSession() = default;

Variant VariableSession::readLocked() const {
    std::lock_guard<ValueLock> lock(cell_->lock);
    return newest();
}

void VariableSession::holdNewest(const Variant& value) {
    // The held value goes as soon as an inline one follows it, not at the next held one.
    newestHeld_ = value.kind() == orvek::core::variant::detail::Kind::Heap ? value : Variant();
}

void VariableSession::insertIntoHistory(const Variant& value) { history_->insert(value); }

void VariableSession::catchUp() {
    if (!cell_->historyBehind)
        return;
    history_->insert(newest());
    cell_->historyBehind = false;
}

void VariableSession::reset() { write(variable_.read()); }

Variant VariableSession::getProperty(const std::string& name) const {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    return variable_.getProperty(name);
}

bool VariableSession::setProperty(const std::string& name, const Variant& value) {
    // The model announces the change to its observers (PropertyChanged) on this thread: not under
    // the session's mutex, which an observer may wait for through another thread.
    if (!variable_.setProperty(name, value))
        return false;
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    (*properties_)[name] = value;
    propertiesChanged_ = true;
    return true;
}

std::size_t VariableSession::requestedDepth() const {
    return depthRequests_.empty() ? 1 : depthRequests_.begin()->first;
}

void VariableSession::resizeHistory() {
    std::lock_guard<ValueLock> lock(cell_->lock);
    catchUp();
    depth_ = static_cast<std::uint32_t>(requestedDepth());
    cell_->deep = depth_ > 1;
    history_->resize(depth_);
}

void VariableSession::registerBufferSize(unsigned int depth) {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    if (++depthRequests_[depth] == 1)
        resizeHistory();
}

void VariableSession::deregisterBufferSize(unsigned int depth) {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    const auto entry = depthRequests_.find(depth);
    if (entry == depthRequests_.end())
        return;
    if (--entry->second == 0) {
        depthRequests_.erase(entry);
        resizeHistory();
    }
}

void VariableSession::pollHistory() {
    std::shared_ptr<VariableHistoryBuffer> polled;
    std::shared_ptr<PropertyBuffer> properties;
    bool deliver = false;
    {
        std::lock_guard<std::recursive_mutex> lock(mutex_);
        // The next history is made before the value lock is taken: the run's cycle waits for it.
        auto next = VariableHistoryBuffer::create(depth_);
        Variant current;
        {
            std::lock_guard<ValueLock> valueLock(cell_->lock);
            catchUp();
            current = newest();
            next->insert(current);
            polled = std::move(history_);
            history_ = std::move(next);
        }
        polledHistory_ = polled;
        // The oldest entry may be the seed carried over from the previous poll, delivered then.
        if (!polled->empty() && polled->first().getId() == lastHandedOut_.getId())
            polled->pop();
        lastHandedOut_ = current;
        properties = properties_;
        properties_ = PropertyBuffer::create();
        deliver = !polled->empty() || propertiesChanged_;
        propertiesChanged_ = false;
    }
    if (deliver)
        variable_.notify(lumgen::observer::VariableHistory, &variable_, Variant(HistoryPayload(polled, properties)));
}

} // namespace session
} // namespace sim
} // namespace lumgen
