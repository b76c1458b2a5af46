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
#include <string>
#include <thread>
#include <vector>

using namespace std::chrono_literals;
using simtest::Client;
using simtest::connectRaw;
using simtest::connectSending;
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
    protocol::Writer hello(protocol::Type::Hello);
    hello.u32(protocol::version).text("reads only");
    const std::vector<std::uint8_t> greeting = hello.finish();
    const protocol::Fd reader = connectSending(simulator.port(), std::string(greeting.begin(), greeting.end()));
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
