/*
 * A loopback robot server for tests that listens on a port the OS picks, greets each client the
 * way it was built to (Welcome, Refuse or Silent), and records every frame the client sends after
 * its first Hello. A single background thread runs serve(), taking one client at a time; the test
 * thread reads the records and pushes bytes through send() and closeClient(). Both threads share
 * client_, greeted_, frames_ and behindWelcome_ under mutex_, and changed_ wakes the waiters when
 * a greeting or frame arrives. The destructor stops the thread through stop_, the wake descriptor
 * and a shutdown of the current client.
 */
#pragma once

// A stand-in for a robot's API server on 127.0.0.1: it greets as told (welcome, refusal or silence), records the
// frames a client sends and sends the frames a test gives it. It serves one client after another.

#include <orvek/vantro/api2/protocol/Codec.h>
#include <orvek/vantro/api2/protocol/Socket.h>

#include <sys/socket.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace api2test {

namespace protocol = orvek::vantro::api2::protocol;

class FakeRobot {
public:
    enum class Greeting { Welcome, Refuse, Silent };

    explicit FakeRobot(Greeting greeting = Greeting::Welcome) : greeting_(greeting)
    {
        std::string error;
        // Port 0 asks the OS for a free port, and localPort then reads back the one it chose.
        listener_ = protocol::listenTcp("127.0.0.1", 0, error);
        port_ = protocol::localPort(listener_.get());
        // The thread starts last, so serve() already sees a listener and a port.
        thread_ = std::thread([this] { serve(); });
    }

    ~FakeRobot()
    {
        // The order matters: the flag ends the outer loop, raising wake_ ends any blocking
        // waitFor, and the shutdown makes a client read end, so join() cannot hang.
        stop_ = true;
        wake_.raise();
        closeClient();
        thread_.join();
    }

    std::uint16_t port() const { return port_; }
    std::string address() const { return "127.0.0.1:" + std::to_string(port_); }

    /// Waits until `count` clients have been greeted.
    bool waitForClients(unsigned int count, std::chrono::milliseconds within = std::chrono::seconds(10))
    {
        std::unique_lock<std::mutex> lock(mutex_);
        // greeted_ counts Welcome greetings over all clients so far, so a second client is awaited
        // with count 2. Refuse and Silent never raise it, so this times out for them.
        return changed_.wait_for(lock, within, [&] { return greeted_ >= count; });
    }

    /// Bytes to send with the welcome, in the same write (the start of a frame, say).
    void sendBehindWelcome(std::vector<std::uint8_t> bytes)
    {
        std::lock_guard<std::mutex> lock(mutex_);
        behindWelcome_ = std::move(bytes);
    }

    void send(const std::vector<std::uint8_t>& frame)
    {
        // The mutex is held across the write, so client_ cannot be reset while a send is in
        // progress; with no client connected the frame is dropped.
        std::lock_guard<std::mutex> lock(mutex_);
        std::string error;
        if (client_ >= 0) {
            protocol::sendAll(client_, frame.data(), frame.size(), error);
        }
    }

    /// Cuts the current client off.
    void closeClient()
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (client_ >= 0) {
            ::shutdown(client_, SHUT_RDWR);
        }
    }

    /// Waits until a frame of that type has arrived; gives its payload.
    bool waitForFrame(protocol::Type type, std::vector<std::uint8_t>* payload = nullptr,
                      std::chrono::milliseconds within = std::chrono::seconds(10))
    {
        std::unique_lock<std::mutex> lock(mutex_);
        // frames_ keeps frames from every client and is never cleared, so this matches the
        // earliest frame of that type ever received, including one from an earlier client.
        return changed_.wait_for(lock, within, [&] {
            for (const auto& frame : frames_) {
                if (frame.type == type) {
                    if (payload) {
                        *payload = frame.payload;
                    }
                    return true;
                }
            }
            return false;
        });
    }

    std::vector<protocol::Frame> frames() const
    {
        std::lock_guard<std::mutex> lock(mutex_);
        return frames_;
    }

private:
    void serve()
    {
        while (!stop_) {
            // A timeout of -1 blocks until a client is pending or wake_ is raised; anything other
            // than Ready ends the thread.
            if (protocol::waitFor(listener_.get(), wake_.fd(), -1) != protocol::Wait::Ready) {
                return;
            }
            protocol::Fd socket(::accept(listener_.get(), nullptr, nullptr));
            if (!socket.valid()) {
                continue;
            }
            {
                std::lock_guard<std::mutex> lock(mutex_);
                client_ = socket.get();
            }
            protocol::FrameReader reader;
            protocol::Frame frame;
            std::string error;
            bool greeted = false;
            while (protocol::waitFor(socket.get(), wake_.fd(), -1) == protocol::Wait::Ready
                   && reader.fill(socket.get(), error)) {
                // One fill can bring several frames, so next() is drained. Only the first Hello is
                // taken as the greeting; a later Hello is recorded like any other frame.
                while (reader.next(frame, error)) {
                    if (!greeted && frame.type == protocol::Type::Hello) {
                        greeted = true;
                        // greet() is called without the lock held because it takes mutex_ itself
                        // through send(), and std::mutex is not recursive.
                        greet();
                        continue;
                    }
                    std::lock_guard<std::mutex> lock(mutex_);
                    frames_.push_back(frame);
                    changed_.notify_all();
                }
            }
            std::lock_guard<std::mutex> lock(mutex_);
            // client_ is reset before the Fd closes the descriptor, so send() never writes to a
            // number the OS may already have reused.
            client_ = -1;
        }
    }

    void greet()
    {
        if (greeting_ == Greeting::Silent) {
            return;
        }
        if (greeting_ == Greeting::Refuse) {
            // The Refuse frame carries the text "busy"; the client is then cut off, and greeted_
            // stays unchanged.
            send(protocol::Writer(protocol::Type::Refuse).text("busy").finish());
            closeClient();
            return;
        }
        std::vector<std::uint8_t> welcome =
            protocol::Writer(protocol::Type::Welcome).u32(protocol::version).text("fake").u32(1).u32(1).u32(3).finish();
        {
            std::lock_guard<std::mutex> lock(mutex_);
            // The extra bytes go out in the same write as the welcome. They are not cleared, so
            // every later client receives them too.
            welcome.insert(welcome.end(), behindWelcome_.begin(), behindWelcome_.end());
        }
        send(welcome);
        std::lock_guard<std::mutex> lock(mutex_);
        // greeted_ is counted only after the welcome has been sent, so a waiter woken by it knows
        // the client got it.
        ++greeted_;
        changed_.notify_all();
    }

    const Greeting greeting_;
    protocol::Fd listener_;
    std::uint16_t port_ = 0;
    protocol::WakeFd wake_;
    std::atomic<bool> stop_{false};
    std::thread thread_;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    // This copies the descriptor that serve() owns; it is -1 while no client is connected and is
    // guarded by mutex_.
    int client_ = -1;
    unsigned int greeted_ = 0;
    std::vector<protocol::Frame> frames_;
    std::vector<std::uint8_t> behindWelcome_;
};

} // namespace api2test
