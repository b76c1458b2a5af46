// The Qt-free core of the editor-side contract: value histories, property buffers, history
// bundles, delegates and the unit and device interfaces.

#include "Fakes.h"

#include <plugin/gui/DeviceDelegate.h>
#include <plugin/gui/UnitDelegate.h>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace plugin::gui;
using orvek::core::Variant;
using plugtest::Received;

namespace {

// Reads the history from offset to the end as ints, oldest first, so tests can compare it with
// plain vectors.
std::vector<int> ints(const VariableHistoryBuffer& history, std::size_t offset = 0) {
    std::vector<int> result;
    for (auto it = history.begin(offset); it != history.end(); ++it)
        result.push_back(it->toInt());
    return result;
}

// Builds a history by inserting the values in order. With more values than maxSize, only the
// newest remain.
std::shared_ptr<VariableHistoryBuffer> history(std::size_t maxSize, std::vector<int> values) {
    auto result = VariableHistoryBuffer::create(maxSize);
    for (int value : values)
        result->insert(Variant::fromInt(value));
    return result;
}

// Turns a plain vector of values, such as what an update received, into ints.
std::vector<int> ints(const std::vector<Variant>& values) {
    std::vector<int> result;
    for (const Variant& value : values)
        result.push_back(value.toInt());
    return result;
}

// ---- VariableHistoryBuffer ----

TEST(VariableHistoryBufferTest, KeepsTheNewestValuesOldestFirst) {
    struct Case {
        std::size_t maxSize;
        int inserted; // values 1 .. inserted
        std::vector<int> expected;
    };
    // Take {3, 7}: the ring fills with 1, 2, 3, then 4 to 7 each replace the oldest, leaving 5, 6,
    // 7. {0, 2} shows a maximum of 0 acting as 1, and {4, 0} an untouched buffer.
    for (const Case& c : std::vector<Case>{{1, 3, {3}}, {3, 2, {1, 2}}, {3, 5, {3, 4, 5}}, {3, 7, {5, 6, 7}},
                                           {0, 2, {2}}, {4, 0, {}}}) {
        auto buffer = VariableHistoryBuffer::create(c.maxSize);
        for (int i = 1; i <= c.inserted; ++i)
            buffer->insert(Variant::fromInt(i));
        SCOPED_TRACE("maxSize " + std::to_string(c.maxSize) + ", inserted " + std::to_string(c.inserted));
        EXPECT_EQ(ints(*buffer), c.expected);
        EXPECT_EQ(buffer->size(), c.expected.size());
        // maxSize reports the clamped maximum, not the requested one.
        EXPECT_EQ(buffer->maxSize(), std::max<std::size_t>(c.maxSize, 1));
        EXPECT_EQ(buffer->empty(), c.expected.empty());
        // The iterators support subtraction, and their distance equals size.
        EXPECT_EQ(buffer->end() - buffer->begin(), static_cast<std::ptrdiff_t>(c.expected.size()));
        if (!c.expected.empty()) {
            EXPECT_EQ(buffer->first().toInt(), c.expected.front());
            EXPECT_EQ(buffer->last().toInt(), c.expected.back());
        }
    }
}

TEST(VariableHistoryBufferTest, PopResizeAndOffsetsAfterWrapping) {
    // After five inserts into three slots, the slots hold 4, 5, 3 with head_ at index 2, so the
    // order read is 3, 4, 5.
    auto buffer = history(3, {1, 2, 3, 4, 5}); // wrapped: 3 4 5
    buffer->pop();
    EXPECT_EQ(ints(*buffer), (std::vector<int>{4, 5}));
    // After the pop, the insert fills the freed slot instead of overwriting the oldest value.
    buffer->insert(Variant::fromInt(6));
    EXPECT_EQ(ints(*buffer), (std::vector<int>{4, 5, 6}));

    // Growing leaves head_ at 0. Values 7 and 8 are appended, then 9 replaces the oldest, 4,
    // giving 5 to 9.
    buffer->resize(5); // growing keeps every value
    buffer->insert(Variant::fromInt(7));
    buffer->insert(Variant::fromInt(8));
    buffer->insert(Variant::fromInt(9));
    EXPECT_EQ(ints(*buffer), (std::vector<int>{5, 6, 7, 8, 9}));
    // An offset of 3 skips the three oldest values.
    EXPECT_EQ(ints(*buffer, 3), (std::vector<int>{8, 9}));
    EXPECT_TRUE(buffer->begin(9) == buffer->end());
    // The iterator supports indexing from begin, counted from the oldest.
    EXPECT_EQ(buffer->begin()[2].toInt(), 7);

    // resize pops 5, 6 and 7, then copies 8 and 9 into exactly two slots. The insert of 10 then
    // replaces 8.
    buffer->resize(2); // shrinking drops the oldest
    EXPECT_EQ(ints(*buffer), (std::vector<int>{8, 9}));
    EXPECT_EQ(buffer->maxSize(), 2u);
    buffer->insert(Variant::fromInt(10));
    EXPECT_EQ(ints(*buffer), (std::vector<int>{9, 10}));

    buffer->pop();
    buffer->pop();
    // A pop on an empty history changes nothing.
    buffer->pop(); // nothing left to pop
    EXPECT_TRUE(buffer->empty());
    // An empty history returns the shared empty value from both ends.
    EXPECT_TRUE(buffer->last().isEmpty());
    EXPECT_TRUE(buffer->first().isEmpty());
    buffer->insert(Variant::fromInt(11));
    EXPECT_EQ(ints(*buffer), (std::vector<int>{11}));
}

TEST(VariableHistoryBufferTest, AppendKeepsTheNewestValuesWithTheirStamps) {
    // skip is 4 - 3 = 1, so 3, 4 and 5 are inserted into {1}. The 5 replaces the 1.
    auto target = history(3, {1});
    const auto source = history(5, {2, 3, 4, 5});
    target->append(*source);
    EXPECT_EQ(ints(*target), (std::vector<int>{3, 4, 5}));
    // The appended value keeps the source's id, so append passes values on rather than making new
    // ones.
    EXPECT_EQ(target->last().getId(), source->last().getId());
    EXPECT_EQ(ints(*source), (std::vector<int>{2, 3, 4, 5}));

    // Self-append inserts 3, 4 and 5 again over themselves. The result is unchanged.
    target->append(*target); // its own values once more
    EXPECT_EQ(ints(*target), (std::vector<int>{3, 4, 5}));
    target->clear();
    EXPECT_TRUE(target->empty());
    // clear drops the values but keeps the maximum.
    EXPECT_EQ(target->maxSize(), 3u);
}

// ---- PropertyBuffer ----

TEST(PropertyBufferTest, EntriesByNameInNameOrder) {
    auto buffer = PropertyBuffer::create();
    EXPECT_TRUE(buffer->empty());
    (*buffer)["visible"] = Variant(true);
    // set and operator[] both write an entry by name.
    buffer->set("access-mode", Variant::fromInt(2));
    EXPECT_FALSE(buffer->empty());
    EXPECT_EQ(buffer->size(), 2u);
    EXPECT_TRUE(buffer->get("visible").toBool());
    // A missing name reads as an empty value, and contains reports it as absent.
    EXPECT_TRUE(buffer->get("debug").isEmpty());
    EXPECT_FALSE(buffer->contains("debug"));

    PropertyBuffer news;
    news.set("visible", Variant(false));
    news.set("debug", Variant(true));
    // merge overwrites visible with the newer entry and adds debug.
    buffer->merge(news);
    std::vector<std::string> names;
    for (const auto& entry : *buffer)
        names.push_back(entry.first);
    // Iteration runs in name order, not in insertion order.
    EXPECT_EQ(names, (std::vector<std::string>{"access-mode", "debug", "visible"}));
    EXPECT_FALSE(buffer->get("visible").toBool());
    buffer->clear();
    EXPECT_TRUE(buffer->empty());
}

// ---- HistoryBundle ----

TEST(HistoryBundleTest, LookupsAreNullForVariablesWithoutNews) {
    UnitHistoryBundle bundle;
    EXPECT_TRUE(bundle.empty());
    bundle.addInputHistory("speed", history(1, {3}));
    bundle.addStateVariablePropertyHistory("count", [] {
        auto properties = PropertyBuffer::create();
        properties->set("debug", Variant(true));
        return properties;
    }());

    ASSERT_NE(bundle.getInputHistory("speed"), nullptr);
    EXPECT_EQ(bundle.getInputHistory("speed")->last().toInt(), 3);
    // Lookups are case-sensitive, and a null name finds nothing.
    EXPECT_EQ(bundle.getInputHistory("Speed"), nullptr);
    EXPECT_EQ(bundle.getInputHistory(nullptr), nullptr);
    EXPECT_EQ(bundle.getOutputHistory("speed"), nullptr);
    EXPECT_EQ(bundle.getStateVariableHistory("speed"), nullptr);
    EXPECT_EQ(bundle.getConfigVariableHistory("speed"), nullptr);
    // Value histories and property histories are kept apart per kind, so neither lookup finds the
    // other.
    EXPECT_EQ(bundle.getInputPropertyHistory("speed"), nullptr);
    EXPECT_EQ(bundle.getStateVariableHistory("count"), nullptr);
    ASSERT_NE(bundle.getStateVariablePropertyHistory("count"), nullptr);
    EXPECT_TRUE(bundle.getStateVariablePropertyHistory("count")->get("debug").toBool());

    // Empty or missing buffers and names bring no news.
    DeviceHistoryBundle device;
    // An empty buffer, a null buffer, a null name and an empty property buffer are all ignored, so
    // the bundle stays empty.
    device.addConfigVariableHistory("address", VariableHistoryBuffer::create(1));
    device.addConfigVariableHistory("address", nullptr);
    device.addConfigVariableHistory(nullptr, history(1, {1}));
    device.addOutputPropertyHistory("out", PropertyBuffer::create());
    EXPECT_TRUE(device.empty());
    EXPECT_EQ(device.getConfigVariableHistory("address"), nullptr);
}

TEST(HistoryBundleTest, KeepsCopiesAndMergesLaterNews) {
    HistoryBundle bundle;
    const auto first = history(1, {1});
    bundle.addOutputHistory("out", first);
    // The bundle holds its own copy, so later changes to the sender's buffer do not show.
    first->insert(Variant::fromInt(99)); // the sender's buffer changes afterwards
    EXPECT_EQ(ints(*bundle.getOutputHistory("out")), (std::vector<int>{1}));

    // Merging keeps the larger maximum, 3 here, so {1} with {5, 6} gives 1, 5, 6. The later max-1
    // history then only pushes out the oldest value.
    bundle.addOutputHistory("out", history(3, {5, 6})); // the longer maximum holds
    EXPECT_EQ(ints(*bundle.getOutputHistory("out")), (std::vector<int>{1, 5, 6}));
    bundle.addOutputHistory("out", history(1, {7}));
    EXPECT_EQ(ints(*bundle.getOutputHistory("out")), (std::vector<int>{5, 6, 7}));

    auto properties = PropertyBuffer::create();
    properties->set("visible", Variant(true));
    properties->set("debug", Variant(false));
    bundle.addOutputPropertyHistory("out", properties);
    auto later = PropertyBuffer::create();
    later->set("visible", Variant(false));
    // Later property news overrides visible, while debug survives from the earlier buffer.
    bundle.addOutputPropertyHistory("out", later);
    const auto merged = bundle.getOutputPropertyHistory("out");
    EXPECT_FALSE(merged->get("visible").toBool());
    EXPECT_FALSE(merged->get("debug").isEmpty());
    // Merging leaves the caller's property buffer untouched.
    EXPECT_TRUE(properties->get("visible").toBool());

    // A moved-from bundle is left empty.
    HistoryBundle moved(std::move(bundle));
    EXPECT_TRUE(bundle.empty());
    EXPECT_NE(moved.getOutputHistory("out"), nullptr);
    moved.clear();
    EXPECT_TRUE(moved.empty());
    // clear drops property histories as well as value histories.
    EXPECT_EQ(moved.getOutputPropertyHistory("out"), nullptr);
}

// ---- Delegates ----

/// The engine's view of a unit delegate: the protected operations made reachable.
class EngineUnitDelegate : public UnitDelegate {
public:
    using UnitDelegate::getHistoryBundle;
    using UnitDelegate::getInterface;
    using UnitDelegate::getRegisteredInputs;
    using UnitDelegate::getRegisteredStateVariables;
    using UnitDelegate::isInputRegistered;
    using UnitDelegate::UnitDelegate;
};

// Records every update it receives in received, so tests can inspect what flush delivered.
class TestUnitInterface : public UnitInterface {
public:
    using UnitInterface::UnitInterface;
    void update(const UnitHistoryBundle& bundle) override { received.take(bundle); }
    Received received;
};

class UnitDelegateTest : public ::testing::Test {
protected:
    plugtest::UnitCallback run;
    plugtest::EditorUnit editor;
    // The delegate is declared after run and editor, so both exist when it is built with their
    // addresses.
    EngineUnitDelegate delegate{&run, &editor};
};

TEST_F(UnitDelegateTest, RegistrationsAreKeptAndReachTheRunSide) {
    delegate.registerInput("speed", 1);
    delegate.registerInput("speed", 1); // the same again: nothing new
    // A new depth for the same name withdraws the old registration first, then registers the new
    // one.
    delegate.registerInput("speed", 3); // a new depth replaces the old
    // A depth of 0 reaches the run side as 1, as the expected texts show.
    delegate.registerStateVariable("count", 0);
    delegate.registerOutput("out", 2);
    delegate.registerConfigVariable("rate", 1);
    // Null and empty names are ignored.
    delegate.registerInput(nullptr, 1);
    delegate.registerInput("", 1);
    delegate.deregisterOutput("out");
    // The second withdrawal of out and the withdrawal of an unknown name send nothing.
    delegate.deregisterOutput("out");
    delegate.deregisterConfigVariable("unknown");

    EXPECT_EQ(run.texts(), (std::vector<std::string>{
                               "registerInputBufferSize speed 1", "deregisterInputBufferSize speed 1",
                               "registerInputBufferSize speed 3", "registerStateVariableBufferSize count 1",
                               "registerOutputBufferSize out 2", "registerConfigVariableBufferSize rate 1",
                               "deregisterOutputBufferSize out 2"}));
    EXPECT_EQ(delegate.getRegisteredInputs(), (Delegate::Registrations{{"speed", 3}}));
    EXPECT_EQ(delegate.getRegisteredStateVariables(), (Delegate::Registrations{{"count", 1}}));
    EXPECT_TRUE(delegate.isInputRegistered("speed"));
    EXPECT_FALSE(delegate.isInputRegistered("count"));
    EXPECT_FALSE(delegate.isInputRegistered(nullptr));
    // Registrations go only to the run side, never to the editor-side data callback.
    EXPECT_TRUE(editor.data.calls.empty());
}

TEST_F(UnitDelegateTest, EveryNewRunSideCallbackGetsTheRegistrations) {
    delegate.registerStateVariable("count", 1);
    delegate.registerInput("speed", 4);
    plugtest::UnitCallback session;
    delegate.setSimCallback(&session);
    EXPECT_EQ(delegate.getSimCallback(), &session);
    // A new run-side callback gets every kept registration, with inputs before state variables.
    EXPECT_EQ(session.texts(), (std::vector<std::string>{"registerInputBufferSize speed 4",
                                                         "registerStateVariableBufferSize count 1"}));
    delegate.setSimCallback(&session); // the same callback again: nothing twice
    EXPECT_EQ(session.calls.size(), 2u);
    // Swapping in the new callback sends nothing to the earlier one.
    EXPECT_EQ(run.calls.size(), 2u); // the earlier callback is not called

    delegate.setSimCallback(nullptr); // detached: registrations are only kept
    delegate.registerOutput("out", 1);
    delegate.deregisterInput("speed");
    plugtest::UnitCallback next;
    delegate.setSimCallback(&next);
    // While detached, registrations still change the kept set. The next callback gets the current
    // one: out added, speed gone.
    EXPECT_EQ(next.texts(), (std::vector<std::string>{"registerOutputBufferSize out 1",
                                                      "registerStateVariableBufferSize count 1"}));
}

TEST_F(UnitDelegateTest, InterfacesAttachForTheirLifetime) {
    EXPECT_EQ(delegate.numInterfaces(), 0u);
    EXPECT_EQ(delegate.getInterface(), nullptr);
    {
        TestUnitInterface widget(delegate);
        EXPECT_EQ(delegate.numInterfaces(), 1u);
        // With two interfaces attached, getInterface still returns the first to attach.
        EXPECT_EQ(delegate.getInterface(), &widget);
        auto second = std::make_unique<TestUnitInterface>(delegate);
        EXPECT_EQ(delegate.numInterfaces(), 2u);
        EXPECT_EQ(delegate.getInterface(), &widget);
        // Destroying an interface detaches it from the delegate.
        second.reset();
        EXPECT_EQ(delegate.numInterfaces(), 1u);
    }
    EXPECT_EQ(delegate.numInterfaces(), 0u);
    EXPECT_EQ(delegate.getInterface(), nullptr);
}

TEST_F(UnitDelegateTest, FlushHandsTheNewsToUpdateCutToTheRegisteredDepths) {
    TestUnitInterface widget(delegate);
    delegate.registerInput("speed", 2);
    delegate.registerStateVariable("count", 1);
    delegate.getHistoryBundle().addInputHistory("speed", history(5, {1, 2, 3}));
    delegate.getHistoryBundle().addStateVariableHistory("count", history(5, {8, 9}));
    auto properties = PropertyBuffer::create();
    properties->set("visible", Variant(false));
    delegate.getHistoryBundle().addInputPropertyHistory("speed", properties);

    delegate.flush();
    EXPECT_EQ(widget.received.updates, 1);
    // flush cuts each history to its registered depth. Speed at depth 2 keeps 2 and 3 of 1, 2, 3,
    // and count at depth 1 keeps only 9.
    EXPECT_EQ(ints(widget.received.values["input speed"]), (std::vector<int>{2, 3}));
    EXPECT_EQ(ints(widget.received.values["state count"]), (std::vector<int>{9}));
    EXPECT_FALSE(widget.received.properties["input speed"].get("visible").toBool());
    // flush empties the delegate's bundle after handing it on.
    EXPECT_TRUE(delegate.getHistoryBundle().empty());

    // A flush with no news still calls update, with empty values.
    delegate.flush(); // nothing new: an update without news
    EXPECT_EQ(widget.received.updates, 2);
    EXPECT_TRUE(widget.received.values.empty());
}

TEST_F(UnitDelegateTest, FlushWithoutInterfaceDropsTheNews) {
    delegate.registerInput("speed", 1);
    delegate.getHistoryBundle().addInputHistory("speed", history(1, {1}));
    delegate.flush();
    TestUnitInterface widget(delegate);
    delegate.flush();
    // The news flushed while no interface was attached is gone. The later widget gets only an
    // empty update.
    EXPECT_EQ(widget.received.updates, 1);
    EXPECT_TRUE(widget.received.values.empty());
}

TEST_F(UnitDelegateTest, ValueAccessGoesToTheEditorSideWhenThereIsOne) {
    TestUnitInterface widget(delegate);
    editor.data.answers["readInput speed"] = Variant::fromInt(5);
    EXPECT_EQ(widget.readInput("speed").toInt(), 5);
    const Variant written(2.5f);
    widget.writeInput("speed", written);
    EXPECT_TRUE(widget.setOutputProperty("out", "visible", Variant(false)));
    widget.beginTransaction(QStringLiteral("Set speed"));
    widget.endTransaction();
    EXPECT_EQ(editor.data.texts(),
              (std::vector<std::string>{"readInput speed", "writeInput speed", "setOutputProperty out visible",
                                        "beginTransaction Set speed", "endTransaction"}));
    // The written value reaches the editor side with the same id.
    EXPECT_EQ(editor.data.valuesOf("writeInput speed").at(0).getId(), written.getId());
    EXPECT_TRUE(run.calls.empty());

    delegate.setGuiCallback(nullptr); // the run side answers
    // The run-side test callback answers a read with the text of the call.
    EXPECT_EQ(widget.readStateVariable("count").toString(), "readStateVariable count");
    widget.writeConfigVariable("rate", Variant::fromInt(1));
    widget.setValueChangedAsync();
    EXPECT_EQ(run.texts(), (std::vector<std::string>{"readStateVariable count", "writeConfigVariable rate",
                                                     "setValueChangedAsync"}));

    delegate.setSimCallback(nullptr); // nobody answers
    // With both callbacks null, reads return empty values, property setters return false, and
    // writes and transactions are still callable.
    EXPECT_TRUE(widget.readInput("speed").isEmpty());
    EXPECT_TRUE(widget.getInputProperty("speed", "visible").isEmpty());
    EXPECT_FALSE(widget.setStateVariableProperty("count", "debug", Variant(true)));
    widget.writeOutput("out", Variant::fromInt(1));
    widget.endTransaction();
}

TEST(UnitDelegateProbeTest, ADelegateWithoutCallbacksServesProbes) {
    UnitDelegate delegate;
    EXPECT_EQ(delegate.getSimCallback(), nullptr);
    EXPECT_EQ(delegate.getGuiCallback(), nullptr);
    // A delegate built without callbacks reports simulation mode and still accepts registrations
    // and flush.
    EXPECT_EQ(delegate.executionMode(), ExecutionMode_Simulation);
    delegate.registerInput("speed", 1);
    delegate.flush();
}

/// The engine's view of a device delegate.
class EngineDeviceDelegate : public DeviceDelegate {
public:
    using DeviceDelegate::connected;
    using DeviceDelegate::DeviceDelegate;
    using DeviceDelegate::disconnected;
    using DeviceDelegate::getHistoryBundle;
    using DeviceDelegate::getInterface;
    using DeviceDelegate::messageReceived;
};

class TestDeviceInterface : public DeviceInterface {
public:
    using DeviceInterface::DeviceInterface;
    void connected() override { events.push_back("connected"); }
    void disconnected() override { events.push_back("disconnected"); }
    // The role is logged as its number, so the test can check it arrived unchanged.
    void on_messageReceived(plugin::plugin::DataRole role, const Variant& value) override {
        events.push_back("message " + std::to_string(static_cast<int>(role)) + " " + value.toString());
    }
    void update(const DeviceHistoryBundle& bundle) override { received.take(bundle); }

