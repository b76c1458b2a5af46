// The data-exchange server device as the engine drives it: the module entered through its entry symbol, the
// device built on an instance with reader and writer variants, connected (listening on the loopback address),
// read and written once per cycle, and its direct execution, with test clients of the protocol on the same
// thread.

#include <dataexchangetest/TestClient.h>
#include <iotest/Support.h>

#include <orvek/dataexchange/configuration/Item.h>

#include <plugin/simulation/Device.h>
#include <plugin/simulation/Interface.h>

#include <QTcpServer>

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace {

using dataexchangetest::TestClient;
using iotest::waitFor;
using orvek::core::Variant;
using orvek::dataexchange::DataType;
using orvek::dataexchange::configuration::Item;
using orvek::dataexchange::protocol::MessageKind;
using Peer = std::pair<std::string, std::uint16_t>;

const auto* const application = ::testing::AddGlobalTestEnvironment(new iotest::ApplicationEnvironment);

const char* const typeId = "Orvek GmbH Data Exchange Server";

/// A port that nothing listens on just now.
quint16 freePort() {
    QTcpServer probe;
    probe.listen(QHostAddress(QHostAddress::LocalHost), 0);
    return probe.serverPort();
}

std::vector<std::string> channelNames(const TestClient::Message& message) {
    std::vector<std::string> names;
    for (const Item& item : message.items)
        names.push_back(item.name() + ":" + orvek::dataexchange::dataTypeName(item.type()));
    return names;
}

class ServerDeviceTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        interface_ = plugintest::loadInterface(PLUGIN_MODULE_DIR, "dev_dataexchange_server_sim");
    }

    void SetUp() override {
        ASSERT_NE(interface_, nullptr);
        vars.variants = {{"speed", "Orvek GmbH Data Exchange Reader Float32"},
                         {"speedw", "Orvek GmbH Data Exchange Writer Float32"}};
        vars.inputNames = {"speed"};
        vars.outputNames = {"speedw"};
        port = freePort();
        vars.set(vars.config, "port", static_cast<int>(port));
        vars.set(vars.config, "queuedSendingInterval", 0u);
        device.reset(interface_->loadDevice(typeId, delegate, nullptr));
        ASSERT_TRUE(device);
        device->init();
    }

    /// Listening, with what that reported forgotten.
    void open() {
        device->open();
        ASSERT_TRUE(device->isConnected());
        vars.take();
    }

    /// A client that is connected and has taken the configuration; the connection report is forgotten.
    std::unique_ptr<TestClient> client(std::vector<std::string>* channels = nullptr) {
        auto made = std::make_unique<TestClient>();
        EXPECT_TRUE(made->connectTo(port));
        const auto first = made->next();
        EXPECT_TRUE(first && first->kind == MessageKind::Configuration);
        if (first && channels)
            *channels = channelNames(*first);
        waitFor([&] { return !vars.values("message 1001").empty(); });
        vars.take();
        return made;
    }

    static plugin::simulation::Interface* interface_;
    iotest::DeviceVariables vars;
    plugin::simulation::DeviceDelegate delegate{&vars};
    iotest::Owned<plugin::simulation::Device> device;
    quint16 port = 0;
};

plugin::simulation::Interface* ServerDeviceTest::interface_ = nullptr;

TEST_F(ServerDeviceTest, TheModuleServesTheServerUnderItsIdOnly) {
    EXPECT_EQ(interface_->getPluginInfo(),
              plugin::plugin::PluginInfo("Orvek GmbH", "Data Exchange Server", "not specified", -1, -1, -1, -1));
    for (const char* other : {"Orvek GmbH Data Exchange Client", "Orvek GmbH Data Exchange Server ", ""})
        EXPECT_EQ(interface_->loadDevice(other, delegate, nullptr), nullptr) << other;
    EXPECT_EQ(interface_->loadDevice(nullptr, delegate, nullptr), nullptr);
}

