// The vantro_sim program and what the simulator writes and serves besides the protocol: a client of a simulator
// process that is killed gets the error and the closed callback; the command line; the SVG picture; the time
// factor; the HTTP program upload, also as a proxy passes it on, and the memory a large one takes.

#include "Client.h"

#include <vantrosim/Simulator.h>

#include <orvek/vantro/api2/protocol/Socket.h>

#include <QByteArray>

#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

extern char** environ;

using namespace std::chrono_literals;
using api2test::pumpUntil;
using simtest::Client;
using simtest::connectSending;
using simtest::readFile;
using simtest::TempDir;
using vantrosim::Options;
using vantrosim::Simulator;
namespace protocol = orvek::vantro::api2::protocol;

namespace {

/// vantro_sim as a child process whose standard output the test reads.
class Child {
public:
    explicit Child(std::vector<std::string> arguments)
    {
        int pipeFds[2];
        if (::pipe(pipeFds) != 0) {
            return;
        }
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
        arguments.insert(arguments.begin(), VANTRO_SIM_PATH);
        std::vector<char*> argv;
        for (auto& argument : arguments) {
            argv.push_back(argument.data());
        }
        argv.push_back(nullptr);
        if (posix_spawn(&pid_, VANTRO_SIM_PATH, &actions, nullptr, argv.data(), environ) != 0) {
            pid_ = -1;
        }
        posix_spawn_file_actions_destroy(&actions);
        ::close(pipeFds[1]);
        out_ = pipeFds[0];
    }
    ~Child()
    {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            wait();
        }
        ::close(out_);
    }

    /// The next line of output, waiting up to 10 s; empty at the end or on time-out.
    std::string line()
    {
        std::string text;
        char c;
        while (protocol::waitFor(out_, -1, 10000) == protocol::Wait::Ready && ::read(out_, &c, 1) == 1) {
            if (c == '\n') {
                return text;
            }
            text += c;
        }
        return text;
    }
    void signal(int number) { ::kill(pid_, number); }
    pid_t pid() const { return pid_; }
    /// Limits the memory the process may allocate (its data segment and private mappings) from now on.
    bool limitMemory(std::uint64_t bytes)
    {
        const rlimit limit{bytes, bytes};
        return pid_ > 0 && ::prlimit(pid_, RLIMIT_DATA, &limit, nullptr) == 0;
    }
    /// The exit status, or -1 when it did not end within 10 s.
    int wait()
    {
        for (int i = 0; i < 1000 && pid_ > 0; ++i) {
            int status = 0;
            if (::waitpid(pid_, &status, WNOHANG) == pid_) {
                pid_ = -1;
                return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            }
            std::this_thread::sleep_for(10ms);
        }
        return -1;
    }

private:
    pid_t pid_ = -1;
    int out_ = -1;
};

/// The port in "vantro_sim: robot "x" serving 127.0.0.1:PORT ...".
std::uint16_t portOf(const std::string& line)
{
    const std::size_t colon = line.find("127.0.0.1:");
    return colon == std::string::npos ? 0 : static_cast<std::uint16_t>(std::atoi(line.c_str() + colon + 10));
}

/// What the peer sends until it closes the connection, or until it has been silent for `silence`.
std::string responseOn(int fd, std::chrono::milliseconds silence = 5s)
{
    std::string response;
    char chunk[4096];
    ssize_t got;
    while (protocol::waitFor(fd, -1, static_cast<int>(silence.count())) == protocol::Wait::Ready
           && (got = ::recv(fd, chunk, sizeof chunk, 0)) > 0) {
        response.append(chunk, static_cast<std::size_t>(got));
    }
    return response;
}

/// Sends one HTTP request to 127.0.0.1:port, ends the sending side (a request cut short ends there) and gives the
/// whole response.
std::string http(std::uint16_t port, const std::string& request)
{
    const protocol::Fd socket = connectSending(port, request);
    if (!socket.valid()) {
        return "no connection";
    }
    ::shutdown(socket.get(), SHUT_WR);
    return responseOn(socket.get());
}

