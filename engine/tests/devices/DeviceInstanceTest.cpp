/*
 * Checks how a DeviceInstance is built from its type and how it serves a plug-in through its
 * DeviceCallback base. Covered are per-kind variables and subdevices, unique names against the
 * project, modelling-mode refusals and per-name warnings, the output-array rules, and forwarding
 * of plug-in messages to observers. It also covers actor-variant use counts kept on the top-level
 * instance, and visitor dispatch. The fixture supplies the project and captured log. testDevice
 * creates a test-device instance named against the project without adding it.
 */
#include <devices/DeviceInstanceFixtures.h>

#include <engine/device/connection/Connection.h>
#include <engine/device/gen/DeviceInstanceVisitor.h>
#include <engine/model/Exceptions.h>
#include <engine/model/Project.h>
#include <engine/model/Variable.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

using lumgen::device::model::DeviceInstance;
using lumgen::device::model::DeviceType;
using lumgen::model::VariableType;
using lumgen::test::LogCapture;
using lumgen::test::memoryType;
using lumgen::test::Notification;
using lumgen::test::Recorder;
using lumgen::test::testDeviceType;
using lumutil::Log;
using orvek::core::variant::Variant;
using plugin::simulation::DeviceCallback;
using util::XmlString;
namespace roles = lumgen::observer;

