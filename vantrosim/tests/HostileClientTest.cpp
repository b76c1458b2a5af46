// Peers of the simulated robot that do not play by the rules, on loopback: connections beyond the bound are closed
// at once, a client that falls silent frees the robot, an HTTP request that trickles in is cut off at its time
// limit; after each a proper client is served. (Clients that announce huge frames are in ProgramTest, against a
// simulator process with little memory.)

#include "Client.h"

#include <vantrosim/Simulator.h>

#include <orvek/vantro/api2/protocol/Codec.h>
#include <orvek/vantro/api2/protocol/Socket.h>

#include <gtest/gtest.h>

#include <sys/socket.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

using namespace std::chrono_literals;
using simtest::Client;
using simtest::connectRaw;
using simtest::connectSending;
using simtest::greeting;
using simtest::testOptions;
using vantrosim::Options;
using vantrosim::Simulator;
namespace protocol = orvek::vantro::api2::protocol;

namespace {

/// Whether the peer closed the connection within `within` (what it sent before is read and dropped).
bool closedByPeer(int fd, std::chrono::milliseconds within)
{
    const auto deadline = std::chrono::steady_clock::now() + within;
    char buffer[4096];
    while (protocol::waitFor(fd, -1, protocol::millisecondsUntil(deadline)) == protocol::Wait::Ready) {
        if (::recv(fd, buffer, sizeof buffer, MSG_DONTWAIT) <= 0) {
            return true;
        }
    }
    return false;
}

/// Sends one byte and reads what has arrived: false once the peer has dropped the connection (a byte sent after it
/// did is answered with a reset, and the next one cannot be sent).
bool stillHeld(int fd)
{
    if (::send(fd, "x", 1, MSG_NOSIGNAL) < 0) {
        return false;
    }
    char buffer[256];
    ssize_t got;
    while ((got = ::recv(fd, buffer, sizeof buffer, MSG_DONTWAIT)) > 0) {
    }
    return got == 0 || errno == EAGAIN || errno == EWOULDBLOCK;
}

/// A proper client connects, is served and leaves.
void aProperClientIsServed(Simulator& simulator)
{
    Client client(simulator.port());
    ASSERT_TRUE(client.connect()) << client.eventsText();
    ASSERT_TRUE(simulator.waitForClient(true, 5s));
    client.com.disconnectFromServer();
    ASSERT_TRUE(simulator.waitForClient(false, 5s));
}

} // namespace

TEST(HostileClients, ConnectionsBeyondTheBoundAreClosedAtOnceAndTheRobotServesAfterThem)
{
    Simulator simulator(testOptions());
    simulator.start();
    // Silent connections that hold their places until the greeting's time-out.
    std::vector<protocol::Fd> held;
    for (unsigned int i = 0; i < Simulator::maxConnections; ++i) {
        held.push_back(connectRaw(simulator.port()));
        ASSERT_TRUE(held.back().valid());
    }
    for (int extra = 0; extra < 3; ++extra) {
        const protocol::Fd refused = connectRaw(simulator.port());
        ASSERT_TRUE(refused.valid());
        EXPECT_TRUE(closedByPeer(refused.get(), 2s)) << "connection " << Simulator::maxConnections + extra + 1;
    }
    held.clear();
    aProperClientIsServed(simulator);
}

// A connection that sent one to three bytes and fell silent was held until the simulator stopped: the four bytes
// that tell an HTTP request from a client were awaited without a time limit. Sixteen of them locked every proper
// client out. They are dropped at the greeting's time limit as a connection that sends nothing is.
TEST(HostileClients, ConnectionsThatSendAFewBytesAndFallSilentAreDroppedAndAProperClientIsServedMeanwhile)
{
    Simulator simulator(testOptions());
    simulator.start();
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    // The start of an HTTP request or of a frame's header, one to three bytes of it.
    const std::string starts[] = {"P", "PU", "PUT", std::string(1, '\0'), std::string(2, '\0'), "\x10\0\0"};
    std::vector<protocol::Fd> silent;
    for (unsigned int i = 0; i < Simulator::maxConnections; ++i) {
        silent.push_back(connectSending(simulator.port(), starts[i % 6]));
        ASSERT_TRUE(silent.back().valid());
    }
    // While they stay open on their side, a proper client is served once they are dropped.
    bool served = false;
    while (!served && std::chrono::steady_clock::now() < deadline) {
        Client client(simulator.port());
        served = client.connect();
        if (!served) {
            std::this_thread::sleep_for(100ms);
        }
    }
    EXPECT_TRUE(served) << "no proper client is served within 10 s";
    for (std::size_t i = 0; i < silent.size(); ++i) {
        const auto left = std::chrono::milliseconds(protocol::millisecondsUntil(deadline));
        EXPECT_TRUE(closedByPeer(silent[i].get(), left)) << "connection " << i + 1 << " is still open after 10 s";
    }
}