std::string putHeader(const std::string& path, std::size_t length)
{
    return "PUT " + path + " HTTP/1.1\r\nHost: robot\r\nContent-Type: application/json\r\nContent-Length: "
        + std::to_string(length) + "\r\n\r\n";
}

std::string put(const std::string& path, const std::string& body)
{
    return putHeader(path, body.size()) + body;
}

/// The peak of a process's resident memory (VmHWM) in bytes; 0 when it cannot be read.
std::uint64_t peakResidentBytes(pid_t pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmHWM:", 0) == 0) {
            return std::stoull(line.substr(6)) * 1024;
        }
    }
    return 0;
}

std::string base64(const std::string& bytes)
{
    return QByteArray::fromStdString(bytes).toBase64().toStdString();
}

/// A started simulator that stores uploads in a directory of the test's own.
struct UploadingRobot {
    explicit UploadingRobot(Options options = simtest::testOptions())
        : simulator([&] {
              options.uploadDir = dir.path.string();
              return options;
          }())
    {
        simulator.start();
    }
    /// The names of the files in the upload directory.
    std::vector<std::string> files() const
    {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(dir.path)) {
            names.push_back(entry.path().filename().string());
        }
        return names;
    }

    TempDir dir;
    Simulator simulator;
};

} // namespace

TEST(SimulatorProgram, AClientOfAKilledSimulatorGetsErrorThenClosed)
{
    Child child({"--port", "0"});
    const std::uint16_t port = portOf(child.line());
    ASSERT_NE(port, 0);
    Client client(port);
    ASSERT_TRUE(client.connect()) << client.eventsText();
    child.signal(SIGKILL);
    ASSERT_TRUE(pumpUntil(client.com, [&] { return client.com.has("closed"); }));
    ASSERT_EQ(client.com.events.size(), 3u);
    EXPECT_EQ(client.com.events[0], "connected");
    EXPECT_EQ(client.com.events[1].rfind("error: Lost the connection to the robot at 127.0.0.1:", 0), 0u)
        << client.com.events[1];
    EXPECT_EQ(client.com.events[2], "closed");
    EXPECT_FALSE(client.com.isConnected());
}

// A dozen clients that each announce a frame of the protocol's largest size before their greeting made every
// connection allocate it at once, and a simulator without that much memory ended with an uncaught exception. Now a
// frame before the greeting is small, memory is taken as bytes arrive and no connection ends the process.
TEST(SimulatorProgram, SurvivesClientsThatAnnounceHugeFramesAndServesAProperClientAfterThem)
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "the sanitizers' own memory does not fit a limited process";
#endif
    Child child({"-p", "0"});
    ASSERT_TRUE(child.limitMemory(std::uint64_t(512) << 20));
    const std::uint16_t port = portOf(child.line());
    ASSERT_NE(port, 0);
    std::vector<protocol::Fd> clients;
    const std::vector<std::uint8_t> part(64 * 1024, 0);
    for (int i = 0; i < 12; ++i) {
        std::string error;
        clients.push_back(protocol::connectTcp("127.0.0.1", port, 5000, -1, 5000, error));
        ASSERT_TRUE(clients.back().valid()) << error;
        // Header: payload length, type Hello, reserved; then the first part of the payload.
        const std::uint32_t length = protocol::maxPayload;
        const std::uint8_t header[8] = {static_cast<std::uint8_t>(length), static_cast<std::uint8_t>(length >> 8),
                                        static_cast<std::uint8_t>(length >> 16),
                                        static_cast<std::uint8_t>(length >> 24),
                                        static_cast<std::uint8_t>(protocol::Type::Hello), 0, 0, 0};
        protocol::sendAll(clients.back().get(), header, sizeof header, error);
        protocol::sendAll(clients.back().get(), part.data(), part.size(), error);
    }
    for (const auto& client : clients) {
        char buffer[256];
        EXPECT_EQ(protocol::waitFor(client.get(), -1, 10000), protocol::Wait::Ready);
        EXPECT_LE(::recv(client.get(), buffer, sizeof buffer, MSG_DONTWAIT), 0) << "closed by the robot";
    }
    clients.clear();
    {
        Client client(port);
        ASSERT_TRUE(client.connect()) << client.eventsText();
    }
    child.signal(SIGTERM);
    EXPECT_EQ(child.line(), "vantro_sim: stopped after serving 1 clients");
    EXPECT_EQ(child.wait(), 0);
}

