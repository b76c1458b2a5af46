// The run-side bases on their own: forwarding to the delegate's current callback, the device's
// default messages, the parent, the stopwatch, the do-nothing unit and device, the base interface.

#include <plugin/simulation/DummyDevice.h>
#include <plugin/simulation/DummyUnit.h>
#include <plugin/simulation/Interface.h>
#include <plugin/simulation/PluginException.h>

#include <orvek/core/StringList.h>

#include "RecordingCallback.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstring>
#include <functional>
#include <memory>
#include <future>
#include <thread>
#include <vector>

using namespace plugin::simulation;
using orvek::core::StringList;
using orvek::core::Variant;

namespace {

/// A unit that shows what the base keeps protected.
class ProbeUnit : public Unit {
public:
    using Unit::Unit;
    void step() override {}
    using Unit::getDeviceCallback;
    using Unit::getVariantName;
    using Unit::isGuiVisible;
    using Unit::peekStopwatch;
    using Unit::resetStopwatch;
    using Unit::startStopwatch;
};

/// A device that shows what the base keeps protected.
class ProbeDevice : public DummyDevice {
public:
    using DummyDevice::DummyDevice;
    using Device::connect;
    using Device::connected;
    using Device::disconnect;
    using Device::disconnected;
    using Device::getActorVariantGlobalUseCount;
    using Device::getActorVariants;
    using Device::getInputs;
    using Device::getOutputs;
    using Device::hasActorVariant;
    using Device::hasInput;
    using Device::hasOutput;
    using Device::postMessage;
};

/// A unit delegate the test re-points, as the engine may.
class RepointableUnitDelegate : public UnitDelegate {
public:
    using UnitDelegate::UnitDelegate;
    using UnitDelegate::setSimCallback;
};

/// One DataCallback operation as a plug-in calls it on itself: the call the callback must see,
/// and what the caller must get back (the callback's answer; nothing for writes).
struct DataOperation {
    std::string call;
    std::function<Variant(DataCallback&, const Variant&)> invoke;
    Variant result;
    bool carriesValue;
};

// Builds the list that expectForwardedTo walks: four operations for each of the four data groups,
// then the three transaction and notification calls, 19 in all.
std::vector<DataOperation> dataOperations() {
    using Read = Variant (DataCallback::*)(const char*) const;
    using Write = void (DataCallback::*)(const char*, const Variant&);
    using Get = Variant (DataCallback::*)(const char*, const char*) const;
    using Set = bool (DataCallback::*)(const char*, const char*, const Variant&);
    // One data group's four DataCallback members, bound as pointers to member so each group can be
    // driven by the same loop.
    struct Group {
        std::string kind;
        const char* name;
        Read read;
        Write write;
        Get get;
        Set set;
        // Input and StateVariable use "unit", so their set is expected to answer true; Output and
        // ConfigVariable use "readonly", so theirs is expected to answer false.
        const char* property; // "readonly" makes the fake refuse the set
    };
    const Group groups[] = {
        {"Input", "in", &DataCallback::readInput, &DataCallback::writeInput, &DataCallback::getInputProperty,
         &DataCallback::setInputProperty, "unit"},
        {"Output", "out", &DataCallback::readOutput, &DataCallback::writeOutput, &DataCallback::getOutputProperty,
         &DataCallback::setOutputProperty, "readonly"},
        {"StateVariable", "state", &DataCallback::readStateVariable, &DataCallback::writeStateVariable,
         &DataCallback::getStateVariableProperty, &DataCallback::setStateVariableProperty, "unit"},
        {"ConfigVariable", "config", &DataCallback::readConfigVariable, &DataCallback::writeConfigVariable,
         &DataCallback::getConfigVariableProperty, &DataCallback::setConfigVariableProperty, "readonly"},
    };
    // Each group adds its operations in the order read, write, get property, set property.
    std::vector<DataOperation> operations;
    for (const Group& g : groups) {
        const std::string name = g.name;
        const std::string property = g.property;
        const std::string read = "read" + g.kind + " " + name;
        const std::string get = "get" + g.kind + "Property " + name + " " + property;
        // The lambdas capture the group by value because they outlive the local groups array. The
        // name pointers point at string literals and stay valid. A read is expected to come back
        // as the text of its own call, which is what the recording fake answers with.
        operations.push_back({read, [g](DataCallback& d, const Variant&) { return (d.*g.read)(g.name); },
                              Variant(read), false});
        // Writes pass the test's value through and give back an empty Variant. carriesValue is
        // true, so the value's stamp is checked.
        operations.push_back({"write" + g.kind + " " + name,
                              [g](DataCallback& d, const Variant& v) {
                                  (d.*g.write)(g.name, v);
                                  return Variant();
                              },
                              Variant(), true});
        // A property get is expected to answer with its own call text, the same as a read.
        operations.push_back({get, [g](DataCallback& d, const Variant&) { return (d.*g.get)(g.name, g.property); },
                              Variant(get), false});
        // The expected answer follows the property: Input and StateVariable ("unit") expect true,
        // while Output and ConfigVariable ("readonly") expect false. The value is carried and
        // checked.
        operations.push_back({"set" + g.kind + "Property " + name + " " + property,
                              [g](DataCallback& d, const Variant& v) {
                                  return Variant((d.*g.set)(g.name, g.property, v));
                              },
                              Variant(property != "readonly"), true});
    }
    // The transaction and async calls take no Variant, so carriesValue is false. The callback must
    // see the transaction name in its text.
    operations.push_back({"beginTransaction Move units",
                          [](DataCallback& d, const Variant&) {
                              d.beginTransaction(QString("Move units"));
                              return Variant();
                          },
                          Variant(), false});
    operations.push_back({"endTransaction",
                          [](DataCallback& d, const Variant&) {
                              d.endTransaction();
                              return Variant();
                          },
                          Variant(), false});
    operations.push_back({"setValueChangedAsync",
                          [](DataCallback& d, const Variant&) {
                              d.setValueChangedAsync();
                              return Variant();
                          },
                          Variant(), false});
    return operations;
}

/// Every DataCallback operation called on `object` reaches `callback` once, with the arguments
/// unchanged (the value by its stamp), and its answer comes back.
template <class Callback>
void expectForwardedTo(DataCallback& object, const Callback& callback) {
    // The list is rebuilt on each call because its lambdas hold no state, and each check then
    // starts from the same operations.
    const std::vector<DataOperation> operations = dataOperations();
    // 4 groups × 4 operations + 3 others = 19. A changed list fails here before any operation is
    // checked.
    ASSERT_EQ(operations.size(), 19u);
    for (const DataOperation& operation : operations) {
        SCOPED_TRACE(operation.call);
        // The log is cleared before each operation so that exactly one recorded call can be
        // compared. An ASSERT below returns only from this helper.
        callback.calls.clear();
        // A fresh value for each operation, so its stamp differs from every earlier argument's.
        const Variant argument(42);
        const Variant result = operation.invoke(object, argument);
        // Asserting exactly one call also guards the front() reads below against an empty log.
        ASSERT_EQ(callback.texts(), std::vector<std::string>{operation.call});
        EXPECT_EQ(result, operation.result);
        if (operation.carriesValue) {
            // Equal stamps show that the callback got the caller's value itself, and not a value
            // rebuilt from equal contents.
            EXPECT_EQ(callback.calls.front().value.getId(), argument.getId());
            EXPECT_EQ(callback.calls.front().value, argument);
        }
    }
}

/// Forwarding reaches the callback the delegate holds at the moment of the call: `first`, then,
/// after the delegate was re-pointed, `second` alone.
template <class Callback, class DelegateType>
void expectForwardingFollowsTheDelegate(DataCallback& object, DelegateType& delegate, Callback& first,
                                        Callback& second) {
    expectForwardedTo(object, first);

    // Clearing `first` here lets the check at the end see only calls made after the re-pointing.
    first.calls.clear();
    delegate.setSimCallback(&second);
    EXPECT_EQ(delegate.getSimCallback(), &second);
    // The delegate's own getter and the base Delegate's const getter must both report the new
    // callback.
    EXPECT_EQ(static_cast<const Delegate&>(delegate).getSimCallback(), &second);
    expectForwardedTo(object, second);
    EXPECT_TRUE(first.calls.empty());
}

TEST(DataForwardingTest, UnitForwardsEveryOperationToTheCurrentCallback) {
    // Two recording callbacks, so the test can tell which one a forwarded call reached.
    plugtest::UnitCallback first;
    plugtest::UnitCallback second;
    // The repointable subclass is used because it exposes setSimCallback for the switch to
    // `second`.
    RepointableUnitDelegate delegate(&first);
    ProbeUnit unit(delegate, UnitBehavior_OnInputChange);
    expectForwardingFollowsTheDelegate(unit, delegate, first, second);
}

TEST(DataForwardingTest, DeviceForwardsEveryOperationToTheCurrentCallback) {
    plugtest::DeviceCallback first;
    plugtest::DeviceCallback second;
    DeviceDelegate delegate(&first);
    // The device has no parent; forwarding does not depend on it.
    ProbeDevice device(delegate, nullptr);
    expectForwardingFollowsTheDelegate(device, delegate, first, second);
}

// Assigning one delegate to another must take over the source's callback in both getters.
TEST(DataForwardingTest, DelegateCopiesKeepBothPointers) {
    plugtest::DeviceCallback first;
    plugtest::DeviceCallback second;
    DeviceDelegate delegate(&first);
    DeviceDelegate other(&second);
    delegate = other;
    EXPECT_EQ(delegate.getSimCallback(), &second);
    EXPECT_EQ(static_cast<const Delegate&>(delegate).getSimCallback(), &second);
}

// The engine re-points a device's delegate on the run thread while the device's owner thread calls back through it
// (the thread sanitizer build checks that the two never race).
TEST(DataForwardingTest, ADelegateReadOnOneThreadWhileAnotherRepointsItGivesOneOfTheCallbacks) {
    // Two callbacks that the repointing thread alternates between.
    plugtest::DeviceCallback first;
    plugtest::DeviceCallback second;
    DeviceDelegate delegate(&first);
    std::thread repointer([&] {
        for (int round = 0; round < 20000; ++round)
            delegate.setSimCallback(round % 2 ? &first : &second);
    });
    int wrong = 0;
    for (int read = 0; read < 20000; ++read) {
        // Each read must give one of the two pointers; anything else, such as a torn value, counts
        // as wrong.
        const auto* callback = delegate.getSimCallback();
        const auto* base = static_cast<const Delegate&>(delegate).getSimCallback();
        // Each bool adds 0 or 1, so a clean run keeps `wrong` at 0 over both getters.
        wrong += (callback != &first && callback != &second) + (base != &first && base != &second);
    }
    // Join before checking, so the thread never outlives the delegate it writes to.
    repointer.join();
    EXPECT_EQ(wrong, 0);
}

namespace {

/// A device callback whose `connected` holds the calling thread until the test lets it go (at most ten
/// seconds) and then marks the call over; its `disconnected` re-points the delegate to `next` from inside the call.
class HoldingCallback : public plugtest::DeviceCallback {
public:
    // Set once the held call has begun, so the test knows the old callback is in use.
    std::promise<void> entered;
    // Shared so that the owning run can fulfil it from another thread.
    std::shared_future<void> release;
    // Atomic because the repointing thread reads it while the owner thread writes it.
    std::atomic<bool> over{false};
    DeviceDelegate* delegate = nullptr;
    plugin::simulation::DeviceCallback* next = nullptr;

