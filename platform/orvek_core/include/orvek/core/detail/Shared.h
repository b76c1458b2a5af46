#pragma once

#include <atomic>
#include <memory>

namespace orvek::core::detail {

// An implicitly shared container: copies share one instance until one of them is changed, which then takes its
// own copy first (copy on write). A moved-from container holds no instance and reads as empty; its first change
// makes a new one.
template <class C>
class Shared {
public:
    Shared() : m_data(std::make_shared<C>()) {}
    explicit Shared(C&& data) : m_data(std::make_shared<C>(std::move(data))) {}
    explicit Shared(const C& data) : m_data(std::make_shared<C>(data)) {}

    const C& get() const noexcept { return m_data ? *m_data : empty(); }

    // The instance to change, detached from every other copy.
    C& mutate()
    {
        if (!m_data) {
            m_data = std::make_shared<C>();
        } else if (m_data.use_count() != 1) {
            m_data = std::make_shared<C>(*m_data);
        } else {
            // Pairs with the release of the last other copy, whose reads must be done before this change.
            std::atomic_thread_fence(std::memory_order_acquire);
        }
        return *m_data;
    }

    bool sharesWith(const Shared& other) const noexcept { return m_data == other.m_data; }

private:
    static const C& empty() noexcept
    {
        static const C none;
        return none;
    }

    std::shared_ptr<C> m_data;
};

} // namespace orvek::core::detail