TEST(SimulatorProgram, EndsOnSigtermAndWritesThePictureOfTheRobotsPath)
{
    TempDir dir;
    const std::string svg = (dir.path / "path.svg").string();
    Child child({"-p", "0", "--svg", svg, "--time-factor", "4"});
    const std::uint16_t port = portOf(child.line());
    ASSERT_NE(port, 0);
    {
        Client client(port);
        ASSERT_TRUE(client.connect()) << client.eventsText();
        const auto until = std::chrono::steady_clock::now() + 300ms;
        pumpUntil(client.com, [&] {
            client.drive.setVelocity(0.3f, 0, 0.5f);
            return std::chrono::steady_clock::now() > until;
        });
    }
    child.signal(SIGTERM);
    EXPECT_EQ(child.line(), "vantro_sim: stopped after serving 1 clients");
    EXPECT_EQ(child.wait(), 0);
    std::ifstream in(svg);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_NE(text.str().find("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"400.0\" height=\"300.0\""),
              std::string::npos);
    // The path holds more than its starting point.
    const std::size_t points = text.str().find("points=\"");
    ASSERT_NE(points, std::string::npos);
    const std::size_t end = text.str().find('"', points + 8);
    EXPECT_NE(text.str().substr(points + 8, end - points - 8).find(' '), std::string::npos);
}

TEST(SimulatorProgram, RefusesBadOptionsAndAnUnreadableWorld)
{
    {
        Child child({"--port", "70000"});
        EXPECT_EQ(child.wait(), 1);
    }
    {
        Child child({"--world", "/nonexistent/room.world"});
        EXPECT_EQ(child.wait(), 1);
    }
    {
        Child child({"--help"});
        EXPECT_EQ(child.line(), "Usage: vantro_sim [options]");
        EXPECT_EQ(child.wait(), 0);
    }
}

TEST(SimulatorTime, TheTimeFactorSpeedsTheWorldUp)
{
    auto travelled = [](double factor) {
        Options options = simtest::testOptions();
        options.timeFactor = factor;
        Simulator simulator(options);
        simulator.modifyRobot([](vantrosim::Robot& robot) {
            robot.pose = {0.5, 1.5, 0};
            robot.setVelocity(0.2, 0, 0);
        });
        simulator.start();
        std::this_thread::sleep_for(500ms);
        return simulator.robot().pose.x - 0.5;
    };
    const double normal = travelled(1);
    const double fast = travelled(4);
    EXPECT_GT(normal, 0.05);
    EXPECT_GT(fast, 3 * normal);
}

TEST(SimulatorUpload, StoresAProgramPutToDataUploadProgramAndSaysSo)
{
    Options options = simtest::testOptions();
    options.httpPort = 0;
    UploadingRobot robot(options);
    const TempDir& dir = robot.dir;
    Simulator& simulator = robot.simulator;
    const std::string body = R"({"name": "demo.tbpx", "size": 5, "data": "aGVsbG8="})";
    // Served on the protocol's port and on the HTTP port alike.
    for (const std::uint16_t port : {simulator.port(), simulator.httpPort()}) {
        const std::string response = http(port, put("/data/uploadProgram", body));
        EXPECT_EQ(response.rfind("HTTP/1.1 200 OK\r\n", 0), 0u) << response;
        EXPECT_NE(response.find(R"x({"message":"Program \"demo.tbpx\" received (5 bytes)"})x"), std::string::npos)
            << response;
    }
    // Through a proxy the request names the whole URL.
    const std::string proxied = http(simulator.port(), put("http://robot.local/data/uploadProgram?x=1", body));
    EXPECT_EQ(proxied.rfind("HTTP/1.1 200 OK\r\n", 0), 0u) << proxied;
    const auto uploads = simulator.uploads();
    ASSERT_EQ(uploads.size(), 3u);
    EXPECT_EQ(uploads[0].name, "demo.tbpx");
    EXPECT_EQ(uploads[0].file, (dir.path / "demo.tbpx").string());
    std::ifstream stored(dir.path / "demo.tbpx");
    std::string content;
    std::getline(stored, content);
    EXPECT_EQ(content, "hello");
}

