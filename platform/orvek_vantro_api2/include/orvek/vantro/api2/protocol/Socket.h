#pragma once

// POSIX socket helpers of the wire protocol, shared by the robot API library and vantro_sim. Every wait can be
// cut short through a wake descriptor (an eventfd that another thread writes to).

#include <orvek/vantro/api2/protocol/Protocol.h>

#include <chrono>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

namespace orvek::vantro::api2::protocol {

/// An owned file descriptor, closed on destruction.
class Fd {
public:
    Fd() noexcept = default;
    explicit Fd(int fd) noexcept : fd_(fd) {}
    Fd(Fd&& other) noexcept : fd_(other.release()) {}
    Fd& operator=(Fd&& other) noexcept;
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    ~Fd() { reset(); }

    int get() const noexcept { return fd_; }
    bool valid() const noexcept { return fd_ >= 0; }
    int release() noexcept;
    void reset(int fd = -1) noexcept;

private:
    int fd_ = -1;
};

/// A descriptor that wakes waits: `raise` makes it readable until `clear`.
class WakeFd {
public:
    WakeFd();
    void raise() noexcept;
    void clear() noexcept;
    int fd() const noexcept { return fd_.get(); }

private:
    Fd fd_;
};

/// What a wait ended with.
enum class Wait { Ready, TimedOut, Woken, Failed };

/// The milliseconds left until `deadline`, 0 when it has passed.
int millisecondsUntil(std::chrono::steady_clock::time_point deadline) noexcept;

/// Waits until `fd` is readable (or writable when `forWrite`), the wake descriptor is raised, or the time-out (ms,
/// -1 for none) passes.
Wait waitFor(int fd, int wakeFd, int timeoutMs, bool forWrite = false) noexcept;

/// Connects a TCP socket to host:port within `timeoutMs`. Gives an invalid Fd and sets `error` to a sentence
/// naming the address when resolving or every connection attempt fails, or when woken (error "cancelled").
/// The socket returned is blocking, with TCP_NODELAY and a send time-out of `sendTimeoutMs`.
Fd connectTcp(const std::string& host, std::uint16_t port, int timeoutMs, int wakeFd, int sendTimeoutMs,
              std::string& error);

/// A listening TCP socket on host:port (port 0 picks a free port). Sets `error` and gives an invalid Fd on failure.
Fd listenTcp(const std::string& host, std::uint16_t port, std::string& error);

/// The local port of a bound socket, 0 on failure.
std::uint16_t localPort(int fd) noexcept;

/// Prepares an accepted socket like `connectTcp` does: blocking, TCP_NODELAY, send time-out.
void configureStream(int fd, int sendTimeoutMs) noexcept;

/// Sends all bytes (without SIGPIPE). False with `error` set when the peer is gone or the send time-out passed.
bool sendAll(int fd, const void* data, std::size_t size, std::string& error) noexcept;

/// Large payload buffers kept for reuse: a picture is received into a buffer that an earlier picture used, so
/// that neither the receiving nor the pumping thread maps and unmaps memory for each one.
///
/// Threads: `take` and `give` may be called from any thread; the pool has its own mutex.
class BufferPool {
public:
    /// Buffers smaller than this are not kept.
    static constexpr std::size_t minimumSize = 64 * 1024;

    explicit BufferPool(std::size_t keep = 4) : keep_(keep) {}
    /// A buffer of `size` bytes (content unspecified), reused when one is free.
    std::vector<std::uint8_t> take(std::size_t size);
    /// Returns a buffer for reuse; small buffers, and buffers beyond the ones kept, are freed.
    void give(std::vector<std::uint8_t> buffer);

private:
    const std::size_t keep_;
    std::mutex mutex_;
    std::vector<std::vector<std::uint8_t>> free_;
};

/// One received frame.
struct Frame {
    Type type = Type::Ping;
    std::vector<std::uint8_t> payload;
};

/// Cuts a byte stream into frames. Small frames are gathered in one buffer; a large payload is received straight
/// into its own vector, so a camera picture is copied from the socket once. That vector grows as the payload
/// arrives, so a header that announces a large payload costs no memory by itself; with a pool, the whole buffer
/// is taken at once (from a peer that is trusted to send what it announces).
class FrameReader {
public:
    /// Large payloads come from `pool` when one is given.
    explicit FrameReader(BufferPool* pool = nullptr);

    /// The longest payload taken from now on (at most, and by default, `maxPayload`); a longer frame is an error.
    void setMaxPayload(std::uint32_t bytes) noexcept { maxPayload_ = bytes < maxPayload ? bytes : maxPayload; }

    /// Receives what the socket holds now (one recv). False at the end of the stream or on an error, with `error`
    /// set ("the robot closed the connection" style texts come from the caller; this gives the system's text or
    /// "end of stream").
    bool fill(int fd, std::string& error);

    /// Takes bytes that were received from the stream by other means (a server reads the first bytes of a
    /// connection to tell what it speaks), as if `fill` had received them: before any `fill`, at most 64 KiB.
    void feed(const void* bytes, std::size_t size);

    /// Takes the next complete frame. False when none is complete yet, or with `error` set when the stream is
    /// malformed (a payload longer than the limit, `maxPayload` unless set lower).
    bool next(Frame& frame, std::string& error);

    /// True while part of a frame has been received.
    bool inFrame() const noexcept { return pendingActive_ || end_ > begin_; }

private:
    BufferPool* pool_;
    std::vector<std::uint8_t> buffer_;
    std::size_t begin_ = 0;
    std::size_t end_ = 0;
    bool pendingActive_ = false;
    std::size_t pendingLength_ = 0;
    std::size_t pendingFilled_ = 0;
    Frame pending_;
    std::uint32_t maxPayload_ = maxPayload;
};

/// The text of errno as a sentence fragment ("Connection refused").
std::string systemError(int error);

} // namespace orvek::vantro::api2::protocol