TEST(HostileClients, AClientThatOnlyReadsFreesTheRobotAfterTheSilenceTimeOut)
{
    Options options = testOptions();
    options.silenceTimeout = 300ms;
    Simulator simulator(options);
    simulator.start();
    const protocol::Fd reader = connectSending(simulator.port(), greeting("reads only"));
    ASSERT_TRUE(reader.valid());
    ASSERT_TRUE(simulator.waitForClient(true, 5s));
    // It reads the readings that keep coming and sends nothing.
    EXPECT_TRUE(closedByPeer(reader.get(), 10s));
    EXPECT_TRUE(simulator.waitForClient(false, 5s));
    aProperClientIsServed(simulator);
}

TEST(HostileClients, AnHttpRequestThatTricklesInIsCutOffAtItsTimeLimit)
{
    Options options = testOptions();
    options.requestTimeLimit = 500ms;
    Simulator simulator(options);
    simulator.start();
    const protocol::Fd slow = connectSending(simulator.port(), "PUT /data/uploadProgram HTTP/1.1\r\n");
    ASSERT_TRUE(slow.valid());
    // A byte every 100 ms: each arrives long before a per-read time-out would pass.
    std::string response;
    bool closed = false;
    for (int byte = 0; byte < 100 && !closed; ++byte) {
        ::send(slow.get(), "X", 1, MSG_NOSIGNAL);
        char buffer[4096];
        while (protocol::waitFor(slow.get(), -1, 100) == protocol::Wait::Ready) {
            const ssize_t got = ::recv(slow.get(), buffer, sizeof buffer, 0);
            if (got <= 0) {
                closed = true;
                break;
            }
            response.append(buffer, static_cast<std::size_t>(got));
        }
    }
    EXPECT_TRUE(closed);
    EXPECT_EQ(response.rfind("HTTP/1.1 408 Request Timeout\r\n", 0), 0u) << response;
    EXPECT_NE(response.find("The request did not arrive within 500 ms"), std::string::npos) << response;
    aProperClientIsServed(simulator);
}

// A refused client is kept until it closes, so that the refusal reaches it; one that went on sending a byte every
// half second was kept as long as it sent, and fifteen of them beside the client took every place: no connection,
// no upload on either port, was served. They are dropped a few seconds after their refusal.
TEST(HostileClients, RefusedClientsThatKeepSendingAreDroppedWhileTheClientIsServed)
{
    Options options = testOptions();
    options.httpPort = 0;
    Simulator simulator(options);
    simulator.start();
    Client client(simulator.port());
    ASSERT_TRUE(client.connect()) << client.eventsText();
    // One after the other, each refused before the next comes, the ones before it sending on meanwhile.
    std::vector<protocol::Fd> refused;
    for (unsigned int i = 1; i < Simulator::maxConnections; ++i) {
        for (const auto& connection : refused) {
            stillHeld(connection.get());
        }
        refused.push_back(connectSending(simulator.port(), greeting("refused " + std::to_string(i))));
        ASSERT_TRUE(refused.back().valid());
        std::uint8_t header[protocol::headerSize];
        ASSERT_EQ(protocol::waitFor(refused.back().get(), -1, 5000), protocol::Wait::Ready);
        ASSERT_EQ(::recv(refused.back().get(), header, sizeof header, MSG_WAITALL), ssize_t(sizeof header));
        ASSERT_EQ(protocol::readHeader(header).type, protocol::Type::Refuse);
    }
    const auto deadline = std::chrono::steady_clock::now() + 12s;
    std::size_t held = refused.size();
    while (held > 0 && std::chrono::steady_clock::now() < deadline) {
        client.com.processEvents();
        std::this_thread::sleep_for(500ms);
        held = 0;
        for (const auto& connection : refused) {
            held += stillHeld(connection.get()) ? 1 : 0;
        }
    }
    EXPECT_EQ(held, 0u) << "refused clients that keep sending are held for 12 s";
    client.com.processEvents();
    EXPECT_TRUE(client.com.isConnected()) << client.eventsText();
    EXPECT_TRUE(simulator.hasClient());
    const std::string body = R"({"name": "demo.tbpx", "size": 5, "data": "aGVsbG8="})";
    for (const std::uint16_t port : {simulator.port(), simulator.httpPort()}) {
        const protocol::Fd upload = connectSending(port, "PUT /data/uploadProgram HTTP/1.1\r\nContent-Length: "
                                                             + std::to_string(body.size()) + "\r\n\r\n" + body);
        ASSERT_TRUE(upload.valid());
        char response[64] = {};
        EXPECT_EQ(protocol::waitFor(upload.get(), -1, 5000), protocol::Wait::Ready);
        EXPECT_GT(::recv(upload.get(), response, sizeof response - 1, 0), 0);
        EXPECT_EQ(std::string(response).rfind("HTTP/1.1 200 OK\r\n", 0), 0u) << response;
    }
    client.com.disconnectFromServer();
    ASSERT_TRUE(simulator.waitForClient(false, 5s));
    aProperClientIsServed(simulator);
}

