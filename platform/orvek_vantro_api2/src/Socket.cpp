/*
 * Provides the POSIX socket layer under the protocol: an owning file-descriptor wrapper, an
 * eventfd that wakes blocked waits, TCP connect and listen helpers, a send loop, a pool of
 * reusable byte vectors and a frame reader. connectTcp makes a non-blocking connect bounded by one
 * deadline and by the wake descriptor, then switches the socket to blocking with a send timeout.
 * FrameReader keeps a 64 KiB buffer: fill receives into it and next cuts headers and payloads out
 * of it. A payload too large for that buffer is received straight into a pending frame, whose
 * vector may come from a BufferPool.
 */
#include <orvek/vantro/api2/protocol/Socket.h>

#include <orvek/vantro/api2/protocol/Codec.h>

#include <arpa/inet.h>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

namespace orvek::vantro::api2::protocol {

Fd& Fd::operator=(Fd&& other) noexcept
{
    if (this != &other) {
        // Taking ownership from other closes any descriptor this one held. other is left at -1.
        reset(other.release());
    }
    return *this;
}

int Fd::release() noexcept
{
    const int fd = fd_;
    fd_ = -1;
    return fd;
}

void Fd::reset(int fd) noexcept
{
    // Negative values mean empty, so reset(-1) only closes the descriptor that is currently held.
    if (fd_ >= 0) {
        ::close(fd_);
    }
    fd_ = fd;
}

// The eventfd is non-blocking, so raise on a full counter and clear on a zero counter return at
// once instead of blocking.
WakeFd::WakeFd() : fd_(::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)) {}

void WakeFd::raise() noexcept
{
    const std::uint64_t one = 1;
    // Adds 1 to the counter, which makes the descriptor readable for every poll that watches it.
    // Write failures are ignored.
    [[maybe_unused]] const ssize_t written = ::write(fd_.get(), &one, sizeof one);
}

void WakeFd::clear() noexcept
{
    std::uint64_t value = 0;
    // One read resets the whole counter to zero, however many raises came before it.
    [[maybe_unused]] const ssize_t read = ::read(fd_.get(), &value, sizeof value);
}

std::string systemError(int error)
{
    char buffer[256];
    // The GNU strerror_r gives a pointer that may or may not be the buffer.
    const char* text = ::strerror_r(error, buffer, sizeof buffer);
    // A null result falls back to text such as "error 5".
    return text ? std::string(text) : std::string("error ") + std::to_string(error);
}

int millisecondsUntil(std::chrono::steady_clock::time_point deadline) noexcept
{
    using std::chrono::milliseconds;
    const auto left = std::chrono::duration_cast<milliseconds>(deadline - std::chrono::steady_clock::now());
    // A deadline that has passed gives 0 rather than a negative number, because poll treats a
    // negative timeout as waiting forever.
    return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

Wait waitFor(int fd, int wakeFd, int timeoutMs, bool forWrite) noexcept
{
    pollfd fds[2];
    fds[0] = {fd, static_cast<short>(forWrite ? POLLOUT : POLLIN), 0};
    fds[1] = {wakeFd, POLLIN, 0};
    // The wake descriptor is watched only when it is non-negative; otherwise poll gets a single
    // entry.
    const nfds_t count = wakeFd >= 0 ? 2 : 1;
    // The deadline is fixed once, so a retry after EINTR waits only for the time that remains. A
    // negative timeoutMs ignores the deadline and waits without limit.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        const int result = ::poll(fds, count, timeoutMs >= 0 ? millisecondsUntil(deadline) : -1);
        if (result < 0) {
            if (errno == EINTR) {
                continue;
            }
            return Wait::Failed;
        }
        if (result == 0) {
            return Wait::TimedOut;
        }
        // The wake is checked before readiness, so a cancellation that arrives together with data
        // is not missed.
        if (count == 2 && (fds[1].revents & POLLIN)) {
            return Wait::Woken;
        }
        // Errors and hang-ups count as ready: the next recv or send reports them.
        return Wait::Ready;
    }
}

