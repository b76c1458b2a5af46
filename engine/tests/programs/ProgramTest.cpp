/*
 * Tests how programs lock and bracket their updates. A ScopedLock collects semaphore holds and
 * releases them in the order they were taken, and a shared lock on a program also holds its
 * ancestors, outermost first. Work that may block runs on detached threads through runAsync and is
 * checked with timed waits: a request still unfinished after blockedFor counts as blocked, and a
 * deadlock fails after finishesWithin instead of hanging. Holder keeps a lock on its own thread
 * until released. RecordingSemaphore writes each acquire and release into a journal shared by its
 * instances, and Counting counts the updates that endUpdate triggers.
 */
#include <engine/model/Program.h>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <string>
#include <thread>
#include <vector>

using lumgen::model::Program;
using lumgen::model::ProgramRef;
using namespace std::chrono_literals;

namespace {

// Long enough to see that a blocked request stays blocked, short enough to keep the tests quick.
constexpr auto blockedFor = 50ms;
// Only reached when something deadlocks.
constexpr auto finishesWithin = 5s;

/// Runs the work on a thread of its own; detached, so a deadlock fails the test instead of hanging it.
std::shared_future<void> runAsync(std::function<void()> work) {
    // The promise sits behind a shared_ptr so that it outlives runAsync's return for as long as
    // the detached thread needs it. The future is shared so that several waiters can each wait on
    // it.
    auto promise = std::make_shared<std::promise<void>>();
    std::shared_future<void> done = promise->get_future().share();
    // If work never returns, the promise is never set and finished() reports false once its
    // timeout ends; nothing joins the thread.
    std::thread([promise, work] {
        work();
        promise->set_value();
    }).detach();
    return done;
}

// wait_for on a ready future returns at once, so a run that has finished costs no delay here.
bool finished(const std::shared_future<void>& f, std::chrono::milliseconds within) {
    return f.wait_for(within) == std::future_status::ready;
}

/// Holds a program's lock on another thread until released.
class Holder {
public:
    // The constructor returns only once the other thread really holds the lock, so the checks that
    // follow run against a held lock. A shared request asks for 1 unit. The program is captured by
    // reference and must outlive the Holder, whose destructor waits for the thread to end.
    Holder(Program& program, bool exclusive) {
        auto acquired = std::make_shared<std::promise<void>>();
        auto gotIt = acquired->get_future();
        auto release = release_.get_future().share();
        done_ = runAsync([&program, exclusive, acquired, release] {
            Program::ScopedLock lock;
            if (exclusive)
                program.getExclusiveLock(lock);
            else
                program.getSharedLock(lock, 1);
            // Signalled only after the lock is taken. The ScopedLock then lives until release
            // fires, and its destruction at the end of the lambda unlocks the program.
            acquired->set_value();
            release.wait();
        });
        gotIt.wait();
    }
    // A Holder still held when it leaves scope is released here; declared after the programs it
    // locks, it is destroyed before them.
    ~Holder() { release(); }
    // released_ guards the promise, because a second set_value would throw std::future_error.
    // Waiting on done_ means the lock is gone when release returns, so the next expectation
    // already sees it freed.
    void release() {
        if (!released_) {
            released_ = true;
            release_.set_value();
            done_.wait();
        }
    }

private:
    std::promise<void> release_;
    std::shared_future<void> done_;
    bool released_ = false;
};

/// Records the semaphore operations of all its instances.
class RecordingSemaphore : public util::Semaphore {
public:
    // The journal is held by reference and must outlive every semaphore writing to it. Sharing one
    // journal records the order across semaphores.
    RecordingSemaphore(std::string name, std::vector<std::string>& journal)
        : name_(std::move(name)), journal_(journal) {}
    // Each call is logged before it is forwarded, so an acquire that then blocks is still in the
    // journal.
    void acquire(unsigned units) override {
        journal_.push_back("acquire " + name_ + " " + std::to_string(units));
        util::Semaphore::acquire(units);
    }
    void release(unsigned units, std::thread::id holder) override {
        journal_.push_back("release " + name_);
        util::Semaphore::release(units, holder);
    }

private:
    std::string name_;
    std::vector<std::string>& journal_;
};

// updateProgram counts its calls and notes updatePending() as seen from inside the update. check
// lets a test assert while the update's locks are still held. pendingInside starts true, so a
// later false shows the flag was cleared before updateProgram ran.
class Counting : public Program {
public:
    using Program::Program;
    void updateProgram() override {
        ++updates;
        pendingInside = updatePending();
        if (check)
            check();
    }
    int updates = 0;
    bool pendingInside = true;
    std::function<void()> check;
};

} // namespace

