/*
 * A process-wide log that assembles lines per thread. Each thread builds its pending line in
 * t_line. Setting a level flushes the previous non-empty line, and each newline in the text
 * delivers the line it ends. Receivers live in an immutable vector behind a shared_ptr:
 * registering or removing one copies the vector under receiversMutex and swaps it in, so write
 * iterates a snapshot without that lock while deliveryMutex keeps lines from interleaving.
 */
#include <orvek/core/Log.h>

#include <algorithm>
#include <mutex>
#include <vector>

namespace orvek::core {

namespace {

// The line the calling thread is assembling.
struct PendingLine {
    // Text written before any level is delivered at Note.
    Log::Level level = Log::Note;
    std::string text;
    bool open = false;
};

// One per thread, so text from different threads never mixes within a line.
thread_local PendingLine t_line;

} // namespace

struct Log::Impl {
    struct Entry {
        int handle;
        Receiver receiver;
        Level lowest;
    };
    using Receivers = std::vector<Entry>;

    std::mutex receiversMutex;
    std::shared_ptr<const Receivers> receivers = std::make_shared<const Receivers>();
    // Handles start at 1, count upward and are not reused.
    int nextHandle = 1;
    // Delivers one line at a time; recursive so that a receiver may log.
    std::recursive_mutex deliveryMutex;

    // Copying the pointer under the lock keeps that vector alive while write iterates it, even if
    // a receiver is removed meanwhile.
    std::shared_ptr<const Receivers> snapshot()
    {
        std::lock_guard lock(receiversMutex);
        return receivers;
    }
};

Log::Log() : m_impl(std::make_unique<Impl>()) {}

Log::~Log() = default;

Log& Log::singleton()
{
    // Never destroyed: threads may still log while the process ends.
    static Log* instance = new Log;
    return *instance;
}

void Log::init()
{
    singleton();
}

void Log::done()
{
    Impl& impl = *singleton().m_impl;
    std::lock_guard lock(impl.receiversMutex);
    // Drops every receiver; the Log itself stays usable.
    impl.receivers = std::make_shared<const Impl::Receivers>();
}

int Log::registerReceiver(Receiver receiver, Level lowest)
{
    std::lock_guard lock(m_impl->receiversMutex);
    // Copy, change, then swap, so snapshots already taken stay unchanged.
    auto receivers = std::make_shared<Impl::Receivers>(*m_impl->receivers);
    const int handle = m_impl->nextHandle++;
    receivers->push_back(Impl::Entry{handle, std::move(receiver), lowest});
    m_impl->receivers = std::move(receivers);
    return handle;
}

void Log::deregisterReceiver(int handle)
{
    std::lock_guard lock(m_impl->receiversMutex);
    auto receivers = std::make_shared<Impl::Receivers>(*m_impl->receivers);
    // An unknown handle leaves the list as it was.
    receivers->erase(std::remove_if(receivers->begin(), receivers->end(),
                                    [handle](const Impl::Entry& e) { return e.handle == handle; }),
                     receivers->end());
    m_impl->receivers = std::move(receivers);
}

void Log::write(Level level, const std::string& line)
{
    const auto receivers = m_impl->snapshot();
    // No receivers: returns without taking the delivery lock.
    if (receivers->empty()) {
        return;
    }
    std::lock_guard lock(m_impl->deliveryMutex);
    for (const Impl::Entry& entry : *receivers) {
        // A receiver gets a line whose level compares at or below its lowest; an empty receiver
        // function is skipped.
        if (level <= entry.lowest && entry.receiver) {
            entry.receiver(level, line);
        }
    }
}

Log& Log::operator<<(Level level)
{
    if (t_line.open && !t_line.text.empty()) {
        std::string text;
        // The text is moved out first, so a receiver that logs on this thread starts a fresh line.
        text.swap(t_line.text);
        write(t_line.level, text);
    }
    t_line.level = level;
    t_line.open = true;
    t_line.text.clear();
    return *this;
}

Log& Log::operator<<(std::string_view text)
{
    // Text after the last newline stays pending: "a\nb" delivers "a" and keeps "b".
    t_line.open = true;
    for (;;) {
        const auto end = text.find('\n');
        if (end == std::string_view::npos) {
            t_line.text.append(text);
            return *this;
        }
        t_line.text.append(text.substr(0, end));
        text.remove_prefix(end + 1);
        std::string line;
        line.swap(t_line.text);
        // A line ended: text after the line end goes on at the same level.
        write(t_line.level, line);
    }
}

} // namespace orvek::core
