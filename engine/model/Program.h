#pragma once

#include <lumutil/Semaphore.h>

#include <memory>
#include <set>
#include <vector>

namespace lumgen {
namespace model {

/// The lockable base of every model element that an editor changes while a run may read it: data-
/// flow programs, sequence charts, units and parallel branches.
///
/// Every lock request first locks the program's parents (outermost ancestors first), so editors
/// (exclusive locks) and the run (shared locks of 1 unit) always lock in the same order. The
/// semaphore is re-entrant for the thread that holds it.
class Program {
public:
    using ParentSet = std::set<Program*>;
    using const_parent_iterator = ParentSet::const_iterator;

    /// The semaphore locks one request acquired, released together, first acquired first.
    class ScopedLock {
    public:
        ScopedLock();
        ScopedLock(ScopedLock&& other) noexcept;
        ScopedLock& operator=(ScopedLock&& other) noexcept;
        /// Held locks are owned: copying them would release them twice.
        ScopedLock(const ScopedLock&) = delete;
        ScopedLock& operator=(const ScopedLock&) = delete;
        ~ScopedLock();

        /// Acquires the whole semaphore and appends the lock.
        void addLock(util::Semaphore& semaphore);
        /// Acquires `units` units and appends the lock.
        void addLock(util::Semaphore& semaphore, unsigned units);

        /// The number of held semaphore locks.
        std::size_t size() const { return locks_.size(); }
        bool empty() const { return locks_.empty(); }
        /// Releases every held lock, in the order they were acquired.
        void release();

    private:
        /// Held by value, in the order they were taken; room for a few is made with the first.
        std::vector<util::ScopedLock> locks_;
    };

    explicit Program(Program* parent = nullptr, unsigned units = 1);
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;
    /// Releases the locks of updates still open.
    virtual ~Program();

    /// Opens an update: takes the exclusive locks of the program and its ancestors until endUpdate.
    virtual void beginUpdate();
    /// Closes the innermost update; the outermost one with `update` true calls updateProgram while
    /// its locks are still held.
    virtual void endUpdate(bool update);
    /// Does nothing here; a data-flow program recomputes its schedule.
    virtual void updateProgram();

    void addParentProgram(Program* parent);
    void removeParentProgram(Program* parent);
    unsigned getParentProgramCount() const { return static_cast<unsigned>(parents_.size()); }
    const_parent_iterator getParentProgramsBegin() const { return parents_.cbegin(); }
    const_parent_iterator getParentProgramsEnd() const { return parents_.cend(); }
    static Program* programFromIterator(const const_parent_iterator& it) { return *it; }

    /// Appends the exclusive locks of every ancestor (outermost first) and of this program.
    void getExclusiveLock(ScopedLock& lock);
    /// Appends 1-unit locks of every ancestor (outermost first) and a lock of `units` units of this
    /// program.
    void getSharedLock(ScopedLock& lock, unsigned units);

    /// True while an update is open.
    bool updatePending() const { return updateDepth_ != 0; }

private:
    ParentSet parents_;
    util::RecursiveSemaphore semaphore_;
    std::vector<std::unique_ptr<ScopedLock>> updateStack_;
    int updateDepth_;
};

/// The link from an item to the program it belongs to (plain pointer) and the program it refers to
/// or runs (shared). The project and the sequence-chart step are program references.
class ProgramRef {
public:
    ProgramRef(Program* parentProgram, const std::shared_ptr<Program>& program);
    ProgramRef(const ProgramRef& other);
    ProgramRef& operator=(const ProgramRef& other);
    virtual ~ProgramRef();

    Program* getParentProgram() const { return parentProgram_; }
    std::shared_ptr<Program> getProgramRef() const { return program_; }
    void setProgramRef(const std::shared_ptr<Program>& program) { program_ = program; }

private:
    Program* parentProgram_;
    std::shared_ptr<Program> program_;
};

} // namespace model
} // namespace lumgen
