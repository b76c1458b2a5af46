// The test plug-in modules, found by library name in the plug-in search path and entered through
// their entry symbol, as the engine loads every run-side plug-in.

#include <plugin/simulation/Device.h>
#include <plugin/simulation/Interface.h>
#include <plugin/simulation/PluginException.h>
#include <plugin/simulation/Unit.h>

#include <lumutil/Plugin.h>
#include <lumutil/PluginInfo.h>
#include <lumutil/PluginLoader.h>

#include "RecordingCallback.h"

#include <gtest/gtest.h>

#include <memory>

using namespace plugin::simulation;
using orvek::core::Variant;
using util::PluginLoader;
using util::XmlString;

namespace {

// Directory of the built test modules, fixed at build time through a macro.
const std::string moduleDir = PLUGIN_TEST_MODULE_DIR;

/// The plug-in search path holds the build directory, and nothing else, while a test runs.
class PluginModuleTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Clearing the loader first means search paths and modules left by an earlier test do not
        // carry over.
        PluginLoader::singleton().done();
        PluginLoader::singleton().addGlobalSearchPath(moduleDir);
    }
    void TearDown() override { PluginLoader::singleton().done(); }

    // Loads a library's interface by entry symbol and library name, as the engine does; the result
    // stays null if the loader provides nothing, and the handle is discarded.
    static Interface* enter(const std::string& library) {
        PluginLoader::Handle handle = nullptr;
        Interface* interface = nullptr;
        PluginLoader::singleton().loadInterface(XmlString(interfaceEntrySymbol), XmlString(library), std::string(),
                                                handle, interface);
        return interface;
    }
};

/// Owns a plug-in object as the engine does, disposing of it with remove().
template <class Object>
struct Removing {
    // Skips null, so resetting an owner that holds nothing does nothing.
    void operator()(Object* object) const {
        if (object)
            object->remove();
    }
};
// A unique_ptr that disposes of its object through remove() instead of delete.
template <class Object>
using Owned = std::unique_ptr<Object, Removing<Object>>;

TEST_F(PluginModuleTest, EntrySymbolHandsOutOneStaticInterfaceWithItsDescription) {
    for (const char* library : {"blk_test_sim", "dev_test_sim"}) {
        SCOPED_TRACE(library);
        PluginLoader::Handle handle = PluginLoader::singleton().loadLibrary(library);
        ASSERT_NE(handle, nullptr) << PluginLoader::singleton().lastError();
        void* symbol = PluginLoader::singleton().loadInterfaceFunction(handle, interfaceEntrySymbol);
        ASSERT_NE(symbol, nullptr) << PluginLoader::singleton().lastError();
        // The symbol is the interface entry function, which writes the module's interface through
        // its out-pointer.
        const auto entry = reinterpret_cast<InterfaceEntry>(symbol);

        Interface* first = nullptr;
        Interface* second = nullptr;
        entry(&first);
        entry(&second);
        entry(nullptr); // a null out-pointer is ignored
        ASSERT_NE(first, nullptr);
        // Both calls return the same object, so a loaded module has one interface.
        EXPECT_EQ(first, second);
        EXPECT_EQ(first->getPluginInfo(),
                  plugin::plugin::PluginInfo("Orvek GmbH", library, "not specified", -1, -1, -1, -1));
        // Going through the loader by library name reaches the same interface as calling the
        // symbol directly.
        EXPECT_EQ(enter(library), first);
    }
}

TEST_F(PluginModuleTest, UnitModuleServesItsThreeUnits) {
    Interface* interface = enter("blk_test_sim");
    ASSERT_NE(interface, nullptr);
    // init() is called before any unit is loaded, and deinit() only after all units are disposed
    // of by the resets at the end.
    interface->init();
    plugtest::UnitCallback callback;
    UnitDelegate delegate(&callback);

    Owned<Unit> increment(interface->loadUnit("Orvek GmbH Test Increment", delegate));
    ASSERT_NE(increment, nullptr);
    EXPECT_EQ(increment->behavior(), UnitBehavior_OnInputChange);
    callback.answers["readInput in"] = Variant(2.5f);
    increment->step();
    // A double input works as well, since the unit reads it with toFloat(): -1.0 plus 1 gives 0.
    callback.answers["readInput in"] = Variant(-1.0);
    increment->step();
    // 2.5 plus 1 gives 3.5; the recording callback keeps both writes in order.
    EXPECT_EQ(callback.valuesOf("writeOutput out"), (std::vector<Variant>{Variant(3.5f), Variant(0.0f)}));

    Owned<Unit> counter(interface->loadUnit("Orvek GmbH Test Counter", delegate));
    ASSERT_NE(counter, nullptr);
    EXPECT_EQ(counter->behavior(), UnitBehavior_EveryCycle);
    counter->start();
    counter->step();
    counter->step();
    counter->step();
    counter->stop();
    counter->start(); // a new run counts from the start again
    counter->step();
    EXPECT_EQ(callback.valuesOf("writeOutput count"),
              (std::vector<Variant>{Variant(1), Variant(2), Variant(3), Variant(1)}));

    Owned<Unit> failing(interface->loadUnit("Orvek GmbH Test Throw", delegate));
    ASSERT_NE(failing, nullptr);
    try {
        failing->step();
        ADD_FAILURE() << "no exception";
    } catch (const PluginException& e) {
        EXPECT_EQ(e.getMessage(), "test unit failure");
    }

    // Matching is exact and case-sensitive: a prefix, a lower-case spelling, a device id and the
    // empty string all give null.
    for (const char* other : {"Orvek GmbH Test", "orvek gmbh test counter", "Orvek GmbH Test Device", ""})
        EXPECT_EQ(interface->loadUnit(other, delegate), nullptr) << other;
    plugtest::DeviceCallback deviceCallback;
    DeviceDelegate deviceDelegate(&deviceCallback);
    // A unit module serves no devices.
    EXPECT_EQ(interface->loadDevice("Orvek GmbH Test Device", deviceDelegate, nullptr), nullptr);

    // Every unit is disposed of before deinit(), so none outlives the interface's initialised
    // state.
    increment.reset();
    counter.reset();
    failing.reset();
    interface->deinit();
}