void configureStream(int fd, int sendTimeoutMs) noexcept
{
    // connectTcp opens sockets non-blocking for its connect. Clearing O_NONBLOCK here makes later
    // recv and send calls block, with SO_SNDTIMEO bounding the sends. The results of fcntl and
    // setsockopt are ignored.
    const int flags = ::fcntl(fd, F_GETFL, 0);
    if (flags >= 0) {
        ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    }
    const int one = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    timeval timeout{};
    // For example, 2500 ms gives tv_sec 2 and tv_usec 500000.
    timeout.tv_sec = sendTimeoutMs / 1000;
    timeout.tv_usec = (sendTimeoutMs % 1000) * 1000;
    ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout);
}

namespace {

struct AddressListDeleter {
    void operator()(addrinfo* list) const noexcept { ::freeaddrinfo(list); }
};
using AddressList = std::unique_ptr<addrinfo, AddressListDeleter>;

// The stream addresses of host:port (null host: every local address); null with `error` set on failure.
AddressList resolve(const char* host, std::uint16_t port, int flags, std::string& error)
{
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = flags;
    addrinfo* found = nullptr;
    // The port is passed as decimal text, so 5000 becomes "5000", which getaddrinfo accepts as a
    // service.
    const int resolved = ::getaddrinfo(host, std::to_string(port).c_str(), &hints, &found);
    if (resolved != 0) {
        error = ::gai_strerror(resolved);
        return nullptr;
    }
    return AddressList(found);
}

} // namespace

Fd connectTcp(const std::string& host, std::uint16_t port, int timeoutMs, int wakeFd, int sendTimeoutMs,
              std::string& error)
{
    const std::string where = host + ":" + std::to_string(port);
    std::string resolveError;
    // AI_ADDRCONFIG limits the results to address families that are configured on this host.
    const AddressList found = resolve(host.c_str(), port, AI_ADDRCONFIG, resolveError);
    if (!found) {
        error = "Cannot resolve the robot's host \"" + host + "\": " + resolveError;
        return Fd();
    }
    // One deadline covers every address, so a slow first address leaves less time for the rest.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    std::string lastError = "no address";
    Fd result;
    for (addrinfo* at = found.get(); at && !result.valid(); at = at->ai_next) {
        Fd fd(::socket(at->ai_family, at->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, at->ai_protocol));
        if (!fd.valid()) {
            lastError = systemError(errno);
            continue;
        }
        // A non-blocking connect usually fails with EINPROGRESS. Its outcome is learned by waiting
        // for writability and then reading SO_ERROR.
        if (::connect(fd.get(), at->ai_addr, at->ai_addrlen) != 0) {
            if (errno != EINPROGRESS) {
                lastError = systemError(errno);
                continue;
            }
            const Wait waited = waitFor(fd.get(), wakeFd, millisecondsUntil(deadline), true);
            if (waited == Wait::Woken) {
                lastError = "cancelled";
                // A wake ends the whole loop, not just the current address, and leaves lastError
                // as exactly "cancelled".
                break;
            }
            if (waited == Wait::TimedOut) {
                lastError = "no answer within " + std::to_string(timeoutMs) + " ms";
                // A timeout moves on to the next address. Once the deadline has passed, later
                // addresses get a zero-length wait.
                continue;
            }
            int socketError = 0;
            socklen_t length = sizeof socketError;
            if (::getsockopt(fd.get(), SOL_SOCKET, SO_ERROR, &socketError, &length) != 0) {
                socketError = errno;
            }
            if (socketError != 0) {
                lastError = systemError(socketError);
                continue;
            }
        }
        // Only a socket whose connect completed reaches this point, and the loop stops once result
        // is valid.
        configureStream(fd.get(), sendTimeoutMs);
        result = std::move(fd);
    }
    if (!result.valid()) {
        // "cancelled" is reported without the address prefix, so it can be told apart from a real
        // failure by its exact text.
        error = lastError == "cancelled" ? lastError : "Cannot connect to the robot at " + where + ": " + lastError;
    }
    return result;
}

