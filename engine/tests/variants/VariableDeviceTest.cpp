// The Variables device: a global variable offers a reader and a writer through it, which follow
// the variable's renames and removal; a writer can be placed once per program, a reader any number
// of times.

#include <common/AllocationCount.h>
#include <common/DataFlow.h>

#include <engine/device/model/DeviceResource.h>
#include <engine/device/model/VariableDevice.h>
#include <engine/model/Exceptions.h>
#include <engine/model/GlobalVariable.h>
#include <engine/model/TypeRegistry.h>
#include <engine/sdf/ActorVariantAttributes.h>

#include <gtest/gtest.h>

namespace {

using lumgen::device::model::DeviceInstance;
using lumgen::model::GlobalVariable;
using lumgen::sdf::ActorVariantAttributes;
using lumgen::test::addProgram;
using lumgen::test::boundVariant;
using lumgen::test::place;
using lumgen::test::Recorder;
using lumgen::test::variantIds;
using util::XmlString;
namespace roles = lumgen::observer;

lumgen::model::TypePtr listed(const char* name) {
    return lumgen::model::TypeRegistry::singleton().getType(XmlString(name));
}

std::vector<std::string> offeredNames(const DeviceInstance& device) {
    std::vector<std::string> names;
    for (auto it = device.getDynamicActorVariantsBegin(); it != device.getDynamicActorVariantsEnd(); ++it)
        names.push_back(it->first.toStdString());
    return names;
}

class VariableDeviceTest : public lumgen::test::ProjectFixture {
protected:
    void SetUp() override {
        ProjectFixture::SetUp();
        device = project->variableDevice().get();
        device->registerObserver(&onDevice);
    }

    std::shared_ptr<GlobalVariable> addVariable(const std::string& name, const char* type) {
        project->addGlobalVariable(name, listed(type));
        return project->globalVariableByName(name);
    }

