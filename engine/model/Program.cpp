#include <engine/model/Program.h>

#include <utility>

namespace lumgen {
namespace model {

// ---- Program::ScopedLock ----

Program::ScopedLock::ScopedLock() = default;

Program::ScopedLock::ScopedLock(ScopedLock&& other) noexcept : locks_(std::move(other.locks_)) {}

Program::ScopedLock& Program::ScopedLock::operator=(ScopedLock&& other) noexcept {
    if (this != &other) {
        release();
        locks_ = std::move(other.locks_);
    }
    return *this;
}

Program::ScopedLock::~ScopedLock() { release(); }

namespace {

/// Takes a lock and keeps it after those taken before; room for the locks of a program and its
/// usual ancestors is made before the first is taken.
template <class... Arguments>
void takeLock(std::vector<util::ScopedLock>& locks, Arguments&&... arguments) {
    constexpr std::size_t usualLocks = 4;
    if (locks.capacity() == 0)
        locks.reserve(usualLocks);
    locks.emplace_back(std::forward<Arguments>(arguments)...);
}

} // namespace

void Program::ScopedLock::addLock(util::Semaphore& semaphore) { takeLock(locks_, semaphore); }

void Program::ScopedLock::addLock(util::Semaphore& semaphore, unsigned units) { takeLock(locks_, semaphore, units); }

void Program::ScopedLock::release() {
    // Ancestors were acquired first and are released first: each lock is moved out and released
    // in turn, the moved-from ones that clear destroys hold nothing.
    for (util::ScopedLock& lock : locks_) {
        util::ScopedLock released(std::move(lock));
    }
    locks_.clear();
}

// ---- Program ----

Program::Program(Program* parent, unsigned units) : semaphore_(units), updateDepth_(0) {
    if (parent)
        parents_.insert(parent);
}

Program::~Program() {
    while (!updateStack_.empty())
        updateStack_.pop_back();
}

void Program::addParentProgram(Program* parent) {
    if (parent)
        parents_.insert(parent);
}

void Program::removeParentProgram(Program* parent) { parents_.erase(parent); }

void Program::getExclusiveLock(ScopedLock& lock) {
    for (Program* parent : parents_)
        parent->getExclusiveLock(lock);
    lock.addLock(semaphore_);
}

void Program::getSharedLock(ScopedLock& lock, unsigned units) {
    for (Program* parent : parents_)
        parent->getSharedLock(lock, 1);
    lock.addLock(semaphore_, units);
}

void Program::beginUpdate() {
    auto lock = std::make_unique<ScopedLock>();
    getExclusiveLock(*lock);
    updateStack_.push_back(std::move(lock));
    ++updateDepth_;
}

void Program::endUpdate(bool update) {
    // Unmatched calls change nothing.
    if (updateDepth_ == 0 || updateStack_.empty())
        return;
    // The locks of this update are held until the end of the call, also when updateProgram throws.
    const std::unique_ptr<ScopedLock> lock = std::move(updateStack_.back());
    updateStack_.pop_back();
    --updateDepth_;
    if (updateDepth_ == 0 && update)
        updateProgram();
}

void Program::updateProgram() {}

// ---- ProgramRef ----

ProgramRef::ProgramRef(Program* parentProgram, const std::shared_ptr<Program>& program)
    : parentProgram_(parentProgram), program_(program) {}

ProgramRef::ProgramRef(const ProgramRef& other) = default;

ProgramRef& ProgramRef::operator=(const ProgramRef& other) = default;

ProgramRef::~ProgramRef() = default;

} // namespace model
} // namespace lumgen