Fd listenTcp(const std::string& host, std::uint16_t port, std::string& error)
{
    std::string resolveError;
    // An empty host is passed as a null name, which together with AI_PASSIVE gives the wildcard
    // addresses.
    const AddressList found = resolve(host.empty() ? nullptr : host.c_str(), port, AI_PASSIVE, resolveError);
    if (!found) {
        error = "Cannot resolve \"" + host + "\": " + resolveError;
        return Fd();
    }
    Fd result;
    std::string lastError = "no address";
    for (addrinfo* at = found.get(); at && !result.valid(); at = at->ai_next) {
        // Unlike connectTcp, the listening socket is created blocking.
        Fd fd(::socket(at->ai_family, at->ai_socktype | SOCK_CLOEXEC, at->ai_protocol));
        if (!fd.valid()) {
            lastError = systemError(errno);
            continue;
        }
        const int one = 1;
        ::setsockopt(fd.get(), SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        // bind and listen share one error path, and the backlog allows 8 pending connections.
        if (::bind(fd.get(), at->ai_addr, at->ai_addrlen) != 0 || ::listen(fd.get(), 8) != 0) {
            lastError = systemError(errno);
            continue;
        }
        result = std::move(fd);
    }
    if (!result.valid()) {
        error = "Cannot listen on " + host + ":" + std::to_string(port) + ": " + lastError;
    }
    return result;
}

std::uint16_t localPort(int fd) noexcept
{
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    // Returns 0 on failure or for a non-IP family. After listening on port 0 this reads back the
    // port that the system chose.
    if (::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        return 0;
    }
    if (address.ss_family == AF_INET) {
        return ntohs(reinterpret_cast<sockaddr_in*>(&address)->sin_port);
    }
    if (address.ss_family == AF_INET6) {
        return ntohs(reinterpret_cast<sockaddr_in6*>(&address)->sin6_port);
    }
    return 0;
}

bool sendAll(int fd, const void* data, std::size_t size, std::string& error) noexcept
{
    const char* at = static_cast<const char*>(data);
    while (size > 0) {
        // MSG_NOSIGNAL makes a closed peer produce EPIPE instead of raising SIGPIPE.
        const ssize_t sent = ::send(fd, at, size, MSG_NOSIGNAL);
        if (sent < 0) {
            if (errno == EINTR) {
                continue;
            }
            // On the blocking socket set up by configureStream, EAGAIN means SO_SNDTIMEO expired,
            // and any bytes already sent stay sent.
            error = errno == EAGAIN || errno == EWOULDBLOCK ? std::string("sending timed out") : systemError(errno);
            return false;
        }
        at += sent;
        size -= static_cast<std::size_t>(sent);
    }
    return true;
}

namespace {

// Payloads up to this size are gathered in the shared buffer; larger ones are received into their own vector.
constexpr std::size_t bufferSize = 64 * 1024;
// A payload above 16 KiB goes to a pending frame, and fill compacts the buffer when less than this
// much room is left at its end.
constexpr std::size_t directThreshold = 16 * 1024;

} // namespace

std::vector<std::uint8_t> BufferPool::take(std::size_t size)
{
    std::vector<std::uint8_t> buffer;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // The best fit: a buffer of the same size needs no change at all.
        auto best = free_.end();
        for (auto at = free_.begin(); at != free_.end(); ++at) {
            // The first buffer with enough capacity is chosen, and only a later one whose size
            // equals the request replaces it. For a 20 KiB request over free buffers of 8/8, 32/20
            // and 32/20 KiB (capacity/size), the third is chosen.
            if (at->capacity() >= size && (best == free_.end() || at->size() == size)) {
                best = at;
            }
        }
        if (best != free_.end()) {
            buffer = std::move(*best);
            free_.erase(best);
        }
    }
    // Resizing a reused vector within its capacity needs no allocation. With no fit, a fresh
    // vector allocates here, outside the lock.
    buffer.resize(size);
    return buffer;
}

void BufferPool::give(std::vector<std::uint8_t> buffer)
{
    // Buffers with less capacity than minimumSize are dropped. At most keep_ buffers are held, and
    // any beyond that are freed on return.
    if (buffer.capacity() < minimumSize) {
        return;
    }
    std::lock_guard<std::mutex> lock(mutex_);
    if (free_.size() < keep_) {
        free_.push_back(std::move(buffer));
    }
}

// buffer_ is sized once to 64 KiB, and no code here resizes it.
FrameReader::FrameReader(BufferPool* pool) : pool_(pool), buffer_(bufferSize) {}