TEST_F(ServerDeviceTest, ConnectingListensOnTheConfiguredPortAndDisconnectingClosesIt) {
    EXPECT_EQ(device->simulationDirectExec(Variant(0), Variant()), Variant(false));
    device->open();
    EXPECT_EQ(vars.whats(), std::vector<std::string>{"connected"});
    EXPECT_TRUE(device->isConnected());
    EXPECT_EQ(device->simulationDirectExec(Variant(0), Variant()), Variant(true));
    vars.take();

    std::vector<std::string> channels;
    auto first = client(&channels);
    EXPECT_EQ(channels, std::vector<std::string>{"speed:Float32"}) << "one channel, for the reader only";

    device->close();
    EXPECT_FALSE(device->isConnected());
    const std::vector<iotest::Event> events = vars.take();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].what, "message 1002");
    EXPECT_EQ(events[0].value.get<Peer>()->first, "127.0.0.1");
    EXPECT_EQ(events[1].what, "disconnected");
    EXPECT_TRUE(first->waitForDisconnected());
}

TEST_F(ServerDeviceTest, APortThatIsTakenOrAnAddressThatDoesNotParseIsAnErrorAndNoConnection) {
    QTcpServer taken;
    ASSERT_TRUE(taken.listen(QHostAddress(QHostAddress::LocalHost), port));
    device->open();
    std::vector<iotest::Event> events = vars.take();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].what, "message 1000");
    EXPECT_TRUE(events[0].value.is<std::string>());
    EXPECT_EQ(events[1].what, "disconnected") << "whoever waits for the connection hears of its failure";
    EXPECT_FALSE(device->isConnected());

    vars.set(vars.config, "address", std::string("somewhere"));
    vars.set(vars.config, "port", static_cast<int>(freePort()));
    device->open();
    events = vars.take();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].value, Variant(std::string("Invalid server address \"somewhere\"")));
    EXPECT_FALSE(device->isConnected());
}

TEST_F(ServerDeviceTest, ClientsAreAnnouncedWithTheirAddressAndPortAndHostileOnesAsErrors) {
    open();
    TestClient visitor;
    ASSERT_TRUE(visitor.connectTo(port));
    ASSERT_TRUE(waitFor([&] { return vars.whats().size() == 1; }));
    std::vector<iotest::Event> events = vars.take();
    EXPECT_EQ(events[0].what, "message 1001");
    ASSERT_TRUE(events[0].value.is<Peer>());
    const Peer connected = *events[0].value.get<Peer>();
    EXPECT_EQ(connected.first, "127.0.0.1");
    EXPECT_NE(connected.second, 0);

    // A frame announcing two megabytes: the client goes, with an error text for the dialog.
    visitor.sendRaw(QByteArray("\x00\x20\x00\x00", 4));
    ASSERT_TRUE(waitFor([&] { return vars.whats().size() == 2; }));
    events = vars.take();
    EXPECT_EQ(events[0].what, "message 1000");
    EXPECT_NE(events[0].value.value<std::string>().find("oversized message"), std::string::npos);
    EXPECT_EQ(events[1].what, "message 1002");
    EXPECT_EQ(events[1].value, Variant(connected));
    EXPECT_TRUE(device->isConnected()) << "client errors do not disconnect the device";
}

TEST_F(ServerDeviceTest, EachReadWritesTheChannelsLatestValueToItsInput) {
    open();
    auto sender = client();
    device->read();
    EXPECT_TRUE(vars.take().empty()) << "no value yet: the input keeps its own";

    sender->sendData("speed", DataType::Float32, Variant(4.5f));
    ASSERT_TRUE(waitFor([&] {
        device->read();
        return vars.inputs["speed"] == Variant(4.5f);
    }));
    const Variant first = vars.inputs["speed"];
    device->read();
    EXPECT_EQ(vars.inputs["speed"].getId(), first.getId()) << "the same value until a new one arrives";
    EXPECT_TRUE(vars.state.find("error") == vars.state.end());
}

TEST_F(ServerDeviceTest, AnInputWithoutAChannelNamesItInTheErrorVariableInEveryCycle) {
    vars.inputNames = {"level", "speed"};
    vars.set(vars.inputs, "level", 3.0f);
    for (int cycle = 0; cycle < 2; ++cycle) {
        device->read();
        EXPECT_EQ(vars.values("state error"),
                  std::vector<Variant>{Variant(std::string("Configuration does not contain a channel with name level"))});
        vars.take();
    }
    EXPECT_EQ(vars.inputs["level"], Variant(3.0f));
}

