#include <lumutil/XmlMemory.h>

#include <xercesc/framework/MemoryManager.hpp>
#include <xercesc/util/OutOfMemoryException.hpp>

#include <cstddef>
#include <map>
#include <mutex>
#include <new>
#include <vector>

XERCES_CPP_NAMESPACE_USE

namespace util {

namespace {

/// Blocks from this size on are kept for reuse (the documents' own heaps take blocks of 16 kB up to
/// some hundred kB).
constexpr std::size_t keptFrom = 64 * 1024;
/// The most memory kept at once.
constexpr std::size_t keptAtMost = 64 * 1024 * 1024;

class KeepingMemoryManager : public MemoryManager {
public:
    KeepingMemoryManager() = default;
    KeepingMemoryManager(const KeepingMemoryManager&) = delete;
    KeepingMemoryManager& operator=(const KeepingMemoryManager&) = delete;

    ~KeepingMemoryManager() override {
        for (auto& [size, blocks] : kept_)
            for (void* block : blocks)
                ::operator delete(block);
    }

    MemoryManager* getExceptionMemoryManager() override { return this; }

    void* allocate(XMLSize_t size) override {
        if (size >= keptFrom) {
            std::lock_guard<std::mutex> lock(mutex_);
            const auto found = kept_.find(size);
            if (found != kept_.end() && !found->second.empty()) {
                void* block = found->second.back();
                found->second.pop_back();
                keptBytes_ -= size;
                return static_cast<char*>(block) + sizeof(Header);
            }
        }
        void* block = nullptr;
        try {
            block = ::operator new(sizeof(Header) + size);
        } catch (const std::bad_alloc&) {
            throw OutOfMemoryException();
        }
        static_cast<Header*>(block)->size = size;
        return static_cast<char*>(block) + sizeof(Header);
    }

    void deallocate(void* p) override {
        if (!p)
            return;
        void* block = static_cast<char*>(p) - sizeof(Header);
        const std::size_t size = static_cast<Header*>(block)->size;
        if (size >= keptFrom) {
            std::lock_guard<std::mutex> lock(mutex_);
            if (keptBytes_ + size <= keptAtMost) {
                kept_[size].push_back(block);
                keptBytes_ += size;
                return;
            }
        }
        ::operator delete(block);
    }

private:
    /// In front of every block: its size. As large as the strictest alignment, so that the block
    /// behind it is aligned as the heap's blocks are.
    struct alignas(alignof(std::max_align_t)) Header {
        std::size_t size;
    };

    std::mutex mutex_;
    /// Kept blocks by size.
    std::map<std::size_t, std::vector<void*>> kept_;
    std::size_t keptBytes_ = 0;
};

} // namespace

MemoryManager* xmlMemoryManager() {
    // Never destroyed: the library may free memory until the process ends.
    static KeepingMemoryManager* manager = new KeepingMemoryManager;
    return manager;
}

} // namespace util
