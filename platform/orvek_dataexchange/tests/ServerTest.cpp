// The data-exchange server with clients on the loopback address, all on the test's thread: where it listens,
// what it announces, which values it keeps and sends, and how it treats clients that send what they must not,
// send too much, or do not read. A bad client never costs the others a message.

#include <dataexchangetest/TestClient.h>

#include <orvek/dataexchange/server/Server.h>

#include <orvek/core/Log.h>
#include <orvek/core/Vector.h>

#include <QCoreApplication>
#include <QNetworkInterface>
#include <QTcpSocket>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace orvek::dataexchange;
using dataexchangetest::TestClient;
using orvek::core::Variant;
using orvek::core::Vector;
using protocol::Message;
using protocol::MessageKind;
using server::Server;

// A gtest global environment that builds one QCoreApplication before the first test and deletes it
// after the last, so every test's socket waits and event processing run on this thread with an
// application object present.
class ApplicationEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        // Static because QCoreApplication keeps referring to argc and argv for its whole life;
        // locals would be gone once SetUp returns.
        static int argc = 1;
        static char name[] = "orvek_dataexchange_test";
        static char* argv[] = {name, nullptr};
        application_ = new QCoreApplication(argc, argv);
    }
    void TearDown() override { delete application_; }

private:
    QCoreApplication* application_ = nullptr;
};
// Registering at namespace scope makes the environment known before any test runs; gtest owns and
// deletes the object, and the constant exists only to make the call happen.
const auto* const environment = ::testing::AddGlobalTestEnvironment(new ApplicationEnvironment);

/// Frames of hostile clients: lengths that lie, bodies that do not parse, kinds a client may not send.
QByteArray raw(std::initializer_list<int> values) {
    // Each int is cut to one byte by the char cast, so byte values and character literals can be
    // mixed in one list.
    QByteArray out;
    for (int value : values)
        out.append(static_cast<char>(value));
    return out;
}

// Keeps the order the message carries; the tests compare it with name-sorted lists, whatever order
// the channels were added in.
std::vector<std::string> channelNames(const Message& message) {
    std::vector<std::string> names;
    for (const configuration::Item& item : message.items)
        names.push_back(item.name());
    return names;
}

/// The server with channels speed (Float32) and count (U32), listening on a port of the system's choice, and
/// what it announced.
class ServerTest : public ::testing::Test {
protected:
    // The signal handlers and the log receiver are connected before listen, so nothing the server
    // reports during a test is missed; port 0 lets the system pick a free port, read back into
    // port. ASSERT_TRUE here ends the test when listening fails.
    void SetUp() override {
        server.configuration().addItem("speed", DataType::Float32);
        server.configuration().addItem("count", DataType::U32);
        QObject::connect(&server, &Server::clientError,
                         [this](QAbstractSocket::SocketError, const QString& text) {
                             clientErrors.push_back(text.toStdString());
                         });
        QObject::connect(&server, &Server::serverError, [this](QAbstractSocket::SocketError, const QString& text) {
            serverErrors.push_back(text.toStdString());
        });
        QObject::connect(&server, &Server::clientConnected, [this](const QHostAddress&, quint16) { ++connected; });
        QObject::connect(&server, &Server::clientDisconnected,
                         [this](const QHostAddress&, quint16) { ++disconnected; });
        QObject::connect(&server, &Server::dataReceived,
                         [this](const QString& name, DataType, const Variant&) { received.push_back(name.toStdString()); });
        // The handle lets TearDown deregister, so the singleton does not keep a receiver that
        // captures a destroyed fixture.
        logHandle = orvek::core::Log::singleton().registerReceiver(
            [this](orvek::core::Log::Level, const std::string& line) { logLines.push_back(line); });
        ASSERT_TRUE(server.listen(0, false));
        port = server.serverPort();
    }
    void TearDown() override { orvek::core::Log::singleton().deregisterReceiver(logHandle); }

    /// A client that is connected and has taken the configuration.
    std::unique_ptr<TestClient> client() {
        // EXPECT rather than ASSERT, since gtest's fatal assertions only work in functions
        // returning void; taking the configuration first leaves later reads with only what the
        // test provokes.
        auto made = std::make_unique<TestClient>();
        EXPECT_TRUE(made->connectTo(port));
        const auto first = made->next();
        EXPECT_TRUE(first && first->kind == MessageKind::Configuration);
        return made;
    }

