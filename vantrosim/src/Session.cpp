#include "Session.h"

#include "Server.h"

#include <orvek/vantro/api2/protocol/Codec.h>

#include <sys/socket.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <exception>

namespace vantrosim {

namespace {

constexpr int greetingTimeoutMs = 3000;
/// After a refusal the connection is kept while the client still sends, so that the refusal arrives before the
/// connection goes; a client that is silent for a second, or still sends after these, is dropped.
constexpr int refusalQuietMs = 1000;
constexpr auto refusalDrainTime = std::chrono::seconds(3);
/// The longest frame taken before the greeting (a greeting is a version and a name).
constexpr std::uint32_t maxGreetingPayload = 4096;
constexpr unsigned int maxQueuedDroppable = 2;
constexpr std::size_t maxQueuedFrames = 20000; // a client this far behind is cut off

// True when the first bytes of a connection look like an HTTP request line.
bool looksLikeHttp(const char* bytes)
{
    static const char* const methods[] = {"PUT ", "GET ", "POST", "HEAD", "DELE", "OPTI", "PATC"};
    for (const char* method : methods) {
        if (std::memcmp(bytes, method, 4) == 0) {
            return true;
        }
    }
    return false;
}

} // namespace

Session::Session(Server& server, protocol::Fd socket, unsigned int number)
    : server_(server), socket_(std::move(socket)), number_(number)
{
}

Session::~Session()
{
    close(false);
    join();
}

void Session::start()
{
    reader_ = std::thread(&Session::run, this);
}

void Session::join()
{
    if (reader_.joinable() && reader_.get_id() != std::this_thread::get_id()) {
        reader_.join();
    }
    if (writer_.joinable() && writer_.get_id() != std::this_thread::get_id()) {
        writer_.join();
    }
}

void Session::enqueue(std::vector<std::uint8_t> frame, bool droppable)
{
    // Every frame for the client comes this way: one longer than the protocol allows would end the link (and one
    // made of the robot's state, every later client's too), so it is not sent.
    if (frame.size() > protocol::headerSize + protocol::maxPayload) {
        std::fprintf(stderr, "vantro_sim: connection %u: a frame %s of %zu bytes is longer than the protocol allows; "
                     "it is not sent\n",
                     number_, protocol::typeName(protocol::readHeader(frame.data()).type), frame.size());
        return;
    }
    std::lock_guard<std::mutex> lock(queueMutex_);
    if (closing_) {
        return;
    }
    if (droppable && droppableQueued_ >= maxQueuedDroppable) {
        return;
    }
    if (queue_.size() >= maxQueuedFrames) {
        // The client does not read: give it up rather than hoard its frames.
        closing_ = true;
        graceful_ = false;
        queueChanged_.notify_all();
        wake_.raise();
        ::shutdown(socket_.get(), SHUT_RDWR);
        return;
    }
    droppableQueued_ += droppable ? 1 : 0;
    queue_.emplace_back(std::move(frame), droppable);
    queueChanged_.notify_all();
}

void Session::close(bool graceful)
{
    std::lock_guard<std::mutex> lock(queueMutex_);
    if (!closing_) {
        closing_ = true;
        graceful_ = graceful;
    }
    queueChanged_.notify_all();
    if (!graceful_ || !writer_.joinable() || writerDone_) {
        wake_.raise();
        ::shutdown(socket_.get(), SHUT_RDWR);
    }
}

void Session::writeLoop()
{
    try {
        writeQueued();
    } catch (const std::exception& error) {
        std::fprintf(stderr, "vantro_sim: connection %u ended: %s\n", number_, error.what());
    }
    // Whatever ended the writer ends the connection; the reader sees it and leaves.
    {
        std::lock_guard<std::mutex> lock(queueMutex_);
        closing_ = true;
        writerDone_ = true;
    }
    wake_.raise();
    ::shutdown(socket_.get(), SHUT_RDWR);
}

void Session::writeQueued()
{
    for (;;) {
        std::pair<std::vector<std::uint8_t>, bool> next;
        {
            std::unique_lock<std::mutex> lock(queueMutex_);
            queueChanged_.wait(lock, [this] { return !queue_.empty() || closing_; });
            if (queue_.empty() || (closing_ && !graceful_)) {
                writerDone_ = true;
                break;
            }
            next = std::move(queue_.front());
            queue_.pop_front();
            droppableQueued_ -= next.second ? 1 : 0;
        }
        std::string error;
        if (!protocol::sendAll(socket_.get(), next.first.data(), next.first.size(), error)) {
            return;
        }
    }
}

void Session::run()
{
    // Nothing a peer sends may end the process: a failure (memory, say) ends this connection only.
    try {
        serve();
    } catch (const std::exception& error) {
        std::fprintf(stderr, "vantro_sim: connection %u ended: %s\n", number_, error.what());
        server_.clientGone(*this);
    } catch (...) {
        std::fprintf(stderr, "vantro_sim: connection %u ended by an unknown failure\n", number_);
        server_.clientGone(*this);
    }
    ::shutdown(socket_.get(), SHUT_RDWR);
    {
        std::lock_guard<std::mutex> lock(queueMutex_);
        closing_ = true;
        graceful_ = false;
        queueChanged_.notify_all();
    }
    finished_ = true;
}

void Session::serve()
{
    const int fd = socket_.get();
    // The greeting's time limit holds from the connection on: the first bytes, which tell an HTTP request from a
    // client, are read within it like the rest of the greeting, so a client that sends a part and falls silent is
    // dropped with one that sends nothing.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(greetingTimeoutMs);
    char first[4] = {};
    std::size_t got = 0;
    while (got < sizeof first) {
        if (protocol::waitFor(fd, wake_.fd(), protocol::millisecondsUntil(deadline)) != protocol::Wait::Ready) {
            return;
        }
        const ssize_t received = ::recv(fd, first + got, sizeof first - got, 0);
        if (received < 0 && errno == EINTR) {
            continue;
        }
        if (received <= 0) {
            return;
        }
        got += static_cast<std::size_t>(received);
    }
    if (looksLikeHttp(first)) {
        server_.serveHttp(fd, std::string(first, sizeof first));
    } else {
        protocol::FrameReader reader;
        reader.feed(first, sizeof first);
        serveClient(reader, deadline);
    }
}

void Session::serveClient(protocol::FrameReader& reader, std::chrono::steady_clock::time_point greetingDeadline)
{
    const int fd = socket_.get();
    protocol::Frame frame;
    std::string error;
    // The greeting, small and soon.
    reader.setMaxPayload(maxGreetingPayload);
    while (!reader.next(frame, error)) {
        if (!error.empty()
            || protocol::waitFor(fd, wake_.fd(), protocol::millisecondsUntil(greetingDeadline)) != protocol::Wait::Ready
            || !reader.fill(fd, error)) {
            return;
        }
    }
    if (frame.type != protocol::Type::Hello) {
        return;
    }
    protocol::Reader hello(frame.payload);
    const std::uint32_t version = hello.u32();
    const std::string name = hello.text();
    std::string reason;
    if (!server_.admit(*this, version, name, reason)) {
        protocol::Writer refuse(protocol::Type::Refuse);
        refuse.text(reason);
        const std::vector<std::uint8_t> bytes = refuse.finish();
        protocol::sendAll(fd, bytes.data(), bytes.size(), error);
        // Let the refusal arrive before the connection goes: wait for the client to close, but not for long, as
        // the connection holds one of the places of the connections served at once.
        ::shutdown(fd, SHUT_WR);
        const auto drainDeadline = std::chrono::steady_clock::now() + refusalDrainTime;
        char drain[256];
        while (std::chrono::steady_clock::now() < drainDeadline
               && protocol::waitFor(fd, wake_.fd(),
                                    std::min(refusalQuietMs, protocol::millisecondsUntil(drainDeadline)))
                   == protocol::Wait::Ready
               && ::recv(fd, drain, sizeof drain, 0) > 0) {
        }
        return;
    }
    reader.setMaxPayload(protocol::maxPayload);
    writer_ = std::thread(&Session::writeLoop, this);
    // A client sends at least its pings; one that falls silent (gone without a word, or only reading) frees the
    // robot after the link's silence time-out.
    const auto silence = server_.options().silenceTimeout;
    for (;;) {
        while (reader.next(frame, error)) {
            server_.handleCommand(frame, *this);
        }
        if (!error.empty()) {
            break;
        }
        const auto heardUntil = std::chrono::steady_clock::now() + silence;
        if (protocol::waitFor(fd, wake_.fd(), protocol::millisecondsUntil(heardUntil)) != protocol::Wait::Ready
            || !reader.fill(fd, error)) {
            break;
        }
    }
    server_.clientGone(*this);
}

} // namespace vantrosim