/// A device's plug-in as the engine's device connection holds it.
class DeviceConnection : public util::Plugin<Interface, Device> {
public:
    DeviceConnection(const std::string& typeId, DeviceCallback* callback)
        : util::Plugin<Interface, Device>(XmlString(typeId), describe(), XmlString(interfaceEntrySymbol),
                                          XmlString("simulation")),
          delegate(callback) {
        // Runs inside the constructor, where the virtual call reaches this class's override, so
        // the device exists as soon as the connection does.
        loadPlugin();
    }
    void loadPlugin() override {
        // With no interface, no device is loaded and the plug-in object stays null.
        if (getInterface())
            setPluginObject(getInterface()->loadDevice(getPluginId().toStdString().c_str(), delegate, nullptr));
    }

    // The device holds a reference to this delegate, so the delegate must live as long as the
    // connection.
    DeviceDelegate delegate;

private:
    // Describes only the library, mapping the simulation role to the dev_test_sim module.
    static std::shared_ptr<util::PluginInfo> describe() {
        auto info = std::make_shared<util::PluginInfo>();
        info->setPluginLibraryName(XmlString("simulation"), XmlString("dev_test_sim"));
        return info;
    }
};

TEST_F(PluginModuleTest, DeviceModuleCountsAConnectionAndARun) {
    plugtest::DeviceCallback callback;
    DeviceConnection connection("Orvek GmbH Test Device", &callback);
    Device* device = connection.getPluginObject();
    ASSERT_NE(device, nullptr);
    EXPECT_EQ(device->getParent(), nullptr);

    // Drives one connection and one run of three read-write cycles.
    device->open();
    EXPECT_TRUE(device->isConnected());
    device->start();
    for (int cycle = 0; cycle < 3; ++cycle) {
        device->read();
        device->write();
    }
    device->stop();
    device->close();
    EXPECT_FALSE(device->isConnected());

    // Each call was counted once, except reads and writes, which were counted three times each.
    EXPECT_EQ(device->simulationDirectExec(Variant(std::string("counters")), Variant()),
              Variant(std::string("open=1 start=1 read=3 write=3 stop=1 close=1")));
    // Unknown direct commands fall through to the base, which answers an empty variant here.
    EXPECT_TRUE(device->simulationDirectExec(Variant(std::string("other")), Variant()).isEmpty());
    EXPECT_EQ(callback.valuesOf("writeInput value"), (std::vector<Variant>{Variant(1), Variant(2), Variant(3)}));
    // connected() and disconnected() reach the callback, start() and stop() leave no record, and
    // each cycle records one input write followed by one output read.
    EXPECT_EQ(callback.texts(),
              (std::vector<std::string>{"connected", "writeInput value", "readOutput command", "writeInput value",
                                        "readOutput command", "writeInput value", "readOutput command",
                                        "disconnected"}));
}

TEST_F(PluginModuleTest, DeviceModuleServesItsSubdeviceAndNothingElse) {
    Interface* interface = enter("dev_test_sim");
    ASSERT_NE(interface, nullptr);
    interface->init();
    plugtest::DeviceCallback callback;
    DeviceDelegate delegate(&callback);

    Owned<Device> parent(interface->loadDevice("Orvek GmbH Test Device", delegate, nullptr));
    ASSERT_NE(parent, nullptr);
    // The child is loaded with the parent object as its parent, and the resets at the end dispose
    // of it first.
    Owned<Device> child(interface->loadDevice("Orvek GmbH Test Subdevice", delegate, parent.get()));
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(child->getParent(), parent.get());

    // A name one letter short, a unit id and the empty string give no device.
    for (const char* other : {"Orvek GmbH Test Devic", "Orvek GmbH Test Increment", ""})
        EXPECT_EQ(interface->loadDevice(other, delegate, nullptr), nullptr) << other;
    plugtest::UnitCallback unitCallback;
    UnitDelegate unitDelegate(&unitCallback);
    EXPECT_EQ(interface->loadUnit("Orvek GmbH Test Increment", unitDelegate), nullptr);

    // A type id the module does not serve still finds the module's interface, but loadDevice
    // answers null, so the connection holds no object.
    DeviceConnection unknown("Orvek GmbH Other Device", &callback);
    EXPECT_NE(unknown.getInterface(), nullptr);
    EXPECT_EQ(unknown.getPluginObject(), nullptr);

    child.reset();
    parent.reset();
    interface->deinit();
}

} // namespace