    // Runs on the owner thread. The ten-second bound keeps a broken wait from holding the thread
    // forever.
    void connected() override {
        entered.set_value();
        release.wait_for(std::chrono::seconds(10));
        over = true;
    }
    // Re-points from inside a call through this callback. That only returns if setSimCallback does
    // not wait for the calling thread's own call.
    void disconnected() override { delegate->setSimCallback(next); }
};

/// What the threads of the test share; kept alive by a thread that the test had to leave behind.
struct RepointingRun {
    HoldingCallback session;
    plugtest::DeviceCallback instance;
    std::promise<void> releasePromise;
    // Declared after `session` and before `device`: the delegate starts on the session, and the
    // device is built on the delegate.
    DeviceDelegate delegate{&session};
    ProbeDevice device{delegate, nullptr};
    std::promise<bool> repointed; // whether the held call was over when the re-pointing returned
    std::promise<void> ownCallDone;
};

} // namespace

// A run that ends re-points the delegate and destroys its session at once: a call that another thread began through
// the session must be over by then, while the thread that re-points from inside its own call goes on. A thread that
// hangs is left behind, so that the test fails instead of hanging.
TEST(DataForwardingTest, RepointingWaitsForCallsOfOtherThreadsThroughTheOldCallback) {
    // Each thread captures the shared_ptr, so the run outlives any thread that is left detached.
    const auto run = std::make_shared<RepointingRun>();
    // The future is set before the owner thread starts, so connected() always has something to
    // wait on.
    run->session.release = run->releasePromise.get_future().share();
    // Goes through the device and delegate to session.connected(), which holds this thread inside
    // the old callback.
    std::thread owner([run] { run->device.connected(); });
    // Unless the call was entered, the re-pointing below would not overlap a held call at all.
    const bool entered = run->session.entered.get_future().wait_for(std::chrono::seconds(10)) ==
                         std::future_status::ready;
    auto repointed = run->repointed.get_future();
    // setSimCallback must block here until the held call ends. Afterwards the thread records
    // whether that call was already over.
    std::thread repointer([run] {
        run->delegate.setSimCallback(&run->instance);
        run->repointed.set_value(run->session.over);
    });
    // The re-pointing must not return while the call is held; without the wait it returns at once.
    repointed.wait_for(std::chrono::milliseconds(200));
    // Lets the held call finish, which should unblock the re-pointing.
    run->releasePromise.set_value();
    const bool done = repointed.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
    // The owner thread is left to end on its own, so a stuck call cannot hang the test.
    owner.detach();
    // A hung repointer is detached rather than joined. Either way no joinable std::thread is
    // destroyed, which would terminate the program.
    done ? repointer.join() : repointer.detach();
    // The asserts come after every thread is joined or detached, so returning early here is
    // harmless.
    ASSERT_TRUE(entered);
    ASSERT_TRUE(done) << "the re-pointing never returned";
    EXPECT_TRUE(repointed.get()) << "the re-pointing returned while a call still held the old callback";
    // Now through the new callback: only `instance` must record the call.
    run->device.connected();
    EXPECT_EQ(run->instance.texts(), std::vector<std::string>{"connected"});

    // The second phase prepares the session to re-point the delegate to `instance` from inside
    // disconnected().
    run->session.delegate = &run->delegate;
    run->session.next = &run->instance;
    run->delegate.setSimCallback(&run->session);
    auto ownCallDone = run->ownCallDone.get_future();
    // Run on its own thread, so that a re-pointing which waits for itself is caught by the timeout
    // instead of hanging.
    std::thread ownCall([run] {
        run->device.disconnected();
        run->ownCallDone.set_value();
    });
    const bool ownDone = ownCallDone.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
    ownDone ? ownCall.join() : ownCall.detach();
    ASSERT_TRUE(ownDone) << "a re-pointing from inside a call waited for itself";
    // The re-pointing from inside the call took effect.
    EXPECT_EQ(run->delegate.getSimCallback(), &run->instance);
}

TEST(DataForwardingTest, UnitForwardsItsUnitQueries) {
    plugtest::UnitCallback callback;
    plugtest::DeviceCallback device;
    // The fake returns this pointer from getDeviceCallback, so the test can check that it comes
    // back unchanged.
    callback.deviceCallback = &device;
    UnitDelegate delegate(&callback);
    ProbeUnit unit(delegate, UnitBehavior_EveryCycle);

    // "variant" and true are the fake's answers; the log shows that all three queries went to the
    // callback, in call order.
    EXPECT_STREQ(unit.getVariantName(), "variant");
    EXPECT_TRUE(unit.isGuiVisible());
    EXPECT_EQ(unit.getDeviceCallback(), &device);
    EXPECT_EQ(callback.texts(), (std::vector<std::string>{"getVariantName", "isGuiVisible", "getDeviceCallback"}));
}

TEST(DataForwardingTest, DeviceForwardsItsDeviceOperations) {
    plugtest::DeviceCallback callback;
    DeviceDelegate delegate(&callback);
    ProbeDevice device(delegate, nullptr);

    // The fake answers connect with true and disconnect with false. Opposite answers show that
    // each result comes from its own call.
    EXPECT_TRUE(device.connect());
    EXPECT_FALSE(device.disconnect());
    device.connected();
    device.disconnected();
    const Variant message(std::string("hello"));
    // The role is cast from a plain int, and the recorded text must carry that number unchanged.
    device.postMessage(static_cast<plugin::plugin::DataRole>(1000), message);
    EXPECT_TRUE(device.hasActorVariant("first"));
    EXPECT_FALSE(device.hasActorVariant("other"));
    // 7 is the fake's answer for "first"; the unit under test passes it through.
    EXPECT_EQ(device.getActorVariantGlobalUseCount("first"), 7);
    EXPECT_TRUE(device.hasInput("first"));
    EXPECT_TRUE(device.hasOutput("second"));

    // Out-parameters that the fake fills in. The same pointers are reused for inputs and then
    // outputs.
    char** names = nullptr;
    char** types = nullptr;
    int count = 0;
    device.getActorVariants(&names, &types, &count);
    // The fake reports two actor variants; the second name and type are read through the returned
    // arrays.
    ASSERT_EQ(count, 2);
    EXPECT_STREQ(names[1], "second");
    EXPECT_STREQ(types[1], "type2");
    device.getInputs(&names, &count);
    EXPECT_EQ(count, 2);
    device.getOutputs(&names, &count);
    EXPECT_EQ(count, 1);

    EXPECT_EQ(callback.texts(),
              (std::vector<std::string>{"connect", "disconnect", "connected", "disconnected", "postMessage 1000",
                                        "hasActorVariant first", "hasActorVariant other",
                                        "getActorVariantGlobalUseCount first", "hasInput first", "hasOutput second",
                                        "getActorVariants", "getInputs", "getOutputs"}));
    // The message reaches the callback as the caller's value, shown by its stamp.
    EXPECT_EQ(callback.valuesOf("postMessage 1000").front().getId(), message.getId());
}

// One default change notification: the call, the role it must post, and the payload it must carry.
struct Notification {
    const char* what;
    std::function<void(Device&)> notify;
    int role;
    Variant payload;
};

// Roles 1 to 9 follow the order of the rows. Two names are posted as a StringList in argument
// order, and one name as a string.
TEST(DeviceDefaultsTest, ChangeNotificationsPostTheirRoleWithTheNamesInArgumentOrder) {
    // Helpers that build the expected payloads: a two-name list or a single text.
    const auto list = [](const char* a, const char* b) { return Variant(StringList{a, b}); };
    const auto text = [](const char* a) { return Variant(std::string(a)); };
    const Notification notifications[] = {
        {"actor variant added", [](Device& d) { d.on_actorVariantAdded("gripper", "Orvek GmbH Gripper"); }, 1,
         list("gripper", "Orvek GmbH Gripper")},
        {"actor variant removed", [](Device& d) { d.on_actorVariantRemoved("gripper"); }, 2, text("gripper")},
        {"display name", [](Device& d) { d.on_actorVariantDisplayNameChanged("gripper", "Hand"); }, 3,
         list("gripper", "Hand")},
        {"input added", [](Device& d) { d.on_inputAdded("speed", "float"); }, 4, list("speed", "float")},
        {"input removed", [](Device& d) { d.on_inputRemoved("speed"); }, 5, text("speed")},
        {"input renamed", [](Device& d) { d.on_inputRenamed("speed", "velocity"); }, 6, list("speed", "velocity")},
        {"output added", [](Device& d) { d.on_outputAdded("lamp", "bool"); }, 7, list("lamp", "bool")},
        {"output removed", [](Device& d) { d.on_outputRemoved("lamp"); }, 8, text("lamp")},
        {"output renamed", [](Device& d) { d.on_outputRenamed("lamp", "light"); }, 9, list("lamp", "light")},
    };
    // A plain DummyDevice, since the on_ notifications are public defaults of the base.
    plugtest::DeviceCallback callback;
    DeviceDelegate delegate(&callback);
    DummyDevice device(delegate, nullptr);

    for (const Notification& n : notifications) {
        SCOPED_TRACE(n.what);
        callback.calls.clear();
        // The global stamp counter before the call. A payload made during the call must get a
        // stamp at or above it.
        const std::uint64_t counterBefore = orvek::core::variant::Id::g_id.load();
        n.notify(device);
        // Each notification must post exactly one message, with its own role.
        ASSERT_EQ(callback.texts(), std::vector<std::string>{"postMessage " + std::to_string(n.role)});
        const Variant& payload = callback.calls.front().value;
        EXPECT_EQ(payload, n.payload);
        // The type is checked on its own, beyond the equality: a text must stay a text and a list
        // a list.
        EXPECT_EQ(payload.is<std::string>(), n.payload.is<std::string>());
        EXPECT_EQ(payload.is<StringList>(), n.payload.is<StringList>());
        // A new value: its stamp is drawn from the counter during the call.
        EXPECT_GE(payload.getId().value(), counterBefore);
    }
}

// A null name is posted as empty text, both alone and inside a two-name list.
TEST(DeviceDefaultsTest, NullNamesArePostedAsEmptyText) {
    plugtest::DeviceCallback callback;
    DeviceDelegate delegate(&callback);
    DummyDevice device(delegate, nullptr);
    device.on_inputRemoved(nullptr);
    device.on_outputRenamed("lamp", nullptr);
    ASSERT_EQ(callback.calls.size(), 2u);
    EXPECT_EQ(callback.calls[0].value, Variant(std::string()));
    EXPECT_EQ(callback.calls[1].value, Variant(StringList{"lamp", ""}));
}

// The recording callback would answer getParent with null, so a non-null answer here must come
// from the constructor.
TEST(DeviceDefaultsTest, GetParentIsTheConstructorsParentNotTheCallbacks) {
    plugtest::DeviceCallback callback; // its getParent() answers null
    DeviceDelegate delegate(&callback);
    DummyDevice parent(delegate, nullptr);
    DummyDevice child(delegate, &parent);
    EXPECT_EQ(parent.getParent(), nullptr);
    EXPECT_EQ(child.getParent(), &parent);
    // A copy of the child keeps the same parent pointer.
    EXPECT_EQ(DummyDevice(child).getParent(), &parent);
    // No call reached the callback, so getParent never asked it.
    EXPECT_TRUE(callback.calls.empty());
}

// Every lifecycle call is a no-op: no callback traffic, not connected, and an empty answer to
// direct execution.
TEST(DeviceDefaultsTest, DummyDeviceDoesNothing) {
    plugtest::DeviceCallback callback;
    DeviceDelegate delegate(&callback);
    DummyDevice device(delegate, nullptr);
    device.init();
    device.open();
    device.start();
    device.read();
    device.write();
    device.stop();
    device.close();
    EXPECT_FALSE(device.isConnected());
    EXPECT_TRUE(device.simulationDirectExec(Variant(std::string("counters")), Variant(1)).isEmpty());
    EXPECT_TRUE(callback.calls.empty());
}

// DummyUnit always reports EveryCycle, and so does its copy. ProbeUnit keeps whatever behavior it
// is given.
TEST(UnitBaseTest, DummyUnitIsSteppedEveryCycleAndTouchesNothing) {
    plugtest::UnitCallback callback;
    UnitDelegate delegate(&callback);
    DummyUnit unit(delegate);
    EXPECT_EQ(unit.behavior(), UnitBehavior_EveryCycle);
    unit.start();
    unit.step();
    unit.stop();
    EXPECT_TRUE(callback.calls.empty());
    EXPECT_EQ(DummyUnit(unit).behavior(), UnitBehavior_EveryCycle);
    EXPECT_EQ(ProbeUnit(delegate, UnitBehavior_OnInputChange).behavior(), UnitBehavior_OnInputChange);
}

// Fails if the call returns normally. An exception of another type passes out of the helper and
// fails the test there.
void expectPluginException(const std::function<void()>& call, const std::string& message) {
    try {
        call();
        ADD_FAILURE() << "no exception";
    } catch (const PluginException& e) {
        // getMessage and what() must give the same text.
        EXPECT_EQ(e.getMessage(), message);
        EXPECT_STREQ(e.what(), message.c_str());
    }
}

// The stopwatch functions are static. A null buffer throws, and the message names the function
// that got it.
TEST(StopwatchTest, NullBufferThrows) {
    expectPluginException([] { ProbeUnit::peekStopwatch(nullptr); },
                          "Invalid stopwatch buffer passed to peekStopwatch()!");
    expectPluginException([] { ProbeUnit::resetStopwatch(nullptr); },
                          "Invalid stopwatch buffer passed to resetStopwatch()!");
}

// The bounds of 2000 after 2 ms and 1000 after 1 ms need a stopwatch tick of at most one
// microsecond.
TEST(StopwatchTest, ResetMeasuresConsecutiveIntervalsAndPeekLeavesTheBuffer) {
    const unsigned long long begin = ProbeUnit::startStopwatch();
    unsigned long long buffer = begin;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));

    // Peek returns the time elapsed since the buffer's value and leaves the buffer as it was.
    const unsigned long long peeked = ProbeUnit::peekStopwatch(&buffer);
    EXPECT_EQ(buffer, begin);
    EXPECT_GE(peeked, 2000u);

    // Reset returns the elapsed time and stores the end time in the buffer. For example, if begin
    // is 100 and reset returns 2500, the buffer then holds 2600.
    const unsigned long long first = ProbeUnit::resetStopwatch(&buffer);
    EXPECT_GE(first, peeked);
    EXPECT_EQ(buffer - begin, first); // the buffer now holds the time the interval ended

    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // The next interval starts where the last reset left the buffer.
    const unsigned long long middle = buffer;
    const unsigned long long second = ProbeUnit::resetStopwatch(&buffer);
    EXPECT_GE(second, 1000u);
    EXPECT_EQ(buffer - middle, second);
    // The stored time is never later than a fresh reading.
    EXPECT_LE(buffer, ProbeUnit::startStopwatch());
}

