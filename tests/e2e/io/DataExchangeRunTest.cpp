// The data-exchange server in a run of the interpreter, as another program on this computer uses it: a client
// of the protocol connects to the running project, learns its channels, sends values that become the device's
// inputs (and a global variable the interpreter prints), receives the outputs that units use, and ends the run
// through a channel. Hostile clients meanwhile are disconnected and cost the good one nothing.

#include "InterpreterFixture.h"
#include "../common/Text.h"

#include <dataexchangetest/TestClient.h>

#include <orvek/core/variant/Variant.h>

#include <QElapsedTimer>
#include <QProcess>
#include <QTcpServer>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using namespace e2e;
using dataexchangetest::TestClient;
using orvek::core::Variant;
using orvek::dataexchange::DataType;
using orvek::dataexchange::protocol::MessageKind;

/// A port that nothing listens on just now.
quint16 freePort() {
    QTcpServer probe;
    probe.listen(QHostAddress(QHostAddress::LocalHost), 0);
    return probe.serverPort();
}

class DataExchangeRunTest : public InterpreterProgramTest {
protected:
    void SetUp() override {
        InterpreterProgramTest::SetUp();
        const QString programDirectory = QFileInfo(program_).path();
        for (const char* plugin : {"dev_dataexchange_server_sim.so", "blk_dataexchange_channel_sim.so"})
            ASSERT_TRUE(QFile::copy(QStringLiteral(PLUGIN_DIRECTORY "/") + plugin, programDirectory + '/' + plugin));
        write(work() + "/vanview2.ini", settings(dataDirectory + "/config"));
        port = freePort();
    }

    /// A client connected to the running project (which may take a moment to listen); null after the time.
    std::unique_ptr<TestClient> connectClient(QProcess& process) {
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < timeoutMs && process.state() == QProcess::Running) {
            auto client = std::make_unique<TestClient>();
            if (client->connectTo(port, 1000))
                return client;
            TestClient::pump(50);
        }
        return nullptr;
    }

    quint16 port = 0;
};

TEST_F(DataExchangeRunTest, AClientExchangesValuesWithARunningProjectAndEndsItsRun) {
    QProcess process;
    start(process,
          {QStringLiteral("-f"), QStringLiteral(FIXTURE_DIRECTORY "/exchange.tbp2"), QStringLiteral("--set"),
           QStringLiteral("Exchange:port=%1").arg(port), QStringLiteral("--global-variable-output-interval"),
           QStringLiteral("10")},
          work(), program_);
    const std::unique_ptr<TestClient> client = connectClient(process);
    ASSERT_TRUE(client) << process.readAllStandardOutput().toStdString() << process.readAllStandardError().toStdString();

    const auto configuration = client->next();
    ASSERT_TRUE(configuration);
    ASSERT_EQ(configuration->kind, MessageKind::Configuration);
    std::vector<std::string> channels;
    for (const auto& item : configuration->items)
        channels.push_back(item.name() + ":" + orvek::dataexchange::dataTypeName(item.type()));
    EXPECT_EQ(channels, (std::vector<std::string>{"speed:Float32", "stop:Float32", "unused:Float32"}));

    // Hostile clients: a length that lies, a frame announcing 2 MiB, and a value for a channel that does not
    // exist (refused, the connection stays).
    TestClient liar;
    ASSERT_TRUE(liar.connectTo(port));
    liar.sendRaw(QByteArray("\x00\x00\x00\x06\x02\x00\x40speed", 12));
    TestClient giant;
    ASSERT_TRUE(giant.connectTo(port));
    giant.sendRaw(QByteArray("\x00\x20\x00\x00", 4));
    TestClient stranger;
    ASSERT_TRUE(stranger.connectTo(port));
    stranger.sendData("nothing", DataType::Float32, Variant(5.0f));
    EXPECT_TRUE(liar.waitForDisconnected());
    EXPECT_TRUE(giant.waitForDisconnected());
    const auto refusal = stranger.waitFor([](const TestClient::Message& m) { return m.kind == MessageKind::Error; });
    ASSERT_TRUE(refusal);
    EXPECT_EQ(refusal->text, "Unknown channel \"nothing\"");

    // The value sent on speed becomes the device input speed, the global variable received, and comes back on
    // speed through the writer variant speedw.
    client->sendData("speed", DataType::Float32, Variant(42.5f));
    const auto echo = client->waitFor([](const TestClient::Message& m) {
        return m.kind == MessageKind::Data && m.name == "speed" && m.value == Variant(42.5f);
    });
    ASSERT_TRUE(echo);
    EXPECT_EQ(echo->type, DataType::Float32);
    EXPECT_TRUE(stranger.waitForData("speed")) << "every client hears the outputs";

    client->sendData("stop", DataType::Float32, Variant(1.0f));
    const Result result = finish(process);
    EXPECT_EQ(result.exitCode, 0) << result.out << result.err;
    EXPECT_TRUE(contains(result.out, "Connecting to device \"Exchange\"... done.\n")) << result.out;
    EXPECT_TRUE(contains(result.out, "Program terminated.\n")) << result.out;
    std::string received;
    for (const auto& [name, value] : printedValues(result.out))
        if (name == "received")
            received = value;
    EXPECT_EQ(received, "42.5") << result.out;

    // Nothing came on the channel whose writer no unit uses, and the good client was never refused.
    for (const TestClient::Message& message : client->take()) {
        EXPECT_FALSE(message.kind == MessageKind::Data && message.name == "unused");
        EXPECT_NE(message.kind, MessageKind::Error) << message.text;
    }
    EXPECT_TRUE(client->problem().empty()) << client->problem();
}

TEST_F(DataExchangeRunTest, APortThatIsTakenLetsNothingRun) {
    QTcpServer taken;
    ASSERT_TRUE(taken.listen(QHostAddress(QHostAddress::LocalHost), port));
    QProcess process;
    start(process,
          {QStringLiteral("-f"), QStringLiteral(FIXTURE_DIRECTORY "/exchange.tbp2"), QStringLiteral("--set"),
           QStringLiteral("Exchange:port=%1").arg(port)},
          work(), program_);
    const Result result = finish(process);
    EXPECT_EQ(result.exitCode, 2) << result.out << result.err;
    EXPECT_TRUE(contains(result.out, "Connecting to device \"Exchange\"... failed.\n")) << result.out;
}

} // namespace
