#pragma once

// Counts the allocations of each thread, to show that some work allocates nothing. The global
// operator new and delete are replaced here: include this header in one source file of a test
// program only.
//
// Under ThreadSanitizer the runtime owns operator new and delete (clang links its own with the
// program, so a second definition does not link). There the count comes from the sanitizer's
// allocation hook instead, which sees every allocation of the program, operator new included.

#include <cstddef>
#include <cstdlib>
#include <new>

#if defined(__SANITIZE_THREAD__)
#define LUMGEN_TEST_THREAD_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define LUMGEN_TEST_THREAD_SANITIZER 1
#endif
#endif

namespace lumgen {
namespace test {

/// The allocations of the calling thread so far.
inline thread_local std::size_t allocations = 0;

} // namespace test
} // namespace lumgen

#ifdef LUMGEN_TEST_THREAD_SANITIZER

// The sanitizer runtimes of gcc and clang both export it; only clang ships the header.
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*onAllocation)(const volatile void*, std::size_t),
                                                         void (*onRelease)(const volatile void*));

namespace lumgen {
namespace test {
namespace detail {

inline void countAllocation(const volatile void*, std::size_t) { ++allocations; }
inline void ignoreRelease(const volatile void*) {}

/// Installed while the program starts, before any test runs.
inline const int allocationHookInstalled = __sanitizer_install_malloc_and_free_hooks(countAllocation, ignoreRelease);

} // namespace detail
} // namespace test
} // namespace lumgen

#else

// The replacement pair forwards to malloc and free; the compiler cannot see that they belong together.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
    ++lumgen::test::allocations;
    if (void* memory = std::malloc(size ? size : 1))
        return memory;
    throw std::bad_alloc();
}
// The nothrow form too: a sanitizer's runtime brings its own, whose memory the replaced delete could not free.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    ++lumgen::test::allocations;
    return std::malloc(size ? size : 1);
}
void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }
void operator delete(void* memory, const std::nothrow_t&) noexcept { std::free(memory); }
#pragma GCC diagnostic pop

#endif