    DeviceInstance* device = nullptr;
    Recorder onDevice;
};

TEST_F(VariableDeviceTest, AGlobalVariableOffersAReaderAndAWriterWithAPrivateResource) {
    EXPECT_TRUE(offeredNames(*device).empty());
    EXPECT_EQ(device->instanceName(), XmlString("Variables"));

    addVariable("speed", "float");
    ASSERT_EQ(offeredNames(*device), (std::vector<std::string>{"speed reader", "speed writer"}));
    const auto& reader = device->getDynamicActorVariantsBegin()->second;
    const auto& writer = std::next(device->getDynamicActorVariantsBegin())->second;
    EXPECT_EQ(reader->getActorTypeXmlId(), XmlString("Orvek GmbH Global Variable Reader Float"));
    EXPECT_EQ(writer->getActorTypeXmlId(), XmlString("Orvek GmbH Global Variable Writer Float"));
    for (const auto& variant : {reader, writer}) {
        EXPECT_EQ(variant->getAttributes()->getValue(ActorVariantAttributes::DISPLAYNAME), "true");
        EXPECT_EQ(variant->getAttributes()->getValue(ActorVariantAttributes::ALLOWRENAME), "false");
        EXPECT_EQ(variant->getAttributes()->getValue(ActorVariantAttributes::ACTORNAME), "speed");
        EXPECT_FALSE(variant->getModel());
        EXPECT_EQ(project->actorVariantRegistry()->get(XmlString(variant->getId().toString())), variant);
    }
    EXPECT_TRUE(reader->getResourceRequirements().empty());
    ASSERT_EQ(std::distance(device->getDynamicResourcesBegin(), device->getDynamicResourcesEnd()), 1);
    const auto& resource = device->getDynamicResourcesBegin()->second;
    EXPECT_EQ(device->getDynamicResourcesBegin()->first, writer);
    EXPECT_EQ(resource->getResourceClass(), XmlString("Dynamic Resource"));
    EXPECT_EQ(resource->getQuantity(), 1);
    EXPECT_EQ(writer->getResourceRequirements(),
              (lumgen::sdf::ActorVariantResourceRequirementContainer{{resource->getName(), 1}}));

    // The plug-in's arrays list the variants in name order with their unit types.
    char** names = nullptr;
    char** types = nullptr;
    int count = -1;
    device->getActorVariants(&names, &types, &count);
    ASSERT_EQ(count, 2);
    EXPECT_STREQ(names[0], "speed reader");
    EXPECT_STREQ(types[1], "Orvek GmbH Global Variable Writer Float");

    // A variable of a type without reader and writer unit types gets none.
    addVariable("counter", "int32");
    EXPECT_EQ(offeredNames(*device).size(), 2u);
}

TEST_F(VariableDeviceTest, AReaderAndItsWriterShareTheirAttributesUntilOneChanges) {
    addVariable("speed", "float");
    const auto program = addProgram(*project, "main");
    const auto reader = device->getDynamicActorVariantsBegin()->second;
    const auto writer = std::next(device->getDynamicActorVariantsBegin())->second;
    ASSERT_NE(reader->getAttributes(), writer->getAttributes());
    EXPECT_EQ(&reader->getAttributes()->entries(), &writer->getAttributes()->entries());

    // Each bound copy holds the set of its offered variant; a change of one variant's set is its own.
    const auto valueOf = [&](const char* variant, const std::string& key) {
        return boundVariant(*device, *program, variant)->getAttributes()->getValue(key);
    };
    reader->getAttributes()->setValue(ActorVariantAttributes::ACTORNAME, "reading");
    writer->getAttributes()->setValue(ActorVariantAttributes::DISPLAYNAME, "false");
    EXPECT_EQ(valueOf("speed reader", ActorVariantAttributes::ACTORNAME), "reading");
    EXPECT_EQ(valueOf("speed writer", ActorVariantAttributes::ACTORNAME), "speed");
    EXPECT_EQ(valueOf("speed writer", ActorVariantAttributes::DISPLAYNAME), "false");
    EXPECT_EQ(valueOf("speed reader", ActorVariantAttributes::DISPLAYNAME), "true");
}

TEST_F(VariableDeviceTest, ProgramsGetBoundCopiesAndHoldOneWriterButAnyNumberOfReaders) {
    addVariable("a", "float");
    addVariable("b", "pose");
    const auto first = addProgram(*project, "first");
    EXPECT_EQ(variantIds(onDevice, roles::ActorVariantAdded).size(), 4u);
    const auto second = addProgram(*project, "second");

    const auto reader = boundVariant(*device, *first, "a reader");
    const auto writer = boundVariant(*device, *first, "a writer");
    ASSERT_TRUE(reader && writer);
    EXPECT_EQ(reader->getModel(), first.get());
    EXPECT_EQ(device->getRemainingQuantity(reader), -1);
    EXPECT_EQ(device->getRemainingQuantity(writer), 1);
    // An offered variant, or a copy of another program seen from a wrong device, has no room.
    EXPECT_EQ(device->getRemainingQuantity(device->getDynamicActorVariantsBegin()->second), 0);

    ASSERT_TRUE(place(*first, *device, writer, "a"));
    EXPECT_EQ(writer->getUseCount(), 1);
    EXPECT_EQ(device->getRemainingQuantity(writer), 0);
    log.clear();
    EXPECT_FALSE(place(*first, *device, writer, "a"));
    EXPECT_EQ(lumgen::test::linesAt(log, lumutil::Log::Note),
              std::vector<std::string>{"Unable to create new instance of actor variant \"a writer\", because it "
                                       "requires more resources than are currently available (device instance "
                                       "\"Variables\", toplevel device instance \"Variables\")!"});
    // Another program has a writer of its own; readers are not limited.
    EXPECT_TRUE(place(*second, *device, boundVariant(*device, *second, "a writer"), "a"));
    EXPECT_TRUE(place(*first, *device, reader, "a"));
    EXPECT_TRUE(place(*first, *device, reader, "a"));
    EXPECT_EQ(reader->getUseCount(), 2);

    // Taking the writer out of its program frees its resource.
    const auto graph = first->getSDFGraph();
    std::shared_ptr<lumgen::sdf::Actor> placedWriter;
    for (auto vertex : graph->getGraph().vertices())
        if (graph->getActor(vertex)->getVariantId() == writer->getId())
            placedWriter = graph->getActor(vertex);
    graph->removeActor(placedWriter);
    EXPECT_EQ(writer->getUseCount(), 0);
    EXPECT_EQ(device->getRemainingQuantity(writer), 1);
}

TEST_F(VariableDeviceTest, VariantsAndTheirUnitsFollowARename) {
    const auto speed = addVariable("speed", "float");
    const auto program = addProgram(*project, "main");
    const auto writer = boundVariant(*device, *program, "speed writer");
    const auto unit = place(*program, *device, writer, "ignored");
    ASSERT_TRUE(unit);
    EXPECT_EQ(unit->getName(), XmlString("speed"));
    onDevice.received.clear();

    speed->setVarName("velocity");
    EXPECT_EQ(offeredNames(*device), (std::vector<std::string>{"velocity reader", "velocity writer"}));
    EXPECT_EQ(writer->getName(), XmlString("velocity writer"));
    EXPECT_EQ(writer->getAttributes()->getValue(ActorVariantAttributes::ACTORNAME), "velocity");
    EXPECT_EQ(boundVariant(*device, *program, "velocity writer"), writer);
    EXPECT_FALSE(boundVariant(*device, *program, "speed writer"));
    EXPECT_EQ(variantIds(onDevice, roles::ActorVariantChanged).size(), 2u);
    EXPECT_EQ(writer->getUseCount(), 1);
    EXPECT_EQ(device->getActorVariantGlobalUseCount("velocity writer"), 1);
    // The unit follows its variant, which forbids renaming.
    EXPECT_EQ(unit->getName(), XmlString("velocity"));

    // A type change leaves the variants as they were offered.
    static_cast<lumgen::model::TypeTemplate&>(*speed->getType()).setCurrentSpecializationId(
        listed("pose")->getId(false));
    EXPECT_EQ(writer->getActorTypeXmlId(), XmlString("Orvek GmbH Global Variable Writer Float"));
}

TEST_F(VariableDeviceTest, RemovingAVariableWithdrawsItsVariantsAndPuttingItBackRestoresThem) {
    const auto speed = addVariable("speed", "float");
    const auto program = addProgram(*project, "main");
    const auto offered = device->getDynamicActorVariantsBegin()->second;
    const auto resource = device->getDynamicResourcesBegin()->second;
    const auto writer = boundVariant(*device, *program, "speed writer");
    onDevice.received.clear();

    ASSERT_TRUE(project->removeGlobalVariable("speed"));
    EXPECT_TRUE(offeredNames(*device).empty());
    EXPECT_EQ(variantIds(onDevice, roles::ActorVariantRemoved).size(), 2u);
    EXPECT_FALSE(project->actorVariantRegistry()->get(writer->getId()));
    EXPECT_EQ(device->getDynamicResourcesBegin(), device->getDynamicResourcesEnd());

    project->addGlobalVariable(speed);
    EXPECT_EQ(device->getDynamicActorVariantsBegin()->second, offered);
    EXPECT_EQ(boundVariant(*device, *program, "speed writer"), writer);
    EXPECT_EQ(project->actorVariantRegistry()->get(writer->getId()), writer);
    EXPECT_EQ(device->getDynamicResourcesBegin()->second, resource);
    EXPECT_EQ(device->getRemainingQuantity(writer), 1);
}

TEST_F(VariableDeviceTest, AVariableWhoseWriterIsPlacedCannotLeave) {
    addVariable("speed", "float");
    const auto program = addProgram(*project, "main");
    ASSERT_TRUE(place(*program, *device, boundVariant(*device, *program, "speed writer"), "speed"));

    EXPECT_EQ(lumgen::test::messageOf<lumgen::ActorVariantIsInUse>([&] { project->removeGlobalVariable("speed"); }),
              "Actor variant \"speed writer\" in device \"Variables\" is still in use.");
    EXPECT_EQ(offeredNames(*device), std::vector<std::string>{"speed writer"});
    EXPECT_TRUE(boundVariant(*device, *program, "speed writer"));
}

TEST_F(VariableDeviceTest, AnnouncingAVariableWhoseVariantsAreStillOfferedKeepsTheirCountsAndClaims) {
    // The variable is announced again while its writer is placed: once as filed anew, once after
    // its removal was refused (the reader was withdrawn, the writer stayed).
    const auto speed = addVariable("speed", "float");
    const auto program = addProgram(*project, "main");
    const auto writer = boundVariant(*device, *program, "speed writer");
    ASSERT_TRUE(place(*program, *device, writer, "speed"));
    for (const bool removeFirst : {false, true}) {
        if (removeFirst) {
            EXPECT_THROW(project->removeGlobalVariable("speed"), lumgen::ActorVariantIsInUse);
        }
        onDevice.received.clear();
        project->addGlobalVariable(speed);
        EXPECT_EQ(offeredNames(*device), (std::vector<std::string>{"speed reader", "speed writer"})) << removeFirst;
        EXPECT_EQ(device->getActorVariantGlobalUseCount("speed writer"), 1) << removeFirst;
        EXPECT_EQ(device->getRemainingQuantity(writer), 0) << removeFirst;
        EXPECT_EQ(variantIds(onDevice, roles::ActorVariantAdded).size(), removeFirst ? 1u : 0u) << removeFirst;
        EXPECT_TRUE(boundVariant(*device, *program, "speed reader")) << removeFirst;
    }
}

TEST_F(VariableDeviceTest, AVariableWhoseWriterCannotBeOfferedKeepsItsReader) {
    // The first "speed" cannot leave while its writer is placed: its reader goes, its writer stays.
    addVariable("speed", "float");
    const auto program = addProgram(*project, "main");
    ASSERT_TRUE(place(*program, *device, boundVariant(*device, *program, "speed writer"), "speed"));
    EXPECT_THROW(project->removeGlobalVariable("speed"), lumgen::ActorVariantIsInUse);

    // A second "speed" gets a reader; its writer is refused. The reader follows the variable's
    // rename, and the variable, which has no writer of its own, withdraws nothing when it leaves.
    EXPECT_THROW(addVariable("speed", "float"), lumgen::ActorVariantAlreadyExists);
    const auto second = project->globalVariableByName("speed");
    ASSERT_TRUE(second);
    second->setVarName("fast");
    EXPECT_EQ(offeredNames(*device), (std::vector<std::string>{"fast reader", "speed writer"}));
    EXPECT_TRUE(project->removeGlobalVariable("fast"));
    EXPECT_EQ(offeredNames(*device), (std::vector<std::string>{"fast reader", "speed writer"}));
}

TEST(VariableDevice, AProjectWithADeviceCalledVariablesNamesItsOwnVariablesTwo) {
    auto project = lumgen::model::Project::create();
    auto other = lumgen::device::model::VariableDevice::create(project.get());
    EXPECT_EQ(other->instanceName(), XmlString("Variables (2)"));
}

} // namespace

