/*
 * Runs the simulator around one Robot. start opens the command log, the protocol and optional HTTP
 * listeners and an upload folder, then starts three threads. acceptLoop takes connections and
 * reaps ended sessions, worldLoop steps the robot every 10 ms and sends its readings, and
 * cameraLoop renders enabled cameras 30 times a second. Only the session admitted as client_
 * receives frames, and publish drops them when there is none. stopMutex_ guards the run flags,
 * sessionMutex_ the sessions and client_, robotMutex_ the robot, cameras, scanners and path, and
 * recordMutex_ the log, commands and uploads. stop undoes start and also runs from the destructor.
 */
#include "Server.h"

#include "Json.h"
#include "Svg.h"

#include <poll.h>
#include <sys/socket.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <system_error>

namespace vantrosim {

using protocol::Type;
using protocol::Writer;

namespace {

// One step is 10 ms of wall clock. Each step advances the robot by stepSeconds times timeFactor of
// simulated time, so a factor of 2 makes each step 0.02 s.
constexpr auto stepPeriod = std::chrono::milliseconds(10);
constexpr double stepSeconds = 0.01;
constexpr double pictureRate = 30.0;  // pictures per second of the wall clock
constexpr int sendTimeoutMs = 2000;

World loadWorld(const Options& options)
{
    return options.worldFile.empty() ? World() : World::load(options.worldFile);
}

} // namespace

Server::Server(Options options)
    : options_(std::move(options)),
      world_(loadWorld(options_)),
      robot_(world_, options_.chargers),
      cameras_(options_.cameras),
      scanners_(options_.laserRangeFinders, false),
      scanSequence_(options_.laserRangeFinders, 0)
{
    // The negated test also rejects NaN; accepted factors lie in (0, 100].
    if (!(options_.timeFactor > 0) || options_.timeFactor > 100) {
        throw std::runtime_error("The time factor must be greater than 0 and at most 100");
    }
    // path_ is never empty, so worldLoop can always read its last pose.
    path_.push_back(robot_.pose);
}

Server::~Server()
{
    stop();
}

void Server::start()
{
    std::lock_guard<std::mutex> lock(stopMutex_);
    if (running_) {
        return;
    }
    if (!options_.commandLog.empty()) {
        commandLog_ = std::fopen(options_.commandLog.c_str(), "w");
        if (!commandLog_) {
            throw std::runtime_error("Cannot write the command log \"" + options_.commandLog + "\"");
        }
    }
    std::string error;
    listener_ = protocol::listenTcp(options_.host, options_.port, error);
    if (!listener_.valid()) {
        throw std::runtime_error(error);
    }
    uploadFolder_ = options_.uploadDir;
    if (uploadFolder_.empty()) {
        // Uploads are kept on disk, not in memory: without a folder of the user's, in one of our own.
        const char* base = std::getenv("TMPDIR");
        std::string pattern = std::string(base && *base ? base : "/tmp") + "/vantro_sim_uploads_XXXXXX";
        // mkdtemp replaces the trailing XXXXXX in place and creates the folder, failing if none
        // can be made.
        if (!::mkdtemp(pattern.data())) {
            listener_.reset();
            throw std::runtime_error("Cannot make a folder for uploads in " + pattern.substr(0, pattern.rfind('/')));
        }
        // Only a folder made here is remembered, so that stop can remove it; a folder given in the
        // options stays.
        uploadFolder_ = temporaryUploads_ = pattern;
    }
    port_ = protocol::localPort(listener_.get());
    // A negative httpPort leaves HTTP off and httpListener_ invalid, which acceptLoop checks.
    if (options_.httpPort >= 0) {
        httpListener_ = protocol::listenTcp(options_.host, static_cast<std::uint16_t>(options_.httpPort), error);
        if (!httpListener_.valid()) {
            listener_.reset();
            throw std::runtime_error(error);
        }
        httpPort_ = protocol::localPort(httpListener_.get());
    }
    stopping_ = false;
    running_ = true;
    // The threads start only after every resource is ready and running_ is set.
    acceptThread_ = std::thread(&Server::acceptLoop, this);
    worldThread_ = std::thread(&Server::worldLoop, this);
    cameraThread_ = std::thread(&Server::cameraLoop, this);
}

void Server::stop()
{
    {
        std::lock_guard<std::mutex> lock(stopMutex_);
        if (!running_) {
            return;
        }
        // The flags change under stopMutex_. Then both the condition variable and wake_ are
        // signalled, so the timed waits and the poll in the three threads end before their
        // timeouts.
        stopping_ = true;
        running_ = false;
    }
    stopChanged_.notify_all();
    wake_.raise();
    acceptThread_.join();
    worldThread_.join();
    cameraThread_.join();
    std::list<std::shared_ptr<Session>> sessions;
    {
        std::lock_guard<std::mutex> lock(sessionMutex_);
        // Sessions are taken out under the lock, but they are closed and joined after it is
        // released.
        sessions.swap(sessions_);
    }
    for (auto& session : sessions) {
        session->close(false);
        session->join();
    }
    sessions.clear();
    listener_.reset();
    httpListener_.reset();
    if (!temporaryUploads_.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(temporaryUploads_, ignored);
        temporaryUploads_.clear();
    }
    {
        std::lock_guard<std::mutex> lock(recordMutex_);
        if (commandLog_) {
            std::fclose(commandLog_);
            commandLog_ = nullptr;
        }
    }
    if (!options_.svgFile.empty()) {
        try {
            // The path and pose are read through path() and robot(), which take robotMutex_
            // themselves.
            writeSvg(options_.svgFile, world_, path(), robot().pose, robot_.radius);
        } catch (const std::exception& error) {
            // stop runs in the destructor too: report, do not throw.
            std::fprintf(stderr, "vantro_sim: %s\n", error.what());
        }
    }
}

void Server::acceptLoop()
{
    for (;;) {
        pollfd fds[3] = {{listener_.get(), POLLIN, 0}, {wake_.fd(), POLLIN, 0}, {httpListener_.get(), POLLIN, 0}};
        const nfds_t count = httpListener_.valid() ? 3 : 2;
        // The 500 ms timeout means stopping and reaping are checked at least twice a second, even
        // with no connection.
        const int ready = ::poll(fds, count, 500);
        {
            std::lock_guard<std::mutex> lock(stopMutex_);
            if (stopping_) {
                return;
            }
        }
        // Reap the sessions that have ended.
        {
            std::lock_guard<std::mutex> lock(sessionMutex_);
            for (auto at = sessions_.begin(); at != sessions_.end();) {
                // A finished session that is still client_ stays listed.
                if ((*at)->finished() && at->get() != client_) {
                    (*at)->join();
                    at = sessions_.erase(at);
                } else {
                    ++at;
                }
            }
        }
        if (ready <= 0) {
            continue;
        }
        for (nfds_t i = 0; i < count; ++i) {
            // fds[1] is the wake descriptor, used only to end the poll.
            if (i == 1 || !(fds[i].revents & POLLIN)) {
                continue;
            }
            protocol::Fd accepted(::accept4(fds[i].fd, nullptr, nullptr, SOCK_CLOEXEC));
            if (!accepted.valid()) {
                continue;
            }
            std::lock_guard<std::mutex> lock(sessionMutex_);
            if (sessions_.size() >= Simulator::maxConnections) {
                continue; // closed at once: the connections served now hold the memory and threads allowed
            }
            protocol::configureStream(accepted.get(), sendTimeoutMs);
            // Sessions are numbered in order of acceptance.
            auto session = std::make_shared<Session>(*this, std::move(accepted), nextSession_++);
            try {
                session->start();
            } catch (const std::exception& error) {
                // No thread for it: the connection is closed, the simulator goes on.
                std::fprintf(stderr, "vantro_sim: connection %u refused: %s\n", session->number(), error.what());
                continue;
            }
            sessions_.push_back(session);
        }
    }
}

bool Server::admit(Session& session, std::uint32_t version, const std::string& name, std::string& reason)
{
    record("Com::hello", json::Object().add("version", version).add("name", name).str());
    if (version != protocol::version) {
        reason = "the robot speaks protocol version " + std::to_string(protocol::version) + ", the client "
            + std::to_string(version);
        return false;
    }
    // The greeting is queued before the session becomes the client, so no reading can overtake the welcome.
    Frames greeting = welcome();
    {
        // A second client is refused while one is held. served_ counts the clients admitted, and
        // the notify wakes waitForClient.
        std::lock_guard<std::mutex> lock(sessionMutex_);
        if (client_) {
            reason = "the robot is serving another client";
            return false;
        }
        for (auto& frame : greeting) {
            session.enqueue(std::move(frame));
        }
        client_ = &session;
        ++served_;
    }
    clientChanged_.notify_all();
    return true;
}

void Server::clientGone(Session& session)
{
    {
        std::lock_guard<std::mutex> lock(sessionMutex_);
        // Any session other than the current client returns here without touching the robot.
        if (client_ != &session) {
            return;
        }
        client_ = nullptr;
    }
    {
        // A robot that loses its client stops: motors, power output, pictures and scans.
        std::lock_guard<std::mutex> lock(robotMutex_);
        // sessionMutex_ is already released here; in this file, no method holds it together with
        // robotMutex_.
        for (auto& motor : robot_.motors) {
            motor.setPoint = 0;
        }
        robot_.powerOutput = 0;
        robot_.debugMotor = -1;
        for (auto& camera : cameras_) {
            camera.enabled = false;
        }
        std::fill(scanners_.begin(), scanners_.end(), false);
    }
    clientChanged_.notify_all();
}

void Server::publish(Frames frames, bool droppable)
{
    std::lock_guard<std::mutex> lock(sessionMutex_);
    if (!client_) {
        return;
    }
    for (auto& frame : frames) {
        // The droppable flag is passed on to the session's queue. cameraLoop sets it, and the
        // other callers here do not.
        client_->enqueue(std::move(frame), droppable);
    }
}

void Server::send(std::vector<std::uint8_t> frame)
{
    Frames frames;
    frames.push_back(std::move(frame));
    publish(std::move(frames));
}

void Server::worldLoop()
{
    auto next = std::chrono::steady_clock::now();
    for (;;) {
        next += stepPeriod;
        {
            std::unique_lock<std::mutex> lock(stopMutex_);
            // wait_until returns true once stopping_ is set, which ends the thread; otherwise it
            // returns at the step's time.
            if (stopChanged_.wait_until(lock, next, [this] { return stopping_; })) {
                return;
            }
        }
        // Overruns are not caught up: the next step is a whole period from now.
        const auto now = std::chrono::steady_clock::now();
        // Example: a step that ends 35 ms late sets next to now, so the next step follows 10 ms
        // later rather than several steps in a burst.
        if (now > next + stepPeriod) {
            next = now;
        }
        Frames frames;
        {
            std::lock_guard<std::mutex> lock(robotMutex_);
            const double dt = stepSeconds * options_.timeFactor;
            const bool bumperChanged = robot_.step(world_, dt);
            worldTime_ += dt;
            ++tick_;
            const Pose& last = path_.back();
            // Every 5th step, or 50 ms, the path grows, but only after a move of more than 5 mm
            // from its last point.
            if (tick_ % 5 == 0 && std::hypot(robot_.pose.x - last.x, robot_.pose.y - last.y) > 0.005) {
                path_.push_back(robot_.pose);
            }
            // In wall time, fast readings go out every 20 ms, or at once when the bumper changes.
            // Slow readings and enabled scans go out every 100 ms, and second readings every 1 s.
            if (tick_ % 2 == 0 || bumperChanged) {
                fastReadings(frames);
            }
            if (tick_ % 10 == 0) {
                slowReadings(frames);
                for (unsigned int scanner = 0; scanner < scanners_.size(); ++scanner) {
                    if (scanners_[scanner]) {
                        laserScan(scanner, frames);
                    }
                }
            }
            if (tick_ % 100 == 0) {
                secondReadings(frames);
            }
            // A debug trace is sent once the recorded times reach 1000 ms.
            if (robot_.debugMotor >= 0 && !robot_.debugTimes.empty() && robot_.debugTimes.back() >= 1000) {
                frames.push_back(motorDebugTrace());
            }
        }
        // Frames are built under robotMutex_ and published after it is released.
        publish(std::move(frames));
    }
}

void Server::cameraLoop()
{
    // Converts 1/30 s to the clock's own duration type, about 33.3 ms.
    const auto period = std::chrono::duration_cast<std::chrono::steady_clock::duration>(
        std::chrono::duration<double>(1.0 / pictureRate));
    auto next = std::chrono::steady_clock::now();
    for (;;) {
        next += period;
        {
            std::unique_lock<std::mutex> lock(stopMutex_);
            if (stopChanged_.wait_until(lock, next, [this] { return stopping_; })) {
                return;
            }
        }
        const auto now = std::chrono::steady_clock::now();
        if (now > next + period) {
            next = now;
        }
        std::vector<CameraState> cameras;
        Pose pose;
        {
            std::lock_guard<std::mutex> lock(robotMutex_);
            // Copies taken under the lock let the rendering run without robotMutex_.
            cameras = cameras_;
            pose = robot_.pose;
        }
        for (unsigned int camera = 0; camera < cameras.size(); ++camera) {
            if (cameras[camera].enabled) {
                Frames frames;
                frames.push_back(cameraPicture(camera, pose, cameras[camera]));
                publish(std::move(frames), true);
            }
        }
    }
}

Robot Server::robot() const
{
    std::lock_guard<std::mutex> lock(robotMutex_);
    return robot_;
}

void Server::modifyRobot(const std::function<void(Robot&)>& change)
{
    std::lock_guard<std::mutex> lock(robotMutex_);
    // change runs with robotMutex_ held. Calling robot(), path() or any other method here that
    // locks it from inside change would deadlock on the non-recursive mutex.
    change(robot_);
}

void Server::pressPowerButton()
{
    // A press is reported as two frames: pressed, then released.
    for (const bool pressed : {true, false}) {
        Writer frame(Type::PowerButtonState);
        frame.boolean(pressed);
        send(frame.finish());
    }
}

void Server::pressArmStoreButton()
{
    Writer frame(Type::GrapplerStorePosition);
    {
        std::lock_guard<std::mutex> lock(robotMutex_);
        orvek::vantro::api2::GrapplerReadings record = robot_.arm;
        // The frame carries a copy of the arm readings with the next sequence number, which is
        // also kept on the robot.
        record.sequenceNumber = ++robot_.armSequence;
        frame.readings(record);
    }
    send(frame.finish());
}

void Server::raiseChargerError(unsigned int charger, const std::string& text)
{
    Frames frames;
    {
        std::lock_guard<std::mutex> lock(robotMutex_);
        // An unknown charger index is ignored. A stored error makes step report the charger in
        // state 3.
        if (charger >= robot_.chargers.size()) {
            return;
        }
        robot_.chargers[charger].error = text;
        Writer frame(Type::ChargerError);
        // timestamp() is in ms; this frame carries whole seconds.
        frame.u32(charger).u32(timestamp() / 1000).text(text);
        frames.push_back(frame.finish());
    }
    publish(std::move(frames));
}

bool Server::hasClient() const
{
    std::lock_guard<std::mutex> lock(sessionMutex_);
    return client_ != nullptr;
}

unsigned int Server::clientsServed() const
{
    std::lock_guard<std::mutex> lock(sessionMutex_);
    return served_;
}

bool Server::waitForClient(bool connected, std::chrono::milliseconds within) const
{
    std::unique_lock<std::mutex> lock(sessionMutex_);
    // Returns true when the wanted state holds already or is reached within the time, and false on
    // timeout.
    return clientChanged_.wait_for(lock, within, [&] { return (client_ != nullptr) == connected; });
}

void Server::dropClient()
{
    std::lock_guard<std::mutex> lock(sessionMutex_);
    if (client_) {
        client_->close(false);
    }
}

double Server::secondsSinceStart() const
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - started_).count();
}