TEST(ProgramScopedLock, ReleasesItsLocksInTheOrderTheyWereAcquired) {
    std::vector<std::string> journal;
    RecordingSemaphore chart("chart", journal), program("program", journal), unit("unit", journal);
    {
        Program::ScopedLock lock;
        EXPECT_TRUE(lock.empty());
        lock.addLock(chart, 1);
        lock.addLock(program, 1);
        // Called without a count, the journal shows it takes 1 unit.
        lock.addLock(unit);
        EXPECT_EQ(lock.size(), 3u);
    }
    // Release follows acquisition order, not the reverse.
    EXPECT_EQ(journal, (std::vector<std::string>{"acquire chart 1", "acquire program 1", "acquire unit 1",
                                                 "release chart", "release program", "release unit"}));
}

TEST(ProgramScopedLock, KeepsManyLocksHeldThroughAMoveAndReleasesThemInOrder) {
    std::vector<std::string> journal;
    std::vector<std::unique_ptr<RecordingSemaphore>> semaphores;
    std::vector<std::string> acquired, released;
    for (int i = 0; i < 7; ++i) {
        const std::string name = "s" + std::to_string(i);
        semaphores.push_back(std::make_unique<RecordingSemaphore>(name, journal));
        acquired.push_back("acquire " + name + " 1");
        released.push_back("release " + name);
    }
    {
        Program::ScopedLock moved;
        {
            Program::ScopedLock lock;
            for (auto& semaphore : semaphores)
                lock.addLock(*semaphore, 1);
            // Move-assigning leaves the source empty, so destroying it at the end of the inner
            // scope releases nothing; only the journal's acquires appear until moved goes out of
            // scope.
            moved = std::move(lock);
            EXPECT_TRUE(lock.empty());
        }
        EXPECT_EQ(moved.size(), 7u);
        // Neither taking more locks than there was room for at first nor the move released any.
        EXPECT_EQ(journal, acquired);
    }
    std::vector<std::string> expected = acquired;
    expected.insert(expected.end(), released.begin(), released.end());
    EXPECT_EQ(journal, expected);
}

TEST(Program, ParentsAreLockedOutermostFirst) {
    Program chart;
    Program stepProgram(&chart);
    Program unit(&stepProgram);

    Program::ScopedLock alone;
    chart.getExclusiveLock(alone);
    // A program without parents holds just its own lock: 1 entry.
    EXPECT_EQ(alone.size(), 1u);
    alone.release();

    Program::ScopedLock chain;
    unit.getSharedLock(chain, 1);
    // unit, stepProgram and chart form a chain of three, so a shared lock on unit holds 3 entries.
    EXPECT_EQ(chain.size(), 3u);
    chain.release();

    // With the step program held exclusively elsewhere, a shared request on the unit holds the chart
    // already while it waits for the program: an editor that wants the chart waits too.
    Holder editor(stepProgram, true);
    auto run = runAsync([&] {
        Program::ScopedLock lock;
        unit.getSharedLock(lock, 1);
    });
    EXPECT_FALSE(finished(run, blockedFor));
    auto chartEditor = runAsync([&] {
        Program::ScopedLock lock;
        chart.getExclusiveLock(lock);
    });
    EXPECT_FALSE(finished(chartEditor, blockedFor));
    // Once the step program is free, run completes and its lock drops the chart hold, which is
    // what lets chartEditor finish as well.
    editor.release();
    EXPECT_TRUE(finished(run, finishesWithin));
    EXPECT_TRUE(finished(chartEditor, finishesWithin));
}

TEST(Program, SharedAndExclusiveLocksExcludeEachOtherAcrossThreads) {
    Program program;
    {
        Holder run(program, false);
        auto editor = runAsync([&] {
            Program::ScopedLock lock;
            program.getExclusiveLock(lock);
        });
        EXPECT_FALSE(finished(editor, blockedFor));
        run.release();
        EXPECT_TRUE(finished(editor, finishesWithin));
    }
    {
        Holder editor(program, true);
        auto run = runAsync([&] {
            Program::ScopedLock lock;
            program.getSharedLock(lock, 1);
        });
        EXPECT_FALSE(finished(run, blockedFor));
        editor.release();
        EXPECT_TRUE(finished(run, finishesWithin));
    }
}