    std::vector<std::string> events;
    Received received;
};

class DeviceDelegateTest : public ::testing::Test {
protected:
    plugtest::DeviceCallback run;
    plugtest::EditorDevice editor;
    // As in the unit fixture, the delegate is declared last, so run and editor exist when it is
    // built.
    EngineDeviceDelegate delegate{&run, &editor};
};

TEST_F(DeviceDelegateTest, ConnectionEventsMessagesAndHistoriesReachTheWidget) {
    TestDeviceInterface widget(delegate);
    EXPECT_EQ(delegate.getInterface(), &widget);
    delegate.connected();
    delegate.messageReceived(static_cast<plugin::plugin::DataRole>(1005), Variant::fromInt(3));
    delegate.disconnected();
    // Connection events and messages reach the widget in the order the delegate sent them.
    EXPECT_EQ(widget.events, (std::vector<std::string>{"connected", "message 1005 3", "disconnected"}));

    // A registration made through the widget's delegate reaches the run side like a direct one.
    widget.getDelegate().registerConfigVariable("ipAddress", 1);
    EXPECT_EQ(run.texts(), (std::vector<std::string>{"registerConfigVariableBufferSize ipAddress 1"}));
    delegate.getHistoryBundle().addConfigVariableHistory("ipAddress", [] {
        auto address = VariableHistoryBuffer::create(1);
        address->insert(Variant(std::string("10.0.0.2")));
        return address;
    }());
    delegate.flush();
    ASSERT_EQ(widget.received.values["config ipAddress"].size(), 1u);
    // flush hands the config history to the widget's update.
    EXPECT_EQ(widget.received.values["config ipAddress"][0].toString(), "10.0.0.2");
}

TEST_F(DeviceDelegateTest, ConnectingGoesToTheRunSideDeviceEditsToTheEditor) {
    TestDeviceInterface widget(delegate);
    EXPECT_TRUE(widget.connectDevice());
    EXPECT_FALSE(widget.disconnectDevice());
    // Connecting and disconnecting go only to the run side, whose answers are returned.
    EXPECT_EQ(run.texts(), (std::vector<std::string>{"connect", "disconnect"}));

    EXPECT_FALSE(widget.isConnected());
    editor.connectedState = true;
    EXPECT_TRUE(widget.isConnected());
    EXPECT_TRUE(widget.isExecutionRunning());
    EXPECT_EQ(widget.simulationDirectExec(Variant::fromInt(1005), Variant()).toString(), "answer");
    EXPECT_TRUE(widget.addInput("a", "uint32"));
    EXPECT_TRUE(widget.addOutput("aw", "uint32"));
    widget.removeInput("a");
    widget.removeOutput("aw");
    EXPECT_TRUE(widget.addActorVariant("a", "Reader", true, false, "a", "a Reader"));
    widget.setActorVariantDisplayName("a", "a Leser", false);
    widget.removeActorVariant("a");
    EXPECT_FALSE(widget.hasActorVariant("first"));
    EXPECT_EQ(widget.getActorVariantGlobalUseCount("a"), 3);
    widget.writeConfigVariable("address", Variant(std::string("host")));
    // Device edits, direct commands and variant changes go to the editor-side device callback in
    // call order.
    EXPECT_EQ(editor.calls, (std::vector<std::string>{
                                "simulationDirectExec 1005 ", "addInput a uint32", "addOutput aw uint32",
                                "removeInput a", "removeOutput aw", "addActorVariant a Reader",
                                "setActorVariantDisplayName a a Leser", "removeActorVariant a",
                                "hasActorVariant first"}));
    // Value writes go through the editor's data callback, apart from the device calls above.
    EXPECT_EQ(editor.data.texts(), (std::vector<std::string>{"writeConfigVariable address"}));
    // The run side received only connect and disconnect.
    EXPECT_EQ(run.calls.size(), 2u);
}

TEST_F(DeviceDelegateTest, WithoutEditorTheRunSideAnswersWhatItKnows) {
    TestDeviceInterface widget(delegate);
    delegate.setGuiCallback(nullptr);
    EXPECT_FALSE(widget.isConnected());
    // Without an editor side, adding an input returns false and direct execution returns an empty
    // value.
    EXPECT_FALSE(widget.addInput("a", "uint32"));
    EXPECT_TRUE(widget.simulationDirectExec(Variant::fromInt(1), Variant()).isEmpty());
    // The run side answers variant queries from what it knows.
    EXPECT_TRUE(widget.hasActorVariant("first"));
    char** names = nullptr;
    char** types = nullptr;
    int count = -1;
    widget.getActorVariants(&names, &types, &count);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(widget.getActorVariantGlobalUseCount("first"), 7);
    EXPECT_EQ(widget.readStateVariable("log").toString(), "readStateVariable log");

    delegate.setSimCallback(nullptr);
    EXPECT_FALSE(widget.connectDevice());
    EXPECT_FALSE(widget.disconnectDevice());
    EXPECT_FALSE(widget.hasActorVariant("first"));
    widget.getActorVariants(&names, &types, &count);
    // With both callbacks null, queries fall back to false, zero and a count of 0.
    EXPECT_EQ(count, 0);
    EXPECT_EQ(widget.getActorVariantGlobalUseCount("first"), 0);
}

} // namespace
