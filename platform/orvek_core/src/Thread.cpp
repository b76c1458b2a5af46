/*
 * Runs a subclass's run() body on its own std::thread, sharing m_mutex and m_condition with that
 * thread. When the body returns, normally or by an exception that is logged, execute() clears both
 * flags and notifies. stop() and a restarting start() wait for that notification before they join
 * the thread.
 */
#include <orvek/core/Log.h>
#include <orvek/core/Thread.h>

#include <exception>

namespace orvek::core {

Thread::Thread() = default;

Thread::~Thread()
{
    stop();
}

void Thread::start()
{
    std::unique_lock lock(m_mutex);
    if (m_keepRunning.load()) {
        return;
    }
    m_condition.wait(lock, [this] { return !m_running; });
    if (m_thread.joinable()) {
        // The previous body has returned; its thread only has to end.
        m_thread.join();
    }
    m_keepRunning = true;
    m_running = true;
    m_thread = std::thread(&Thread::execute, this);
}

void Thread::stop()
{
    std::unique_lock lock(m_mutex);
    // A thread cannot join itself, so from inside the body stop() only clears the flag; the join
    // is left to a later start() or stop() from another thread.
    if (m_thread.joinable() && m_thread.get_id() == std::this_thread::get_id()) {
        m_keepRunning = false;
        return;
    }
    if (m_running) {
        m_keepRunning = false;
        m_condition.wait(lock, [this] { return !m_running; });
    }
    if (m_thread.joinable()) {
        m_thread.join();
    }
}

bool Thread::isRunning() const
{
    std::lock_guard lock(m_mutex);
    return m_running;
}

void Thread::execute()
{
    try {
        run();
    } catch (const std::exception& e) {
        Log::singleton() << Log::Error << "Thread ended by an exception: " << e.what() << '\n';
    } catch (...) {
        Log::singleton() << Log::Error << "Thread ended by an unknown exception" << '\n';
    }
    std::lock_guard lock(m_mutex);
    m_keepRunning = false;
    m_running = false;
    m_condition.notify_all();
}

} // namespace orvek::core
