/*
 * Tests the process start-up and shut-down pair, singletons_init and singletons_done. After
 * start-up the XML parser works and the actor and device registries know their plug-in kinds. An
 * observer passed to init hears the TypeRegistered announcements of both registries. Shut-down
 * empties the type registry, the plug-in kinds, the global plug-in search paths and the last
 * variable type, yet leaves observer registrations in place. A second init restores the plug-in
 * kinds. The registries are process-wide singletons, so an observer must deregister from them
 * before it goes out of scope.
 */
#include <engine/device/model/DeviceTypeRegistry.h>
#include <engine/model/GlobalVariable.h>
#include <engine/model/Singletons.h>
#include <engine/model/TypeRegistry.h>
#include <engine/sdf/ActorTypeRegistry.h>

#include <lumutil/Log.h>
#include <lumutil/PluginLoader.h>
#include <lumutil/XmlSerializer.h>

#include <gtest/gtest.h>
#include <xercesc/dom/DOM.hpp>

#include <string>
#include <vector>

using lumgen::device::model::DeviceTypeRegistry;
using lumgen::model::TypeRegistry;
using lumgen::observer::DataRole;
using lumgen::observer::Observable;
using lumgen::sdf::ActorTypeRegistry;
using orvek::core::variant::Variant;

namespace {

// Records only TypeRegistered notifications that come with a source and carry an XmlString
// payload; every other notification is ignored.
class Splash : public lumgen::observer::Observer {
public:
    void on_notify(const DataRole& role, Observable* source, const Variant& payload) override {
        if (role == lumgen::observer::TypeRegistered && source && payload.is<util::XmlString>())
            shown.push_back(payload.get<util::XmlString>()->toStdString());
    }
    // The announced names, in the order they arrived.
    std::vector<std::string> shown;
};

// Loads a one-element document from memory to show that the parser start-up prepared is usable;
// the caller owns the returned DOM document and must release it.
bool parses() {
    const std::string text = "<a/>";
    auto* document = util::XmlSerializer().loadFromMem(text.data(), text.size(), true, "mem.xml");
    document->release();
    return true;
}

} // namespace

// The first init passes splash, so both registries must deliver their announcements to it without
// the test registering anything itself.
TEST(Startup, PreparesParserAndRegistriesAndRegistersTheObserverForTypeAnnouncements) {
    Splash splash;
    lumgen::singletons_init(&splash, "UTF-8");
    EXPECT_TRUE(parses());
    // Each registry has its own set of plug-in kinds: both have "dialog" and "simulation", actors
    // add "schematic" and devices add "toolbar".
    EXPECT_EQ(ActorTypeRegistry::_pluginTypes, (std::set<util::XmlString>{"dialog", "schematic", "simulation"}));
    EXPECT_EQ(DeviceTypeRegistry::_pluginTypes, (std::set<util::XmlString>{"dialog", "simulation", "toolbar"}));
    EXPECT_TRUE(TypeRegistry::singleton().empty());

    // What the loaders of unit and device types announce reaches the observer.
    ActorTypeRegistry& units = ActorTypeRegistry::singleton();
    // Calling notify directly sends the same role, source and payload that a type loader would
    // announce.
    units.notify(lumgen::observer::TypeRegistered, &units, Variant(util::XmlString("Orvek GmbH Test Increment")));
    DeviceTypeRegistry& devices = DeviceTypeRegistry::singleton();
    devices.notify(lumgen::observer::TypeRegistered, &devices, Variant(util::XmlString("Orvek GmbH Test Device")));
    EXPECT_EQ(splash.shown, (std::vector<std::string>{"Orvek GmbH Test Increment", "Orvek GmbH Test Device"}));

    // Shut-down empties the registries and their plug-in kinds; the observer stays registered.
    util::PluginLoader::singleton().addGlobalSearchPath("/nowhere");
    const auto type = lumgen::model::PrimitiveType::create("t", 8, false, "0");
    TypeRegistry::singleton().addType(type->getId(false), "t", type);
    lumgen::model::GlobalVariable::create(TypeRegistry::singleton().getType(util::XmlString("t")),
                                          lumgen::model::VariableType::ReadWrite, "g", nullptr);
    ASSERT_TRUE(lumgen::model::GlobalVariableTypeHelper::lastVariableType());
    lumgen::singletons_done();
    EXPECT_TRUE(TypeRegistry::singleton().empty());
    EXPECT_TRUE(ActorTypeRegistry::_pluginTypes.empty());
    EXPECT_TRUE(DeviceTypeRegistry::_pluginTypes.empty());
    EXPECT_TRUE(util::PluginLoader::singleton().getGlobalSearchPaths().empty());
    EXPECT_FALSE(lumgen::model::GlobalVariableTypeHelper::lastVariableType());

    // A second start-up gives the registries their plug-in kinds again: without them no type could
    // name its plug-in libraries.
    lumgen::singletons_init(nullptr, "UTF-8");
    EXPECT_EQ(ActorTypeRegistry::_pluginTypes, (std::set<util::XmlString>{"dialog", "schematic", "simulation"}));
    EXPECT_EQ(DeviceTypeRegistry::_pluginTypes, (std::set<util::XmlString>{"dialog", "simulation", "toolbar"}));
    units.notify(lumgen::observer::TypeRegistered, &units, Variant(util::XmlString("again")));
    EXPECT_EQ(splash.shown.back(), "again");
    lumgen::singletons_done();
    // The process ends with the observer still registered at the registries; it leaves them first.
    units.deregisterObserver(lumgen::observer::TypeRegistered, &splash);
    devices.deregisterObserver(lumgen::observer::TypeRegistered, &splash);
}

// With a null observer, start-up registers nothing at the registries, so the bystander must
// receive each announcement exactly once.
TEST(Startup, WithoutAnObserverNothingIsRegistered) {
    lumgen::singletons_init(nullptr, "UTF-8");
    // The announcements reach the one observer registered here, once each: a registration made by
    // the start-up (an empty observer above all) would be called too.
    Splash bystander;
    ActorTypeRegistry& units = ActorTypeRegistry::singleton();
    DeviceTypeRegistry& devices = DeviceTypeRegistry::singleton();
    units.registerObserver(lumgen::observer::TypeRegistered, &bystander);
    devices.registerObserver(lumgen::observer::TypeRegistered, &bystander);
    units.notify(lumgen::observer::TypeRegistered, &units, Variant(util::XmlString("x")));
    devices.notify(lumgen::observer::TypeRegistered, &devices, Variant(util::XmlString("y")));
    EXPECT_EQ(bystander.shown, (std::vector<std::string>{"x", "y"}));
    units.deregisterObserver(lumgen::observer::TypeRegistered, &bystander);
    devices.deregisterObserver(lumgen::observer::TypeRegistered, &bystander);
    // singletons_done runs after the bystander has deregistered, so no registry keeps a pointer to
    // it once it leaves scope.
    lumgen::singletons_done();
}
