#include <lumutil/Semaphore.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <thread>
#include <vector>

using namespace std::chrono_literals;
using util::RecursiveSemaphore;
using util::ScopedLock;

namespace {

// Long enough to be sure that a blocked request stays blocked, short enough to keep the test quick.
constexpr auto blockedFor = 50ms;
// A bound for work that must finish; only reached when something deadlocks.
constexpr auto finishesWithin = 5s;

/// Runs the work on its own thread. The thread is detached, so a deadlock fails the test instead
/// of hanging it.
std::future<void> runAsync(std::function<void()> work) {
    auto promise = std::make_shared<std::promise<void>>();
    std::future<void> done = promise->get_future();
    std::thread([promise, work] {
        work();
        promise->set_value();
    }).detach();
    return done;
}

bool finished(std::future<void>& f, std::chrono::milliseconds within) {
    return f.wait_for(within) == std::future_status::ready;
}

} // namespace

TEST(RecursiveSemaphore, SharedHoldersRunTogether) {
    RecursiveSemaphore semaphore(3);
    ScopedLock mine(semaphore, 1);
    auto other = runAsync([&] {
        ScopedLock a(semaphore, 1);
        ScopedLock b(semaphore, 1); // re-entrant: still one unit for that thread
    });
    EXPECT_TRUE(finished(other, finishesWithin));
}

TEST(RecursiveSemaphore, ExclusiveAndSharedExcludeEachOther) {
    RecursiveSemaphore semaphore(2);
    {
        auto exclusive = std::make_unique<ScopedLock>(semaphore);
        auto shared = runAsync([&] { ScopedLock lock(semaphore, 1); });
        EXPECT_FALSE(finished(shared, blockedFor));
        exclusive.reset();
        EXPECT_TRUE(finished(shared, finishesWithin));
    }
    {
        auto shared = std::make_unique<ScopedLock>(semaphore, 1);
        auto exclusive = runAsync([&] { ScopedLock lock(semaphore); });
        EXPECT_FALSE(finished(exclusive, blockedFor));
        shared.reset();
        EXPECT_TRUE(finished(exclusive, finishesWithin));
    }
}

TEST(RecursiveSemaphore, HolderReentersInAnyModeAndReleasesInAnyOrder) {
    RecursiveSemaphore semaphore(1); // as every program's semaphore
    auto nested = runAsync([&] {
        // Shared, then exclusive, then shared again; released first-acquired first, as a program
        // lock list releases them.
        auto outer = std::make_unique<ScopedLock>(semaphore, 1);
        auto middle = std::make_unique<ScopedLock>(semaphore);
        auto inner = std::make_unique<ScopedLock>(semaphore, 1);
        outer.reset();
        middle.reset();
        inner.reset();
    });
    ASSERT_TRUE(finished(nested, finishesWithin));
    // Everything was given back: another thread gets the whole semaphore at once.
    auto other = runAsync([&] { ScopedLock lock(semaphore); });
    EXPECT_TRUE(finished(other, finishesWithin));

    // A shared holder of a larger semaphore upgrades to exclusive once the other holder leaves.
    RecursiveSemaphore wide(3);
    auto otherShared = std::make_unique<ScopedLock>(wide, 1);
    auto upgrade = runAsync([&] {
        ScopedLock shared(wide, 1);
        ScopedLock exclusive(wide);
    });
    EXPECT_FALSE(finished(upgrade, blockedFor));
    otherShared.reset();
    EXPECT_TRUE(finished(upgrade, finishesWithin));
}

TEST(RecursiveSemaphore, WaitingExclusiveRequestIsServedBeforeLaterSharedOnes) {
    RecursiveSemaphore semaphore(2);
    auto firstShared = std::make_unique<ScopedLock>(semaphore, 1);
    std::atomic<int> order{0};
    int exclusiveTurn = 0, sharedTurn = 0;
    auto exclusive = runAsync([&] {
        ScopedLock lock(semaphore);
        exclusiveTurn = ++order;
    });
    std::this_thread::sleep_for(blockedFor); // the exclusive request is queued now
    auto lateShared = runAsync([&] {
        ScopedLock lock(semaphore, 1);
        sharedTurn = ++order;
    });
    // One unit is free, but the late shared request waits behind the exclusive one.
    EXPECT_FALSE(finished(lateShared, blockedFor));
    firstShared.reset();
    ASSERT_TRUE(finished(exclusive, finishesWithin));
    ASSERT_TRUE(finished(lateShared, finishesWithin));
    EXPECT_EQ(exclusiveTurn, 1);
    EXPECT_EQ(sharedTurn, 2);
}

TEST(RecursiveSemaphore, ManyThreadsNestingLocksNeitherDeadlockNorOverlap) {
    RecursiveSemaphore semaphore(1);
    std::atomic<int> inside{0};
    std::atomic<bool> overlapped{false};
    std::vector<std::future<void>> workers;
    for (int t = 0; t < 4; ++t) {
        workers.push_back(runAsync([&] {
            for (int i = 0; i < 300; ++i) {
                ScopedLock shared(semaphore, 1);
                if (++inside != 1)
                    overlapped = true;
                {
                    ScopedLock exclusive(semaphore);
                    ScopedLock again(semaphore, 1);
                }
                --inside;
            }
        }));
    }
    for (auto& worker : workers)
        ASSERT_TRUE(finished(worker, finishesWithin));
    EXPECT_FALSE(overlapped);
}

TEST(ScopedLock, MovedLockReleasesOnce) {
    RecursiveSemaphore semaphore(2);
    {
        ScopedLock first(semaphore, 1);
        ScopedLock second(std::move(first));
        EXPECT_EQ(first.units(), 0u);
        EXPECT_EQ(second.units(), 1u);
        std::vector<ScopedLock> list;
        list.push_back(std::move(second));
    }
    // Both units are free again, and only once: an exclusive lock on another thread succeeds.
    auto exclusive = runAsync([&] { ScopedLock lock(semaphore); });
    EXPECT_TRUE(finished(exclusive, finishesWithin));

    util::Semaphore plain(1);
    ScopedLock held(plain);
    auto blocked = runAsync([&] { ScopedLock lock(plain, 1); });
    EXPECT_FALSE(finished(blocked, blockedFor));
    held = ScopedLock(plain, 0); // move-assigning releases the old hold
    EXPECT_TRUE(finished(blocked, finishesWithin));
}
