/*
 * Tests the device-type model without loading files: id numbering, the shared name space of
 * variables, subdevice and variant maps, resource keys, what a clone copies and what it shares,
 * resolving subdevice references against the registry, and refusing generators that are not
 * device-type visitors. The DeviceTypesTest cases start and end with an emptied registry and
 * capture the log, so messages can be compared whole. The plain TEST cases build types without
 * registering them. The helpers look types up in the list loaded by the global environment, read
 * subdevice keys in map order, and make variants tied to no unit type.
 */
#include "DeviceFixtures.h"

#include <engine/device/gen/DeviceTypeVisitor.h>
#include <engine/device/model/DeviceResource.h>
#include <engine/device/model/DeviceType.h>
#include <engine/model/Exceptions.h>
#include <engine/model/VariableType.h>
#include <engine/sdf/ActorVariantDescriptor.h>

#include <lumutil/PluginInfo.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

using lumgen::device::model::DeviceResource;
using lumgen::device::model::DeviceType;
using lumgen::device::model::DeviceTypeRegistry;
using lumgen::model::TypeRegistry;
using lumgen::sdf::ActorVariantDescriptor;
using lumgen::test::DeviceTypesTest;
using lumgen::test::names;
using util::XmlString;

namespace {

// Looks a type up by name in the type list that the global test environment loaded before any test
// ran; the tests need int32 and float to be on it.
lumgen::model::TypePtr listed(const char* name) { return TypeRegistry::singleton().getType(XmlString(name)); }

// Collects the subdevice map's keys, which are the instance names, in iteration order, so a test
// can show that a replaced entry keeps its position.
std::vector<std::string> subdeviceNames(const DeviceType& type) {
    std::vector<std::string> result;
    for (const auto& entry : type.subdevices())
        result.push_back(entry.first.toStdString());
    return result;
}

/// A device type's variant template of no unit type in particular.
std::shared_ptr<ActorVariantDescriptor> variant(const char* name) {
    // Passes null pointers, the null unit type id and empty containers, so only the name tells
    // variants apart; each call still yields a new descriptor with its own id.
    return ActorVariantDescriptor::create(nullptr, nullptr, name, ActorVariantDescriptor::ActorTypeId::null(), {}, {},
                                          nullptr);
}

/// A generator that visits other things than device types.
class OtherGenerator : public lumutil::gen::Generator {};

} // namespace

// firstDeviceTypeId was taken in the environment's SetUp before any test, so it shows that
// numbering starts at zero for the process; a and b, made one after the other, get consecutive
// ids.
TEST(DeviceTypeIds, FirstTypeOfTheProcessHasIdZeroAndEveryTypeGetsTheNext) {
    EXPECT_EQ(lumgen::test::firstDeviceTypeId, 0u);
    const auto a = DeviceType::create("a", "/dir", "a.xml");
    const auto b = DeviceType::create("b", "/dir", "b.xml");
    EXPECT_EQ(b->getId().value(), a->getId().value() + 1);

    // The clone gets a fresh id but keeps the xml id and the definition path, which joins
    // directory and file name (/dir and a.xml give /dir/a.xml); getPtr on the copy returns the
    // copy, not a.
    const auto copy = a->clone();
    EXPECT_NE(copy->getId(), a->getId());
    EXPECT_EQ(copy->getXmlId(), XmlString("a"));
    EXPECT_EQ(copy->getDefinitionPath(), std::filesystem::path("/dir/a.xml"));
    EXPECT_EQ(copy->getPtr(), copy);
}

// One name space covers inputs, outputs, state and config variables: once x is an input, adding x
// as any other kind gives a false result and leaves that kind empty.
TEST(DeviceTypeVariables, NameIsUniqueAcrossAllFourKinds) {
    const auto type = DeviceType::create("t", {}, {});
    ASSERT_TRUE(type->addInput(listed("int32"), "x"));
    EXPECT_FALSE(type->addOutput(listed("float"), "x"));
    EXPECT_FALSE(type->addStateVariable(listed("float"), "x"));
    EXPECT_FALSE(type->addConfigVariable(listed("float"), "x"));
    EXPECT_EQ(names(type->inputs()), std::vector<std::string>{"x"});
    EXPECT_TRUE(type->outputs().empty());
    EXPECT_TRUE(type->stateVariables().empty());
    EXPECT_TRUE(type->configVariables().empty());

    // A successful add returns the new variable with the name and type it was given, and
    // hasVariable finds it whatever its kind.
    const auto added = type->addConfigVariable(listed("float"), "y");
    ASSERT_TRUE(added);
    EXPECT_EQ(added->name(), "y");
    EXPECT_EQ(added->getType(), listed("float"));
    EXPECT_TRUE(type->hasVariable("y"));
    EXPECT_FALSE(type->hasVariable("z"));
}