TEST(SimulatorUpload, RefusesWhatIsNotAProgramUpload)
{
    Options options = simtest::testOptions();
    Simulator simulator(options);
    simulator.start();
    const struct {
        std::string request;
        const char* status;
        const char* message;
    } cases[] = {
        {put("/data/other", "{}"), "404", "Nothing is served at /data/other"},
        {put("http://robot.local:80/data/other", "{}"), "404", "Nothing is served at /data/other"},
        {"GET /data/uploadProgram HTTP/1.1\r\n\r\n", "405", "Programs are uploaded with PUT"},
        {put("/data/uploadProgram", "not json"), "400", "The upload is not a JSON object"},
        {put("/data/uploadProgram", R"({"name": "a"})"), "400", "The upload needs \\\"name\\\""},
        {put("/data/uploadProgram", R"({"name": "a", "size": 9, "data": "aGVsbG8="})"), "400",
         "The upload's \\\"size\\\" 9 differs from its data's 5 bytes"},
        {put("/data/uploadProgram", R"({"name": "../a", "size": 5, "data": "aGVsbG8="})"), "400",
         "is not a plain file name"},
        // Sizes that are no byte count are refused before they become an integer.
        {put("/data/uploadProgram", R"({"name": "a", "size": 1e300, "data": "aGVsbG8="})"), "400",
         "The upload's \\\"size\\\" is not a number of bytes from 0 to 67108864"},
        {put("/data/uploadProgram", R"({"name": "a", "size": -5, "data": "aGVsbG8="})"), "400",
         "is not a number of bytes"},
        {put("/data/uploadProgram", R"({"name": "a", "size": 4.5, "data": "aGVsbG8="})"), "400",
         "is not a number of bytes"},
        {"PUT /data/uploadProgram HTTP/1.1\r\nContent-Length: 99999999999999999999999\r\n\r\n", "413",
         "The upload is larger than 67108864 bytes"},
    };
    for (const auto& c : cases) {
        const std::string response = http(simulator.port(), c.request);
        EXPECT_EQ(response.rfind(std::string("HTTP/1.1 ") + c.status, 0), 0u) << response;
        EXPECT_NE(response.find(c.message), std::string::npos) << response;
    }
    EXPECT_TRUE(simulator.uploads().empty());
}

// Answers that said less than they should: a name too long for a file was answered 500 "cannot store", two
// different Content-Lengths were taken as the last one, and a body that is a JSON array was "not a JSON object: no
// error occurred".
TEST(SimulatorUpload, SaysWhyANameTooLongDifferentLengthsOrAnArrayAreRefused)
{
    UploadingRobot robot;
    const auto body = [](const std::string& name) {
        return R"({"name": ")" + name + R"(", "size": 5, "data": "aGVsbG8="})";
    };
    std::string twoByteCharacters;  // 254 bytes of UTF-8
    for (int i = 0; i < 127; ++i) {
        twoByteCharacters += "\xc3\xa9";
    }
    const std::string demo = body("demo.tbpx");
    const std::string start = "PUT /data/uploadProgram HTTP/1.1\r\n";
    const std::string length = "Content-Length: " + std::to_string(demo.size()) + "\r\n";
    const std::string tooLong = "The program's name is longer than a file name may be (255 bytes)";
    const struct {
        std::string request;
        std::string status;
        std::string message;
    } cases[] = {
        {put("/data/uploadProgram", body(std::string(255, 'n'))), "200 OK", "received (5 bytes)"},
        {put("/data/uploadProgram", body(std::string(256, 'n'))), "400 Bad Request", tooLong},
        {put("/data/uploadProgram", body(std::string(1024, 'n'))), "400 Bad Request", tooLong},
        {put("/data/uploadProgram", body(twoByteCharacters + "n")), "200 OK", "received (5 bytes)"},
        {put("/data/uploadProgram", body(twoByteCharacters + "\xc3\xa9")), "400 Bad Request", tooLong},
        {start + length + "Content-Length: 3\r\n\r\n" + demo, "400 Bad Request",
         "The request's Content-Length headers differ"},
        {start + "Content-Length: 3\r\n" + length + "\r\n" + demo, "400 Bad Request",
         "The request's Content-Length headers differ"},
        {start + length + length + "\r\n" + demo, "200 OK", "received (5 bytes)"},
        {put("/data/uploadProgram", "[1, 2]"), "400 Bad Request", "The upload is not a JSON object but an array"},
    };
    for (const auto& c : cases) {
        const std::string response = http(robot.simulator.port(), c.request);
        EXPECT_EQ(response.rfind("HTTP/1.1 " + c.status + "\r\n", 0), 0u) << response;
        EXPECT_NE(response.find(c.message + "\"}"), std::string::npos) << response;
    }
    EXPECT_EQ(robot.simulator.uploads().size(), 3u);
}

