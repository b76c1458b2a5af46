/*
 * Runs one TCP link to a robot on its own thread and turns received frames into queued events that
 * the user thread dispatches with pump. connect starts runLink, which connects, handshakes, marks
 * the link Connected, replays remembered camera formats and subscriptions, then reads until it
 * fails or is stopped; it always queues a closed event and sets Idle last. stateMutex_ guards the
 * link state, subscriptions and formats; sendMutex_ guards the socket and all writes to it;
 * cacheMutex_ guards values cached from frames; the recursive dispatchMutex_ guards the Com, the
 * registered components and dispatch. A process-wide registry maps ids to weak pointers so
 * components can bind by id.
 */
#include "ComCore.h"

#include <orvek/vantro/api2/Camera.h>
#include <orvek/vantro/api2/Charger.h>
#include <orvek/vantro/api2/Com.h>
#include <orvek/vantro/api2/ComObject.h>
#include <orvek/vantro/api2/LaserRangeFinder.h>
#include <orvek/vantro/api2/VantroException.h>

#include <sys/socket.h>

#include <algorithm>
#include <chrono>
#include <exception>
#include <system_error>
#include <unordered_map>

namespace orvek::vantro::api2::detail {

using protocol::Type;

namespace {

constexpr int connectTimeoutMs = 5000;
constexpr int handshakeTimeoutMs = 3000;
constexpr int sendTimeoutMs = 2000;
// With keep-alive on, a ping goes out every second and five seconds without any received byte end
// the link.
constexpr int pingIntervalMs = 1000;
constexpr int silenceTimeoutMs = 5000;
// readLoop waits at most this long per slice, so ping and silence checks run even while nothing
// arrives.
constexpr int pollSliceMs = 200;

// Every core by id, so that components can bind by the id alone.
struct Registry {
    std::mutex mutex;
    unsigned int lastId = 0;
    // Weak pointers keep the registry from holding a core alive; an expired entry is found as null
    // until the core's destructor erases it.
    std::unordered_map<unsigned int, std::weak_ptr<ComCore>> cores;
};

Registry& registry()
{
    static Registry* instance = new Registry(); // never destroyed: cores may go after static destruction began
    return *instance;
}

unsigned int nextId()
{
    Registry& r = registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    // Ids start at 1 and only grow, so an id is not handed out twice while the counter lasts.
    return ++r.lastId;
}

std::string addressText(const Address& address)
{
    // A host containing ':' is IPv6 and gets brackets: "fe80::1" with port 9000 gives
    // "[fe80::1]:9000", "robot" gives "robot:9000".
    return address.host.find(':') != std::string::npos ? "[" + address.host + "]:" + std::to_string(address.port)
                                                        : address.host + ":" + std::to_string(address.port);
}

} // namespace

ComCore::ComCore(std::string name, bool keepAlive, bool logTraffic)
    : id_{nextId()}, name_(std::move(name)), keepAlive_(keepAlive), logTraffic_(logTraffic)
{
}

ComCore::~ComCore()
{
    // runLink works on this object, so the link thread must be joined before the members go away.
    disconnect();
    Registry& r = registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    r.cores.erase(id_.value);
}

std::shared_ptr<ComCore> ComCore::create(std::string name, bool keepAlive, bool logTraffic)
{
    // Cores are created only here, so each one is in the registry as soon as it exists.
    auto core = std::make_shared<ComCore>(std::move(name), keepAlive, logTraffic);
    Registry& r = registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    r.cores[core->id_.value] = core;
    return core;
}

std::shared_ptr<ComCore> ComCore::find(ComId id)
{
    if (id.isNull()) {
        return nullptr;
    }
    Registry& r = registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    const auto found = r.cores.find(id.value);
    // A missing id and a core that is already being destroyed both give null.
    return found == r.cores.end() ? nullptr : found->second.lock();
}

void ComCore::setAddress(const std::string& address)
{
    std::lock_guard<std::mutex> lock(stateMutex_);
    // Stored unparsed; the text is only checked by the next connect.
    address_ = address;
}

std::string ComCore::address() const
{
    std::lock_guard<std::mutex> lock(stateMutex_);
    return address_;
}

void ComCore::connect(bool blocking)
{
    std::unique_lock<std::mutex> lock(stateMutex_);
    // The address is parsed before the state check, so a malformed address throws even while a
    // link is running.
    const Address address = parseAddress(address_);
    if (state_ != LinkState::Idle) {
        // A second connect while connecting or connected does nothing.
        return;
    }
    // A link that ended by itself has set Idle as its last step; its thread is finishing or finished.
    if (linkThread_.joinable()) {
        linkThread_.join();
    }
    state_ = LinkState::Connecting;
    stopRequested_ = false;
    // A wake raised by an earlier disconnect would otherwise cancel the new link at once.
    wake_.clear();
    try {
        linkThread_ = std::thread(&ComCore::runLink, this, address);
    } catch (const std::system_error& error) {
        state_ = LinkState::Idle;
        throw VantroException(std::string("Cannot start the connection's thread: ") + error.what());
    }
    if (blocking) {
        // Returns once runLink reaches Connected or gives up and sets Idle; the connected event is
        // queued by then.
        stateChanged_.wait(lock, [this] { return state_ != LinkState::Connecting; });
    }
}

// Requests the stop under stateMutex_, then joins outside it, since runLink itself takes
// stateMutex_ and a join under the lock would deadlock. Raising wake_ interrupts waitFor, and
// shutting the socket breaks a blocking send or receive.
void ComCore::disconnect()
{
    std::thread ending;
    {
        std::lock_guard<std::mutex> lock(stateMutex_);
        if (state_ != LinkState::Idle) {
            stopRequested_ = true;
            wake_.raise();
            std::lock_guard<std::mutex> sendLock(sendMutex_);
            if (fd_ >= 0) {
                ::shutdown(fd_, SHUT_RDWR);
            }
        }
        // Also taken when already Idle, so a link that ended by itself is joined here too.
        ending = std::move(linkThread_);
    }
    if (ending.joinable()) {
        ending.join();
    }
}

void ComCore::runLink(Address address)
{
    const std::string where = addressText(address);
    queueLog(2, "Connecting to the robot at " + where);
    std::string failure;
    protocol::Fd socket = protocol::connectTcp(address.host, address.port, connectTimeoutMs, wake_.fd(),
                                               sendTimeoutMs, failure);
    if (socket.valid()) {
        {
            std::lock_guard<std::mutex> lock(sendMutex_);
            // Publishing the descriptor under sendMutex_ lets sendFrame use it, and the failure of
            // an earlier link is cleared.
            fd_ = socket.get();
            sendFailure_.clear();
        }
        // The frame reader shares pictures_, which also receives the payloads that pump and
        // received have finished with.
        protocol::FrameReader reader(&pictures_);
        if (handshake(socket.get(), reader, failure)) {
            bool stopped;
            {
                // The connected event is queued before a blocking connectToServer returns.
                std::lock_guard<std::mutex> lock(stateMutex_);
                // A disconnect that arrived during the handshake keeps the link from becoming
                // Connected.
                stopped = stopRequested_;
                if (!stopped) {
                    state_ = LinkState::Connected;
                    connected_ = true;
                    protocol::Writer connected(Type::LocalConnected);
                    queueLocal(Type::LocalConnected, connected);
                }
            }
            stateChanged_.notify_all();
            if (!stopped) {
                // connected_ is already true, so a subscribe from now on sends its own frame,
                // while earlier ones are replayed here.
                sendSubscriptions();
                readLoop(socket.get(), reader, failure);
                failure = "Lost the connection to the robot at " + where + ": " + failure;
            }
        }
        // Cleared before the descriptor goes, so send returns early rather than queue work on a
        // dying link.
        connected_ = false;
        std::lock_guard<std::mutex> lock(sendMutex_);
        fd_ = -1;
        // The socket closes under sendMutex_, so no sendFrame can write to a closed or reused
        // descriptor.
        socket.reset();
    }
    bool stopped;
    {
        std::lock_guard<std::mutex> lock(stateMutex_);
        stopped = stopRequested_;
    }
    // A requested disconnect queues only the closed event; a link that ended by itself also
    // reports why.
    if (!stopped) {
        protocol::Writer error(Type::LocalError);
        error.text(failure);
        queueLocal(Type::LocalError, error);
    }
    protocol::Writer closed(Type::LocalClosed);
    queueLocal(Type::LocalClosed, closed);
    {
        std::lock_guard<std::mutex> lock(stateMutex_);
        // Idle comes last, after every event of this link is queued, so a new connect never
        // overlaps this thread's work.
        state_ = LinkState::Idle;
    }
    stateChanged_.notify_all();
}

bool ComCore::handshake(int fd, protocol::FrameReader& reader, std::string& failure)
{
    // Sends Hello with the protocol version and this side's name, then expects Refuse or Welcome
    // as the first frame.
    protocol::Writer hello(Type::Hello);
    hello.u32(protocol::version).text(name_);
    if (!sendFrame(hello.finish(), &failure)) {
        failure = "Cannot greet the robot: " + failure;
        return false;
    }
    protocol::Frame frame;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(handshakeTimeoutMs);
    for (;;) {
        std::string error;
        if (reader.next(frame, error)) {
            break;
        }
        if (!error.empty()) {
            failure = "The robot's answer is not understood: " + error;
            return false;
        }
        // The wait is measured against one deadline, so all rounds together last at most 3000 ms.
        const protocol::Wait waited = protocol::waitFor(fd, wake_.fd(), protocol::millisecondsUntil(deadline));
        if (waited == protocol::Wait::Woken) {
            failure = "cancelled";
            return false;
        }
        if (waited == protocol::Wait::TimedOut) {
            failure = "The robot did not answer within " + std::to_string(handshakeTimeoutMs) + " ms";
            return false;
        }
        if (!reader.fill(fd, error)) {
            failure = error == "end of stream" ? "The robot closed the connection before accepting it"
                                               : "The robot's answer did not arrive: " + error;
            return false;
        }
    }
    protocol::Reader payload(frame.payload);
    if (frame.type == Type::Refuse) {
        failure = "The robot refused the connection: " + payload.text();
        return false;
    }
    if (frame.type != Type::Welcome) {
        failure = "The robot's answer is not understood: it did not begin with a welcome";
        return false;
    }
    const std::uint32_t version = payload.u32();
    const std::string robot = payload.text();
    const unsigned int cameras = payload.u32();
    const unsigned int scanners = payload.u32();
    const unsigned int chargers = payload.u32();
    // The Welcome may end after the charger count; then the default upload port and a false
    // simulator flag are used.
    const std::uint32_t uploadPort = payload.ok() && !payload.atEnd() ? payload.u32() : defaultUploadPort;
    const bool simulator = payload.ok() && !payload.atEnd() && payload.boolean();
    if (!payload.ok() || version != protocol::version) {
        failure = "The robot speaks protocol version " + std::to_string(version) + ", this library version "
            + std::to_string(protocol::version);
        return false;
    }
    // A port outside 1 to 65535, e.g. 70000, falls back to the default.
    uploadPort_ = uploadPort >= 1 && uploadPort <= 65535 ? static_cast<std::uint16_t>(uploadPort) : defaultUploadPort;
    simulator_ = simulator;
    queueLog(2, "Connected to robot \"" + robot + "\"");
    // Differing counts only log a warning at level 1; the link still proceeds.
    if (cameras != Camera::numCameras() || scanners != LaserRangeFinder::numLaserRangeFinders()
        || chargers != Charger::numChargers()) {
        queueLog(1, "The robot has " + std::to_string(cameras) + " cameras, " + std::to_string(scanners)
                        + " laser range finders and " + std::to_string(chargers) + " chargers; this side expects "
                        + std::to_string(Camera::numCameras()) + ", "
                        + std::to_string(LaserRangeFinder::numLaserRangeFinders()) + " and "
                        + std::to_string(Charger::numChargers()));
    }
    // What arrived behind the welcome is not lost: whole frames are handed on before reading more, a frame begun
    // stays in the reader for the read loop.
    std::string error;
    while (reader.next(frame, error)) {
        received(frame);
    }
    return true;
}

// Waits in 200 ms slices, hands on each whole frame as bytes arrive, and ends on cancel, read
// error, bad frame or, with keep-alive, silence; failure receives the reason.
void ComCore::readLoop(int fd, protocol::FrameReader& reader, std::string& failure)
{
    protocol::Frame frame;
    auto lastReceived = std::chrono::steady_clock::now();
    auto lastPing = lastReceived;
    for (;;) {
        const protocol::Wait waited = protocol::waitFor(fd, wake_.fd(), pollSliceMs);
        const auto now = std::chrono::steady_clock::now();
        if (waited == protocol::Wait::Woken) {
            failure = "cancelled";
            return;
        }
        if (waited == protocol::Wait::Ready) {
            std::string error;
            if (!reader.fill(fd, error)) {
                std::lock_guard<std::mutex> lock(sendMutex_);
                // A failed send shuts the socket, so the read then fails too; the recorded send
                // failure is reported as the real cause.
                failure = !sendFailure_.empty() ? sendFailure_
                    : error == "end of stream" ? std::string("the robot closed the connection") : error;
                return;
            }
            // Any received bytes count as life, not just whole frames.
            lastReceived = now;
            while (reader.next(frame, error)) {
                received(frame);
            }
            if (!error.empty()) {
                failure = error;
                return;
            }
        }
        if (keepAlive_) {
            if (now - lastReceived > std::chrono::milliseconds(silenceTimeoutMs)) {
                failure = "nothing arrived for " + std::to_string(silenceTimeoutMs / 1000) + " s";
                return;
            }
            // Sent at most once per interval; a failing ping is recorded in sendFailure_ and
            // reported when the read fails.
            if (now - lastPing >= std::chrono::milliseconds(pingIntervalMs)) {
                lastPing = now;
                protocol::Writer ping(Type::Ping, 0);
                sendFrame(ping.finish(), nullptr);
            }
        }
    }
}

// Logs the frame if asked, updates the caches for velocity and limit frames, and queues every
// frame of a known kind and RobotLog as an event; Pong, Welcome and Refuse are consumed here.
void ComCore::received(protocol::Frame& frame)
{
    if (logTraffic_) {
        queueLog(3, std::string("Received ") + protocol::typeName(frame.type) + " ("
                        + std::to_string(frame.payload.size()) + " bytes)");
    }
    switch (frame.type) {
    case Type::Pong:
    case Type::Welcome:
    case Type::Refuse:
        return;
    case Type::MotorVelocities: {
        protocol::Reader reader(frame.payload);
        std::vector<float> velocities = reader.floats();
        if (reader.ok()) {
            std::lock_guard<std::mutex> lock(cacheMutex_);
            motorVelocities_ = std::move(velocities);
        }
        break;
    }
    case Type::GrapplerLimits: {
        protocol::Reader reader(frame.payload);
        const GrapplerReadings limits = reader.readings();
        if (reader.ok()) {
            std::lock_guard<std::mutex> lock(cacheMutex_);
            grapplerLimits_ = limits;
        }
        break;
    }
    default:
        break;
    }
    if (kindOf(frame.type) == Kind::Count && frame.type != Type::RobotLog) {
        return; // a type this library does not know: a newer robot's event, ignored
    }
    std::uint32_t index = 0;
    if (protocol::isNumbered(frame.type)) {
        // For numbered types the first u32 of the payload is the index, e.g. a camera image for
        // camera 2 gets index 2.
        index = protocol::Reader(frame.payload).u32();
    }
    // Whatever buffer push hands back goes to pictures_.
    pictures_.give(queue_.push(frame.type, index, std::move(frame.payload)));
}

// Returns false with no failure text when no socket is open. Only the first send failure is kept,
// so the read loop reports the cause rather than a later consequence.
bool ComCore::sendFrame(const std::vector<std::uint8_t>& frame, std::string* failure)
{
    std::lock_guard<std::mutex> lock(sendMutex_);
    if (fd_ < 0) {
        return false;
    }
    std::string error;
    if (protocol::sendAll(fd_, frame.data(), frame.size(), error)) {
        return true;
    }
    if (sendFailure_.empty()) {
        sendFailure_ = "cannot send: " + error;
    }
    if (failure) {
        *failure = error;
    }
    // The link thread notices the shut socket and reports the failure.
    ::shutdown(fd_, SHUT_RDWR);
    return false;
}

void ComCore::send(protocol::Writer& frame)
{
    // Frames written while not connected are dropped; sendSubscriptions replays subscriptions and
    // formats on the next connect.
    if (!connected_.load()) {
        return;
    }
    if (logTraffic_) {
        queueLog(3, std::string("Sending ") + protocol::typeName(frame.type()));
    }
    // finish consumes the caller's Writer.
    sendFrame(frame.finish(), nullptr);
}

// Frames are built under stateMutex_ but sent after it is released, so a slow send does not hold
// up disconnect, which needs that lock. Formats go first, then an enable for each subscription
// with a count above zero.
void ComCore::sendSubscriptions()
{
    std::vector<std::vector<std::uint8_t>> frames;
    {
        std::lock_guard<std::mutex> lock(stateMutex_);
        for (const auto& [format, entry] : cameraFormats_) {
            protocol::Writer frame(Type::CameraSetFormat);
            frame.u32(format).u32(entry.width).u32(entry.height).text(entry.name);
            frames.push_back(frame.finish());
        }
        for (const auto& [key, count] : subscriptions_) {
            if (count == 0) {
                continue;
            }
            protocol::Writer frame(key.first == Subscription::Camera ? Type::CameraEnable : Type::LaserEnable);
            frame.u32(key.second).boolean(true);
            frames.push_back(frame.finish());
        }
    }
    for (const auto& frame : frames) {
        sendFrame(frame, nullptr);
    }
}

void ComCore::subscribe(Subscription kind, unsigned int index)
{
    std::lock_guard<std::mutex> lock(stateMutex_);
    // Counted per kind and index: the first subscriber sends the enable, a second one on the same
    // camera only raises the count to 2.
    if (++subscriptions_[{kind, index}] == 1 && connected_.load()) {
        protocol::Writer frame(kind == Subscription::Camera ? Type::CameraEnable : Type::LaserEnable);
        frame.u32(index).boolean(true);
        sendFrame(frame.finish(), nullptr);
    }
}

void ComCore::unsubscribe(Subscription kind, unsigned int index)
{
    std::lock_guard<std::mutex> lock(stateMutex_);
    auto found = subscriptions_.find({kind, index});
    // Unsubscribing something never subscribed, or already at zero, is ignored.
    if (found == subscriptions_.end() || found->second == 0) {
        return;
    }
    if (--found->second == 0 && connected_.load()) {
        protocol::Writer frame(kind == Subscription::Camera ? Type::CameraEnable : Type::LaserEnable);
        frame.u32(index).boolean(false);
        sendFrame(frame.finish(), nullptr);
    }
}

void ComCore::setCameraFormat(unsigned int index, unsigned int width, unsigned int height, const std::string& format)
{
    std::lock_guard<std::mutex> lock(stateMutex_);
    // The last format set for a camera is kept and sent again on each connect.
    cameraFormats_[index] = Format{width, height, format};
    if (connected_.load()) {
        protocol::Writer frame(Type::CameraSetFormat);
        frame.u32(index).u32(width).u32(height).text(format);
        sendFrame(frame.finish(), nullptr);
    }
}

float ComCore::motorVelocity(unsigned int motor) const
{
    std::lock_guard<std::mutex> lock(cacheMutex_);
    // Out of range or not yet received gives 0, e.g. motor 4 when 4 values arrived.
    return motor < motorVelocities_.size() ? motorVelocities_[motor] : 0.0f;
}

GrapplerReadings ComCore::grapplerLimits() const
{
    std::lock_guard<std::mutex> lock(cacheMutex_);
    return grapplerLimits_;
}

void ComCore::queueLocal(Type type, protocol::Writer& frame)
{
    std::vector<std::uint8_t> bytes = frame.finish();
    // Events hold payloads only, so the header is cut off; the payload uses the wire encoding and
    // dispatch reads it with a Reader.
    bytes.erase(bytes.begin(), bytes.begin() + protocol::headerSize);
    queue_.push(type, 0, std::move(bytes));
}

void ComCore::queueLog(int level, const std::string& text)
{
    protocol::Writer log(Type::LocalLog);
    // The level is written before the text, the same layout dispatch reads for RobotLog; this file
    // uses levels 1 to 3.
    log.i32(level).text(text);
    queueLocal(Type::LocalLog, log);
}

void ComCore::attach(Com* com)
{
    // Taking dispatchMutex_ makes a detach wait for a pump on another thread; being recursive, it
    // lets a callback on the pumping thread call this too.
    std::lock_guard<std::recursive_mutex> lock(dispatchMutex_);
    com_ = com;
}

void ComCore::registerObject(ComObject* object)
{
    std::lock_guard<std::recursive_mutex> lock(dispatchMutex_);
    // Components are kept in one list per kind, the list dispatch walks for that kind's events.
    objects_[static_cast<std::size_t>(object->kind_)].push_back(object);
}

void ComCore::unregisterObject(ComObject* object)
{
    std::lock_guard<std::recursive_mutex> lock(dispatchMutex_);
    auto& list = objects_[static_cast<std::size_t>(object->kind_)];
    list.erase(std::remove(list.begin(), list.end(), object), list.end());
}

void ComCore::pump(unsigned groups)
{
    std::lock_guard<std::recursive_mutex> lock(dispatchMutex_);
    // Only events of the given groups are taken; the others stay queued for a later pump.
    std::vector<Event> events = queue_.take(groups);
    std::exception_ptr first;
    for (Event& event : events) {
        try {
            dispatch(event);
        } catch (...) {
            // The other events are still delivered; the first failure leaves the pump afterwards.
            if (!first) {
                first = std::current_exception();
            }
        }
        // After dispatch the payload goes to pictures_, so callbacks must not keep pointers into
        // it, such as camera pixels.
        pictures_.give(std::move(event.payload));
    }
    if (first) {
        std::rethrow_exception(first);
    }
}

void ComCore::dispatch(const Event& event)
{
    const Kind kind = kindOf(event.type);
    if (kind == Kind::Count) {
        // With no Com attached, connection events and logs are dropped.
        if (!com_) {
            return;
        }
        protocol::Reader reader(event.payload);
        switch (event.type) {
        case Type::LocalError: {
            const std::string text = reader.text();
            com_->comErrorEvent(text.c_str());
            break;
        }
        case Type::LocalConnected:
            com_->comConnectedEvent();
            break;
        case Type::LocalClosed:
            com_->comClosedEvent();
            break;
        case Type::LocalLog:
        case Type::RobotLog: {
            const int level = reader.i32();
            const std::string text = reader.text();
            com_->comLogEvent(text.c_str(), level);
            break;
        }
        default:
            break;
        }
        return;
    }
    // By index: a callback may bind or unbind components of this kind while the list is walked.
    auto& list = objects_[static_cast<std::size_t>(kind)];
    // Each component of the kind sees the event and filters by index itself, as Camera does by its
    // number.
    for (std::size_t i = 0; i < list.size(); ++i) {
        list[i]->handleEvent(event);
    }
}

} // namespace orvek::vantro::api2::detail
