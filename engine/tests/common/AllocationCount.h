#pragma once

// Counts the allocations of each thread, to show that some work allocates nothing. The global
// operator new and delete are replaced here: include this header in one source file of a test
// program only.

#include <cstddef>
#include <cstdlib>
#include <new>

namespace lumgen {
namespace test {

/// The allocations of the calling thread so far.
inline thread_local std::size_t allocations = 0;

} // namespace test
} // namespace lumgen

// The replacement pair forwards to malloc and free; the compiler cannot see that they belong together.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
    ++lumgen::test::allocations;
    if (void* memory = std::malloc(size ? size : 1))
        return memory;
    throw std::bad_alloc();
}
void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }
#pragma GCC diagnostic pop