std::uint32_t Server::timestamp() const
{
    // Gives milliseconds since started_, with fractions truncated: 1.2349 s gives 1234.
    return static_cast<std::uint32_t>(secondsSinceStart() * 1000.0);
}

void Server::record(const std::string& command, const std::string& arguments)
{
    // The time is taken before waiting for the lock.
    CommandRecord entry{secondsSinceStart(), command, arguments};
    std::lock_guard<std::mutex> lock(recordMutex_);
    if (commandLog_) {
        const std::string line = entry.jsonLine() + "\n";
        std::fwrite(line.data(), 1, line.size(), commandLog_);
        // Flushed after each line, so the log holds every recorded command so far.
        std::fflush(commandLog_);
    }
    commands_.add(std::move(entry));
}

std::vector<CommandRecord> Server::commands() const
{
    std::lock_guard<std::mutex> lock(recordMutex_);
    return commands_.all();
}

void Server::clearCommands()
{
    std::lock_guard<std::mutex> lock(recordMutex_);
    commands_.clear();
}

std::vector<Upload> Server::uploads() const
{
    std::lock_guard<std::mutex> lock(recordMutex_);
    return uploads_.all();
}

std::vector<Pose> Server::path() const
{
    std::lock_guard<std::mutex> lock(robotMutex_);
    return path_;
}

std::string CommandRecord::jsonLine() const
{
    // The time is rounded to milliseconds, so 1.23456 becomes 1.235. The arguments are already
    // JSON, and an empty text becomes {}.
    return json::Object()
        .addRaw("time", json::number(std::round(time * 1000.0) / 1000.0))
        .add("command", command)
        .addRaw("args", arguments.empty() ? "{}" : arguments)
        .str();
}

} // namespace vantrosim
