#pragma once

#include <orvek/vantro/api2/ComId.h>
#include <orvek/vantro/api2/Defaults.h>

#include <cstdint>
#include <memory>
#include <string>

namespace orvek::vantro::api2 {

namespace detail {
class ComCore;
} // namespace detail

/// The connection to one robot over TCP ("host:port", or a host alone for `defaultPort`). Components
/// (`ComObject`) are bound to it by its `id`.
///
/// Events: whatever the robot reports, and what happens to the link, waits in queues inside the connection until the
/// owner pumps: `processEvents` runs every pending callback, the other pumps run one kind. Callbacks run only inside
/// these calls, on the calling thread, in the order the events arrived. Pictures of a camera that was not pumped
/// before its next picture arrived are dropped (the newest wins), and of a sensor's readings at most the newest four
/// wait, so queues never grow without bound while nobody pumps; of link events, button presses, fleet messages and
/// the like up to 1024 of each kind wait.
///
/// The link: `connectToServer` starts an attempt on a thread of the connection's own. It ends in `comConnectedEvent`
/// when the robot accepted the session, or in `comErrorEvent` (with the reason) followed by `comClosedEvent` when the
/// host cannot be resolved or reached, the robot refuses the session or does not answer. A connected link that breaks
/// (the robot closes it, the network fails, or, with keep-alive, the robot is silent for 5 s) ends in the same pair;
/// `disconnectFromServer` ends a link or an attempt with `comClosedEvent` alone. A new `connectToServer` after any
/// of these starts over.
///
/// Threads: every operation may be called from any thread, also while another thread pumps; pumps of two threads
/// run one after the other. Callbacks may call every operation, also `connectToServer` and `disconnectFromServer`.
/// The connection must be destroyed on a thread that is not pumping it.
class Com {
public:
    /// A connection named `name` (sent to the robot when connecting). With `keepAlive` the connection pings the
    /// robot every second and gives up a link over which nothing arrived for 5 s; without it, a connection that
    /// sends no command for 5 s is given up by the robot (the simulated one does so). With `logTraffic` every frame
    /// sent and received becomes a `comLogEvent` of level 3.
    explicit Com(const char* name = "", bool keepAlive = true, bool logTraffic = false);
    /// Ends the link at once (`disconnectFromServer`); pending events are not delivered.
    virtual ~Com();

    Com(const Com&) = delete;
    Com& operator=(const Com&) = delete;

    /// The address for the next `connectToServer`: "host:port", "host", "[IPv6]:port". Taken as given.
    void setAddress(const std::string& address);
    /// The address given last, "" before.
    std::string address() const;

    /// Starts connecting to `address`. With `blocking` false it returns at once; with true it returns when the
    /// attempt has succeeded or failed (the events are queued either way). Does nothing while connected or while an
    /// attempt is under way. Throws `VantroException` when it cannot start: an empty address, an address without a
    /// host, a port that is not a number from 1 to 65535, or no thread to run the attempt.
    void connectToServer(bool blocking = false);
    /// Ends the link or the attempt under way and waits for its thread (a host name being resolved may hold it up to
    /// the resolver's time-out). Queues `comClosedEvent` when there was a link or an attempt; does nothing otherwise.
    void disconnectFromServer();
    /// True from the robot's acceptance of the session until the link ends, as the connection's thread sees it now
    /// (not as far as events were pumped).
    bool isConnected() const;
    /// The port on which the robot takes program uploads over HTTP, as the robot named it when it accepted the
    /// session: `defaultUploadPort` before, and for a robot that names none.
    std::uint16_t uploadPort() const;
    /// Whether the robot said, when it accepted the session, that it is a simulated robot (vantro_sim does); false
    /// before, and for a robot that says nothing of it.
    bool isSimulator() const;
    /// The id by which components bind to this connection; unique within the process.
    ComId id() const;

    /// Runs every pending callback of this connection and its components.
    void processEvents();
    /// Runs the pending link callbacks: error, connected, closed, log.
    void processComEvents();
    /// Runs the pending callbacks of `PowerButton` components.
    void processPowerButtonEvents();
    /// Runs the pending callbacks of `Charger` and `KordanCharger` components.
    void processChargerEvents();
    /// Runs the pending callbacks of `Factory4` components.
    void processFactory4Events();

    /// A connection attempt failed or the link broke; `errorString` says why (English, ASCII).
    virtual void comErrorEvent(const char* errorString);
    /// The robot accepted the session.
    virtual void comConnectedEvent();
    /// The link or the attempt ended; after an error this follows `comErrorEvent`.
    virtual void comClosedEvent();
    /// A line for the log: from the connection (connecting, robot name) or from the robot. Levels: 0 error,
    /// 1 warning, 2 note, 3 verbose.
    virtual void comLogEvent(const char* message, int level);

private:
    friend class detail::ComCore;
    std::shared_ptr<detail::ComCore> core_;
};

} // namespace orvek::vantro::api2
