#pragma once

#include "Session.h"

#include <vantrosim/Simulator.h>

#include <orvek/vantro/api2/protocol/Codec.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <limits>
#include <list>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace vantrosim {

using Frames = std::vector<std::vector<std::uint8_t>>;

/// The memory an entry of a `Kept` takes.
inline std::size_t bytesOf(const CommandRecord& record)
{
    return sizeof record + record.command.size() + record.arguments.size();
}
inline std::size_t bytesOf(const Upload& upload)
{
    return sizeof upload + upload.name.size() + upload.file.size();
}

/// The newest entries of a kind, as many as fit in a number of entries and of bytes: the oldest go first, and an
/// entry larger than all the bytes allowed is not kept (rather than making room for it by dropping every other).
template <typename Entry>
class Kept {
public:
    Kept(std::size_t maxCount, std::size_t maxBytes) : maxCount_(maxCount), maxBytes_(maxBytes) {}

    void add(Entry entry)
    {
        if (bytesOf(entry) > maxBytes_) {
            return;
        }
        bytes_ += bytesOf(entry);
        entries_.push_back(std::move(entry));
        while (!entries_.empty() && (entries_.size() > maxCount_ || bytes_ > maxBytes_)) {
            bytes_ -= bytesOf(entries_.front());
            entries_.pop_front();
        }
    }
    void clear()
    {
        entries_.clear();
        bytes_ = 0;
    }
    std::vector<Entry> all() const { return {entries_.begin(), entries_.end()}; }

private:
    const std::size_t maxCount_;
    const std::size_t maxBytes_;
    std::deque<Entry> entries_;
    std::size_t bytes_ = 0;
};

/// The simulator's insides (see `Simulator`).
///
/// Threads:
/// - The accepting thread accepts connections and reaps finished sessions; each session has its own threads.
/// - The world's thread steps the robot 100 times per second and publishes readings; the camera thread renders the
///   pictures of the cameras that are switched on.
/// - `robotMutex_` guards the robot, the cameras' and scanners' settings, the path and the world time;
///   `sessionMutex_` the sessions and the client; `recordMutex_` the command records, the log file and the
///   uploads. Frames are built under `robotMutex_` and queued after it was released; `sessionMutex_` is never
///   taken while `robotMutex_` is held.
class Server {
public:
    explicit Server(Options options);
    ~Server();

    void start();
    void stop();

    // Called by sessions.
    /// A client greeted: true when it becomes the client, its welcome and first readings queued; false (with
    /// `reason`) when it is refused.
    bool admit(Session& session, std::uint32_t version, const std::string& name, std::string& reason);
    void handleCommand(const protocol::Frame& frame, Session& session);
    void clientGone(Session& session);
    /// Answers one HTTP request on `fd`, whose first bytes were `received` already.
    void serveHttp(int fd, std::string received);

    // The Simulator's operations.
    std::uint16_t port() const { return port_; }
    std::uint16_t httpPort() const { return httpPort_; }
    const World& world() const { return world_; }
    Robot robot() const;
    void modifyRobot(const std::function<void(Robot&)>& change);
    void pressPowerButton();
    void pressArmStoreButton();
    void raiseChargerError(unsigned int charger, const std::string& text);
    void send(std::vector<std::uint8_t> frame);
    bool hasClient() const;
    unsigned int clientsServed() const;
    bool waitForClient(bool connected, std::chrono::milliseconds within) const;
    void dropClient();
    std::vector<CommandRecord> commands() const;
    void clearCommands();
    std::vector<Upload> uploads() const;
    std::vector<Pose> path() const;

    const Options& options() const { return options_; }

private:
    struct CameraState {
        bool enabled = false;
        unsigned int width = 320;
        unsigned int height = 240;
        std::string format = "mjpg";
    };

    void acceptLoop();
    void worldLoop();
    void cameraLoop();
    void publish(Frames frames, bool droppable = false);
    void record(const std::string& command, const std::string& arguments);
    double secondsSinceStart() const;

    // Readings as frames, built under robotMutex_ (Events.cpp).
    void fastReadings(Frames& out) const;
    void slowReadings(Frames& out) const;
    void secondReadings(Frames& out) const;
    void digitalReadings(Frames& out) const;
    void chargerStatus(unsigned int charger, Frames& out) const;
    void fleetMessages(Frames& out) const;
    void cameraDescription(unsigned int camera, Frames& out) const;
    void laserScan(unsigned int scanner, Frames& out) const;
    std::vector<std::uint8_t> cameraPicture(unsigned int camera, const Pose& pose, const CameraState& state) const;
    std::vector<std::uint8_t> motorDebugTrace();
    /// Runs one line of a fleet message; gives why it was refused, empty when it was not.
    std::string runFleetCommand(const std::string& line);
    /// The robot's uptime in ms on the wall clock, with which it stamps pictures, scans and charger reports.
    std::uint32_t timestamp() const;
    /// Frames that greet a new client: the welcome and the first readings.
    Frames welcome();

    // Commands (Commands.cpp), under robotMutex_: apply one and give its arguments as JSON.
    std::string applyCommand(const protocol::Frame& frame, Frames& replies, bool& shutdown);

    Options options_;
    World world_;
    const std::chrono::steady_clock::time_point started_ = std::chrono::steady_clock::now();

    mutable std::mutex robotMutex_;
    Robot robot_;
    double worldTime_ = 0;
    std::uint64_t tick_ = 0;
    std::vector<CameraState> cameras_;
    std::vector<bool> scanners_;
    mutable std::vector<std::uint32_t> scanSequence_;
    std::vector<Pose> path_;

    mutable std::mutex sessionMutex_;
    mutable std::condition_variable clientChanged_;
    std::list<std::shared_ptr<Session>> sessions_;
    Session* client_ = nullptr;
    unsigned int served_ = 0;
    unsigned int nextSession_ = 1;

    mutable std::mutex recordMutex_;
    Kept<CommandRecord> commands_{Simulator::keptCommands, Simulator::keptCommandBytes};
    std::FILE* commandLog_ = nullptr;
    Kept<Upload> uploads_{std::numeric_limits<std::size_t>::max(), Simulator::keptUploadBytes};
    /// Where uploads are stored: the upload directory, or our temporary folder (removed by stop).
    std::string uploadFolder_;
    std::string temporaryUploads_;

    protocol::Fd listener_;
    protocol::Fd httpListener_;
    std::uint16_t port_ = 0;
    std::uint16_t httpPort_ = 0;
    protocol::WakeFd wake_;
    std::mutex stopMutex_;
    std::condition_variable stopChanged_;
    bool stopping_ = false;
    bool running_ = false;
    std::thread acceptThread_;
    std::thread worldThread_;
    std::thread cameraThread_;
};

} // namespace vantrosim