TEST(Program, TheHoldingThreadReentersAlongSeveralPaths) {
    // A program reachable along two paths is locked once per path; the holder never blocks on itself.
    Program chart;
    Program left(&chart), right(&chart);
    Program unit(&left);
    unit.addParentProgram(&right);
    auto work = runAsync([&] {
        Program::ScopedLock outer;
        chart.getExclusiveLock(outer);
        Program::ScopedLock inner;
        unit.getSharedLock(inner, 1);
        // 5 holds: unit, left, right, and the chart twice, once through each parent.
        EXPECT_EQ(inner.size(), 5u);
        Program::ScopedLock again;
        // Exclusive on unit while this thread already holds it shared; the test finishing shows
        // the holding thread does not wait on itself.
        unit.getExclusiveLock(again);
    });
    EXPECT_TRUE(finished(work, finishesWithin));
}

TEST(Program, NestedUpdatesUpdateOnceAtTheOutermostEndWithTheLocksHeld) {
    Program chart;
    Counting program(&chart);
    program.check = [&] {
        // Still held: another thread cannot take the chart shared.
        auto run = runAsync([&] {
            Program::ScopedLock lock;
            chart.getSharedLock(lock, 1);
        });
        EXPECT_FALSE(finished(run, blockedFor));
    };
    program.beginUpdate();
    program.beginUpdate();
    EXPECT_TRUE(program.updatePending());
    // Closing the inner bracket only lowers the nesting; no update yet.
    program.endUpdate(true);
    EXPECT_EQ(program.updates, 0);
    EXPECT_TRUE(program.updatePending());
    program.endUpdate(true);
    EXPECT_EQ(program.updates, 1);
    // False here shows the pending flag was cleared before updateProgram was called.
    EXPECT_FALSE(program.pendingInside);
    EXPECT_FALSE(program.updatePending());

    // Released afterwards.
    program.check = nullptr;
    // The Holder's constructor returns only once the chart can be locked exclusively, which shows
    // the outer endUpdate released it.
    Holder other(chart, true);
}

TEST(Program, AnUpdateWithoutUpdateFlagOnlyReleases) {
    Counting program;
    program.beginUpdate();
    // An endUpdate with false still releases: the exclusive Holder below gets the lock, and no
    // update ran.
    program.endUpdate(false);
    EXPECT_EQ(program.updates, 0);
    Holder other(program, true);
    other.release();
    program.endUpdate(true); // unmatched: nothing happens
    EXPECT_EQ(program.updates, 0);
}

TEST(Program, DestroyingAProgramWithOpenUpdatesReleasesItsAncestorsLocks) {
    Program chart;
    // The program is built and destroyed on the thread that opened its updates. The Holder
    // afterwards can only lock the chart exclusively if the destructor let go of the chart's hold.
    auto work = runAsync([&] {
        Program unit(&chart);
        unit.beginUpdate();
        unit.beginUpdate();
    });
    ASSERT_TRUE(finished(work, finishesWithin));
    Holder editor(chart, true);
}

TEST(Program, ParentLinks) {
    Program a, b, child(&a);
    EXPECT_EQ(child.getParentProgramCount(), 1u);
    // Adding a parent that is already linked leaves the count at 1.
    child.addParentProgram(&a);
    EXPECT_EQ(child.getParentProgramCount(), 1u);
    child.addParentProgram(&b);
    child.removeParentProgram(&child); // not a parent: nothing changes
    EXPECT_EQ(child.getParentProgramCount(), 2u);
    std::vector<Program*> parents;
    for (auto it = child.getParentProgramsBegin(); it != child.getParentProgramsEnd(); ++it)
        parents.push_back(Program::programFromIterator(it));
    EXPECT_EQ(parents.size(), 2u);
    child.removeParentProgram(&a);
    // With a removed, b is the only parent left.
    EXPECT_EQ(Program::programFromIterator(child.getParentProgramsBegin()), &b);
}

TEST(ProgramRef, RefersToAProgramAndBelongsToAnother) {
    Program chart;
    auto program = std::make_shared<Program>();
    ProgramRef step(&chart, program);
    EXPECT_EQ(step.getParentProgram(), &chart);
    EXPECT_EQ(step.getProgramRef(), program);
    ProgramRef copy(step);
    // Clearing step's program leaves both its parent and the copy's program as they were;
    // assignment then copies the empty reference.
    step.setProgramRef(nullptr);
    EXPECT_FALSE(step.getProgramRef());
    EXPECT_EQ(step.getParentProgram(), &chart);
    EXPECT_EQ(copy.getProgramRef(), program);
    copy = step;
    EXPECT_FALSE(copy.getProgramRef());
}