// Bytes that follow the body in the first read (a CRLF after it, sent with it) are no part of it: taken as body,
// they made the count of bytes still to come wrap round, and the upload waited for them until its time limit.
TEST(SimulatorUpload, AnUploadWhoseFirstReadHoldsBytesBeyondItsLengthIsAnsweredAtOnce)
{
    UploadingRobot robot;
    const protocol::Fd upload = connectSending(
        robot.simulator.port(),
        put("/data/uploadProgram", R"({"name": "demo.tbpx", "size": 5, "data": "aGVsbG8="})") + "\r\n");
    ASSERT_TRUE(upload.valid());
    // Well within the request's time limit of 30 s.
    const std::string response = responseOn(upload.get(), 5s);
    EXPECT_EQ(response.rfind("HTTP/1.1 200 OK\r\n", 0), 0u) << response;
    EXPECT_NE(response.find(R"x(Program \"demo.tbpx\" received (5 bytes))x"), std::string::npos) << response;
    EXPECT_EQ(readFile(robot.dir.path / "demo.tbpx"), "hello");
}

// Uploads were kept in memory, data included, as long as the simulator ran: they are kept on disk only, in a
// temporary folder of the simulator's own when no upload directory is given, which goes when it stops.
TEST(SimulatorUpload, KeepsUploadsOnDiskOnlyAndWithoutAnUploadDirectoryInAFolderThatGoesWithIt)
{
    Simulator simulator(simtest::testOptions());
    simulator.start();
    const std::string response =
        http(simulator.port(), put("/data/uploadProgram", R"({"name": "demo.tbpx", "size": 5, "data": "aGVsbG8="})"));
    EXPECT_EQ(response.rfind("HTTP/1.1 200 OK\r\n", 0), 0u) << response;
    const auto uploads = simulator.uploads();
    ASSERT_EQ(uploads.size(), 1u);
    const std::filesystem::path stored = uploads[0].file;
    EXPECT_EQ(stored.filename(), "demo.tbpx");
    std::ifstream in(stored);
    std::string content;
    std::getline(in, content);
    EXPECT_EQ(content, "hello");
    simulator.stop();
    EXPECT_FALSE(std::filesystem::exists(stored.parent_path()));
}

