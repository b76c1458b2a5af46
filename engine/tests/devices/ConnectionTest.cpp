/*
 * Checks how a device instance gets its plug-in connection from its type. The test device loads
 * its simulation symbol when created, connects and disconnects through the plug-in, and is
 * disconnected when removed from the project. An auto-connecting type connects as soon as it is
 * added. Types whose plug-in cannot be made leave the instance without a connection but still
 * usable. Only instances of top-level types get a connection. Each test uses the fixture's
 * project, its recorder onProject and the captured log, and clears them between phases so each
 * expectation sees only its own entries.
 */
#include <devices/DeviceInstanceFixtures.h>

#include <engine/device/connection/Connection.h>
#include <engine/model/Project.h>

#include <lumutil/Exception.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

using lumgen::device::connection::Connection;
using lumgen::device::model::DeviceInstance;
using lumgen::test::memoryType;
using lumgen::test::Recorder;
using lumgen::test::testDeviceType;
using lumutil::Log;
using orvek::core::variant::Variant;
using util::XmlString;
namespace roles = lumgen::observer;

namespace {

using ConnectionTest = lumgen::test::ProjectFixture;

// Creating the instance, without adding it to the project, already loads the plug-in. That is why
// exactly one log entry, the verbose symbol-load line, is expected. The delegate's simulation
// callback is the instance itself, seen through its DeviceCallback base.
TEST_F(ConnectionTest, TestDeviceConnectsAndDisconnectsThroughItsPlugin) {
    const auto device = testDeviceType()->createDeviceInstance(project.get(), "Dev");
    const auto connection = device->connection();
    ASSERT_TRUE(connection);
    ASSERT_TRUE(connection->pluginDevice());
    EXPECT_EQ(connection->deviceInstance(), device.get());
    EXPECT_EQ(connection->getPluginId(), XmlString(lumgen::test::testDeviceId));
    EXPECT_EQ(connection->delegate().getSimCallback(), static_cast<plugin::simulation::DeviceCallback*>(device.get()));
    EXPECT_EQ(linesAt(log, Log::Verbose),
              std::vector<std::string>{"Loading symbol \"pluginSimulationInterface\" from \"dev_test_sim.so\""});
    EXPECT_EQ(log.entries().size(), 1u);

    // The device recorder is registered before the device is added, so a connect during adding
    // would be caught. None comes, because the test type is not auto-connecting.
    Recorder onDevice;
    device->registerObserver(&onDevice);
    project->addDeviceInstance(device);
    EXPECT_EQ(onProject.roles(), std::vector<int>{roles::DeviceInstanceAdded});
    EXPECT_TRUE(onDevice.received.empty()) << "the type does not connect automatically";
    EXPECT_FALSE(device->isConnected()) << "the plug-in device answers";

    // Connect and disconnect each notify the device's observers once, in that order.
    EXPECT_TRUE(device->connect());
    EXPECT_TRUE(device->isConnected());
    EXPECT_TRUE(device->disconnect());
    EXPECT_FALSE(device->isConnected());
    EXPECT_EQ(onDevice.roles(), (std::vector<int>{roles::DeviceConnected, roles::DeviceDisconnected}));

    // Outside runs the plug-in device's value traffic lands in the instance, which refuses it.
    log.clear();
    // The two refusals are expected in call order: read() ends in the input-write refusal and
    // write() in the output-read refusal.
    connection->pluginDevice()->read();
    connection->pluginDevice()->write();
    EXPECT_EQ(log.texts(), (std::vector<std::string>{"Cannot write device input when in modeling mode.",
                                                     "Cannot read device output when in modeling mode."}));
    // The counts follow from the single connect and disconnect pair and the two calls above. Start
    // and stop stay 0 because no run took place.
    EXPECT_EQ(device->simulationDirectExec(Variant(std::string("counters")), Variant()).toString(),
              "open=1 start=0 read=1 write=1 stop=0 close=1");

    // Removing the device from the project disconnects it.
    onDevice.received.clear();
    onProject.received.clear();
    EXPECT_TRUE(project->removeDeviceInstance(device));
    EXPECT_EQ(onDevice.roles(), std::vector<int>{roles::DeviceDisconnected});
    EXPECT_EQ(onProject.roles(), std::vector<int>{roles::DeviceInstanceRemoved});
}

TEST_F(ConnectionTest, AutoConnectingTypeConnectsWhenAdded) {
    // The type is cloned so that switching on auto-connect leaves the registry's shared test type,
    // which other tests use, unchanged.
    const auto type = testDeviceType()->clone();
    type->setAutoConnect(true);
    const auto device = type->createDeviceInstance(project.get(), "Dev");
    Recorder onDevice;
    device->registerObserver(&onDevice);
    project->addDeviceInstance(device);
    EXPECT_EQ(onDevice.roles(), std::vector<int>{roles::DeviceConnected});
    EXPECT_EQ(onProject.roles(), std::vector<int>{roles::DeviceInstanceAdded});
    EXPECT_TRUE(device->isConnected());
}

/// A module file that exists but is no shared library, in a directory of its own.
class BrokenModule {
public:
    // The file has the module's name but text contents. directory() is its parent path, handed to
    // the type as plug-in directory so the loader finds this very file.
    BrokenModule() : file_("dev_broken_sim.so", "this is not a shared library") {}
    std::string directory() const { return file_.path().parent_path().string(); }
    std::string path() const { return file_.path().string(); }

private:
    lumgen::test::TempFile file_;
};

// Each case builds an in-memory top-level type with its own library name and directory. It then
// checks the log by level, and checks that the instance has no connection yet still connects,
// disconnects and joins the project.
TEST_F(ConnectionTest, DeviceWhosePluginCannotBeMadeStaysWithoutOneAndUsable) {
    const BrokenModule broken;
    struct Case {
        const char* what;
        std::string typeId;
        std::string library;
        std::string directory;
        std::vector<std::string> errors; // each line starts with its expected text
        std::vector<std::string> warnings;
        // Whether exactly one "Loading symbol" verbose note is expected, i.e. whether a module was
        // actually opened.
        bool loadAttempted;
    };
    // Names with a path separator or ".." are refused before any load. The generic type names a
    // real library yet loads nothing and leaves only a verbose note. The unserved type opens the
    // module, but no plug-in is made, so it logs an error and no warning.
    const std::vector<Case> cases = {
        {"library nowhere", "Missing", "dev_missing_sim", "", {"Unable to locate shared library \"dev_missing_sim.so\"!"},
         {"No plugins have been defined for \"Missing\"!"}, true},
        {"library name with a path", "Climber", "../x", "",
         {"Refusing to load plugin library \"../x\": a library name must not contain a path separator"},
         {"No plugins have been defined for \"Climber\"!"}, false},
        {"library name with dots", "Dots", "x..y", "",
         {"Refusing to load plugin library \"x..y\": a library name must not contain \"..\""},
         {"No plugins have been defined for \"Dots\"!"}, false},
        {"no simulation library", "Silent", "", "", {}, {"No plugins have been defined for \"Silent\"!"}, false},
        // The generic device has no plug-in by design: that is a verbose note, no warning.
        {"generic type", "Generic", "dev_test_sim", "", {}, {}, false},
        {"library that does not load", "Broken", "dev_broken_sim", broken.directory(),
         {"Failed to load \"" + broken.path() + "\": "}, {"No plugins have been defined for \"Broken\"!"}, true},
        {"type the plug-in does not serve", "Orvek GmbH Unknown Device", "dev_test_sim", "",
         {"Failed to create plugin for \"Orvek GmbH Unknown Device\"!"}, {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        log.clear();
        onProject.received.clear();
        const auto device =
            DeviceInstance::create(memoryType(c.typeId, true, c.library, c.directory), project.get(), "Dev");

        const auto errors = linesAt(log, Log::Error);
        // This is an ASSERT so the loop below never indexes past c.errors. The first actual error
        // is printed to help diagnose a mismatch.
        ASSERT_EQ(errors.size(), c.errors.size()) << (errors.empty() ? "" : errors.front());
        for (std::size_t i = 0; i < errors.size(); ++i)
            EXPECT_EQ(errors[i].rfind(c.errors[i], 0), 0u) << errors[i];
        EXPECT_EQ(linesAt(log, Log::Warning), c.warnings);
        const auto notes = linesAt(log, Log::Verbose);
        EXPECT_EQ(std::count_if(notes.begin(), notes.end(),
                                [](const std::string& note) { return note.rfind("Loading symbol ", 0) == 0; }),
                  c.loadAttempted ? 1 : 0);
        if (c.typeId == "Generic") {
            EXPECT_EQ(notes, std::vector<std::string>{"No plugins have been defined for \"\"!"});
        }

        // Without a connection, connect fails but disconnect still succeeds. isConnected then
        // answers from a stored flag, true here until setConnected(false) clears it.
        EXPECT_FALSE(device->connection());
        EXPECT_FALSE(device->connect());
        EXPECT_TRUE(device->disconnect());
        EXPECT_TRUE(device->isConnected()) << "the connected flag answers";
        device->setConnected(false);
        EXPECT_FALSE(device->isConnected());
        // Direct execution without a plug-in yields an empty value.
        EXPECT_TRUE(device->simulationDirectExec(Variant(std::string("counters")), Variant()).isEmpty());

        // The project stays usable with the device in it.
        project->addDeviceInstance(device);
        EXPECT_EQ(onProject.roles(), std::vector<int>{roles::DeviceInstanceAdded});
        EXPECT_TRUE(project->removeDeviceInstance(device));
    }
}

TEST_F(ConnectionTest, OnlyTopLevelDevicesGetAConnection) {
    // The type is not marked top-level, so creation loads nothing and logs nothing even though a
    // library is named.
    const auto device = DeviceInstance::create(memoryType("Part", false, "dev_test_sim"), project.get(), "Part");
    EXPECT_FALSE(device->connection());
    EXPECT_TRUE(log.entries().empty()) << "an instance of a type not marked top-level loads nothing";
    // A non-top-level instance and a null pointer are refused alike: the Connection constructor
    // throws util::Exception with this message.
    for (DeviceInstance* instance : {device.get(), static_cast<DeviceInstance*>(nullptr)}) {
        try {
            Connection connection(instance);
            ADD_FAILURE() << "a connection was made for a device that is not top-level";
        } catch (const util::Exception& refusal) {
            EXPECT_EQ(refusal.getMessage(), "Connection may be established for top-devel devices only!");
        }
    }
}

} // namespace
