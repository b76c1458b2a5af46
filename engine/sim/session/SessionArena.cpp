#include <engine/sim/session/SessionArena.h>

#include <cstdlib>

#include <sys/mman.h>

namespace lumgen {
namespace sim {
namespace session {

/// The head of a block, at its start (blocks are aligned to their size, so a piece finds its block by
/// its address); the pieces follow from lineSize on.
struct SessionArena::Block {
    /// The pieces in use, and one more while the block is the arena's current one.
    std::atomic<std::size_t> holds{1};
};

namespace {

std::size_t roundedUp(std::size_t value, std::size_t step) { return (value + step - 1) / step * step; }

} // namespace

SessionArena::~SessionArena() {
    if (current_)
        drop(current_);
}

SessionArena::Block* SessionArena::newBlock(std::size_t bytes, bool huge) {
    void* memory = std::aligned_alloc(blockSize, bytes);
    if (!memory)
        throw std::bad_alloc();
    // Only advice: without huge pages the block works as well, only slower to walk.
    if (huge)
        madvise(memory, bytes, MADV_HUGEPAGE);
    return new (memory) Block();
}

void SessionArena::drop(Block* block) noexcept {
    if (block->holds.fetch_sub(1, std::memory_order_acq_rel) == 1) {
        block->~Block();
        std::free(block);
    }
}

void* SessionArena::allocate(std::size_t size, std::size_t alignment) {
    if (size == 0)
        size = 1;
    if (size > blockSize - lineSize) {
        // A block of its own, held by this piece alone.
        return reinterpret_cast<char*>(newBlock(roundedUp(lineSize + size, blockSize), false)) + lineSize;
    }
    std::lock_guard<std::mutex> lock(mutex_);
    std::size_t offset = roundedUp(used_, alignment);
    if (!current_ || offset + size > blockSize) {
        Block* fresh = newBlock(blockSize, blocks_ != 0);
        ++blocks_;
        if (current_)
            drop(current_);
        current_ = fresh;
        offset = lineSize;
    }
    current_->holds.fetch_add(1, std::memory_order_relaxed);
    used_ = offset + size;
    return reinterpret_cast<char*>(current_) + offset;
}

void SessionArena::release(void* piece) noexcept {
    if (!piece)
        return;
    drop(reinterpret_cast<Block*>(reinterpret_cast<std::uintptr_t>(piece) & ~std::uintptr_t(blockSize - 1)));
}

} // namespace session
} // namespace sim
} // namespace lumgen
