#pragma once

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace orvek::core {

// A thread base class: start() runs run() on a new thread; stop() asks the body to end and waits for it. The body
// polls isStopping() (or keepRunning()) and returns when asked.
//
// A derived class whose run() uses its own members calls stop() in its own destructor: the base destructor stops a
// running thread too, but by then the derived part is gone.
class Thread {
public:
    Thread();
    virtual ~Thread();

    // The thread body.
    virtual void run() = 0;

    // Starts the body on a new thread; nothing when it runs already. A body that was asked to stop is waited for
    // first.
    void start();
    // Asks the body to end and waits until it has returned; nothing when it does not run. Called from the body
    // itself it only asks.
    void stop();

    bool isRunning() const;
    bool isStopping() const { return !m_keepRunning.load(); }
    bool keepRunning() const { return m_keepRunning.load(); }

    Thread(const Thread&) = delete;
    Thread& operator=(const Thread&) = delete;

private:
    void execute();

    std::atomic<bool> m_keepRunning{false};
    mutable std::mutex m_mutex;
    bool m_running = false;
    std::condition_variable m_condition;
    std::thread m_thread;
};

} // namespace orvek::core
