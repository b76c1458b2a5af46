/*
 * Tests that remove() destroys through the virtual destructor, that omitted version numbers
 * default to -1 and that Interface keeps its info, and that info equality takes every field into
 * account.
 */
#include <plugin/plugin/Plugin.h>

#include <gtest/gtest.h>

#include <string>

using plugin::plugin::Plugin;
using plugin::plugin::PluginInfo;

namespace {

// Increments the counter it points at when destroyed, so a test can see that the derived
// destructor ran.
struct Counted : Plugin {
    explicit Counted(int* destroyed) : destroyed_(destroyed) {}
    ~Counted() override { ++*destroyed_; }
    int* destroyed_;
};

} // namespace

TEST(PluginCore, RemoveDestroysThroughTheVirtualDestructor) {
    int destroyed = 0;
    // The object is held only through a base pointer, so a count of 1 proves that remove() reached
    // Counted's destructor.
    Plugin* p = new Counted(&destroyed);
    p->remove();
    EXPECT_EQ(destroyed, 1);
}

TEST(PluginCore, InfoDefaultsToMinusOneAndInterfaceKeepsIt) {
    // With only three strings given, all four numbers take their default of -1.
    PluginInfo info("Orvek GmbH", "Test", "not specified");
    EXPECT_EQ(info.getVersionMajor(), -1);
    EXPECT_EQ(info.getBuild(), -1);
    plugin::plugin::Interface iface(info);
    // The base init and deinit do nothing; the info read back afterwards must still equal the one
    // given.
    iface.init();
    iface.deinit();
    EXPECT_EQ(iface.getPluginInfo(), info);
    EXPECT_NE(iface.getPluginInfo(), PluginInfo("Orvek GmbH", "Other", "not specified"));
}

TEST(PluginCore, InfosAreEqualOnlyWhenEveryFieldIs) {
    const PluginInfo info("Orvek GmbH", "Test", "not specified", 1, 2, 3, 4);
    EXPECT_EQ(info, PluginInfo("Orvek GmbH", "Test", "not specified", 1, 2, 3, 4));
    // Each differs from it in one field.
    const PluginInfo others[] = {
        {"Other GmbH", "Test", "not specified", 1, 2, 3, 4}, {"Orvek GmbH", "Other", "not specified", 1, 2, 3, 4},
        {"Orvek GmbH", "Test", "described", 1, 2, 3, 4},     {"Orvek GmbH", "Test", "not specified", 9, 2, 3, 4},
        {"Orvek GmbH", "Test", "not specified", 1, 9, 3, 4}, {"Orvek GmbH", "Test", "not specified", 1, 2, 9, 4},
        {"Orvek GmbH", "Test", "not specified", 1, 2, 3, 9},
    };
    // Each entry differs from info in exactly one of the seven fields, and the trace names the
    // entry that fails; operator!= is checked as well as ==.
    for (const PluginInfo& other : others) {
        SCOPED_TRACE(other.getVendor() + " " + other.getName() + " " + other.getDescription() + " " +
                     std::to_string(other.getVersionMajor()) + "." + std::to_string(other.getVersionMinor()) + "." +
                     std::to_string(other.getVersionPatch()) + "." + std::to_string(other.getBuild()));
        EXPECT_FALSE(info == other);
        EXPECT_TRUE(info != other);
    }
}