namespace {

// Collects the keys of a variable range in iteration order. The tests compare it with one-element
// lists, so the order never matters here.
std::vector<std::string> names(DeviceInstance::VariableContainer::const_iterator begin,
                               DeviceInstance::VariableContainer::const_iterator end) {
    std::vector<std::string> result;
    for (auto it = begin; it != end; ++it)
        result.push_back(it->first);
    return result;
}

// Collects the subdevice map's keys, which are the names given to the subdevices rather than their
// type ids.
std::vector<std::string> subdeviceNames(const DeviceInstance& instance) {
    std::vector<std::string> result;
    for (const auto& entry : instance.subdevices())
        result.push_back(entry.first.toStdString());
    return result;
}

class DeviceInstanceTest : public lumgen::test::ProjectFixture {
protected:
    std::shared_ptr<DeviceInstance> testDevice(const std::string& name = "Dev") {
        return testDeviceType()->createDeviceInstance(project.get(), XmlString(name));
    }
};

TEST_F(DeviceInstanceTest, BuildsItsVariablesAndSubdevicesFromItsType) {
    // The test type declares exactly one variable of each kind: one input, one output, one state
    // and one configuration variable.
    const auto device = testDevice();
    ASSERT_TRUE(device);
    EXPECT_EQ(device->deviceType(), testDeviceType());
    EXPECT_EQ(device->getProject(), project.get());
    EXPECT_EQ(device->topLevelDeviceInstance(), device.get());
    EXPECT_EQ(device->getParentDeviceInstance(), nullptr);
    EXPECT_EQ(names(device->getInputsBegin(), device->getInputsEnd()), std::vector<std::string>{"value"});
    EXPECT_EQ(names(device->getOutputsBegin(), device->getOutputsEnd()), std::vector<std::string>{"command"});
    EXPECT_EQ(names(device->getStateVarsBegin(), device->getStateVarsEnd()), std::vector<std::string>{"status"});
    EXPECT_EQ(names(device->getConfigVarsBegin(), device->getConfigVarsEnd()), std::vector<std::string>{"period"});

    // Every device variable is read-write, whatever its declaration says ("value" is read-only),
    // and each instance has its own variables over the type's variable types.
    const auto value = device->getInput("value");
    ASSERT_TRUE(value);
    EXPECT_EQ(value->accessMode(), VariableType::ReadWrite);
    EXPECT_EQ(value->getVarType(), testDeviceType()->inputs().at("value"));
    // A second instance holds its own variable object for the same variable type.
    EXPECT_NE(testDevice("Other")->getInput("value"), value);
    EXPECT_EQ(device->readConfigVariable("period").toInt(), 10);
    // Lookups are per kind: an output's name finds no input, and hasOutput tests whether this very
    // variable object is among the outputs.
    EXPECT_FALSE(device->getInput("command"));
    EXPECT_TRUE(device->hasOutput(device->getOutput("command")));
    EXPECT_FALSE(device->hasOutput(value));

    // ASSERT so that begin() below always points at an existing entry.
    ASSERT_EQ(subdeviceNames(*device), std::vector<std::string>{"Orvek GmbH Test Subdevice"});
    const auto& subdevice = device->subdevices().begin()->second;
    EXPECT_EQ(subdevice->getParentDeviceInstance(), device.get());
    EXPECT_EQ(subdevice->topLevelDeviceInstance(), device.get());
    EXPECT_FALSE(subdevice->connection()) << "the subdevice's type is not marked top-level";
    EXPECT_EQ(project->getDeviceInstancesCount(), 1u) << "creating an instance does not add it";
    EXPECT_TRUE(linesAt(log, Log::Warning).empty());
}

TEST_F(DeviceInstanceTest, NamesAreUniqueAmongTheProjectsDeviceInstances) {
    // A null type yields an instance with no variables. Names taken by instances already added get
    // " (n)" from 2 upward; the third create, not yet added, still sees two taken.
    const auto first = DeviceInstance::create(nullptr, project.get(), "Camera");
    project->addDeviceInstance(first);
    const auto second = DeviceInstance::create(nullptr, project.get(), "Camera");
    EXPECT_EQ(second->instanceName(), XmlString("Camera (2)"));
    project->addDeviceInstance(second);
    EXPECT_EQ(DeviceInstance::create(nullptr, project.get(), "Camera")->instanceName(), XmlString("Camera (3)"));

    // Its own name counts as taken.
    Recorder recorder;
    second->registerObserver(&recorder);
    // Renaming to its current name appends " (2)" to the whole name, because the instance's own
    // name counts as taken. The rename sends one notification with the instance as source and an
    // empty payload.
    second->setInstanceName("Camera (2)");
    EXPECT_EQ(second->instanceName(), XmlString("Camera (2) (2)"));
    ASSERT_EQ(recorder.roles(), std::vector<int>{roles::DeviceInstanceRenamed});
    EXPECT_EQ(recorder.received[0].source, static_cast<roles::Observable*>(second.get()));
    EXPECT_TRUE(recorder.received[0].payload.isEmpty());

    // Subdevice instances are named against the project's device instances too.
    project->addDeviceInstance(DeviceInstance::create(nullptr, project.get(), "Orvek GmbH Test Subdevice"));
    // The fresh instance's subdevice gets "(2)" because a project instance already holds the plain
    // subdevice name.
    EXPECT_EQ(subdeviceNames(*testDevice()), std::vector<std::string>{"Orvek GmbH Test Subdevice (2)"});
}

TEST_F(DeviceInstanceTest, SubdevicesWithoutTypeAreLeftOutAndTopLevelOnesGetAConnection) {
    // Outer is not top-level and has three subdevices. The one with a null type is dropped with a
    // single warning, and the others are keyed by their third argument. The clone of the test type
    // keeps its top-level mark.
    const auto outer = memoryType("Outer", false);
    outer->addSubdevice("A", memoryType("A", false), "a");
    outer->addSubdevice("Missing", nullptr, "missing");
    outer->addSubdevice(XmlString(lumgen::test::testDeviceId), testDeviceType()->clone(), "inner");
    const auto device = DeviceInstance::create(outer, project.get(), "Outer");

    EXPECT_EQ(subdeviceNames(*device), (std::vector<std::string>{"a", "inner"}));
    EXPECT_EQ(linesAt(log, Log::Warning),
              std::vector<std::string>{"A subdevice below the device \"Outer\" could not be found and is hence not "
                                       "included in the component library! See also previous error messages."});
    EXPECT_FALSE(device->connection());
    const auto& inner = device->subdevices().at("inner");
    // The inner subdevice loads its own plug-in even though its parent has none, yet its top-level
    // instance is still the outer device.
    ASSERT_TRUE(inner->connection()) << "a subdevice whose type is marked top-level loads its own plug-in";
    EXPECT_TRUE(inner->connection()->pluginDevice());
    EXPECT_EQ(inner->topLevelDeviceInstance(), device.get());
    EXPECT_EQ(DeviceInstance::getPluginId(inner.get()), XmlString(lumgen::test::testDeviceId));
}

TEST_F(DeviceInstanceTest, ModellingModeRefusesValuesButServesVariablesAndProperties) {
    const auto device = testDevice();
    DeviceCallback& callback = *device;
    log.clear();

    // In modelling mode, reads of inputs and outputs return empty and writes store nothing. Each
    // call logs one refusal, in call order.
    EXPECT_TRUE(callback.readInput("value").isEmpty());
    callback.writeInput("value", Variant(1));
    EXPECT_TRUE(callback.readOutput("command").isEmpty());
    callback.writeOutput("command", Variant(1));
    EXPECT_EQ(log.texts(), (std::vector<std::string>{"Cannot read device input when in modeling mode.",
                                                     "Cannot write device input when in modeling mode.",
                                                     "Cannot read device output when in modeling mode.",
                                                     "Cannot write device output when in modeling mode."}));
    EXPECT_TRUE(device->getInput("value")->read().toInt() == 0) << "nothing was stored";

    log.clear();
    // Property access works normally. An unknown property such as "colour" reads empty and fails
    // to set, with nothing logged, as the empty log at the end of this block confirms.
    EXPECT_EQ(callback.getInputProperty("value", "access-mode").toInt(), VariableType::ReadWrite);
    EXPECT_EQ(callback.getOutputProperty("command", "type").toString(), "int32");
    EXPECT_TRUE(callback.getConfigVariableProperty("period", "colour").isEmpty());
    EXPECT_TRUE(callback.setStateVariableProperty("status", "debug", Variant(false)));
    EXPECT_FALSE(device->getStateVar("status")->getProperty("debug").toBool());
    EXPECT_FALSE(callback.setConfigVariableProperty("period", "colour", Variant(1)));

    Recorder onPeriod;
    // Registered for ValueChanged only, so the recorder hears exactly the one configuration write.
    device->getConfigVar("period")->registerObserver(roles::ValueChanged, &onPeriod);
    callback.writeConfigVariable("period", Variant(25));
    callback.writeStateVariable("status", Variant(3));
    EXPECT_EQ(callback.readConfigVariable("period").toInt(), 25);
    EXPECT_EQ(callback.readStateVariable("status").toInt(), 3);
    EXPECT_EQ(onPeriod.roles(), std::vector<int>{roles::ValueChanged});
    EXPECT_TRUE(log.texts().empty());

    // A name that the device does not have: one warning each, and nothing happens.
    const std::vector<std::pair<std::function<void()>, std::string>> missing = {
        {[&] { EXPECT_TRUE(callback.getInputProperty("x", "debug").isEmpty()); },
         "Attempt to read property \"debug\" of nonexistent input \"x\" of device \"Dev\"!"},
        {[&] { EXPECT_FALSE(callback.setOutputProperty("x", "debug", Variant(true))); },
         "Attempt to write property \"debug\" of nonexistent output \"x\" of device \"Dev\"!"},
        {[&] { EXPECT_TRUE(callback.getStateVariableProperty("value", "debug").isEmpty()); },
         "Attempt to read property \"debug\" of nonexistent state variable \"value\" of device \"Dev\"!"},
        {[&] { EXPECT_FALSE(callback.setConfigVariableProperty("status", "debug", Variant(true))); },
         "Attempt to write property \"debug\" of nonexistent configuration variable \"status\" of device \"Dev\"!"},
        {[&] { EXPECT_TRUE(callback.readStateVariable("period").isEmpty()); },
         "Attempt to read from nonexistent state variable \"period\" of device \"Dev\"!"},
        {[&] { EXPECT_TRUE(callback.readConfigVariable("x").isEmpty()); },
         "Attempt to read from nonexistent configuration variable \"x\" of device \"Dev\"!"},
        {[&] { callback.writeStateVariable("x", Variant(1)); },
         "Attempt to write to nonexistent state variable \"x\" of device \"Dev\"!"},
        {[&] { callback.writeConfigVariable("status", Variant(1)); },
         "Attempt to write to nonexistent configuration variable \"status\" of device \"Dev\"!"},
    };
    // The log is cleared before each call, so each call must log its one warning and nothing else.
    for (const auto& [call, line] : missing) {
        log.clear();
        call();
        EXPECT_EQ(log.entries(), (std::vector<LogCapture::Entry>{{Log::Warning, line}}));
    }
    // The failed writes above left the state variable at the 3 written before.
    EXPECT_EQ(callback.readStateVariable("status").toInt(), 3);
}

TEST_F(DeviceInstanceTest, CallbackAnswersAboutOfferedVariantsAndDynamicVariables) {
    const auto device = testDevice();
    const DeviceCallback& callback = *device;

    // The type's own input is no dynamic input.
    EXPECT_FALSE(callback.hasInput("value"));
    EXPECT_FALSE(callback.hasOutput("command"));
    EXPECT_FALSE(device->hasDynamicVariable("value", DeviceInstance::Input));
    EXPECT_FALSE(callback.hasActorVariant("reader"));
    EXPECT_EQ(callback.getActorVariantGlobalUseCount("reader"), -1);

    // Arrays are handed out only when every pointer is given.
    char** sentinel = reinterpret_cast<char**>(&sentinel);
    char** namesOut = sentinel;
    char** typesOut = sentinel;
    int count = -7;
    callback.getActorVariants(&namesOut, nullptr, &count);
    callback.getInputs(nullptr, &count);
    EXPECT_EQ(namesOut, sentinel);
    EXPECT_EQ(count, -7);
    callback.getActorVariants(&namesOut, &typesOut, &count);
    EXPECT_EQ(namesOut, nullptr);
    EXPECT_EQ(typesOut, nullptr);
    EXPECT_EQ(count, 0);
    namesOut = sentinel;
    callback.getOutputs(&namesOut, &count);
    EXPECT_EQ(namesOut, nullptr);

    // basePath is the fixture directory the type was read from. A top-level instance has no
    // parent.
    EXPECT_EQ(std::string(callback.basePath()),
              (lumgen::test::sourceDir() / "engine" / "tests" / "fixtures" / "devices").string());
    EXPECT_EQ(callback.getParent(), nullptr);
}

TEST_F(DeviceInstanceTest, PluginMessagesReachTheInstancesObservers) {
    const auto device = testDevice();
    Recorder recorder;
    device->registerObserver(&recorder);
    DeviceCallback& callback = *device;
    // Each plug-in call becomes a notification with the instance as source. postMessage's payload
    // is the pair of the role cast from 42 and the value.
    callback.connected();
    callback.disconnected();
    callback.postMessage(static_cast<plugin::plugin::DataRole>(42), Variant(std::string("hello")));

    ASSERT_EQ(recorder.roles(),
              (std::vector<int>{roles::DeviceConnected, roles::DeviceDisconnected, roles::DeviceMessage}));
    for (const Notification& notification : recorder.received)
        EXPECT_EQ(notification.source, static_cast<roles::Observable*>(device.get()));
    EXPECT_TRUE(recorder.received[0].payload.isEmpty());
    const auto* message = recorder.received[2].payload.get<std::pair<plugin::plugin::DataRole, Variant>>();
    ASSERT_TRUE(message);
    EXPECT_EQ(message->first, 42);
    EXPECT_EQ(message->second.toString(), "hello");
}

TEST_F(DeviceInstanceTest, UseCountsAreKeptOnTheTopLevelInstance) {
    const auto device = testDevice();
    const auto& subdevice = device->subdevices().begin()->second;
    // Both are hidden first to show that every increment clears the hidden flags of both
    // instances.
    device->setHidden(true);
    subdevice->setHidden(true);
    Recorder recorder;
    device->registerObserver(roles::ActorVariantUseCount, &recorder);

    // Subdevice increments are counted in the top-level instance's table, and getUseCount is the
    // total, 2 + 1 = 3. Each increment notifies, with the incremented instance as source and a
    // payload equal to the total so far; the second increment gives 2.
    subdevice->incrementActorVariantGlobalUseCount("reader");
    subdevice->incrementActorVariantGlobalUseCount("reader");
    device->incrementActorVariantGlobalUseCount("writer");
    EXPECT_EQ(device->getActorVariantGlobalUseCount("reader"), 2);
    EXPECT_EQ(device->getUseCount(), 3);
    EXPECT_EQ(subdevice->getActorVariantGlobalUseCount("reader"), -1) << "the subdevice keeps no table";
    EXPECT_FALSE(subdevice->hidden());
    EXPECT_FALSE(device->hidden());
    ASSERT_EQ(recorder.received.size(), 3u);
    EXPECT_EQ(recorder.received[0].source, static_cast<roles::Observable*>(subdevice.get()));
    EXPECT_TRUE(recorder.received[1].payload.is<int>());
    EXPECT_EQ(recorder.received[1].payload.toInt(), 2);
    EXPECT_EQ(recorder.received[2].source, static_cast<roles::Observable*>(device.get()));

    // Decrements below 0 and of names never counted change nothing.
    recorder.received.clear();
    device->setHidden(true);
    // The first decrement takes "writer" from 1 to 0 and notifies once with the new total, 3 - 1 =
    // 2. The second decrement, at 0, and the one of an uncounted name change nothing and stay
    // silent.
    subdevice->decrementActorVariantGlobalUseCount("writer");
    subdevice->decrementActorVariantGlobalUseCount("writer");
    subdevice->decrementActorVariantGlobalUseCount("unknown");
    EXPECT_EQ(device->getActorVariantGlobalUseCount("writer"), 0);
    EXPECT_EQ(device->getUseCount(), 2);
    ASSERT_EQ(recorder.received.size(), 1u);
    EXPECT_EQ(recorder.received[0].payload.toInt(), 2);
    EXPECT_TRUE(device->hidden()) << "decrements leave the hidden flags alone";
}

// Deriving from both Generator and the visitor interface lets acceptGenerator find the visitor,
// and each visited instance is recorded.
class InstanceVisitor : public lumutil::gen::Generator, public lumgen::device::gen::DeviceInstanceVisitor {
public:
    void visitDeviceInstance(std::shared_ptr<DeviceInstance> instance) override { visited.push_back(instance); }
    std::vector<std::shared_ptr<DeviceInstance>> visited;
};

TEST_F(DeviceInstanceTest, OnlyDeviceInstanceVisitorsAreAccepted) {
    const auto device = testDevice();
    InstanceVisitor visitor;
    // The instance hands itself to the visitor exactly once. A plain Generator is refused with
    // NoDeviceInstanceVisitor.
    device->acceptGenerator(visitor);
    EXPECT_EQ(visitor.visited, std::vector<std::shared_ptr<DeviceInstance>>{device});
    lumutil::gen::Generator other;
    try {
        device->acceptGenerator(other);
        ADD_FAILURE() << "a generator that is no DeviceInstanceVisitor was accepted";
    } catch (const lumgen::device::gen::NoDeviceInstanceVisitor& refusal) {
        EXPECT_STREQ(refusal.what(), "Generator is not a DeviceInstanceVisitor!");
    }
}

} // namespace
