#pragma once

#include <vantrosim/Robot.h>
#include <vantrosim/World.h>

#include <orvek/vantro/api2/Defaults.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace vantrosim {

/// How a simulator runs.
struct Options {
    std::string host = "127.0.0.1";     ///< the address to listen on ("0.0.0.0" for every interface)
    std::uint16_t port = orvek::vantro::api2::defaultPort; ///< 0 picks a free port (see `Simulator::port`)
    int httpPort = -1;                  ///< a second port that serves only HTTP; -1 none, 0 a free one
    std::string worldFile;              ///< empty: the default room
    std::string commandLog;             ///< a file that gets one JSON line per command received; empty: none
    std::string svgFile;                ///< a picture of the world and the robot's path, written by `stop`
    std::string uploadDir;              ///< where uploaded programs are stored as files; empty: a temporary
                                        ///< folder of the simulator's own, removed when it stops
    double timeFactor = 1.0;            ///< world seconds per wall-clock second
    unsigned int cameras = orvek::vantro::api2::defaultNumCameras;
    unsigned int laserRangeFinders = orvek::vantro::api2::defaultNumLaserRangeFinders;
    unsigned int chargers = orvek::vantro::api2::defaultNumChargers;
    std::string robotName = "vantro_sim";
    /// A client that sends nothing for this long (not even the pings of its keep-alive) is dropped, so that
    /// the robot is free again; the robot API gives up a silent robot after the same time.
    std::chrono::milliseconds silenceTimeout{5000};
    /// The longest an HTTP request may take to arrive, however slowly its bytes trickle in.
    std::chrono::milliseconds requestTimeLimit{30000};
};

/// One command the simulator received: its time (s since the simulator started), its name as the robot API calls it
/// ("OmniDrive::setVelocity") and its arguments as a JSON object ({"vx":0.1,"vy":0,"omega":0}).
struct CommandRecord {
    double time = 0;
    std::string command;
    std::string arguments;

    /// The JSON line of the command log: {"time":1.25,"command":"...","args":{...}}.
    std::string jsonLine() const;
};

/// A program received by "PUT /data/uploadProgram". Its content is kept on disk only: in the upload directory,
/// or in the simulator's temporary folder while it runs (a later upload of the same name replaces the file).
struct Upload {
    std::string name;      ///< the body's "name"
    long long size = 0;    ///< the body's "size"
    std::string file;      ///< where its content, the body's "data" decoded from Base64, was stored
};

/// A simulated robot: a robot in a 2D room that serves the robot API's protocol on a TCP port, one client at a time
/// (a second client is refused while one is connected; the next is served when it has gone). It holds at most
/// `maxConnections` connections at once (further ones are closed as they come), takes no frame longer than a
/// greeting before a client has greeted, and drops a client that falls silent (`Options::silenceTimeout`). Its
/// world runs at
/// 100 steps per second of the wall clock, each step moving the world on by 10 ms times the time factor. It
/// answers "PUT /data/uploadProgram" on the same port (and on `Options::httpPort` when set).
///
/// Tests run it in-process: start on port 0, read `port`, connect a client, script the robot through `modifyRobot`
/// and the event operations, and read `commands`.
///
/// Threads: every operation may be called from any thread. The simulator runs an accepting thread, the world's
/// thread, a camera thread and two threads per client (reading and writing); the robot's state is guarded by one
/// mutex, which `modifyRobot` and `robot` take.
class Simulator {
public:
    /// The connections (protocol clients, waiting or refused ones, and HTTP requests) served at once.
    static constexpr unsigned int maxConnections = 16;
    /// The most commands kept for `commands`, and the bytes their names and arguments may take.
    static constexpr std::size_t keptCommands = 100000;
    static constexpr std::size_t keptCommandBytes = std::size_t(16) << 20;
    /// The bytes the names and files of the uploads kept for `uploads` may take.
    static constexpr std::size_t keptUploadBytes = std::size_t(256) << 10;

    /// Loads the world (throws `WorldError`); nothing runs yet.
    explicit Simulator(Options options);
    /// Stops the simulator (`stop`).
    ~Simulator();
    Simulator(const Simulator&) = delete;
    Simulator& operator=(const Simulator&) = delete;

    /// Listens and starts the world. Throws std::runtime_error naming the address when it cannot listen, or the
    /// command log when it cannot be written.
    void start();
    /// Ends the client's connection and every thread, and writes the SVG picture when one was asked for. Safe to
    /// call twice.
    void stop();

    /// The port the protocol (and HTTP) is served on, once started.
    std::uint16_t port() const;
    /// The HTTP-only port, 0 when there is none.
    std::uint16_t httpPort() const;
    const World& world() const;

    /// A copy of the robot's state.
    Robot robot() const;
    /// Changes the robot's state under its lock (for example a reading, an input, the pose).
    void modifyRobot(const std::function<void(Robot&)>& change);

    /// Reports the power button pressed and released.
    void pressPowerButton();
    /// The arm's button: asks the client to store the arm's current pose.
    void pressArmStoreButton();
    /// Puts charger `charger` into its error state with `text` and reports the error.
    void raiseChargerError(unsigned int charger, const std::string& text);
    /// Sends one battery-pack charger message (JSON text, sent as given).
    void sendKordanChargerJson(const std::string& json);
    /// Sends one fleet message of the kind `kind` (a `Factory4Kind` value) as given.
    void sendFleetMessage(unsigned int kind, const std::string& data);
    /// Sends a log line of the robot (level 0 error to 3 verbose).
    void sendRobotLog(int level, const std::string& text);

    /// True while a client is connected (after its greeting).
    bool hasClient() const;
    /// The number of clients served since the start.
    unsigned int clientsServed() const;
    /// Waits up to `within` until a client is connected (`connected` true) or gone (false).
    bool waitForClient(bool connected, std::chrono::milliseconds within) const;
    /// Cuts the client's connection at once, as a crashing robot would.
    void dropClient();

    /// The commands received so far: the newest `keptCommands` of them as far as they fit in `keptCommandBytes`
    /// (the command log has them all).
    std::vector<CommandRecord> commands() const;
    void clearCommands();
    /// The programs uploaded so far: the newest of them as far as they fit in `keptUploadBytes`.
    std::vector<Upload> uploads() const;
    /// The robot's path: its pose every 50 ms of world time when it has moved.
    std::vector<Pose> path() const;

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

} // namespace vantrosim