    /// Processes events until the condition holds (bounded).
    static bool until(const std::function<bool()>& condition, int timeoutMs = 5000) {
        // Each round pumps this thread's events for about 2 ms, which is when the server, also on
        // this thread, does its work; the function returns false after the deadline instead of
        // waiting forever.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        while (!condition()) {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            TestClient::pump(2);
        }
        return true;
    }

    // A fresh server per test; the vectors and counters below are filled by the handlers connected
    // in SetUp.
    Server server;
    quint16 port = 0;
    std::vector<std::string> clientErrors, serverErrors, received, logLines;
    int connected = 0;
    int disconnected = 0;
    int logHandle = -1;
};

TEST_F(ServerTest, ItListensOnTheLoopbackAddressUnlessToldOtherwise) {
    EXPECT_TRUE(server.isListening());
    EXPECT_NE(port, 0);
    // A client on the loopback address must get through.
    TestClient inside;
    EXPECT_TRUE(inside.connectTo(port));
    // ... and on no other address of this machine.
    for (const QHostAddress& address : QNetworkInterface::allAddresses()) {
        // Only non-loopback IPv4 addresses are tried; for each, the attempt must end unconnected
        // with an error set, so the connection was not accepted.
        if (address.isLoopback() || address.protocol() != QAbstractSocket::IPv4Protocol)
            continue;
        QTcpSocket outside;
        outside.connectToHost(address, port);
        EXPECT_TRUE(until([&] { return outside.state() == QAbstractSocket::UnconnectedState; }))
            << address.toString().toStdString();
        EXPECT_NE(outside.error(), QAbstractSocket::UnknownSocketError) << address.toString().toStdString();
    }

    // A second server for the failure cases, with its own counters; its errors go into the
    // fixture's serverErrors, which the fixture's server has left empty.
    Server other;
    int listening = 0;
    int closed = 0;
    QObject::connect(&other, &Server::listening, [&] { ++listening; });
    QObject::connect(&other, &Server::closed, [&] { ++closed; });
    QObject::connect(&other, &Server::serverError, [this](QAbstractSocket::SocketError, const QString& text) {
        serverErrors.push_back(text.toStdString());
    });
    other.setAddress("not an address");
    EXPECT_FALSE(other.listen(0, false));
    other.setAddress("127.0.0.1");
    // 70000 lies above the highest TCP port, 65535.
    EXPECT_FALSE(other.listen(70000, false));
    // The port is held by the fixture's server.
    EXPECT_FALSE(other.listen(port, false)) << "the port is taken";
    EXPECT_EQ(listening, 0);
    EXPECT_EQ(closed, 3) << "each failure leaves the server closed, and says so";
    ASSERT_EQ(serverErrors.size(), 3u);
    EXPECT_EQ(serverErrors[0], "Invalid server address \"not an address\"");
    EXPECT_EQ(serverErrors[1], "Invalid port 70000");
    // The third text comes from the system, so only its presence is checked.
    EXPECT_FALSE(serverErrors[2].empty());
    EXPECT_FALSE(other.isListening());

    // Listening while already listening still succeeds and emits listening again, so two
    // successful calls give a count of 2.
    EXPECT_TRUE(other.listen(0, false));
    EXPECT_TRUE(other.listen(0, false)) << "listening already";
    EXPECT_EQ(listening, 2);
}

TEST_F(ServerTest, AClientReceivesTheConfigurationWhenItConnectsAndWheneverItChanges) {
    TestClient first;
    ASSERT_TRUE(first.connectTo(port));
    auto announced = first.next();
    ASSERT_TRUE(announced);
    EXPECT_EQ(announced->kind, MessageKind::Configuration);
    // The channels were added as speed then count, yet arrive sorted by name; items[0] is
    // therefore count, which is checked for U32.
    EXPECT_EQ(channelNames(*announced), (std::vector<std::string>{"count", "speed"}));
    EXPECT_EQ(announced->items[0].type(), DataType::U32);
    EXPECT_TRUE(until([&] { return connected == 1; }));

    // Changing the configuration alone pushes a fresh announcement to the connected client; no
    // call on the server sends it.
    server.configuration().addItem("level", DataType::String);
    announced = first.next();
    ASSERT_TRUE(announced);
    EXPECT_EQ(channelNames(*announced), (std::vector<std::string>{"count", "level", "speed"}));
    server.configuration().removeItem("count");
    announced = first.next();
    ASSERT_TRUE(announced);
    EXPECT_EQ(channelNames(*announced), (std::vector<std::string>{"level", "speed"}));

    // abort closes at once; the server must count it as a disconnect and raise no client error.
    first.disconnect();
    EXPECT_TRUE(until([&] { return disconnected == 1; }));
    EXPECT_EQ(server.clientCount(), 0);
    EXPECT_TRUE(clientErrors.empty()) << "a client that leaves is no error";
}

