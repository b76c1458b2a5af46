#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

namespace lumgen {
namespace sim {
namespace session {

/// Memory for the sessions a run makes together (a unit's session, its variable sessions, its ports):
/// they lie side by side in the order they are made, so that the run's cycle, which visits them unit
/// by unit, finds a unit's parts in a few neighbouring cache lines and pages rather than spread over
/// the heap.
///
/// The arena hands out pieces of blocks of `blockSize` bytes (a larger piece gets a block of its own)
/// and never reuses a piece. Each block counts the pieces still in use; it is freed when the last of
/// them is given back and the arena has moved on to another block (or is gone). So the objects placed
/// here are owned exactly as any other: through the shared pointer `own` makes, whose control block
/// lies in the arena too, and which may outlive the arena.
///
/// A block is as large as a huge page of the processor. A program whose sessions fill more than one
/// block has its further blocks backed by huge pages where the system grants them (Linux: madvise
/// MADV_HUGEPAGE), so that a cycle over thousands of units, which touches a few lines of each of its
/// sessions, does not spend its time in missed address translations; the memory of a small program
/// stays in pages of the usual size, touched page by page.
///
/// Threads: allocate takes the arena's mutex; release may be called on any thread.
class SessionArena {
public:
    static constexpr std::size_t blockSize = 2 * 1024 * 1024;
    /// The alignment of every object piece: each starts a cache line.
    static constexpr std::size_t lineSize = 64;

    SessionArena() = default;
    ~SessionArena();
    SessionArena(const SessionArena&) = delete;
    SessionArena& operator=(const SessionArena&) = delete;

    /// A piece of `size` bytes aligned to `alignment` (a power of two up to lineSize). Throws
    /// std::bad_alloc.
    void* allocate(std::size_t size, std::size_t alignment = lineSize);
    /// Gives back a piece of any arena.
    static void release(void* piece) noexcept;

    /// Allocates in the arena (the control blocks of shared pointers, the arrays of containers), or
    /// on the heap when made without an arena. Containers take it along when moved or assigned.
    template <class T>
    class Allocator {
    public:
        using value_type = T;
        using propagate_on_container_copy_assignment = std::true_type;
        using propagate_on_container_move_assignment = std::true_type;
        using propagate_on_container_swap = std::true_type;

        Allocator() noexcept = default;
        explicit Allocator(SessionArena* arena) noexcept : arena_(arena) {}
        explicit Allocator(SessionArena& arena) noexcept : arena_(&arena) {}
        template <class U>
        Allocator(const Allocator<U>& other) noexcept : arena_(other.arena_) {}

        T* allocate(std::size_t count) {
            if (!arena_)
                return std::allocator<T>().allocate(count);
            return static_cast<T*>(arena_->allocate(count * sizeof(T), alignof(T) < 16 ? 16 : alignof(T)));
        }
        void deallocate(T* piece, std::size_t count) noexcept {
            if (!arena_)
                std::allocator<T>().deallocate(piece, count);
            else
                SessionArena::release(piece);
        }

        template <class U>
        bool operator==(const Allocator<U>& other) const noexcept {
            return arena_ == other.arena_;
        }
        template <class U>
        bool operator!=(const Allocator<U>& other) const noexcept {
            return arena_ != other.arena_;
        }

    private:
        template <class U>
        friend class Allocator;
        // Used by allocate only, which runs while the arena lives (deallocate needs no arena, only to
        // know that there is one).
        SessionArena* arena_ = nullptr;
    };
    /// A vector whose array lies in an arena (or on the heap).
    template <class T>
    using Vector = std::vector<T, Allocator<T>>;

    /// Makes a T in the arena with the arguments (a T whose constructor is not public makes itself
    /// with `place` and `own`) and owns it by a shared pointer.
    template <class T, class... Args>
    std::shared_ptr<T> make(Args&&... args) {
        return std::allocate_shared<T>(Allocator<T>(*this), std::forward<Args>(args)...);
    }

    /// Makes a T in a piece of the arena by `construct(piece)`, a placement new there (so that a T
    /// whose constructor is not public makes itself), and owns it by a shared pointer that destroys
    /// the T and gives the piece back. What the constructor throws leaves, the piece given back.
    template <class T, class Construct>
    std::shared_ptr<T> makeWith(Construct construct) {
        void* piece = allocate(sizeof(T), alignof(T) < lineSize ? lineSize : alignof(T));
        T* object;
        try {
            object = construct(piece);
        } catch (...) {
            release(piece);
            throw;
        }
        // Should the control block not be had, the deleter runs and std::bad_alloc leaves.
        return std::shared_ptr<T>(object, Destroy<T>(), Allocator<T>(*this));
    }

private:
    struct Block;

    template <class T>
    struct Destroy {
        void operator()(T* object) const noexcept {
            object->~T();
            SessionArena::release(object);
        }
    };

    /// A block of `bytes` (a multiple of blockSize), in huge pages when `huge`.
    static Block* newBlock(std::size_t bytes, bool huge);
    static void drop(Block* block) noexcept;

    std::mutex mutex_;
    /// The block pieces are cut from, and the offset of its first free byte.
    Block* current_ = nullptr;
    std::size_t used_ = 0;
    /// How many blocks pieces were cut from so far.
    std::size_t blocks_ = 0;
};

} // namespace session
} // namespace sim
} // namespace lumgen