// The map is keyed by instance name: a second add under "one" keeps the key's first position but
// swaps in the new type and xml id. A null type makes an unresolved entry, as under "two". An
// added type gets the container as its parent.
TEST(DeviceTypeSubdevices, SecondAddUnderOneNameKeepsThePlaceAndTakesTheNewPair) {
    const auto type = DeviceType::create("t", {}, {});
    const auto first = DeviceType::create("first", {}, {});
    const auto second = DeviceType::create("second", {}, {});
    type->addSubdevice("first", first, "one");
    type->addSubdevice("other", nullptr, "two");
    type->addSubdevice("second", second, "one");

    EXPECT_EQ(subdeviceNames(*type), (std::vector<std::string>{"one", "two"}));
    const auto& entry = type->subdevices().at("one");
    EXPECT_EQ(entry.first, second);
    EXPECT_EQ(entry.second, XmlString("second"));
    EXPECT_EQ(second->getParent(), type.get());
    EXPECT_FALSE(type->subdevices().at("two").first);
}

// getKey joins class and name with no separator, so ab+c and a+bc give equal keys. A resource
// built from class and name alone has address 0 and quantity 1.
TEST(DeviceTypeResources, KeyIsClassFollowedByName) {
    EXPECT_EQ(DeviceResource("ab", "c").getKey(), DeviceResource("a", "bc").getKey());
    EXPECT_NE(DeviceResource("ab", "c").getKey(), DeviceResource("ab", "d").getKey());
    const DeviceResource resource("Motor", "M1");
    EXPECT_EQ(resource.getAddress(), 0);
    EXPECT_EQ(resource.getQuantity(), 1);
}

TEST_F(DeviceTypesTest, CloneIsADeepCopyThatOwnsItsSubdevicesAndSharesItsVariants) {
    const auto registeredSub = DeviceType::create("Registered", "/lib", "registered.xml");
    registeredSub->addInput(listed("int32"), "in");
    // Registered so that the ref entry can resolve below; Missing is never registered.
    ASSERT_TRUE(registry().addDeviceType(registeredSub->getId(), registeredSub->getXmlId(), registeredSub));

    const auto type = DeviceType::create("Source", "/dir", "source.xml");
    type->setTopLevel(true);
    type->setAutoConnect(true);
    type->setHidden(true);
    type->addInput(listed("int32"), "b");
    type->addInput(listed("int32"), "a");
    const auto config = type->addConfigVariable(listed("int32"), "c");
    config->setInitialValue(listed("int32"), "7");
    type->resources().push_back(DeviceResource::create("Z", "last", 3, 2));
    type->resources().push_back(DeviceResource::create("A", "first"));
    type->addSubdevice("Registered", nullptr, "ref");
    type->addSubdevice("Missing", nullptr, "missing");
    // The false result comes from Missing, yet the ref entry is still filled from the registry and
    // registeredSub's parent becomes type; the test then clones this half-resolved state.
    ASSERT_FALSE(type->resolveSubdeviceReferences(registry()));
    const auto offered = variant("v");
    type->actorVariants().add(offered);
    auto plugins = std::make_shared<util::PluginInfo>("/dir");
    plugins->setPluginLibraryName("simulation", "dev_x");
    type->setPluginInfo(plugins);
    type->guiInfo().displayName = "Source device";

    const auto copy = type->clone();
    EXPECT_TRUE(copy->isTopLevel());
    EXPECT_TRUE(copy->isAutoConnect());
    EXPECT_TRUE(copy->isHidden());
    // The copy lists a before b even though b was added first, and each copied variable is a new
    // object.
    EXPECT_EQ(names(copy->inputs()), (std::vector<std::string>{"a", "b"}));
    EXPECT_NE(copy->inputs().at("a"), type->inputs().at("a"));
    EXPECT_EQ(copy->configVariables().at("c")->initialValue().toInt(), 7);
    // Resources keep their order (Z/last with address 3 and quantity 2 comes first) and each one
    // is a new object in the copy.
    ASSERT_EQ(copy->resources().size(), 2u);
    EXPECT_EQ(copy->resources()[0]->getName(), XmlString("last"));
    EXPECT_EQ(copy->resources()[0]->getAddress(), 3);
    EXPECT_EQ(copy->resources()[0]->getQuantity(), 2);
    EXPECT_NE(copy->resources()[0], type->resources()[0]);
    EXPECT_EQ(copy->resources()[1]->getName(), XmlString("first"));

    // The registered subdevice becomes a private copy; the unresolved entry stays unresolved.
    const auto& ref = copy->subdevices().at("ref");
    ASSERT_TRUE(ref.first);
    EXPECT_NE(ref.first, registeredSub);
    EXPECT_EQ(ref.first->getXmlId(), XmlString("Registered"));
    EXPECT_EQ(ref.first->getParent(), copy.get());
    EXPECT_EQ(registeredSub->getParent(), type.get());
    // Adding an input to the copy's subdevice does not touch registeredSub, so the subdevice was
    // duplicated rather than shared; registeredSub's parent still points at the source type.
    ref.first->addInput(listed("int32"), "extra");
    EXPECT_FALSE(registeredSub->hasVariable("extra"));
    EXPECT_FALSE(copy->subdevices().at("missing").first);
    EXPECT_EQ(copy->subdevices().at("missing").second, XmlString("Missing"));

    // The variant descriptor is the same object in both types, while the plugin info is a new
    // object that holds the same library name for each plugin kind.
    EXPECT_EQ(copy->actorVariants().begin()->second, offered);
    ASSERT_TRUE(copy->getPluginInfo());
    EXPECT_NE(copy->getPluginInfo(), plugins);
    EXPECT_EQ(copy->getPluginInfo()->getPluginLibraryName("simulation"), XmlString("dev_x"));
    EXPECT_EQ(copy->guiInfo().displayName, XmlString("Source device"));
}