TEST_F(ServerTest, ValuesOfConfiguredChannelsAreKeptAndOthersAreRefusedToTheirSenderOnly) {
    // Two clients, so that it can be checked that a refusal reaches only the client that caused
    // it.
    auto sender = client();
    auto other = client();
    sender->sendData("speed", DataType::Float32, Variant(2.5f));
    // received grows only for accepted values, through dataReceived.
    EXPECT_TRUE(until([&] { return received.size() == 1; }));
    EXPECT_EQ(server.configuration().data("speed"), Variant(2.5f));

    // A refusal is an Error message back to the sender; the value is not stored and does not
    // create the channel.
    sender->sendData("unknown", DataType::Float32, Variant(1.0f));
    auto refusal = sender->next();
    ASSERT_TRUE(refusal);
    EXPECT_EQ(refusal->kind, MessageKind::Error);
    EXPECT_EQ(refusal->text, "Unknown channel \"unknown\"");

    // I32 into the U32 channel is refused, although the number would fit.
    sender->sendData("count", DataType::I32, Variant(std::int32_t(4)));
    refusal = sender->next();
    ASSERT_TRUE(refusal);
    EXPECT_EQ(refusal->text, "Channel \"count\" is of type U32, not I32");
    EXPECT_TRUE(server.configuration().data("count").isEmpty());
    EXPECT_FALSE(server.configuration().contains("unknown"));

    // The connection stays, and the other client heard nothing of it.
    sender->sendData("count", DataType::U32, Variant(std::uint32_t(4)));
    EXPECT_TRUE(until([&] { return server.configuration().data("count") == Variant(std::uint32_t(4)); }));
    EXPECT_TRUE(sender->isConnected());
    EXPECT_TRUE(other->take().empty());
    // Only the two accepted values appear, so refused ones emit no dataReceived.
    EXPECT_EQ(received, (std::vector<std::string>{"speed", "count"}));
    EXPECT_TRUE(clientErrors.empty());
}

TEST_F(ServerTest, HostileMessagesCloseTheirSendersConnectionWithALogLineAndChangeNothing) {
    // Each case holds a trace name, the bytes sent after one valid frame, and a piece of text the
    // client error must contain. The last two rows are well-formed messages of kinds only a server
    // may send.
    const struct {
        const char* name;
        QByteArray bytes;
        const char* reason;
    } cases[] = {
        {"oversized length", raw({0x00, 0x20, 0x00, 0x00}), "oversized message"},
        {"empty frame", raw({0, 0, 0, 0}), "malformed message (bad length: empty message)"},
        {"name beyond the frame", raw({0, 0, 0, 5, 2, 0, 50, 's', 'p'}), "malformed message (bad length: name"},
        {"value cut short", raw({0, 0, 0, 10, 2, 0, 5, 's', 'p', 'e', 'e', 'd', 3, 0x40}),
         "malformed message (bad length: value"},
        {"bytes after the value",
         raw({0, 0, 0, 14, 2, 0, 5, 's', 'p', 'e', 'e', 'd', 3, 0x40, 0x20, 0, 0, 0x99}),
         "malformed message (bad length: 1 bytes after the message)"},
        {"unknown kind", raw({0, 0, 0, 1, 77}), "malformed message (unknown message kind 77)"},
        {"a configuration from a client", protocol::encodeConfiguration({{"speed", DataType::Float32}}),
         "message of kind 1, which only a server sends"},
        {"an error from a client", protocol::encodeError("boo"), "message of kind 3, which only a server sends"},
    };
    // Made once before the loop; it must stay connected and served through every case.
    auto bystander = client();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared per case so the checks below see only this case's effects.
        clientErrors.clear();
        logLines.clear();
        received.clear();
        auto hostile = client();
        // A valid value first, in the same packet as the hostile frame: it counts, the rest changes nothing.
        hostile->sendRaw(protocol::encodeData("count", DataType::U32, Variant(std::uint32_t(11))) + c.bytes);
        EXPECT_TRUE(hostile->waitForDisconnected());
        ASSERT_EQ(clientErrors.size(), 1u);
        EXPECT_NE(clientErrors[0].find(c.reason), std::string::npos) << clientErrors[0];
        // rfind with position 0 is a starts-with test: the error text begins with the client's
        // loopback address.
        EXPECT_EQ(clientErrors[0].rfind("Data exchange client 127.0.0.1:", 0), 0u) << clientErrors[0];
        ASSERT_EQ(logLines.size(), 1u);
        // Exactly one log line per hostile client, and it is the error text itself.
        EXPECT_EQ(logLines[0], clientErrors[0]);
        EXPECT_EQ(received, std::vector<std::string>{"count"});
        EXPECT_TRUE(server.configuration().data("speed").isEmpty());
        // Still the two configured channels: nothing hostile added one.
        EXPECT_EQ(server.configuration().size(), 2u);

        // The bystander still sends and receives.
        bystander->sendData("speed", DataType::Float32, Variant(1.0f));
        EXPECT_TRUE(until([&] { return server.configuration().data("speed") == Variant(1.0f); }));
        // Emptied again so the next case's isEmpty check on speed is meaningful; then a value sent
        // by the server must still reach the bystander.
        server.configuration().setData("speed", Variant());
        server.sendData("speed", Variant(9.0f));
        const auto heard = bystander->waitForData("speed");
        ASSERT_TRUE(heard);
        EXPECT_EQ(heard->value, Variant(9.0f));
    }
    EXPECT_TRUE(bystander->isConnected());
    EXPECT_EQ(server.clientCount(), 1);
}

