#pragma once

#include <orvek/vantro/api2/protocol/Socket.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace vantrosim {

namespace protocol = orvek::vantro::api2::protocol;

class Server;

/// One accepted connection. Its reading thread tells an HTTP request from a protocol client by the first bytes,
/// which must arrive within the greeting's time limit as the greeting must; a protocol client greets, and becomes
/// the simulator's client unless another one is connected (then it is refused). A client's frames go out through a
/// queue and a writing thread of their own, so that the world's thread never waits for the network; pictures are
/// dropped when two of them are still waiting.
///
/// Threads: `enqueue` and `close` from any thread; the queue is guarded by `queueMutex_`.
class Session {
public:
    Session(Server& server, protocol::Fd socket, unsigned int number);
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    /// Starts the reading thread.
    void start();
    /// Queues a frame for the client. A droppable frame (a picture) is dropped when two droppable frames wait; a frame
    /// longer than the protocol allows is not sent (and logged).
    void enqueue(std::vector<std::uint8_t> frame, bool droppable = false);
    /// Ends the connection: after the queued frames when `graceful`, at once otherwise.
    void close(bool graceful);
    /// Waits for the session's threads; call after `close` or once `finished`.
    void join();

    unsigned int number() const noexcept { return number_; }
    /// True once the reading thread has ended.
    bool finished() const noexcept { return finished_.load(); }

private:
    void run();
    void serve();
    void serveClient(protocol::FrameReader& reader, std::chrono::steady_clock::time_point greetingDeadline);
    void writeLoop();
    void writeQueued();

    Server& server_;
    protocol::Fd socket_;
    const unsigned int number_;
    std::thread reader_;
    std::thread writer_;
    std::atomic<bool> finished_{false};
    protocol::WakeFd wake_;

    std::mutex queueMutex_;
    std::condition_variable queueChanged_;
    std::deque<std::pair<std::vector<std::uint8_t>, bool>> queue_;
    unsigned int droppableQueued_ = 0;
    bool closing_ = false;   // no more frames are taken
    bool graceful_ = false;  // the writer sends what is queued before it shuts the socket
    bool writerDone_ = false;
};

} // namespace vantrosim
