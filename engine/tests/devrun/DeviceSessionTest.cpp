/*
 * Exercises the per-device sessions of a simulation run. SimulationSession::create makes a
 * DeviceSimulationSession for each qualifying device. That session becomes the callback of the
 * device's plug-in device and of its delegate until it goes away. During a run, passes drive the
 * plug-in, and the values it reads and writes live in the session while the model variables keep
 * their own until pollHistory hands the histories over. The run also answers
 * ExecutionSessionRequested notifications and follows devices added to or removed from the
 * project.
 */
#include <common/UnknownNames.h>
#include <devrun/DevRunFixture.h>

#include <engine/device/sim/session/DeviceSimulationSession.h>
#include <engine/model/Variable.h>
#include <engine/sim/session/VariableSession.h>

#include <lumutil/Exception.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using lumgen::device::connection::Connection;
using lumgen::device::model::DeviceInstance;
using lumgen::device::sim::ReadSimulator;
using lumgen::device::sim::StartSimulator;
using lumgen::device::sim::StopSimulator;
using lumgen::device::sim::WriteSimulator;
using lumgen::device::sim::session::DeviceSimulationSession;
using lumgen::sim::session::HistoryPayload;
using lumgen::sim::session::SimulationSession;
using lumgen::test::ExecutionSessionPtr;
using lumgen::test::memoryType;
using lumgen::test::Recorder;
using lumgen::test::testDeviceType;
using lumgen::test::valuesOf;
using lumgen::test::Values;
using orvek::core::variant::Variant;
using plugin::simulation::DeviceCallback;
namespace roles = lumgen::observer;