// An upload was held in memory whole, several times over (the body, the parsed document, its data as text and
// decoded): one of 47 MiB raised the simulator's memory by 200 MB, a few at once ran it out of memory. It is decoded
// into its file as it arrives.
TEST(SimulatorUpload, TheLargestUploadIsStoredExactlyWithoutHoldingItInMemory)
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "the sanitizers' own memory hides the simulator's";
#endif
    TempDir dir;
    Child child({"-p", "0", "--upload-dir", dir.path.string()});
    const std::uint16_t port = portOf(child.line());
    ASSERT_NE(port, 0);
    // Its memory once a small upload has been through it.
    const std::string small =
        http(port, put("/data/uploadProgram", R"({"name": "small.tbpx", "size": 5, "data": "aGVsbG8="})"));
    ASSERT_EQ(small.rfind("HTTP/1.1 200 OK\r\n", 0), 0u) << small;
    const std::uint64_t idle = peakResidentBytes(child.pid());
    ASSERT_GT(idle, 0u);
    // The largest body taken, 64 MiB: 48 MiB of data less a little, in Base64, written as the editor writes it.
    std::string data(48 * 1024 * 1024 - 51, '\0');
    std::uint64_t word = 47;
    for (std::size_t at = 0; at < data.size(); at += sizeof word) {
        // xorshift: a generator cheap enough for 48 MiB in an unoptimised test
        word ^= word << 13;
        word ^= word >> 7;
        word ^= word << 17;
        std::memcpy(&data[at], &word, std::min(sizeof word, data.size() - at));
    }
    const QByteArray encoded = QByteArray::fromRawData(data.data(), static_cast<int>(data.size())).toBase64();
    const std::string start = "{\n    \"data\": \"";
    const std::string end = "\",\n    \"name\": \"large.tbpx\",\n    \"size\": " + std::to_string(data.size()) + "\n}\n";
    const std::size_t length = start.size() + static_cast<std::size_t>(encoded.size()) + end.size();
    ASSERT_LE(length, std::size_t(64) << 20);
    std::string request = putHeader("/data/uploadProgram", length);
    request.reserve(request.size() + length);
    request.append(start).append(encoded.constData(), static_cast<std::size_t>(encoded.size())).append(end);
    const std::string response = http(port, request);
    EXPECT_EQ(response.rfind("HTTP/1.1 200 OK\r\n", 0), 0u) << response;
    EXPECT_NE(response.find(R"x({"message":"Program \"large.tbpx\" received (50331597 bytes)"})x"), std::string::npos)
        << response;
    const std::uint64_t peak = peakResidentBytes(child.pid());
    EXPECT_LT(peak - idle, std::uint64_t(32) << 20)
        << "idle " << (idle >> 20) << " MiB, peak " << (peak >> 20) << " MiB";
    EXPECT_TRUE(readFile(dir.path / "large.tbpx") == data) << "the stored program differs from the one sent";
    child.signal(SIGTERM);
    EXPECT_EQ(child.wait(), 0);
}

// The data is written as it arrives: an upload that turns out wrong, or that breaks off, leaves no part of it in the
// upload folder, and a program stored before under its name stays as it was.
TEST(SimulatorUpload, ARefusedOrBrokenOffUploadLeavesNoFileBehind)
{
    UploadingRobot robot;
    const TempDir& dir = robot.dir;
    Simulator& simulator = robot.simulator;
    const std::string stored =
        http(simulator.port(), put("/data/uploadProgram", R"({"name": "demo.tbpx", "size": 5, "data": "aGVsbG8="})"));
    ASSERT_EQ(stored.rfind("HTTP/1.1 200 OK\r\n", 0), 0u) << stored;
    // More data than the simulator decodes before it writes, so that part of it is in a file when the body fails.
    const std::string data(300 * 1024, 'x');
    const std::string start = "{\"data\": \"" + base64(data) + "\", \"name\": \"demo.tbpx\", \"size\": ";
    const std::string whole = put("/data/uploadProgram", start + std::to_string(data.size()) + "}");
    const struct {
        std::string request;
        std::string status;
        std::string message;
    } cases[] = {
        {put("/data/uploadProgram", start + std::to_string(data.size()) + "} x"), "400 Bad Request",
         "The upload is not a JSON object: garbage at the end of the document"},
        {put("/data/uploadProgram", start + std::to_string(data.size())), "400 Bad Request",
         "The upload is not a JSON object: invalid termination by number"},
        {put("/data/uploadProgram", start + std::to_string(data.size() + 1) + "}"), "400 Bad Request",
         R"(The upload's \"size\" 307201 differs from its data's 307200 bytes)"},
        {put("/data/uploadProgram", "{\"data\": \"" + base64(data) + "!\", \"name\": \"demo.tbpx\", \"size\": 1}"),
         "400 Bad Request", R"(The upload's \"data\" is not Base64)"},
        // Cut off in the middle of its data.
        {whole.substr(0, whole.size() / 2), "408 Request Timeout",
         "The upload ended before its " + std::to_string(whole.size() - whole.find("\r\n\r\n") - 4) + " bytes"},
    };
    for (const auto& c : cases) {
        const std::string response = http(simulator.port(), c.request);
        EXPECT_EQ(response.rfind("HTTP/1.1 " + c.status + "\r\n", 0), 0u) << response;
        EXPECT_NE(response.find(c.message), std::string::npos) << response;
        EXPECT_EQ(robot.files(), std::vector<std::string>{"demo.tbpx"}) << c.message;
        EXPECT_EQ(readFile(dir.path / "demo.tbpx"), "hello");
    }
    EXPECT_EQ(simulator.uploads().size(), 1u);
}

