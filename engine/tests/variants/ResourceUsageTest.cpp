// The resource account of a device tree for one program, and how many units of a bound variant
// still fit into its program.

#include <common/DataFlow.h>

#include <engine/device/model/DeviceResource.h>
#include <engine/device/model/DeviceResourceUsage.h>

#include <gtest/gtest.h>

namespace {

using lumgen::device::model::DeviceInstance;
using lumgen::device::model::DeviceResource;
using lumgen::device::model::DeviceResourceUsage;
using lumgen::device::model::DeviceType;
using lumgen::sdf::ActorVariantResourceRequirementContainer;
using util::XmlString;

// Every resource made here has class "Memory", so the tests vary only its name and quantity.
std::shared_ptr<DeviceResource> resource(const char* name, int quantity) {
    return DeviceResource::create("Memory", name, 0, quantity);
}

/// A top-level type with its own resources and one subdevice "Inner" with the subdevice resources.
std::shared_ptr<DeviceType> treeType(std::vector<std::shared_ptr<DeviceResource>> own,
                                     std::vector<std::shared_ptr<DeviceResource>> inner) {
    auto top = lumgen::test::memoryType("Top", true);
    auto sub = lumgen::test::memoryType("Sub", false);
    // Both lists replace the types' resource lists, so the vectors passed in are the whole own and
    // subdevice sets of the tree.
    top->resources() = std::move(own);
    sub->resources() = std::move(inner);
    // The subdevice instance is reached through this single entry: innerOf takes the first
    // subdevice and relies on there being exactly one.
    top->addSubdevice("Sub", sub, "Inner");
    return top;
}

// Callers pass only instances of treeType types, which have one subdevice, so begin() is that
// subdevice.
DeviceInstance* innerOf(const DeviceInstance& instance) { return instance.subdevices().begin()->second.get(); }

TEST(DeviceResourceUsage, AClaimTakesWhatRemainsAndReportsWhatItTook) {
    const auto instance = DeviceInstance::create(treeType({resource("A", 5)}, {}), nullptr, "top");
    // Only the top-level instance is given; the tree below it is reached from there.
    DeviceResourceUsage usage(nullptr, instance.get(), nullptr);
    // With 5 of A, claiming 3 takes 3 and leaves 2; the next claim of 3 gets only those 2.
    EXPECT_EQ(usage.claim("A", 3), 3);
    EXPECT_EQ(usage.countRemaining("A", instance.get(), -1), 2);
    EXPECT_EQ(usage.claim("A", 3), 2);
    EXPECT_EQ(usage.countRemaining("A", instance.get(), -1), 0);
    // The tree has no resource B, so nothing is taken and 0 is reported.
    EXPECT_EQ(usage.claim("B", 1), 0);
    // Giving back stops at the full quantity.
    EXPECT_EQ(usage.free("A", 4), 4);
    // After 4 of the 5 taken units are given back, only 1 is still taken, so freeing 3 returns 1.
    EXPECT_EQ(usage.free("A", 3), 1);
    EXPECT_EQ(usage.countRemaining("A", instance.get(), -1), 5);
}

TEST(DeviceResourceUsage, ClaimsDrainSubdevicesFirstAndReleasesRefillTheOwnResourcesFirst) {
    const auto instance =
        DeviceInstance::create(treeType({resource("A", 2)}, {resource("A", 2)}), nullptr, "top");
    DeviceInstance* inner = innerOf(*instance);
    DeviceResourceUsage usage(nullptr, instance.get(), nullptr);
    // Claiming 3 takes both units of the subdevice first and then 1 of the own 2, leaving 1 own.
    EXPECT_EQ(usage.claim("A", 3), 3);
    EXPECT_EQ(usage.countRemaining("A", inner, -1), 0);
    EXPECT_EQ(usage.countRemaining("A", instance.get(), -1), 1);
    // The single unit freed refills the own resource, so the subdevice stays at 0.
    EXPECT_EQ(usage.free("A", 1), 1);
    EXPECT_EQ(usage.countRemaining("A", inner, -1), 0);
    // The own resource is already full again, so both units go back to the subdevice.
    EXPECT_EQ(usage.free("A", 2), 2);
    EXPECT_EQ(usage.countRemaining("A", inner, -1), 2);
    // Each subdevice has its own usage record, whose parent is the record of the top-level
    // instance.
    EXPECT_EQ(usage.findUsage(inner)->getParent(), &usage);
}

TEST(DeviceResourceUsage, CountsCoverTheWholeTreeOfTheTopLevelInstance) {
    const auto instance =
        DeviceInstance::create(treeType({resource("A", 3)}, {resource("A", 7)}), nullptr, "top");
    const auto stranger = DeviceInstance::create(treeType({}, {}), nullptr, "other");
    DeviceInstance* inner = innerOf(*instance);
    DeviceResourceUsage usage(nullptr, instance.get(), nullptr);
    // countRemaining counts only the given instance (7), while remainingQuantity adds up the whole
    // tree from any instance in it: 3 + 7 = 10.
    EXPECT_EQ(usage.countRemaining("A", inner, -1), 7);
    EXPECT_EQ(usage.remainingQuantity("A", inner, -1), 10);
    // With a limit the count stops once it is exceeded: the own 3 exceed 2.
    EXPECT_EQ(usage.countRemaining("A", instance.get(), 2), 3);
    // An instance outside the tree has nothing in this account.
    EXPECT_EQ(usage.countRemaining("A", stranger.get(), -1), 0);

    // A resource taken out no longer counts and cannot be refilled.
    const auto own = instance->deviceType()->resources().front();
    // The claim of 8 drains the subdevice's 7 and then 1 of the own 3, so removing the own
    // resource leaves 0 remaining.
    usage.claim("A", 8);
    usage.removeResource(own);
    EXPECT_EQ(usage.remainingQuantity("A", instance.get(), -1), 0);
    // Only the subdevice's 7 can be refilled, so freeing 10 returns 7.
    EXPECT_EQ(usage.free("A", 10), 7);
}

TEST(DeviceResourceUsage, AVariantOfASubdeviceClaimsFromTheWholeTree) {
    // Only the top-level type holds A; the subdevice's variant must draw on it.
    auto type = treeType({resource("A", 1)}, {});
    const auto& sub = type->subdevices().begin()->second.first;
    auto templateVariant = lumgen::sdf::ActorVariantDescriptor::create(
        nullptr, nullptr, "Inner unit", lumgen::test::actorTypeId("Orvek GmbH Sum"), {}, {}, nullptr);
    templateVariant->editResourceRequirements() = {{"A", 1}};
    sub->actorVariants().add(templateVariant);
    auto project = lumgen::model::Project::create();
    const auto program = lumgen::test::addProgram(*project, "main");
    auto instance = type->createDeviceInstance(project.get(), "top");
    DeviceInstance* inner = innerOf(*instance);
    const auto bound = lumgen::test::boundVariant(*inner, *program, "Inner unit");
    ASSERT_TRUE(bound);
    // The bound copy is found on the subdevice whose type offers the variant.
    EXPECT_EQ(instance->findActorVariantDeviceInstance(bound).get(), inner);
    // The variant needs 1 of A and the tree holds 1, so 1 unit fits.
    EXPECT_EQ(inner->getRemainingQuantity(bound), 1);

    // A unit made through the top-level instance belongs to it and is counted there.
    const auto unit = lumgen::test::place(*program, *instance, bound, "u");
    ASSERT_TRUE(unit);
    // The unit belongs to the instance it was placed through, not to the subdevice that offers the
    // variant.
    EXPECT_EQ(unit->getDeviceInstance(), instance.get());
    EXPECT_EQ(inner->getRemainingQuantity(bound), 0);
    EXPECT_EQ(instance->getActorVariantGlobalUseCount("Inner unit"), 1);
    // The only unit of A is taken, so a second placement fails.
    EXPECT_FALSE(lumgen::test::place(*program, *instance, bound, "v"));
}

TEST(DeviceResourceUsage, APrivateResourceOfASubdevicesOfferedVariantIsAccountedInItsRecord) {
    // Offered before and after the program is known: both must count in the top-level tree.
    auto project = lumgen::model::Project::create();
    auto instance = treeType({}, {})->createDeviceInstance(project.get(), "top");
    project->addDeviceInstance(instance);
    DeviceInstance* inner = innerOf(*instance);
    const auto offer = [inner](const char* name) {
        return inner->addDynamicActorVariant(name, "Orvek GmbH Sum", false, true, "", "", 1, nullptr);
    };
    const auto before = offer("Before");
    const auto program = lumgen::test::addProgram(*project, "main");
    const auto after = offer("After");
    // One variant was offered before the program existed and one after, so both ways of getting a
    // bound copy are checked.
    for (const char* name : {"Before", "After"}) {
        const auto bound = lumgen::test::boundVariant(*inner, *program, name);
        ASSERT_TRUE(bound) << name;
        EXPECT_EQ(inner->getRemainingQuantity(bound), 1) << name;
        // A true result means the whole requirement could be claimed; the private resource holds
        // one unit, so the quantity drops to 0.
        EXPECT_TRUE(inner->claimResources(program.get(), bound->getResourceRequirements())) << name;
        EXPECT_EQ(inner->getRemainingQuantity(bound), 0) << name;
        // Withdrawn, the resource can no longer be claimed.
        EXPECT_TRUE(inner->freeResources(program.get(), bound->getResourceRequirements())) << name;
        inner->removeDynamicActorVariant(name);
        // Removing the variant takes its resource out of the account, so the same claim now fails.
        EXPECT_FALSE(inner->claimResources(program.get(), bound->getResourceRequirements())) << name;
    }
}

/// A device whose type offers a variant with the given requirements, in a project with a program.
struct RemainingCase {
    ActorVariantResourceRequirementContainer requirements;
    std::vector<std::shared_ptr<DeviceResource>> own;
    std::vector<std::shared_ptr<DeviceResource>> inner;
    // The remaining quantity expected for the bound variant; -1 where there are no requirements.
    int expected;
};

TEST(DeviceResourceUsage, RemainingQuantityIsTheSmallestQuotientOverTheRequirements) {
    // Each row divides what the tree holds by what is needed and takes the smallest: in the
    // fourth, A gives 2 / 1 = 2 and B gives (3 + 7) / 3 = 3, so 2; in the second, B gives 1 / 1 =
    // 1.
    const std::vector<RemainingCase> cases = {
        {{{"A", 2}}, {resource("A", 5)}, {}, 2},
        {{{"A", 2}, {"B", 1}}, {resource("A", 5), resource("B", 1)}, {}, 1},
        {{{"A", 2}}, {resource("A", 1)}, {}, 0},
        {{{"A", 1}, {"B", 3}}, {resource("A", 2), resource("B", 3)}, {resource("B", 7)}, 2},
        {{}, {}, {}, -1},
    };
    for (const RemainingCase& test : cases) {
        auto type = treeType(test.own, test.inner);
        auto templateVariant = lumgen::sdf::ActorVariantDescriptor::create(
            nullptr, nullptr, "Needs", lumgen::test::actorTypeId("Orvek GmbH Sum"), {}, {}, nullptr);
        templateVariant->editResourceRequirements() = test.requirements;
        type->actorVariants().add(templateVariant);
        auto project = lumgen::model::Project::create();
        const auto program = lumgen::test::addProgram(*project, "main");
        auto instance = type->createDeviceInstance(project.get(), "top");
        const auto bound = lumgen::test::boundVariant(*instance, *program, "Needs");
        ASSERT_TRUE(bound);
        // The size of the requirements tells the failing row apart.
        EXPECT_EQ(instance->getRemainingQuantity(bound), test.expected) << test.requirements.size();
        // The template of the type and another instance's copy have no room here.
        EXPECT_EQ(instance->getRemainingQuantity(templateVariant), 0);
        auto other = type->createDeviceInstance(project.get(), "other");
        // A bound copy of one instance is not found on another instance of the same type, which
        // gives it no room.
        EXPECT_EQ(other->getRemainingQuantity(bound), 0);
        EXPECT_FALSE(other->findActorVariantDeviceInstance(bound));
    }
}

} // namespace