TEST_F(ServerTest, AFloodingClientCostsTheOthersNoMessage) {
    auto flooder = client();
    auto quiet = client();
    // Fifty thousand values in one go, some of them for channels that do not exist.
    QByteArray flood;
    // Every tenth value, where i % 10 == 0, goes to the unknown channel nothing, giving 5000
    // refusals out of 50000. The last, 49999, ends in 9 and so goes to count.
    for (std::uint32_t i = 0; i < 50000; ++i)
        flood += i % 10 == 0 ? protocol::encodeData("nothing", DataType::U32, Variant(i))
                             : protocol::encodeData("count", DataType::U32, Variant(i));
    // One write of the whole flood, which the server then works through while the loop below runs.
    flooder->sendRaw(flood);

    // Meanwhile the quiet client sends a hundred values and receives a hundred sent to it.
    std::vector<float> heard;
    // Each round needs a value in both directions to get through while the flood is still being
    // read; a failure names the round.
    for (int i = 0; i < 100; ++i) {
        quiet->sendData("speed", DataType::Float32, Variant(static_cast<float>(i)));
        server.sendData("speed", Variant(static_cast<float>(i)));
        const auto message = quiet->waitForData("speed");
        ASSERT_TRUE(message) << i;
        heard.push_back(*message->value.get<float>());
        ASSERT_TRUE(until([&] { return server.configuration().data("speed") == Variant(static_cast<float>(i)); }))
            << i;
    }
    EXPECT_EQ(heard.size(), 100u);
    EXPECT_EQ(heard.back(), 99.0f);

    // The flood is taken in whole, its refusals answered, and nobody was disconnected.
    EXPECT_TRUE(until([&] { return server.configuration().data("count") == Variant(std::uint32_t(49999)); }, 20000));
    int refusals = 0;
    // take() drains what has arrived in each round, so refusals accumulates across rounds until
    // all 5000 Error answers are in.
    EXPECT_TRUE(until([&] {
        for (const Message& message : flooder->take())
            refusals += message.kind == MessageKind::Error;
        return refusals == 5000;
    }));
    EXPECT_TRUE(flooder->isConnected());
    EXPECT_TRUE(quiet->isConnected());
    EXPECT_TRUE(clientErrors.empty());
}