namespace {

using DeviceSessionTest = lumgen::test::DevRunFixture;

// Reads the text of a util::Exception so that a case can compare it with the expected one.
std::string message(const util::Exception& e) { return e.getMessage(); }

TEST_F(DeviceSessionTest, OnlyConnectedTopLevelDevicesOfAPluginTypeGetASession) {
    const auto silent = DeviceInstance::create(memoryType("Silent", true), project.get(), "Silent");
    const auto generic = DeviceInstance::create(memoryType("Generic", true, "dev_test_sim"), project.get(), "Gen");
    project->addDeviceInstance(silent);
    project->addDeviceInstance(generic);
    // The fixture's device must have a subdevice so the loop below can show that only top-level
    // devices get a session.
    ASSERT_FALSE(device->subdevices().empty());
    const auto subdevice = device->subdevices().begin()->second;

    const auto runSession = SimulationSession::create(project);
    const auto own = runSession->getDeviceExecutionSession(device);
    ASSERT_TRUE(own);
    EXPECT_TRUE(dynamic_cast<DeviceSimulationSession*>(own.get()));
    EXPECT_EQ(own->getDeviceInstance(), device.get());
    // create on a device that already has a session returns that session, not a second one.
    EXPECT_EQ(runSession->createDeviceExecutionSession(device), own) << "a device has one session per run";
    EXPECT_EQ(pluginCallback(), static_cast<DeviceCallback*>(own.get())) << "the plug-in device talks to the session";

    // Neither get nor create yields a session for the two memory-type devices, the project's
    // variable device or the subdevice.
    for (const auto& other : {silent, generic, project->variableDevice(), subdevice}) {
        SCOPED_TRACE(util::CharString(other->instanceName()).c_str());
        EXPECT_FALSE(runSession->getDeviceExecutionSession(other));
        EXPECT_FALSE(runSession->createDeviceExecutionSession(other));
    }
}

TEST_F(DeviceSessionTest, DelegateReturnsToTheInstanceWhenTheSessionGoesUnlessALaterSessionHoldsIt) {
    // With two sessions on one connection, the later one holds the plug-in's callback. Destroying
    // the earlier one leaves it there, and only the end of the holder returns it to the instance.
    auto first = DeviceSimulationSession::create(device->connection().get());
    auto second = DeviceSimulationSession::create(device->connection().get());
    EXPECT_EQ(pluginCallback(), static_cast<DeviceCallback*>(second.get()));
    first.reset();
    EXPECT_EQ(pluginCallback(), static_cast<DeviceCallback*>(second.get())) << "a stale session must not steal it";
    second.reset();
    EXPECT_EQ(pluginCallback(), static_cast<DeviceCallback*>(device.get()));
}

TEST_F(DeviceSessionTest, CreateRefusesMissingConnectionAndMissingPluginDevice) {
    const auto silent = DeviceInstance::create(memoryType("Silent", true), project.get(), "Silent");
    // A connection made directly for the silent instance has no plug-in device, which gives the
    // second refused case.
    Connection bare(silent.get()); // a connection whose plug-in could not be made
    ASSERT_FALSE(bare.pluginDevice());
    struct Case {
        Connection* connection;
        std::string text;
    };
    for (const Case& c : {Case{nullptr, "Connection is not available!"},
                          Case{&bare, "Device's connection plugin is not available!"}}) {
        // Each case must throw a util::Exception with its exact text; a create that returns
        // normally is recorded as a failure.
        try {
            DeviceSimulationSession::create(c.connection);
            ADD_FAILURE() << "no exception for: " << c.text;
        } catch (const util::Exception& e) {
            EXPECT_EQ(message(e), c.text);
        }
    }
    // The refused create never reached the delegate, so its callback stays on the instance.
    EXPECT_EQ(bare.delegate().getSimCallback(), static_cast<DeviceCallback*>(silent.get()))
        << "a refused session leaves the delegate alone";
}

TEST_F(DeviceSessionTest, PassesReachThePluginDeviceOnceEachInOrderAndSkipDevicesWithoutSession) {
    project->addDeviceInstance(DeviceInstance::create(memoryType("Silent", true), project.get(), "Silent"));
    // Clearing the log after adding the silent device means any later warning comes from the run's
    // value traffic.
    log.clear();
    startRun();
    // startRun alone calls no plug-in method; each pass then raises exactly its own counter by
    // one.
    EXPECT_EQ(counters(), "open=0 start=0 read=0 write=0 stop=0 close=0");
    pass<StartSimulator>();
    EXPECT_EQ(counters(), "open=0 start=1 read=0 write=0 stop=0 close=0");
    pass<ReadSimulator>();
    EXPECT_EQ(counters(), "open=0 start=1 read=1 write=0 stop=0 close=0");
    pass<WriteSimulator>();
    EXPECT_EQ(counters(), "open=0 start=1 read=1 write=1 stop=0 close=0");
    pass<ReadSimulator>();
    pass<WriteSimulator>();
    pass<StopSimulator>();
    EXPECT_EQ(counters(), "open=0 start=1 read=2 write=2 stop=1 close=0");
    // An empty log means the reads and writes went to the session. The instance would have logged
    // a refusal, as checked after the run in PluginValuesLandInTheSessionNotInTheModel.
    EXPECT_TRUE(log.texts().empty()) << "the plug-in's value traffic reached the session: "
                                     << (log.texts().empty() ? "" : log.texts().front());
    endRun();
}

TEST_F(DeviceSessionTest, PluginValuesLandInTheSessionNotInTheModel) {
    const auto input = device->getInput("value");
    const auto output = device->getOutput("command");
    Recorder onInput;
    input->registerObserver(&onInput);
    const auto silent = DeviceInstance::create(memoryType("Silent", true), project.get(), "Silent");
    project->addDeviceInstance(silent);

    startRun();
    // Two read passes leave 2 in the session's input, while the model input still reads 0 and its
    // observer hears nothing.
    pass<ReadSimulator>();
    pass<ReadSimulator>();
    Variant value;
    EXPECT_TRUE(session->read(input.get(), value, device.get()));
    EXPECT_EQ(value.toInt(), 2);
    EXPECT_EQ(input->read().toInt(), 0);
    EXPECT_TRUE(onInput.received.empty()) << "the model variable heard nothing";

    // A write through the session is read back by the session and by the plug-in's callback, but
    // the model output stays 0.
    EXPECT_TRUE(session->write(output.get(), Variant(7), device.get()));
    EXPECT_TRUE(session->read(output.get(), value, device.get()));
    EXPECT_EQ(value.toInt(), 7);
    EXPECT_EQ(pluginCallback()->readOutput("command").toInt(), 7) << "the plug-in device reads the run value";
    EXPECT_EQ(output->read().toInt(), 0);

    // No session takes a call without device, or for a device without session.
    value = Variant(std::string("unchanged"));
    // Without a device argument, or for a device the run has no session for, read and write return
    // false and leave value untouched.
    EXPECT_FALSE(session->read(input.get(), value));
    EXPECT_FALSE(session->read(input.get(), value, silent.get()));
    EXPECT_FALSE(session->write(input.get(), Variant(9), silent.get()));
    EXPECT_EQ(value.toString(), "unchanged");
    endRun();

    // After the run the plug-in device reaches the instance again, which refuses run values.
    log.clear();
    // With the run over, the plug-in's read goes to the instance, which refuses to store it and
    // logs this warning.
    device->connection()->pluginDevice()->read();
    EXPECT_EQ(log.texts(), std::vector<std::string>{"Cannot write device input when in modeling mode."});
}

TEST_F(DeviceSessionTest, ANameThatIsInputAndOutputIsReadAndWrittenAsInput) {
    const auto type = testDeviceType()->clone();
    // Inserting the input's entry under the same name among the outputs makes "value" both an
    // input and an output of the type.
    type->outputs().insert("value", type->inputs().find("value")->second);
    const auto twin = type->createDeviceInstance(project.get(), "Twin");
    project->addDeviceInstance(twin);
    startRun();
    const auto twinSession = session->getDeviceExecutionSession(twin);
    ASSERT_TRUE(twinSession);
    // The write through the output name lands in the session's input, while the session's output
    // keeps 0.
    EXPECT_TRUE(session->write(twin->getOutput("value").get(), Variant(5), twin.get()));
    EXPECT_EQ(twinSession->readInput("value").toInt(), 5);
    EXPECT_EQ(twinSession->readOutput("value").toInt(), 0);
    endRun();
}

TEST_F(DeviceSessionTest, UnknownNamesWarnWithTheirExactTexts) {
    startRun();
    DeviceCallback& callback = *session->getDeviceExecutionSession(device);
    // For each call in unknownNameCases the session logs a warning ending in this suffix, which
    // names the unknown variable and the device.
    lumgen::test::expectWarnings(lumgen::test::unknownNameCases(callback, " \"nope\" of device \"Dev\"!"), log);

    // Depth requests for unknown names are dropped without a word; known names act on the model.
    log.clear();
    // Buffer-size calls for an unknown name log nothing, unlike the calls checked above.
    callback.registerConfigVariableBufferSize("nope", 4);
    callback.deregisterInputBufferSize("nope", 4);
    EXPECT_TRUE(log.entries().empty());
    EXPECT_TRUE(callback.setInputProperty("value", "debug", Variant(true)));
    EXPECT_EQ(device->getInput("value")->getProperty("debug"), Variant(true));
    EXPECT_EQ(callback.readConfigVariable("period").toInt(), 10) << "configuration variables are the model's";
    endRun();
}

TEST_F(DeviceSessionTest, TheRunAnswersRequestsForItselfAndFollowsDevicesAddedAndRemoved) {
    const auto silent = DeviceInstance::create(memoryType("Silent", true), project.get(), "Silent");
    project->addDeviceInstance(silent);
    Recorder onDevice;
    Recorder onSilent;
    device->registerObserver(roles::ExecutionSessionChanged, &onDevice);
    silent->registerObserver(roles::ExecutionSessionChanged, &onSilent);
    const ExecutionSessionPtr runSession = SimulationSession::create(project);

    // The run answers a request with an ExecutionSessionChanged notification from the same device,
    // carrying the run session as payload. The silent device has no session and gets no answer.
    device->notify(roles::ExecutionSessionRequested, device.get(), Variant());
    silent->notify(roles::ExecutionSessionRequested, silent.get(), Variant());
    ASSERT_EQ(onDevice.roles(), std::vector<int>{roles::ExecutionSessionChanged});
    EXPECT_EQ(onDevice.received[0].source, device.get());
    const auto* answer = onDevice.received[0].payload.get<ExecutionSessionPtr>();
    ASSERT_TRUE(answer);
    EXPECT_EQ(*answer, runSession);
    EXPECT_TRUE(onSilent.received.empty()) << "a device without session is not answered";

    // A device added during the run gets its session at once.
    const auto late = testDeviceType()->createDeviceInstance(project.get(), "Late");
    // Adding a device during the run gives it a session right away and points its delegate at that
    // session.
    project->addDeviceInstance(late);
    const auto lateSession = runSession->getDeviceExecutionSession(late);
    ASSERT_TRUE(lateSession);
    EXPECT_EQ(late->connection()->delegate().getSimCallback(), static_cast<DeviceCallback*>(lateSession.get()));

    // A device removed during the run loses it, and the run no longer answers for it.
    EXPECT_TRUE(project->removeDeviceInstance(device));
    EXPECT_FALSE(runSession->getDeviceExecutionSession(device));
    EXPECT_EQ(pluginCallback(), static_cast<DeviceCallback*>(device.get()));
    onDevice.received.clear();
    device->notify(roles::ExecutionSessionRequested, device.get(), Variant());
    EXPECT_TRUE(onDevice.received.empty());
}

TEST_F(DeviceSessionTest, PollHandsTheRunHistoriesToTheModelVariablesThenAnnouncesThePoll) {
    const auto input = device->getInput("value");
    Recorder heard;
    input->registerObserver(roles::VariableHistory, &heard);
    startRun();
    session->registerObserver(roles::HistoryPolled, &heard);
    // The input gets depth 5 and then three passes, so its history ends with 1, 2 and 3.
    session->getDeviceExecutionSession(device)->registerInputBufferSize("value", 5);
    for (int i = 0; i < 3; ++i)
        pass<ReadSimulator>();
    session->pollHistory();

    // The history reaches the model input as a VariableHistory notification before the run session
    // announces HistoryPolled.
    ASSERT_EQ(heard.roles(), (std::vector<int>{roles::VariableHistory, roles::HistoryPolled}));
    EXPECT_EQ(heard.received[0].source, input.get());
    const auto* payload = heard.received[0].payload.get<HistoryPayload>();
    ASSERT_TRUE(payload);
    const Values values = valuesOf(payload->first);
    // At least three values are needed because only the last three are compared, and the depth
    // allows more.
    ASSERT_GE(values.size(), 3u);
    EXPECT_EQ(Values(values.end() - 3, values.end()), (Values{"1", "2", "3"}));
    EXPECT_EQ(heard.received[1].source, session.get());

    heard.received.clear();
    // A second poll with no pass in between sends only the announcement.
    session->pollHistory();
    EXPECT_EQ(heard.roles(), std::vector<int>{roles::HistoryPolled}) << "nothing new, nothing handed out";
    endRun();
}

TEST_F(DeviceSessionTest, LinkEventsAndMessagesOfThePluginDeviceReachTheInstanceDuringARun) {
    Recorder onDevice;
    device->registerObserver(&onDevice);
    startRun();
    onDevice.received.clear();
    EXPECT_TRUE(device->connect());    // the plug-in device reports connected() through the session
    EXPECT_TRUE(device->disconnect()); // and disconnected()
    pluginCallback()->postMessage(plugin::plugin::DataRole(1000), Variant(std::string("hello")));
    EXPECT_TRUE(pluginCallback()->connect()) << "the session connects through the instance";
    // The instance's observers see the four link events in the order they happened, whether they
    // started at the instance or at the plug-in's callback.
    EXPECT_EQ(onDevice.roles(), (std::vector<int>{roles::DeviceConnected, roles::DeviceDisconnected,
                                                  roles::DeviceMessage, roles::DeviceConnected}));
    using Message = std::pair<plugin::plugin::DataRole, Variant>;
    // The message payload is the role and value pair that postMessage was given.
    const auto* message = onDevice.received[2].payload.get<Message>();
    ASSERT_TRUE(message);
    EXPECT_EQ(message->first, 1000);
    EXPECT_EQ(message->second.toString(), "hello");
    // Two connects and one disconnect give open=2 and close=1; no pass ran, so the other counters
    // stay 0.
    EXPECT_EQ(counters(), "open=2 start=0 read=0 write=0 stop=0 close=1");
    endRun();
}

} // namespace
