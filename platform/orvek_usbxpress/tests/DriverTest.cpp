// The driver layer under the mini USB box: the presence test over a sysfs tree of the test's own, the libusb
// driver on a machine without bridges (it must say "none", not fail), and the factory that tests use to put the
// scripted fake in its place.

#include <orvek/usbxpress/Driver.h>
#include <orvek/usbxpress/FakeDriver.h>
#include <orvek/usbxpress/Presence.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>

#include <unistd.h>

namespace {

using namespace orvek::usbxpress;
namespace fs = std::filesystem;

/// A sysfs tree below a scratch folder, installed as the presence test's root while the test runs.
class SysfsTree {
public:
    SysfsTree() : root_(fs::temp_directory_path() / ("usbxpress_sysfs_" + std::to_string(::getpid()))) {
        fs::remove_all(root_);
        fs::create_directories(devices());
        setSysfsRoot(root_.string());
    }
    ~SysfsTree() {
        setSysfsRoot(std::string());
        fs::remove_all(root_);
    }

    fs::path devices() const { return root_ / "bus" / "usb" / "devices"; }

    /// A device folder with the given attribute files (as the kernel writes them, each ending in a line feed).
    void add(const std::string& name, const std::map<std::string, std::string>& attributes) {
        fs::create_directories(devices() / name);
        for (const auto& [file, text] : attributes)
            std::ofstream(devices() / name / file) << text << '\n';
    }
    void bridge(const std::string& name, const std::string& product) {
        add(name, {{"idVendor", "10c4"}, {"idProduct", "ea61"}, {"product", product}});
    }

private:
    fs::path root_;
};

struct Counted {
    bool carriedOut;
    int count;
};

Counted count(const std::string& product, int matchMode) {
    int found = -1;
    const bool carriedOut = countPresentDevices(product, matchMode, found);
    return {carriedOut, found};
}

TEST(PresenceTest, CountsTheBridgesWhoseReportedDescriptionMatchesByTheMatchMode) {
    SysfsTree sysfs;
    sysfs.bridge("1-1", "LumKit Mini rev. B");
    sysfs.bridge("1-2", "LumKit Mini");
    sysfs.bridge("1-3", "Other box");
    // Another vendor's device with the same product text, the bridge's interface folder, and a hub.
    sysfs.add("1-4", {{"idVendor", "1234"}, {"idProduct", "ea61"}, {"product", "LumKit Mini"}});
    sysfs.add("1-1:1.0", {{"bInterfaceClass", "ff"}});
    sysfs.add("usb1", {{"idVendor", "1d6b"}, {"idProduct", "0002"}});

    const struct {
        const char* product;
        int matchMode;
        int count;
    } cases[] = {
        {"LumKit Mini", 1, 2},  // prefix
        {"LumKit Mini", 0, 1},  // equality
        {"LumKit Mini", 2, 1},  // every other mode is equality
        {"LumKit", 1, 2},
        {"lumkit mini", 1, 0},  // letter case counts
        {"Nothing", 1, 0},
    };
    for (const auto& c : cases) {
        const Counted result = count(c.product, c.matchMode);
        EXPECT_TRUE(result.carriedOut) << c.product;
        EXPECT_EQ(result.count, c.count) << c.product << " mode " << c.matchMode;
    }
}

TEST(PresenceTest, IsNotCarriedOutWithoutTheBusFolderOrWhenABridgesDescriptionCannotBeRead) {
    {
        SysfsTree sysfs;
        sysfs.bridge("1-1", "LumKit Mini");
        sysfs.add("1-2", {{"idVendor", "10c4"}, {"idProduct", "ea61"}});  // no product file
        const Counted result = count("LumKit Mini", 1);
        EXPECT_FALSE(result.carriedOut);
        EXPECT_EQ(result.count, 0);
    }
    setSysfsRoot("/nonexistent/sysfs/root");
    const Counted result = count("LumKit Mini", 1);
    setSysfsRoot(std::string());
    EXPECT_FALSE(result.carriedOut);
    EXPECT_EQ(result.count, 0);
    EXPECT_EQ(sysfsRoot(), "/sys");
}

TEST(PresenceTest, AnEmptyBusIsCarriedOutWithNoBridge) {
    SysfsTree sysfs;
    const Counted result = count("LumKit Mini", 1);
    EXPECT_TRUE(result.carriedOut);
    EXPECT_EQ(result.count, 0);
}

TEST(LibusbDriverTest, WithoutABridgeItCountsNoneAndOpensNothing) {
    const std::shared_ptr<Driver> driver = makeLibusbDriver();
    std::uint32_t count = 99;
    const Status status = driver->getNumDevices(count);
    // Without a bus (a container) libusb may not start: that, too, is "no bridge".
    EXPECT_TRUE(status == Success || status == SystemError) << status;
    EXPECT_EQ(count, 0u);
    Driver::Handle handle = Driver::invalidHandle;
    EXPECT_NE(driver->open(0, handle), Success);
    EXPECT_EQ(handle, Driver::invalidHandle);
    std::uint32_t done = 5;
    char byte = 0;
    EXPECT_EQ(driver->read(42, &byte, 1, done), InvalidHandle);
    EXPECT_EQ(done, 0u);
    EXPECT_EQ(driver->write(42, &byte, 1, done), InvalidHandle);
    EXPECT_EQ(driver->writeLatch(42, 1, 0), InvalidHandle);
    EXPECT_EQ(driver->close(42), InvalidHandle);
}

TEST(DriverFactoryTest, TheInstalledFactoryServesUntilItIsRemoved) {
    auto state = std::make_shared<FakeDriver::State>();
    state->bridges.push_back({u"LumKit Mini", Success, Success});
    FakeDriver::install(state);
    std::uint32_t count = 0;
    EXPECT_EQ(Driver::create()->getNumDevices(count), Success);
    EXPECT_EQ(count, 1u);
    EXPECT_EQ(state->calls, std::vector<std::string>{"count"});

    Driver::setFactory(nullptr);
    count = 0;
    Driver::create()->getNumDevices(count);
    EXPECT_EQ(count, 0u);
    EXPECT_EQ(state->calls.size(), 1u);
}

} // namespace
