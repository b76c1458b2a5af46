// Connectors: the one-edge rule of inputs, the notifications of connecting and disconnecting, and
// the "visible" and "connected-edges" properties.

#include <units/UnitTestSupport.h>

#include <engine/sdf/ConnectorType.h>

#include <plugin/gui/PropertyBuffer.h>

namespace {

using lumgen::sdf::Connector;
using lumgen::test::Recorder;
using orvek::core::variant::Variant;
namespace roles = lumgen::observer;

using ConnectorTest = lumgen::test::UnitFixture;

// Both connectors get the same two edge ids, so the test can compare how each side treats them.
// The input keeps its first edge and refuses the second. The output takes both.
TEST_F(ConnectorTest, AnInputTakesOneEdgeAnOutputAny) {
    const auto sum = unit("adder", "Orvek GmbH Sum");
    const auto input = sum->getInConnector("a");
    const auto output = sum->getOutConnector("sum");
    Recorder onInput;
    Recorder onOutput;
    input->registerObserver(&onInput);
    output->registerObserver(&onOutput);
    const Connector::EdgeId first;
    const Connector::EdgeId second;

    EXPECT_TRUE(input->connect(first));
    // A successful connect sends ValueChanged first and then ConnectorConnected, and the connected
    // edge is the payload of that second entry.
    EXPECT_EQ(onInput.roles(), (std::vector<int>{roles::ValueChanged, roles::ConnectorConnected}));
    EXPECT_EQ(*onInput.received[1].payload.get<Connector::EdgeId>(), first);
    // Emptying the recorder lets the check below show that the refused connect sent nothing at
    // all.
    onInput.received.clear();
    // The input already holds first, so second is refused and its edge count stays at 1.
    EXPECT_FALSE(input->connect(second));
    EXPECT_TRUE(onInput.received.empty());
    EXPECT_EQ(input->getNumConnectedEdges(), 1u);

    EXPECT_TRUE(output->connect(first));
    EXPECT_TRUE(output->connect(second));
    EXPECT_EQ(onOutput.roles(), (std::vector<int>{roles::ValueChanged, roles::ConnectorConnected,
                                                  roles::ValueChanged, roles::ConnectorConnected}));
    // The connected-edges property reports the output's edge count: 2 after both connects, and 1
    // once first is disconnected.
    EXPECT_EQ(output->getProperty("connected-edges").toInt(), 2);
    onOutput.received.clear();
    output->disconnect(first);
    EXPECT_EQ(output->getProperty("connected-edges").toInt(), 1);
    // With first removed, the edge at the start of the output's connected edges is second.
    EXPECT_EQ(*output->getConnectedEdgesBegin(), second);
    // Disconnecting an edge never connected still announces it.
    output->disconnect(first);
    // Each disconnect call adds ValueChanged followed by ConnectorDisconnected, so the two calls
    // give four entries.
    EXPECT_EQ(onOutput.roles(), (std::vector<int>{roles::ValueChanged, roles::ConnectorDisconnected,
                                                  roles::ValueChanged, roles::ConnectorDisconnected}));
}

// Hiding the input of the first unit must leave the input of the same name on the second unit
// visible.
TEST_F(ConnectorTest, VisibilityIsEachConnectorsOwn) {
    const auto first = unit("first", "Orvek GmbH Sum");
    const auto second = unit("second", "Orvek GmbH Sum");
    const auto connector = first->getInConnector("a");
    Recorder onConnector;
    connector->registerObserver(&onConnector);

    EXPECT_TRUE(connector->setProperty("visible", Variant(true)));
    // A new input is already visible (the second unit's input shows the default), so setting true
    // sends only PropertyChanged and no visibility change.
    EXPECT_EQ(onConnector.roles(), std::vector<int>{roles::PropertyChanged});
    onConnector.received.clear();

    EXPECT_TRUE(connector->setProperty("visible", Variant(false)));
    // The change to false sends ConnectorVisibilityChanged before PropertyChanged. The assert
    // guards the index into the first entry, whose source is the connector's info object.
    ASSERT_EQ(onConnector.roles(), (std::vector<int>{roles::ConnectorVisibilityChanged, roles::PropertyChanged}));
    EXPECT_EQ(onConnector.received[0].source, connector->getInfo().get());
    EXPECT_FALSE(connector->getProperty("visible").toBool());
    EXPECT_TRUE(second->getInConnector("a")->getProperty("visible").toBool());
    onConnector.received.clear();

    // A string is not accepted for visible: the call returns false and no notification is sent.
    EXPECT_FALSE(connector->setProperty("visible", Variant(std::string("perhaps"))));
    EXPECT_TRUE(onConnector.received.empty());

    const auto properties = connector->getProperties();
    EXPECT_TRUE(properties->contains("visible"));
    EXPECT_TRUE(properties->contains("connected-edges"));
    EXPECT_TRUE(properties->contains("access-mode"));
}

// On a state variable, connected-edges reads -1 and visible reads empty and is not listed. Neither
// a plain input nor a state variable offers type selection.
TEST_F(ConnectorTest, StateVariablesAndPlainTypesHaveNoConnectorProperties) {
    const auto sum = unit("adder", "Orvek GmbH Sum");
    const auto state = sum->getStateVariable("total");
    EXPECT_EQ(state->getProperty("connected-edges").toInt(), -1);
    EXPECT_TRUE(state->getProperty("visible").isEmpty());
    EXPECT_FALSE(state->getProperties()->contains("visible"));
    EXPECT_FALSE(sum->getInConnector("a")->canSelectType());
    EXPECT_FALSE(state->canSelectType());
}

} // namespace