TEST_F(ServerTest, AClientThatDoesNotReadIsDisconnectedAndTheOthersGoOn) {
    // A plain socket, not a TestClient: it never reads, and with a one-byte read buffer Qt stops
    // pulling from the system, so the server's output to it piles up.
    QTcpSocket lazy;
    lazy.setReadBufferSize(1);
    lazy.connectToHost(QHostAddress(QHostAddress::LocalHost), port);
    // Waiting until the server counts the lazy client means a later count of 1 can only be the
    // reader.
    ASSERT_TRUE(until([&] { return server.clientCount() == 1; }));
    auto reader = client();

    // 250000 floats make about 1 MB per message; there are at most 60 sends, stopping as soon as
    // the server reports a client error. The reader must get each one within 10 s while the lazy
    // client is still attached.
    Vector<float> big(250000, 1.0f);
    for (int i = 0; i < 60 && clientErrors.empty(); ++i) {
        server.sendData("path", Variant(big));
        ASSERT_TRUE(reader->waitForData("path", 10000)) << i;
    }
    ASSERT_EQ(clientErrors.size(), 1u);
    // The one error concerns the lazy client, which the server then drops, leaving the reader as
    // its only client.
    EXPECT_NE(clientErrors[0].find("it does not read what it is sent"), std::string::npos);
    EXPECT_TRUE(until([&] { return server.clientCount() == 1; }));
    EXPECT_TRUE(reader->isConnected());
}

TEST_F(ServerTest, SentValuesTakeTheChannelsTypeAndWaitForTheSendingInterval) {
    auto listener = client();
    // The value takes the channel's type: 3.7f on the U32 channel count arrives as U32 3.
    server.sendData("count", Variant(3.7f));
    auto message = listener->waitForData("count");
    ASSERT_TRUE(message);
    EXPECT_EQ(message->type, DataType::U32);
    EXPECT_EQ(message->value, Variant(std::uint32_t(3)));

    // A channel that is not configured goes in the type its value is held as; one that fits no type is refused once.
    server.sendData("free", Variant(std::string("text")));
    message = listener->waitForData("free");
    ASSERT_TRUE(message);
    EXPECT_EQ(message->type, DataType::String);
    // A double fits no type; the second send on the same channel adds no second error, so
    // serverErrors holds exactly one entry.
    server.sendData("odd", Variant(1.0));
    server.sendData("odd", Variant(2.0));
    EXPECT_EQ(serverErrors, std::vector<std::string>{"Value of type double cannot be sent as channel \"odd\""});

    // With a 300 ms interval the first value goes out at once; 2.0 and 3.0, sent within the
    // interval, leave only 3.0 to go out later. firstHeard is taken after the first value arrives,
    // so the check allows 200 ms rather than 300.
    server.setQueuedSendingInterval(300);
    server.sendData("speed", Variant(1.0f));
    ASSERT_TRUE(listener->waitForData("speed"));
    const auto firstHeard = std::chrono::steady_clock::now();
    server.sendData("speed", Variant(2.0f));
    server.sendData("speed", Variant(3.0f));
    message = listener->waitForData("speed");
    ASSERT_TRUE(message);
    EXPECT_EQ(message->value, Variant(3.0f)) << "only the newest of one interval";
    EXPECT_GE(std::chrono::steady_clock::now() - firstHeard, std::chrono::milliseconds(200));
}

TEST_F(ServerTest, ValuesSentFromAnotherThreadReachTheClientsOnTheServersThread) {
    auto listener = client();
    // As a run's execution thread does in every cycle.
    std::thread cycle([this] {
        for (int i = 1; i <= 200; ++i) {
            server.setQueuedSendingInterval(0);
            server.sendData("count", Variant(static_cast<std::uint32_t>(i)));
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
    });
    // waitFor drops the earlier values; only the arrival of 200 is required.
    const auto last = listener->waitFor([](const Message& message) {
        return message.kind == MessageKind::Data && message.value == Variant(std::uint32_t(200));
    });
    // Joined before the checks, since destroying a joinable std::thread terminates the program.
    cycle.join();
    EXPECT_TRUE(last);
    EXPECT_TRUE(serverErrors.empty());
}

TEST_F(ServerTest, ClosingDisconnectsEveryClientAndSaysSo) {
    int closed = 0;
    QObject::connect(&server, &Server::closed, [&] { ++closed; });
    auto first = client();
    auto second = client();
    // close works synchronously: both disconnects and the closed signal are counted right after
    // it, without processing events.
    server.close();
    EXPECT_EQ(disconnected, 2);
    EXPECT_EQ(closed, 1);
    EXPECT_FALSE(server.isListening());
    // A closed server reports port 0.
    EXPECT_EQ(server.serverPort(), 0);
    EXPECT_TRUE(first->waitForDisconnected());
    EXPECT_TRUE(second->waitForDisconnected());
    // Closing again emits no second closed.
    server.close();
    EXPECT_EQ(closed, 1);
}

} // namespace