TEST_F(ServerDeviceTest, OnlyOutputsThatUnitsUseAreSentAsTheirChannelEveryCycle) {
    open();
    auto listener = client();
    vars.set(vars.outputs, "speedw", 2.0f);
    device->write();
    TestClient::pump(100);
    EXPECT_TRUE(listener->take().empty()) << "no unit uses speedw";

    vars.useCounts["speedw"] = 1;
    for (float value : {2.0f, 3.0f}) {
        vars.set(vars.outputs, "speedw", value);
        device->write();
        const auto message = listener->waitForData("speed");
        ASSERT_TRUE(message);
        EXPECT_EQ(message->type, DataType::Float32);
        EXPECT_EQ(message->value, Variant(value));
    }
}

TEST_F(ServerDeviceTest, WriterVariantsMakeNoChannelAndNoNotification) {
    open();
    auto listener = client();
    device->on_actorVariantAdded("countw", "Orvek GmbH Data Exchange Writer U32");
    device->on_actorVariantRemoved("speedw");
    EXPECT_TRUE(vars.take().empty());

    device->on_actorVariantAdded("count", "Orvek GmbH Data Exchange Reader U32");
    std::vector<iotest::Event> events = vars.take();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].what, "message 1");
    auto announced = listener->waitFor([](const TestClient::Message& m) { return m.kind == MessageKind::Configuration; });
    ASSERT_TRUE(announced);
    EXPECT_EQ(channelNames(*announced), (std::vector<std::string>{"count:U32", "speed:Float32"}));

    // A variant of another unit type makes no channel, but is told to the observers.
    device->on_actorVariantAdded("other", "Orvek GmbH Sum");
    EXPECT_EQ(vars.take().size(), 1u);

    device->on_actorVariantRemoved("speed");
    events = vars.take();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].what, "message 2");
    announced = listener->waitFor([](const TestClient::Message& m) { return m.kind == MessageKind::Configuration; });
    ASSERT_TRUE(announced);
    EXPECT_EQ(channelNames(*announced), std::vector<std::string>{"count:U32"});
}

TEST_F(ServerDeviceTest, AReaderWhoseChannelEndsInWIsStillAReader) {
    open();
    auto listener = client();
    device->on_actorVariantAdded("flow", "Orvek GmbH Data Exchange Reader Float32");
    EXPECT_EQ(vars.take().size(), 1u);
    auto announced = listener->waitFor([](const TestClient::Message& m) { return m.kind == MessageKind::Configuration; });
    ASSERT_TRUE(announced);
    EXPECT_EQ(channelNames(*announced), (std::vector<std::string>{"flow:Float32", "speed:Float32"}));

    device->on_actorVariantRemoved("flow");
    EXPECT_EQ(vars.take().size(), 1u);
    announced = listener->waitFor([](const TestClient::Message& m) { return m.kind == MessageKind::Configuration; });
    ASSERT_TRUE(announced);
    EXPECT_EQ(channelNames(*announced), std::vector<std::string>{"speed:Float32"});
}

TEST_F(ServerDeviceTest, TheDirectExecutionAddsAndRemovesChannels) {
    EXPECT_EQ(device->simulationDirectExec(Variant(1), Variant(Item("level", DataType::String))), Variant(true));
    EXPECT_EQ(device->simulationDirectExec(Variant(1), Variant(Item("level", DataType::String))), Variant(false));
    EXPECT_EQ(device->simulationDirectExec(Variant(1), Variant(std::string("level2"))), Variant(false))
        << "the empty item";
    EXPECT_EQ(device->simulationDirectExec(Variant(2), Variant(std::string("level"))), Variant(true));
    EXPECT_EQ(device->simulationDirectExec(Variant(2), Variant(std::string("level"))), Variant(false));
    EXPECT_TRUE(device->simulationDirectExec(Variant(5), Variant()).isEmpty());

    // A channel added this way takes values like the others.
    device->simulationDirectExec(Variant(1), Variant(Item("level", DataType::U32)));
    open();
    auto sender = client();
    vars.inputNames = {"level"};
    sender->sendData("level", DataType::U32, Variant(std::uint32_t(8)));
    EXPECT_TRUE(waitFor([&] {
        device->read();
        return vars.inputs["level"] == Variant(std::uint32_t(8));
    }));
}

TEST_F(ServerDeviceTest, DestroyingAListeningDeviceClosesTheServerWithoutAReport) {
    open();
    auto visitor = client();
    device.reset();
    EXPECT_TRUE(vars.take().empty());
    EXPECT_TRUE(visitor->waitForDisconnected());
}

} // namespace