// Each variable offered made the device rebuild the arrays of all its variants, so a project of 10,000
// global variables took minutes to load. The work of offering one more variable no longer grows with the
// number offered before it, and the arrays handed to a plug-in are whole when it asks.
TEST_F(VariableDeviceTest, OfferingManyVariablesTakesWorkLinearInTheirNumber) {
    const auto allocationsFor = [&](int first, int count) {
        const std::size_t before = lumgen::test::allocations;
        for (int i = first; i < first + count; ++i)
            addVariable("v" + std::to_string(10000 + i), "float");
        return lumgen::test::allocations - before;
    };
    const std::size_t firstThousand = allocationsFor(0, 1000);
    const std::size_t secondThousand = allocationsFor(1000, 1000);
    EXPECT_LT(secondThousand, firstThousand * 3 / 2) << firstThousand << " allocations, then " << secondThousand;

    char** names = nullptr;
    char** unitTypes = nullptr;
    int count = 0;
    device->getActorVariants(&names, &unitTypes, &count);
    ASSERT_EQ(count, 4000);
    EXPECT_STREQ(names[0], "v10000 reader");
    EXPECT_STREQ(unitTypes[0], "Orvek GmbH Global Variable Reader Float");
    EXPECT_STREQ(names[count - 1], "v11999 writer");
    EXPECT_STREQ(unitTypes[count - 1], "Orvek GmbH Global Variable Writer Float");
}
