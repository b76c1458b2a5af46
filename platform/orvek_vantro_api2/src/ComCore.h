#pragma once

#include "EventQueue.h"

#include <orvek/vantro/api2/Address.h>
#include <orvek/vantro/api2/ComId.h>
#include <orvek/vantro/api2/Defaults.h>
#include <orvek/vantro/api2/GrapplerReadings.h>
#include <orvek/vantro/api2/protocol/Codec.h>
#include <orvek/vantro/api2/protocol/Socket.h>

#include <array>
#include <atomic>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace orvek::vantro::api2 {
class Com;
class ComObject;
} // namespace orvek::vantro::api2

namespace orvek::vantro::api2::detail {

/// The inside of one connection: its link thread, its event queues, its bound components and what it remembers of
/// the robot (the latest motor velocities and arm limits, the cameras' formats and which cameras and laser range
/// finders deliver). Held by its `Com` and by every component bound to it, so a component never refers to a
/// connection that is gone; the link itself ends with the `Com`.
///
/// Threads:
/// - The link thread connects, reads frames, queues them as events and updates the caches; it never runs a callback
///   and never takes `dispatchMutex_`.
/// - Pumps hold `dispatchMutex_` (recursive, so callbacks may pump) while they deliver; binding and unbinding take
///   it too, so a component never leaves while it is being called.
/// - `stateMutex_` guards the link state, the thread handle and the subscriptions; `sendMutex_` the socket (every
///   write, and its shutdown and close); `cacheMutex_` the caches; the queue has its own mutex.
/// - Lock order: dispatchMutex_, then stateMutex_, then sendMutex_, then the queue's mutex; cacheMutex_ and the
///   picture pool's mutex are taken alone.
class ComCore {
public:
    /// What a connection remembers a subscription for.
    enum class Subscription { Camera, LaserRangeFinder };

    ComCore(std::string name, bool keepAlive, bool logTraffic);
    ~ComCore();
    ComCore(const ComCore&) = delete;
    ComCore& operator=(const ComCore&) = delete;

    /// A new connection core, registered under a fresh id.
    static std::shared_ptr<ComCore> create(std::string name, bool keepAlive, bool logTraffic);
    /// The core registered under `id`, or null.
    static std::shared_ptr<ComCore> find(ComId id);

    ComId id() const noexcept { return id_; }

    void setAddress(const std::string& address);
    std::string address() const;
    /// Starts the link thread (Com::connectToServer).
    void connect(bool blocking);
    /// Ends the link and joins its thread (Com::disconnectFromServer).
    void disconnect();
    bool isConnected() const noexcept { return connected_.load(); }
    std::uint16_t uploadPort() const noexcept { return uploadPort_.load(); }
    bool isSimulator() const noexcept { return simulator_.load(); }

    /// Delivers the waiting events of `groups` (bits of `Group`).
    void pump(unsigned groups);

    /// The connection object that receives the link events; null detaches it (the Com is going).
    void attach(Com* com);
    void registerObject(ComObject* object);
    void unregisterObject(ComObject* object);

    /// Sends a command while connected; drops it otherwise.
    void send(protocol::Writer& frame);

    /// Counts a component that wants the events of camera or scanner `index`; the robot is told when the first one
    /// comes and the last one goes, and again after every reconnection.
    void subscribe(Subscription kind, unsigned int index);
    void unsubscribe(Subscription kind, unsigned int index);
    /// Remembers and sends the format wanted of camera `index`; it is sent again after every reconnection.
    void setCameraFormat(unsigned int index, unsigned int width, unsigned int height, const std::string& format);

    /// The newest velocity the robot reported for that motor (0 before any report).
    float motorVelocity(unsigned int motor) const;
    /// The newest arm limits record the robot reported (a default record before any).
    GrapplerReadings grapplerLimits() const;

    /// The number of events dropped because nobody pumped them in time.
    std::uint64_t droppedEvents() const { return queue_.dropped(); }

private:
    enum class LinkState { Idle, Connecting, Connected };

    void runLink(Address address);
    /// Greets and reads the answer with `reader`, which keeps what arrived behind the welcome for `readLoop`.
    bool handshake(int fd, protocol::FrameReader& reader, std::string& failure);
    void readLoop(int fd, protocol::FrameReader& reader, std::string& failure);
    void received(protocol::Frame& frame);
    bool sendFrame(const std::vector<std::uint8_t>& frame, std::string* failure);
    void sendSubscriptions();
    void queueLocal(protocol::Type type, protocol::Writer& frame);
    void queueLog(int level, const std::string& text);
    void dispatch(const Event& event);

    const ComId id_;
    const std::string name_;
    const bool keepAlive_;
    const bool logTraffic_;

    std::recursive_mutex dispatchMutex_;
    Com* com_ = nullptr;
    std::array<std::vector<ComObject*>, static_cast<std::size_t>(Kind::Count)> objects_;

    mutable std::mutex stateMutex_;
    std::condition_variable stateChanged_;
    std::string address_;
    LinkState state_ = LinkState::Idle;
    bool stopRequested_ = false;
    std::thread linkThread_;
    std::map<std::pair<Subscription, unsigned int>, unsigned int> subscriptions_;
    struct Format {
        unsigned int width;
        unsigned int height;
        std::string name;
    };
    std::map<unsigned int, Format> cameraFormats_;

    std::mutex sendMutex_;
    int fd_ = -1;            // the connected socket while the link thread runs, else -1
    std::string sendFailure_;

    std::atomic<bool> connected_{false};
    std::atomic<std::uint16_t> uploadPort_{defaultUploadPort};
    std::atomic<bool> simulator_{false};
    protocol::WakeFd wake_;
    protocol::BufferPool pictures_;  // payloads of pictures, passed from the pump back to the link thread
    EventQueue queue_;

    mutable std::mutex cacheMutex_;
    std::vector<float> motorVelocities_;
    GrapplerReadings grapplerLimits_;
};

} // namespace orvek::vantro::api2::detail
