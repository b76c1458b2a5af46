/*
 * Tests an arena that hands out shared pointers to objects built by the caller's placement-new
 * callback into pieces the arena lays out. Counted keeps one atomic count of live instances for
 * each payload size, so every test can see that each object built is destroyed once, whether its
 * last owner lets go before or after the arena is gone, on the arena's thread or on others. The
 * tests cover line alignment and order of placement, objects larger than a block, a constructor
 * that throws, and releases from several threads in shuffled order.
 */
#include <engine/sim/session/SessionArena.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <memory>
#include <random>
#include <stdexcept>
#include <thread>
#include <vector>

using lumgen::sim::session::SessionArena;

namespace {

/// Counts the objects alive; a payload of `Size` bytes.
template <std::size_t Size>
class Counted {
public:
    // One counter for each instantiated Size, so Small and Large are counted apart; atomic because
    // the threaded test destroys Smalls on four threads at once.
    static std::atomic<int> alive;
    explicit Counted(int id, bool fail = false) : id_(id) {
        // The throw comes before the increment, so a construction that fails leaves the count as
        // it was and never reaches the destructor.
        if (fail)
            throw std::runtime_error("made to fail");
        ++alive;
    }
    ~Counted() { --alive; }
    int id() const { return id_; }

private:
    int id_;
    // The payload only sets the object's size; Large carries blockSize bytes of it plus id_, so it
    // cannot fit in one block.
    char payload_[Size] = {};
};
template <std::size_t Size>
std::atomic<int> Counted<Size>::alive{0};

using Small = Counted<100>;
using Large = Counted<SessionArena::blockSize>;

// An integer address, for the alignment remainder and the distance between neighbours below.
std::uintptr_t addressOf(const void* p) { return reinterpret_cast<std::uintptr_t>(p); }

} // namespace

TEST(SessionArena, PlacesObjectsInTheirOrderEachOnItsOwnLinesAndOwnsThemLikeAnyShared) {
    std::vector<std::shared_ptr<Small>> objects;
    std::weak_ptr<Small> watched;
    {
        SessionArena arena;
        for (int i = 0; i < 10; ++i)
            objects.push_back(arena.makeWith<Small>([i](void* piece) { return new (piece) Small(i); }));
        watched = objects[3];
        EXPECT_EQ(Small::alive, 10);
        for (std::size_t i = 0; i < objects.size(); ++i) {
            // Every piece starts on a line boundary: its address divided by lineSize leaves 0.
            EXPECT_EQ(addressOf(objects[i].get()) % SessionArena::lineSize, 0u);
            if (i > 0) {
                // Objects made later lie at higher addresses.
                EXPECT_GT(addressOf(objects[i].get()), addressOf(objects[i - 1].get()));
                // The piece of the one before, its control block, and nothing else between them.
                EXPECT_LE(addressOf(objects[i].get()) - addressOf(objects[i - 1].get()), 3 * SessionArena::lineSize);
            }
        }
    }
    // The objects outlive the arena, whole.
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(objects[static_cast<std::size_t>(i)]->id(), i);
    // The copy keeps object 3 alive after the vector drops its references; the weak pointer then
    // shows the object ending exactly when this last owner resets.
    auto copy = objects[3];
    objects.clear();
    EXPECT_EQ(Small::alive, 1);
    EXPECT_FALSE(watched.expired());
    copy.reset();
    EXPECT_EQ(Small::alive, 0);
    EXPECT_TRUE(watched.expired());
}

TEST(SessionArena, TakesObjectsLargerThanABlockAndGivesBackThePieceOfAConstructorThatThrows) {
    SessionArena arena;
    auto before = arena.make<int>(1);
    auto large = arena.makeWith<Large>([](void* piece) { return new (piece) Large(7); });
    EXPECT_EQ(large->id(), 7);
    EXPECT_EQ(Large::alive, 1);
    // The exception leaves makeWith, no Small stays alive, and the int made afterwards shows the
    // arena still serves.
    EXPECT_THROW(arena.makeWith<Small>([](void* piece) { return new (piece) Small(1, true); }), std::runtime_error);
    EXPECT_EQ(Small::alive, 0);
    auto after = arena.make<int>(2);
    EXPECT_EQ(*before + *after, 3);
    large.reset();
    EXPECT_EQ(Large::alive, 0);
}

TEST(SessionArena, ObjectsOfManyBlocksGoInAnyOrderOnAnyThread) {
    std::vector<std::shared_ptr<Small>> objects;
    {
        SessionArena arena;
        // Several blocks' worth.
        const int count = static_cast<int>(4 * SessionArena::blockSize / (2 * SessionArena::lineSize));
        for (int i = 0; i < count; ++i)
            objects.push_back(arena.makeWith<Small>([i](void* piece) { return new (piece) Small(i); }));
    }
    // A fixed seed, so the releases jump between blocks in the same order on every run.
    std::shuffle(objects.begin(), objects.end(), std::mt19937(5));
    std::vector<std::thread> threads;
    // share is rounded down; objects past 4 * share are released by clear() on this thread.
    const std::size_t share = objects.size() / 4;
    for (std::size_t t = 0; t < 4; ++t)
        threads.emplace_back([&objects, t, share] {
            for (std::size_t i = t * share; i < (t + 1) * share; ++i)
                objects[i].reset();
        });
    for (auto& thread : threads)
        thread.join();
    objects.clear();
    EXPECT_EQ(Small::alive, 0);
}
