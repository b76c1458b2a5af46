#include <plugin/plugin/Plugin.h>

#include <gtest/gtest.h>

using plugin::plugin::Plugin;
using plugin::plugin::PluginInfo;

namespace {

struct Counted : Plugin {
    explicit Counted(int* destroyed) : destroyed_(destroyed) {}
    ~Counted() override { ++*destroyed_; }
    int* destroyed_;
};

} // namespace

TEST(PluginCore, RemoveDestroysThroughTheVirtualDestructor) {
    int destroyed = 0;
    Plugin* p = new Counted(&destroyed);
    p->remove();
    EXPECT_EQ(destroyed, 1);
}

TEST(PluginCore, InfoDefaultsToMinusOneAndInterfaceKeepsIt) {
    PluginInfo info("Orvek GmbH", "Test", "not specified");
    EXPECT_EQ(info.getVersionMajor(), -1);
    EXPECT_EQ(info.getBuild(), -1);
    plugin::plugin::Interface iface(info);
    iface.init();
    iface.deinit();
    EXPECT_EQ(iface.getPluginInfo(), info);
    EXPECT_NE(iface.getPluginInfo(), PluginInfo("Orvek GmbH", "Other", "not specified"));
}