// The base Interface loads nothing for any id, keeps its plugin info, and its copy keeps the info
// too.
TEST(InterfaceBaseTest, LoadsNothingAndKeepsItsDescription) {
    const plugin::plugin::PluginInfo info("Orvek GmbH", "base", "not specified");
    const Interface interface(info);
    plugtest::UnitCallback unitCallback;
    plugtest::DeviceCallback deviceCallback;
    UnitDelegate unitDelegate(&unitCallback);
    DeviceDelegate deviceDelegate(&deviceCallback);
    DummyDevice parent(deviceDelegate, nullptr);
    // The cast makes the braced list deduce as const char*; a bare nullptr would have its own type
    // and break the deduction.
    for (const char* id : {"Orvek GmbH Test Increment", "Orvek GmbH Test Device", "", static_cast<const char*>(nullptr)}) {
        EXPECT_EQ(interface.loadUnit(id, unitDelegate), nullptr);
        EXPECT_EQ(interface.loadDevice(id, deviceDelegate, &parent), nullptr);
    }
    interface.init();
    interface.deinit();
    EXPECT_EQ(interface.getPluginInfo(), info);
    EXPECT_EQ(Interface(interface).getPluginInfo(), info);
}

/// The vtable slot of a virtual operation, read from its pointer to member: on x86-64 the pointer
/// holds one plus the slot's byte offset.
template <class Member>
std::ptrdiff_t slotOf(Member member) {
    // Under the x86-64 ABI, a pointer to member function is two words: a function word and a
    // this-adjustment.
    std::ptrdiff_t raw[2];
    static_assert(sizeof member == sizeof raw, "a pointer to member function is a pointer and an adjustment");
    std::memcpy(raw, &member, sizeof raw);
    // For a virtual function, the first word is 1 + the vtable byte offset. For example, slot 2 is
    // 1 + 16 = 17, and (17 - 1) / 8 = 2.
    return (raw[0] - 1) / static_cast<std::ptrdiff_t>(sizeof(void*));
}