TEST_F(DeviceTypesTest, ResolvingFillsEntriesFromTheRegistryAndReportsMissingOnes) {
    const auto motor = DeviceType::create("Motor", "/lib", "motor.xml");
    registry().addDeviceType(motor->getId(), motor->getXmlId(), motor);

    // The outer type's own entries resolve; one inside its inline subdevice does not.
    const auto type = DeviceType::create("Robot", "/robots", "robot.xml");
    const auto arm = DeviceType::create("Arm", "/robots", "robot.xml");
    arm->addSubdevice("Gripper", nullptr, "gripper");
    type->addSubdevice("Arm", arm, "Arm");
    type->addSubdevice("Motor", nullptr, "left");
    // True although the inline Arm fails to resolve Gripper: a failure inside an inline subdevice
    // only logs. The message names Arm and its directory, not its file.
    EXPECT_TRUE(type->resolveSubdeviceReferences(registry()));
    EXPECT_EQ(type->subdevices().at("left").first, motor);
    EXPECT_EQ(motor->getParent(), type.get());
    EXPECT_EQ(log.texts(), std::vector<std::string>{"Unable to resolve subdevice reference \"Gripper\" for device "
                                                    "\"Arm\" defined in \"/robots\"!"});

    log.clear();
    // Resolving Arm on its own returns false and writes exactly one error-level entry.
    EXPECT_FALSE(arm->resolveSubdeviceReferences(registry()));
    EXPECT_EQ(log.entries().size(), 1u);
    EXPECT_EQ(log.entries()[0].first, lumutil::Log::Error);
}

TEST_F(DeviceTypesTest, ResolvingRefusesAReferenceThatMakesATypeContainItself) {
    const auto a = DeviceType::create("A", "/d", "a.xml");
    const auto b = DeviceType::create("B", "/d", "b.xml");
    registry().addDeviceType(a->getId(), a->getXmlId(), a);
    registry().addDeviceType(b->getId(), b->getXmlId(), b);
    a->addSubdevice("B", nullptr, "b");
    b->addSubdevice("A", nullptr, "a");
    // a resolves first and takes b. b's reference back to a would put b inside itself through a,
    // so it is refused: the entry stays null and the call returns false.
    EXPECT_TRUE(a->resolveSubdeviceReferences(registry()));
    EXPECT_FALSE(b->resolveSubdeviceReferences(registry()));
    EXPECT_FALSE(b->subdevices().at("a").first);
    EXPECT_TRUE(a->contains(b.get()));
    EXPECT_FALSE(b->contains(a.get()));

    // A type that names itself is refused the same way and logs the same text as a missing
    // reference.
    const auto self = DeviceType::create("Self", "/d", "self.xml");
    registry().addDeviceType(self->getId(), self->getXmlId(), self);
    self->addSubdevice("Self", nullptr, "me");
    EXPECT_FALSE(self->resolveSubdeviceReferences(registry()));
    EXPECT_EQ(log.texts().back(), "Unable to resolve subdevice reference \"Self\" for device \"Self\" defined in \"/d\"!");
}

TEST(DeviceTypeVisitors, OtherGeneratorsAreRefused) {
    const auto type = DeviceType::create("t", {}, {});
    OtherGenerator generator;
    // The type, its subdevice map and its variant map each accept a generator; every call must
    // throw NoDeviceTypeVisitor, and ADD_FAILURE marks a call that returns normally.
    const std::vector<std::function<void()>> visits = {
        [&] { type->acceptGenerator(generator); }, [&] { type->subdevices().acceptGenerator(generator); },
        [&] { type->actorVariants().acceptGenerator(generator); }};
    for (const auto& visit : visits) {
        try {
            visit();
            ADD_FAILURE() << "no exception";
        } catch (const lumgen::device::gen::NoDeviceTypeVisitor& refusal) {
            EXPECT_STREQ(refusal.what(), "Generator is not a DeviceTypeVisitor!");
        }
    }
}

TEST(DeviceTypeVariants, AddReplacesUnderProgramAndNameAndKeepsThePlace) {
    const auto type = DeviceType::create("t", {}, {});
    const auto first = variant("x");
    const auto other = variant("y");
    const auto second = variant("x");
    // first and second share the name x and both have no unit type. Adding second replaces first
    // in first's position, ahead of y, although the two descriptors have different ids.
    type->actorVariants().add(first);
    type->actorVariants().add(other);
    type->actorVariants().add(second);
    ASSERT_EQ(type->actorVariants().size(), 2u);
    EXPECT_EQ(type->actorVariants().begin()->second, second);
    EXPECT_EQ(std::next(type->actorVariants().begin())->second, other);
    EXPECT_NE(first->getId(), second->getId());
}