// An upload's data is decoded into a file of the upload folder that takes the program's name once the whole body has
// been found right. Another upload that named that file (".upload-<pid>-0.part", an easy guess) stored its own
// data there, and then the first upload moved it to its program's name: both were answered 200, the first program
// was lost. Names that begin with a dot are refused, and the file's name has a random part.
TEST(SimulatorUpload, AnUploadCannotNameAnotherUploadsFileInProgress)
{
    UploadingRobot robot;
    Simulator& simulator = robot.simulator;
    const std::string program = "the victim's program";
    const std::string victim = put("/data/uploadProgram", R"({"name": "victim.bin", "size": )"
                                       + std::to_string(program.size()) + R"(, "data": ")" + base64(program) + "\"}");
    const std::size_t half = victim.size() - 10;
    const protocol::Fd first = connectSending(simulator.port(), victim.substr(0, half));
    ASSERT_TRUE(first.valid());
    // The file that the first upload's data goes into, once the simulator has made it.
    std::string inProgress;
    ASSERT_TRUE(api2test::waitUntil([&] {
        const std::vector<std::string> files = robot.files();
        inProgress = files.empty() ? "" : files[0];
        return !inProgress.empty();
    }));
    EXPECT_EQ(inProgress.rfind(".upload-", 0), 0u) << inProgress;
    const std::string other = http(
        simulator.port(), put("/data/uploadProgram", R"({"name": ")" + inProgress + R"(", "size": 4, "data": "ZXZpbA=="})"));
    EXPECT_EQ(other.rfind("HTTP/1.1 400 Bad Request\r\n", 0), 0u) << other;
    EXPECT_NE(other.find("The program's name \\\"" + inProgress + "\\\" begins with a dot"), std::string::npos)
        << other;
    std::string error;
    ASSERT_TRUE(protocol::sendAll(first.get(), victim.data() + half, victim.size() - half, error)) << error;
    const std::string response = responseOn(first.get());
    EXPECT_EQ(response.rfind("HTTP/1.1 200 OK\r\n", 0), 0u) << response;
    EXPECT_EQ(readFile(robot.dir.path / "victim.bin"), program);
    EXPECT_EQ(robot.files(), std::vector<std::string>{"victim.bin"});
    ASSERT_EQ(simulator.uploads().size(), 1u);
}

// Every upload was kept for `uploads` as long as the simulator ran. The newest are kept within a number of bytes.
TEST(SimulatorUpload, TheUploadsKeptStayWithinTheirBytes)
{
    UploadingRobot robot;
    const std::string tail(240, 'p');
    constexpr int count = 600;
    for (int i = 0; i < count; ++i) {
        const std::string response = http(robot.simulator.port(),
                                          put("/data/uploadProgram", R"({"name": ")" + std::to_string(i) + tail
                                                  + R"(", "size": 5, "data": "aGVsbG8="})"));
        ASSERT_EQ(response.rfind("HTTP/1.1 200 OK\r\n", 0), 0u) << response;
    }
    const std::vector<vantrosim::Upload> uploads = robot.simulator.uploads();
    std::size_t bytes = 0;
    for (const auto& upload : uploads) {
        bytes += upload.name.size() + upload.file.size();
    }
    EXPECT_LE(bytes, Simulator::keptUploadBytes);
    ASSERT_GT(uploads.size(), 100u);
    EXPECT_EQ(uploads.back().name, std::to_string(count - 1) + tail);
}