// Separately built plug-ins reach the engine's callbacks by slot: after the destructor (two slots),
// each interface's operations follow its base's, in their documented order.
TEST(CallbackContractTest, OperationsKeepTheirSlots) {
#if !defined(__x86_64__)
    // Other ABIs lay out pointers to members differently, so the test is skipped there.
    GTEST_SKIP() << "slots are read as the x86-64 ABI lays out pointers to members";
#else
    const std::vector<std::ptrdiff_t> data = {
        slotOf(&DataCallback::readInput),          slotOf(&DataCallback::writeInput),
        slotOf(&DataCallback::getInputProperty),   slotOf(&DataCallback::setInputProperty),
        slotOf(&DataCallback::readOutput),         slotOf(&DataCallback::writeOutput),
        slotOf(&DataCallback::getOutputProperty),  slotOf(&DataCallback::setOutputProperty),
        slotOf(&DataCallback::readStateVariable),  slotOf(&DataCallback::writeStateVariable),
        slotOf(&DataCallback::getStateVariableProperty), slotOf(&DataCallback::setStateVariableProperty),
        slotOf(&DataCallback::readConfigVariable), slotOf(&DataCallback::writeConfigVariable),
        slotOf(&DataCallback::getConfigVariableProperty), slotOf(&DataCallback::setConfigVariableProperty),
        slotOf(&DataCallback::beginTransaction),   slotOf(&DataCallback::endTransaction),
        slotOf(&DataCallback::setValueChangedAsync)};
    const std::vector<std::ptrdiff_t> plugin = {slotOf(&PluginCallback::registerInputBufferSize),
                                                slotOf(&PluginCallback::registerOutputBufferSize),
                                                slotOf(&PluginCallback::registerStateVariableBufferSize),
                                                slotOf(&PluginCallback::registerConfigVariableBufferSize),
                                                slotOf(&PluginCallback::deregisterInputBufferSize),
                                                slotOf(&PluginCallback::deregisterOutputBufferSize),
                                                slotOf(&PluginCallback::deregisterStateVariableBufferSize),
                                                slotOf(&PluginCallback::deregisterConfigVariableBufferSize),
                                                slotOf(&PluginCallback::basePath)};
    const std::vector<std::ptrdiff_t> unit = {slotOf(&UnitCallback::getDeviceCallback),
                                              slotOf(&UnitCallback::getVariantName),
                                              slotOf(&UnitCallback::isGuiVisible)};
    const std::vector<std::ptrdiff_t> device = {
        slotOf(&DeviceCallback::getParent),         slotOf(&DeviceCallback::connect),
        slotOf(&DeviceCallback::disconnect),        slotOf(&DeviceCallback::connected),
        slotOf(&DeviceCallback::disconnected),      slotOf(&DeviceCallback::postMessage),
        slotOf(&DeviceCallback::hasActorVariant),   slotOf(&DeviceCallback::getActorVariants),
        slotOf(&DeviceCallback::getActorVariantGlobalUseCount), slotOf(&DeviceCallback::hasInput),
        slotOf(&DeviceCallback::getInputs),         slotOf(&DeviceCallback::hasOutput),
        slotOf(&DeviceCallback::getOutputs)};
    // The cases hold references to the vectors above, which live until the loop ends.
    const struct {
        const char* interface;
        const std::vector<std::ptrdiff_t>& slots;
        std::ptrdiff_t first;
    } cases[] = {{"DataCallback", data, 2}, {"PluginCallback", plugin, 21}, {"UnitCallback", unit, 30},
                 {"DeviceCallback", device, 30}};
    // Each operation must sit at its interface's first slot plus its index, so a reordered or
    // inserted operation fails with its name and index.
    for (const auto& c : cases)
        for (std::size_t i = 0; i < c.slots.size(); ++i)
            EXPECT_EQ(c.slots[i], c.first + static_cast<std::ptrdiff_t>(i)) << c.interface << " operation " << i;
#endif
}

// PluginException passes its message through util::Exception. A copy keeps the message, and a null
// message reads back as empty.
TEST(PluginExceptionTest, IsAUtilExceptionWithItsMessage) {
    const PluginException exception("broken");
    const util::Exception& base = exception;
    EXPECT_EQ(base.getMessage(), "broken");
    EXPECT_EQ(PluginException(exception).getMessage(), "broken");
    EXPECT_EQ(PluginException(nullptr).getMessage(), "");
}

} // namespace