bool FrameReader::fill(int fd, std::string& error)
{
    std::uint8_t* target;
    std::size_t room;
    if (pendingActive_) {
        if (pendingFilled_ == pending_.payload.size()) {
            // Memory is taken as the payload arrives, not as its header announces it.
            pending_.payload.resize(std::min(pendingLength_, std::max(2 * pendingFilled_, bufferSize)));
        }
        target = pending_.payload.data() + pendingFilled_;
        room = pending_.payload.size() - pendingFilled_;
    } else {
        // Unconsumed bytes move to the front when everything was consumed or when less than 16 KiB
        // of room is left. For example, begin_ 60 KiB with end_ 62 KiB moves 2 KiB to offset 0.
        if (begin_ > 0 && (begin_ == end_ || buffer_.size() - end_ < directThreshold)) {
            std::memmove(buffer_.data(), buffer_.data() + begin_, end_ - begin_);
            end_ -= begin_;
            begin_ = 0;
        }
        target = buffer_.data() + end_;
        room = buffer_.size() - end_;
    }
    for (;;) {
        // Each call makes exactly one recv. A result of 0 means the peer closed the stream.
        const ssize_t got = ::recv(fd, target, room, 0);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            error = systemError(errno);
            return false;
        }
        if (got == 0) {
            error = "end of stream";
            return false;
        }
        if (pendingActive_) {
            pendingFilled_ += static_cast<std::size_t>(got);
        } else {
            end_ += static_cast<std::size_t>(got);
        }
        return true;
    }
}

void FrameReader::feed(const void* bytes, std::size_t size)
{
    // feed only appends to the shared buffer and never compacts it. It throws while a pending
    // frame is active or when the bytes exceed the free room at the end.
    if (pendingActive_ || size > buffer_.size() - end_) {
        throw std::logic_error("FrameReader::feed: no room for the bytes");
    }
    std::memcpy(buffer_.data() + end_, bytes, size);
    end_ += size;
}

bool FrameReader::next(Frame& frame, std::string& error)
{
    if (pendingActive_) {
        // A pending frame is complete only once pendingFilled_ reaches the announced length. The
        // shared buffer was emptied when the frame started, so nothing else is parsed meanwhile.
        if (pendingFilled_ < pendingLength_) {
            return false;
        }
        pendingActive_ = false;
        frame = std::move(pending_);
        // pending_ is reset so that its moved-from state is not reused.
        pending_ = Frame();
        return true;
    }
    // A partial header stays in the buffer until a later fill completes it.
    if (end_ - begin_ < headerSize) {
        return false;
    }
    const Header header = readHeader(buffer_.data() + begin_);
    // The limit is checked from the header alone, before any payload memory is taken. The message
    // names a byte count only when the limit differs from the protocol maximum.
    if (header.length > maxPayload_) {
        error = "a frame of " + std::to_string(header.length) + " bytes is longer than "
            + (maxPayload_ == maxPayload ? std::string("the protocol allows") : std::to_string(maxPayload_) + " bytes");
        return false;
    }
    const std::size_t available = end_ - begin_ - headerSize;
    // A whole frame is copied out and begin_ moves past it, so several frames from one recv come
    // out through repeated calls to next.
    if (available >= header.length) {
        const std::uint8_t* start = buffer_.data() + begin_ + headerSize;
        frame.type = header.type;
        frame.payload.assign(start, start + header.length);
        begin_ += headerSize + header.length;
        return true;
    }
    // For example, a 40 KiB payload whose header arrived with 10 KiB of it exceeds 16 KiB and goes
    // pending. A 4 KiB payload stays buffered unless its header sits so near the end that the
    // whole frame cannot fit.
    if (header.length > directThreshold || headerSize + header.length > buffer_.size() - begin_) {
        // Receive the rest straight into the frame's own payload.
        pending_.type = header.type;
        pendingLength_ = header.length;
        if (pool_) {
            // The pool returns a vector already sized to the full length, so fill receives into it
            // without growing it. Without a pool, the payload starts at the bytes already in and
            // grows in fill.
            pending_.payload = pool_->take(header.length);
        } else {
            pending_.payload.resize(available);
        }
        std::memcpy(pending_.payload.data(), buffer_.data() + begin_ + headerSize, available);
        pendingFilled_ = available;
        pendingActive_ = true;
        // Every buffered byte after the header belongs to this incomplete frame, so the shared
        // buffer can be emptied.
        begin_ = end_ = 0;
    }
    // Returning false without setting error means more bytes are needed.
    return false;
}

} // namespace orvek::vantro::api2::protocol