// Every command is kept for `commands`, and the newest 100000 were kept whatever their size: commands with a text
// of control characters, each kept as six bytes, grew the simulator by hundreds of megabytes. What is kept is
// bounded by its bytes too.
TEST(HostileClients, TheCommandsKeptStayWithinTheirBytesUnderAHundredThousandHostileCommands)
{
    Simulator simulator(testOptions());
    simulator.start();
    const protocol::Fd client = connectSending(simulator.port(), greeting("floods"));
    ASSERT_TRUE(client.valid());
    ASSERT_TRUE(simulator.waitForClient(true, 5s));
    // What the robot sends meanwhile is read and dropped; true once a pong has come.
    protocol::FrameReader reader;
    const auto readAll = [&](int timeoutMs) {
        std::string error;
        protocol::Frame frame;
        bool ponged = false;
        while (!ponged && protocol::waitFor(client.get(), -1, timeoutMs) == protocol::Wait::Ready
               && reader.fill(client.get(), error)) {
            while (reader.next(frame, error)) {
                ponged = ponged || frame.type == protocol::Type::Pong;
            }
        }
        return ponged;
    };
    // A format of control characters, escaped in the record, for a camera the robot does not have: no answer, only
    // the record, of some 6 KB.
    std::string format;
    std::string escaped;
    for (int i = 0; i < 1024; ++i) {
        format += static_cast<char>(1 + i % 31);
    }
    for (int c = 1; c < 32; ++c) {
        char text[8];
        std::snprintf(text, sizeof text, "\\u%04x", c);
        escaped += c == '\t' ? "\\t" : c == '\n' ? "\\n" : c == '\r' ? "\\r" : text;
    }
    constexpr unsigned int count = 100000;
    std::string batch;
    for (unsigned int i = 0; i < count; ++i) {
        const std::vector<std::uint8_t> frame =
            protocol::Writer(protocol::Type::CameraSetFormat).u32(1000 + i).u32(320).u32(240).text(format).finish();
        batch.append(frame.begin(), frame.end());
        if (batch.size() >= 64 * 1024 || i + 1 == count) {
            std::string error;
            ASSERT_TRUE(protocol::sendAll(client.get(), batch.data(), batch.size(), error)) << error << " at " << i;
            batch.clear();
            readAll(0);
        }
    }
    // The pong comes after the robot has taken every command before it.
    const std::vector<std::uint8_t> ping = protocol::Writer(protocol::Type::Ping).finish();
    std::string error;
    ASSERT_TRUE(protocol::sendAll(client.get(), ping.data(), ping.size(), error)) << error;
    ASSERT_TRUE(readAll(30000));
    const std::vector<vantrosim::CommandRecord> commands = simulator.commands();
    std::size_t bytes = 0;
    for (const auto& record : commands) {
        bytes += record.command.size() + record.arguments.size();
    }
    EXPECT_LE(bytes, Simulator::keptCommandBytes);
    EXPECT_GT(commands.size(), 1000u);
    ASSERT_FALSE(commands.empty());
    EXPECT_NE(commands.back().arguments.find("\"camera\":" + std::to_string(1000 + count - 1)), std::string::npos)
        << commands.back().arguments.substr(0, 100);
    EXPECT_NE(commands.back().arguments.find("\"format\":\"" + escaped + escaped), std::string::npos)
        << commands.back().arguments.substr(0, 300);

    // One command whose record alone would take more than all of them may: it is not kept, the others are.
    const std::vector<std::uint8_t> huge = protocol::Writer(protocol::Type::CameraSetFormat)
                                               .u32(7).u32(320).u32(240)
                                               .text(std::string(Simulator::keptCommandBytes / 4, '\x01'))
                                               .finish();
    ASSERT_TRUE(protocol::sendAll(client.get(), huge.data(), huge.size(), error)) << error;
    ASSERT_TRUE(protocol::sendAll(client.get(), ping.data(), ping.size(), error)) << error;
    ASSERT_TRUE(readAll(30000));
    const std::vector<vantrosim::CommandRecord> after = simulator.commands();
    EXPECT_EQ(after.size(), commands.size());
    ASSERT_FALSE(after.empty());
    EXPECT_EQ(after.back().arguments, commands.back().arguments);
}
