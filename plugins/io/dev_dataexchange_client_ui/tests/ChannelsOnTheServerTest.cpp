// The channels the client dialog makes are the channels the server device serves: the variants and ports that the
// dialog adds on the fake editor are handed to the server device's module as a device instance's, and a client of
// the protocol then sees the channel announced, its values reach the device input of the channel's name, and the
// device output of the writer variant goes out under the channel's name.

#include <iouitest/DialogTest.h>

#include <dataexchangetest/TestClient.h>
#include <iotest/Support.h>

#include <orvek/dataexchange/configuration/Configuration.h>

#include <plugin/simulation/Device.h>
#include <plugin/simulation/Interface.h>

#include <gtest/gtest.h>

#include <QAction>
#include <QTcpServer>

#include <string>
#include <vector>

namespace {

using dataexchangetest::TestClient;
using orvek::dataexchange::DataType;
using orvek::dataexchange::configuration::Configuration;
using orvek::dataexchange::protocol::MessageKind;
using plugtest::Lines;
using plugtest::Variant;

quint16 freePort() {
    QTcpServer probe;
    probe.listen(QHostAddress(QHostAddress::LocalHost), 0);
    return probe.serverPort();
}

TEST(ChannelsOnTheServerTest, AChannelAddedInTheClientDialogIsReadAndWrittenByTheServerDeviceUnderItsName) {
    plugtest::FakeDeviceHost host;
    auto dialog = host.loadWidget(uitest::plugin("dev_dataexchange_client_ui"), "Orvek GmbH Data Exchange Client",
                                  "dialog");
    ASSERT_NE(dialog, nullptr);
    Configuration announced;
    announced.addItem("speed", DataType::Float32);
    announced.addItem("count", DataType::U32);
    host.postMessage(static_cast<plugin::plugin::DataRole>(1001), Variant(announced));
    dialog->libraryActions(QString(), QString(), true)[1]->trigger();  // add all channels
    EXPECT_EQ(host.callsStartingWith("addInput"), (Lines{"addInput count uint32", "addInput speed float"}));

    // The server device on an instance with what the dialog made; a unit uses the writer variant of speed.
    iotest::DeviceVariables vars;
    vars.variants = host.actorVariants;
    vars.inputNames = host.inputs;
    vars.outputNames = host.outputs;
    vars.useCounts["speedw"] = 1;
    const quint16 port = freePort();
    vars.set(vars.config, "port", static_cast<int>(port));
    vars.set(vars.config, "queuedSendingInterval", 0u);
    plugin::simulation::DeviceDelegate delegate(&vars);
    plugin::simulation::Interface* server = plugintest::loadInterface(SERVER_MODULE_DIR, "dev_dataexchange_server_sim");
    ASSERT_NE(server, nullptr);
    iotest::Owned<plugin::simulation::Device> device(server->loadDevice("Orvek GmbH Data Exchange Server", delegate,
                                                                        nullptr));
    ASSERT_TRUE(device);
    device->init();
    device->open();
    ASSERT_TRUE(device->isConnected());

    TestClient client;
    ASSERT_TRUE(client.connectTo(port));
    const auto first = client.next();
    ASSERT_TRUE(first && first->kind == MessageKind::Configuration);
    std::vector<std::string> channels;
    for (const auto& item : first->items)
        channels.push_back(item.name() + ":" + orvek::dataexchange::dataTypeName(item.type()));
    EXPECT_EQ(channels, (std::vector<std::string>{"count:U32", "speed:Float32"}));

    client.sendData("speed", DataType::Float32, Variant(2.5f));
    ASSERT_TRUE(iotest::waitFor([&] {
        device->read();
        return vars.inputs["speed"] == Variant(2.5f);
    })) << "the value reaches the device input named after the channel";

    vars.set(vars.outputs, "speedw", 7.0f);
    device->write();
    const auto sent = client.waitForData("speed");
    ASSERT_TRUE(sent) << "the writer variant's output goes out as the channel";
    EXPECT_EQ(sent->value, Variant(7.0f));
    device->close();
}

} // namespace
