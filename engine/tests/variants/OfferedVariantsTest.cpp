// Unit variants that a device instance offers: binding to programs, withdrawing and putting back,
// display names, refusals that leave the instance unchanged, and what the run-side plug-in hears.

#include <common/DataFlow.h>

#include <engine/device/model/DeviceResource.h>
#include <engine/model/Exceptions.h>
#include <engine/sdf/ActorVariantAttributes.h>
#include <engine/sdf/ActorVariantRegistry.h>

#include <gtest/gtest.h>

namespace {

using lumgen::device::model::DeviceInstance;
using lumgen::device::model::DeviceResource;
using lumgen::sdf::ActorVariantDescriptor;
using lumgen::test::addProgram;
using lumgen::test::boundVariant;
using lumgen::test::messageOf;
using lumgen::test::place;
using lumgen::test::Recorder;
using lumgen::test::variantIds;
using util::XmlString;
namespace roles = lumgen::observer;

// Unit type of every variant the fixture offers; the plug-in reports it after the "|" in each
// actorVariantAdded event.
const char* const gain = "Orvek GmbH Gain";

/// A project with the event device (whose plug-in records what it is told) and two programs.
class OfferedVariantsTest : public lumgen::test::ProjectFixture {
protected:
    // The observer is registered last, so the recorder hears nothing of the fixture's own setup
    // and each test starts from an empty record.
    void SetUp() override {
        ProjectFixture::SetUp();
        type = lumgen::test::memoryType("Orvek GmbH Test Event Device", true, "dev_test_events",
                                        lumgen::test::buildDir());
        // One variant declared by the type itself, "Typed", which every program binds alongside
        // the offered ones.
        type->actorVariants().add(ActorVariantDescriptor::create(nullptr, nullptr, "Typed",
                                                                 lumgen::test::actorTypeId("Orvek GmbH Sum"), {}, {},
                                                                 nullptr));
        instance = type->createDeviceInstance(project.get(), "Box");
        project->addDeviceInstance(instance);
        // A fatal failure here stops SetUp, and the test body then does not run against an
        // instance with no plug-in behind it.
        ASSERT_TRUE(instance->connection()) << "dev_test_events.so was not found";
        first = addProgram(*project, "first");
        second = addProgram(*project, "second");
        instance->registerObserver(&onInstance);
    }

    // Asks the plug-in, through a direct call with the command "events", for the
    // newline-terminated lines it has logged. Tests that call this and drop the result do so to
    // clear earlier events, since later expectations compare against only the new lines.
    std::string pluginEvents() {
        return instance->simulationDirectExec(orvek::core::variant::Variant(std::string("events")),
                                              orvek::core::variant::Variant())
            .toString();
    }

    // Offers a variant of the gain unit type with display name "shown". A quantity of 0 creates no
    // resource; any other quantity creates a private resource and hands it out through the
    // resource pointer. The list holds the offered variant first, then one bound copy per program:
    // [offered, first's copy, second's copy].
    DeviceInstance::ActorVariantList offer(const std::string& name, unsigned quantity,
                                           std::shared_ptr<DeviceResource>* resource = nullptr) {
        return instance->addDynamicActorVariant(XmlString(name), XmlString(gain), false, true, XmlString(),
                                                XmlString("shown"), quantity, resource);
    }

    std::shared_ptr<lumgen::device::model::DeviceType> type;
    std::shared_ptr<DeviceInstance> instance;
    std::shared_ptr<lumgen::sdf::Model> first;
    std::shared_ptr<lumgen::sdf::Model> second;
    Recorder onInstance;
};

TEST_F(OfferedVariantsTest, OfferingBindsACopyPerProgramAndWithdrawingTakesThemAllBack) {
    const std::size_t registered = project->actorVariantRegistry()->size();
    // Three entries: the offered variant plus a copy for each of the two programs.
    const auto list = offer("Scale", 0);
    ASSERT_EQ(list.size(), 3u);
    const auto offered = list[0];
    // The offered variant belongs to no program; only the copies carry a model.
    EXPECT_FALSE(offered->getModel());
    EXPECT_EQ(list[1]->getModel(), first.get());
    EXPECT_EQ(list[2]->getModel(), second.get());
    EXPECT_EQ(list[1]->getName(), XmlString("Scale"));
    EXPECT_EQ(list[1]->getGuiInfo().displayName, XmlString("shown"));
    EXPECT_EQ(list[1]->getAttributes(), offered->getAttributes());
    // The observer hears one added event per bound copy and none for the offered variant itself.
    EXPECT_EQ(variantIds(onInstance, roles::ActorVariantAdded),
              (std::vector<ActorVariantDescriptor::Id>{list[1]->getId(), list[2]->getId()}));
    // All three go into the registry, the offered variant included, and a copy can be found by the
    // text of its id.
    EXPECT_EQ(project->actorVariantRegistry()->size(), registered + 3);
    EXPECT_EQ(project->actorVariantRegistry()->get(XmlString(list[2]->getId().toString())), list[2]);
    // The plug-in hears of the offer once, not once per copy.
    EXPECT_EQ(pluginEvents(), "actorVariantAdded Scale|Orvek GmbH Gain\n");
    // Without requirements there is no limit, and claiming nothing succeeds.
    EXPECT_EQ(instance->getRemainingQuantity(list[1]), -1);
    EXPECT_TRUE(instance->claimResources(first.get(), list[1]->getResourceRequirements()));
    // Each copy resolves back to the instance that offered it.
    EXPECT_EQ(instance->findActorVariantDeviceInstance(list[1]), instance);

    onInstance.received.clear();
    // Withdrawal returns the copies first, in program order, and the offered variant last; the
    // same list is what reinsertion takes.
    const auto withdrawn = instance->removeDynamicActorVariant("Scale");
    ASSERT_EQ(withdrawn.size(), 3u);
    EXPECT_EQ(withdrawn[0], list[1]);
    EXPECT_EQ(withdrawn[1], list[2]);
    EXPECT_EQ(withdrawn[2], offered);
    EXPECT_EQ(variantIds(onInstance, roles::ActorVariantRemoved),
              (std::vector<ActorVariantDescriptor::Id>{list[1]->getId(), list[2]->getId()}));
    EXPECT_EQ(project->actorVariantRegistry()->size(), registered);
    EXPECT_FALSE(instance->hasDynamicActorVariant("Scale"));
    EXPECT_EQ(pluginEvents(), "actorVariantRemoved Scale\n");

    onInstance.received.clear();
    // Putting the withdrawn list back restores the same objects, not new ones, so the registry
    // grows by 3 again and no use count remains.
    instance->reinsertDynamicActorVariant(withdrawn, nullptr);
    EXPECT_EQ(instance->getDynamicActorVariantsBegin()->second, offered);
    EXPECT_EQ(boundVariant(*instance, *second, "Scale"), list[2]);
    EXPECT_EQ(variantIds(onInstance, roles::ActorVariantAdded).size(), 2u);
    EXPECT_EQ(instance->getActorVariantGlobalUseCount("Scale"), 0);
    EXPECT_EQ(project->actorVariantRegistry()->size(), registered + 3);
    EXPECT_EQ(pluginEvents(), "actorVariantAdded Scale|Orvek GmbH Gain\n");
}

TEST_F(OfferedVariantsTest, AQuantityMakesAPrivateResourceAccountedPerProgram) {
    std::shared_ptr<DeviceResource> one;
    std::shared_ptr<DeviceResource> two;
    // Quantity 1 gives a resource that one placement per program can exhaust; "Twice" is offered
    // only to get a second resource name.
    const auto list = offer("Once", 1, &one);
    offer("Twice", 2, &two);
    ASSERT_TRUE(one && two);
    const std::string name = one->getName().toStdString();
    ASSERT_EQ(name.rfind("Dynamic Resource", 0), 0u);
    // 16 is the length of "Dynamic Resource", so a name such as "Dynamic Resource5" yields 5, and
    // the next offer's resource must then be "Dynamic Resource6".
    const unsigned long number = std::stoul(name.substr(16));
    EXPECT_GE(number, 1u);
    EXPECT_EQ(two->getName(), XmlString("Dynamic Resource" + std::to_string(number + 1)));
    EXPECT_EQ(one->getResourceClass(), XmlString("Dynamic Resource"));
    // The private resource has no address and takes the offered quantity as its count.
    EXPECT_EQ(one->getAddress(), 0);
    EXPECT_EQ(two->getQuantity(), 2);

    // The copy bound to the first program, needing one unit of the private resource.
    const auto& copy = list[1];
    EXPECT_EQ(copy->getResourceRequirements(),
              (lumgen::sdf::ActorVariantResourceRequirementContainer{{one->getName(), 1}}));
    EXPECT_EQ(instance->getRemainingQuantity(copy), 1);
    EXPECT_TRUE(instance->claimResources(first.get(), copy->getResourceRequirements()));
    EXPECT_EQ(instance->getRemainingQuantity(copy), 0);
    // The claim in the first program leaves the second program's copy with its full quantity of 1,
    // because accounting is per program.
    EXPECT_EQ(instance->getRemainingQuantity(list[2]), 1);
    // A second claim cannot be met; the account stays empty.
    EXPECT_FALSE(instance->claimResources(first.get(), copy->getResourceRequirements()));
    EXPECT_TRUE(instance->freeResources(first.get(), copy->getResourceRequirements()));
    // Freeing what is not held fails, so a second free returns false and the remaining quantity
    // goes back to exactly 1.
    EXPECT_FALSE(instance->freeResources(first.get(), copy->getResourceRequirements()));
    EXPECT_EQ(instance->getRemainingQuantity(copy), 1);

    // A bound copy holds what its offered variant held when it was bound: a later change of either is its own.
    list[0]->editResourceRequirements().emplace(XmlString("Other"), 1);
    list[2]->editGuiInfo().displayName = XmlString("second");
    // The offered variant now has two requirements while the copy keeps the single one it was
    // bound with.
    EXPECT_EQ(copy->getResourceRequirements().size(), 1u);
    EXPECT_EQ(list[0]->getResourceRequirements().size(), 2u);
    EXPECT_EQ(copy->getGuiInfo().displayName, XmlString("shown"));
    EXPECT_EQ(list[0]->getGuiInfo().displayName, XmlString("shown"));
}

TEST_F(OfferedVariantsTest, RefusedChangesLeaveEverythingAsItWas) {
    offer("Scale", 1);
    // Drains the plug-in log of the first offer, so the final check sees only what the refusals
    // might have sent.
    pluginEvents();
    const std::size_t registered = project->actorVariantRegistry()->size();
    // Dynamic resources are counted now so the end of the test can show no refused call added or
    // dropped one.
    const auto resources = std::distance(instance->getDynamicResourcesBegin(), instance->getDynamicResourcesEnd());
    onInstance.received.clear();

    // Offering a name already taken is refused with a message naming both the device and the
    // variant.
    EXPECT_EQ(messageOf<lumgen::ActorVariantAlreadyExists>([&] { offer("Scale", 1); }),
              "Device \"Box\" already has an actor variant with name \"Scale\".");
    EXPECT_EQ(messageOf<lumgen::ActorTypeNotRegistered>([&] {
                  // An unknown unit type is refused before anything is bound or registered.
                  instance->addDynamicActorVariant("Other", "Orvek GmbH Nothing", false, true, "", "", 1, nullptr);
              }),
              "Actor type \"Orvek GmbH Nothing\" could not be found!");
    EXPECT_EQ(messageOf<lumgen::ActorVariantDoesNotExist>([&] { instance->removeDynamicActorVariant("Missing"); }),
              "An actor variant \"Missing\" does not exist in device \"Box\".");
    EXPECT_EQ(messageOf<lumgen::ActorVariantDoesNotExist>(
                  [&] { instance->setDynamicActorVariantDisplayName("Missing", "x", nullptr); }),
              "An actor variant \"Missing\" does not exist in device \"Box\".");

    // Placing the first program's copy puts it in use, and that use blocks the withdrawal that
    // follows.
    ASSERT_TRUE(place(*first, *instance, boundVariant(*instance, *first, "Scale"), "scale"));
    onInstance.received.clear();
    EXPECT_EQ(messageOf<lumgen::ActorVariantIsInUse>([&] { instance->removeDynamicActorVariant("Scale"); }),
              "Actor variant \"Scale\" in device \"Box\" is still in use.");

    // None of the refusals notified the observer, grew or shrank the registry or resources,
    // unbound the second program's copy, or reached the plug-in.
    EXPECT_TRUE(onInstance.received.empty());
    EXPECT_EQ(project->actorVariantRegistry()->size(), registered);
    EXPECT_EQ(std::distance(instance->getDynamicResourcesBegin(), instance->getDynamicResourcesEnd()), resources);
    EXPECT_TRUE(boundVariant(*instance, *second, "Scale"));
    EXPECT_EQ(pluginEvents(), "");
}

TEST_F(OfferedVariantsTest, DisplayNamesChangeOnEveryCopyOnlyWhenTheyDiffer) {
    const auto list = offer("Scale", 0);
    pluginEvents();
    onInstance.received.clear();
    XmlString previous;
    // Setting the name it already has still reports the previous name but sends no event to either
    // the observer or the plug-in.
    instance->setDynamicActorVariantDisplayName("Scale", "shown", &previous);
    EXPECT_EQ(previous, XmlString("shown"));
    EXPECT_TRUE(onInstance.received.empty());
    EXPECT_EQ(pluginEvents(), "");

    // A real change rewrites the name on the offered variant and on every copy; the observer gets
    // one changed event per copy and the plug-in gets one line.
    instance->setDynamicActorVariantDisplayName("Scale", "Scaler", &previous);
    EXPECT_EQ(list[0]->getGuiInfo().displayName, XmlString("Scaler"));
    EXPECT_EQ(list[2]->getGuiInfo().displayName, XmlString("Scaler"));
    EXPECT_EQ(variantIds(onInstance, roles::ActorVariantChanged),
              (std::vector<ActorVariantDescriptor::Id>{list[1]->getId(), list[2]->getId()}));
    EXPECT_EQ(pluginEvents(), "actorVariantDisplayNameChanged Scale|Scaler\n");
}

TEST_F(OfferedVariantsTest, ANewProgramBindsTheTypesVariantsQuietlyAndTheOfferedOnesAnnounced) {
    offer("Scale", 0);
    onInstance.received.clear();
    // Adding a program after the offer binds both the type's variant and the offered one to it.
    const auto third = addProgram(*project, "third");
    ASSERT_TRUE(boundVariant(*instance, *third, "Typed"));
    ASSERT_TRUE(boundVariant(*instance, *third, "Scale"));
    EXPECT_EQ(boundVariant(*instance, *third, "Typed")->getModel(), third.get());
    // Only the offered variant's new copy is announced; the type's own variant is bound without an
    // event.
    EXPECT_EQ(variantIds(onInstance, roles::ActorVariantAdded),
              std::vector<ActorVariantDescriptor::Id>{boundVariant(*instance, *third, "Scale")->getId()});
}

TEST_F(OfferedVariantsTest, AProgramAnnouncedAtTheAddressOfAGoneOneGetsFreshCopies) {
    // A program that failed to load and was released leaves its address free for the next one;
    // announcing a program again at a known address stands for that case.
    offer("Scale", 0);
    const auto oldTyped = boundVariant(*instance, *first, "Typed");
    const auto oldScale = boundVariant(*instance, *first, "Scale");
    const std::size_t registered = project->actorVariantRegistry()->size();
    // Announcing the first program again stands in for a new program at a reused address.
    project->notify(roles::ProgramInitialized, first.get(), orvek::core::variant::Variant());
    const auto newTyped = boundVariant(*instance, *first, "Typed");
    const auto newScale = boundVariant(*instance, *first, "Scale");
    ASSERT_TRUE(newTyped && newScale);
    EXPECT_NE(newTyped, oldTyped);
    EXPECT_NE(newScale, oldScale);
    // The old copies leave the registry and new ones take their place, so its size does not
    // change.
    EXPECT_FALSE(project->actorVariantRegistry()->get(oldTyped->getId()));
    EXPECT_FALSE(project->actorVariantRegistry()->get(oldScale->getId()));
    EXPECT_TRUE(project->actorVariantRegistry()->get(newScale->getId()));
    EXPECT_EQ(project->actorVariantRegistry()->size(), registered);
}

TEST_F(OfferedVariantsTest, TheRegistryFindsACopyByProgramUnitTypeDeviceAndName) {
    const auto scale = offer("Scale", 0);
    const auto zoom = offer("Zoom", 0);
    const auto& registry = *project->actorVariantRegistry();
    const auto typeId = lumgen::test::actorTypeId(gain);
    // With an empty name, the lookup for this program, type and device yields the copy of Scale,
    // the first of the two offered.
    EXPECT_EQ(registry.getAVD(second, typeId, "", instance.get()), scale[2]);
    EXPECT_EQ(registry.getAVD(second, typeId, "Zoom", instance.get()), zoom[2]);
    // Names are matched case-sensitively, and the device must match too.
    EXPECT_FALSE(registry.getAVD(second, typeId, "zoom", instance.get()));
    EXPECT_FALSE(registry.getAVD(second, typeId, "Zoom", project->variableDevice().get()));
    // Without a program, the lookup yields the offered variant rather than any copy.
    EXPECT_EQ(registry.getAVD(nullptr, typeId, "Zoom", instance.get()), zoom[0]);
}

// The registry accepts an XML id only when it is exactly the decimal text of the id it is stored
// under.
TEST(ActorVariantRegistry, AnXmlIdIsTheTextOfTheIdItNames) {
    const auto registry = lumgen::sdf::ActorVariantRegistry::create();
    const auto make = [] {
        return ActorVariantDescriptor::create(nullptr, nullptr, "V", lumgen::test::actorTypeId("Orvek GmbH Sum"), {},
                                              {}, nullptr);
    };
    const auto one = make();
    const auto two = make();
    const auto textOf = [](const std::shared_ptr<ActorVariantDescriptor>& variant) {
        return variant->getId().toString();
    };
    // Text naming another descriptor's id is refused.
    EXPECT_FALSE(registry->add(two->getId(), XmlString(textOf(one)), two));
    // A leading zero makes the text differ from the id's own text, so it is refused too.
    EXPECT_FALSE(registry->add(two->getId(), XmlString("0" + textOf(two)), two));
    ASSERT_TRUE(registry->add(one->getId(), XmlString(textOf(one)), one));
    // Entries added with addType are also found by get and are counted in size.
    ASSERT_TRUE(registry->addType(two->getId(), XmlString(textOf(two)), two));
    // A second entry under an id already present is refused whatever its value.
    EXPECT_FALSE(registry->add(one->getId(), XmlString(textOf(one)), two));
    EXPECT_EQ(registry->size(), 2u);

    EXPECT_EQ(registry->get(XmlString(textOf(one))), one);
    EXPECT_EQ(registry->getType(XmlString(textOf(two))), two);
    EXPECT_EQ(registry->get(two->getId()), two);
    const std::string id = textOf(one);
    // Empty text, signs, spaces, extra digits, numbers too large and non-numbers each find
    // nothing.
    for (const std::string& text : {std::string(), "0" + id, "+" + id, " " + id, id + " ", id + "0", std::string("0"),
                                    std::string("4294967296"), std::string("99999999999"), std::string("null"),
                                    std::string("x")})
        EXPECT_FALSE(registry->get(XmlString(text))) << '"' << text << '"';

    // Removing one entry leaves the other reachable by its text.
    registry->removeType(one->getId(), XmlString(textOf(one)));
    EXPECT_FALSE(registry->get(XmlString(textOf(one))));
    EXPECT_EQ(registry->get(XmlString(textOf(two))), two);
    EXPECT_EQ(registry->size(), 1u);
}

TEST_F(OfferedVariantsTest, DynamicInputsAndOutputsLiveBesideTheTypesOwn) {
    pluginEvents();
    // An unknown type name or a kind outside Input and Output gives no variable rather than
    // throwing.
    EXPECT_FALSE(instance->addDynamicVariable("x", "no such type", DeviceInstance::Input));
    EXPECT_FALSE(instance->addDynamicVariable("x", "int32", static_cast<DeviceInstance::VarT>(7)));

    const auto b = instance->addDynamicVariable("B", "int32", DeviceInstance::Input);
    ASSERT_TRUE(b);
    instance->addDynamicVariable("a", "float", DeviceInstance::Input);
    EXPECT_EQ(instance->getInput("B"), b);
    EXPECT_TRUE(instance->hasInput("a"));
    char** names = nullptr;
    int count = 0;
    // Both dynamic inputs are listed, in the order checked below.
    instance->getInputs(&names, &count);
    ASSERT_EQ(count, 2);
    EXPECT_STREQ(names[0], "B");
    EXPECT_STREQ(names[1], "a");
    // The plug-in hears of each input with its name and type.
    EXPECT_EQ(pluginEvents(), "inputAdded B|int32\ninputAdded a|float\n");

    // A duplicate input name throws and leaves the existing variable in place.
    EXPECT_EQ(messageOf<lumgen::DeviceInputAlreadyExists>(
                  [&] { instance->addDynamicVariable("B", "float", DeviceInstance::Input); }),
              "Device \"Box\" already has an input interface with name \"B\".");
    EXPECT_EQ(instance->getInput("B"), b);

    // An output removed and given back returns with its value, at the end of the order.
    const auto out = instance->addDynamicVariable("out", "int32", DeviceInstance::Output);
    instance->addDynamicVariable("later", "int32", DeviceInstance::Output);
    // The value written here is what must survive removal and reinsertion.
    out->write(orvek::core::variant::Variant(42));
    // Clears the plug-in log of the two added outputs, so the check below sees only the removal
    // and the reinsertion.
    pluginEvents();
    const auto removed = instance->removeDynamicVariable("out", DeviceInstance::Output);
    EXPECT_EQ(removed, out);
    EXPECT_FALSE(instance->getOutput("out"));
    // Reinsertion puts the same variable back, placed after "later" rather than at its old
    // position.
    instance->reinsertDynamicVariable(removed, DeviceInstance::Output);
    EXPECT_EQ(instance->getOutput("out")->read().toInt(), 42);
    EXPECT_EQ(std::prev(instance->getDynamicOutputsEnd())->first, "out");
    EXPECT_EQ(pluginEvents(), "outputRemoved out\noutputAdded out|int32\n");
    EXPECT_EQ(messageOf<lumgen::DeviceOutputDoesNotExist>(
                  [&] { instance->removeDynamicVariable("none", DeviceInstance::Output); }),
              "An output interface \"none\" does not exist in device \"Box\".");

    // Renaming makes a variable under the new name with the old value; renaming back reuses the old one.
    std::shared_ptr<lumgen::model::Variable> previous;
    std::shared_ptr<lumgen::model::Variable> renamed;
    // The previous pointer receives the variable under the old name and the renamed pointer
    // receives a new one carrying its value.
    instance->renameDynamicVariable("out", "result", DeviceInstance::Output, &previous, &renamed);
    EXPECT_EQ(previous, out);
    ASSERT_TRUE(renamed);
    EXPECT_EQ(renamed->getVarName(), "result");
    EXPECT_EQ(renamed->read().toInt(), 42);
    EXPECT_EQ(instance->getOutput("result"), renamed);
    EXPECT_FALSE(instance->getOutput("out"));
    std::shared_ptr<lumgen::model::Variable> again;
    // Renaming back hands out the "result" variable as the previous one and reinstates the
    // original "out" object, not a fresh copy.
    instance->renameDynamicVariable("result", "out", DeviceInstance::Output, &again, &previous);
    EXPECT_EQ(again, renamed);
    EXPECT_EQ(instance->getOutput("out"), out);
    EXPECT_EQ(pluginEvents(), "outputRenamed out|result\noutputRenamed result|out\n");
}

TEST_F(OfferedVariantsTest, ADynamicVariableMayTakeTheNameOfOneOfTheType) {
    // The test device's type declares the input "value" and the output "command".
    auto typed = lumgen::test::testDeviceType()->createDeviceInstance(project.get(), "Typed");
    const auto declared = typed->getInput("value");
    // The dynamic input replaces the declared "value" for lookups.
    const auto dynamic = typed->addDynamicVariable("value", "float", DeviceInstance::Input);
    EXPECT_EQ(typed->getInput("value"), dynamic);
    EXPECT_NE(dynamic, declared);
    char** names = nullptr;
    int count = 0;
    typed->getInputs(&names, &count);
    // Only one input is listed, so the dynamic "value" is not listed beside the declared one.
    EXPECT_EQ(count, 1);
    typed->addDynamicVariable("out", "float", DeviceInstance::Output);
    std::shared_ptr<lumgen::model::Variable> previous;
    std::shared_ptr<lumgen::model::Variable> renamed;
    // Renaming into the name of a declared output is allowed, and lookups then yield the renamed
    // variable.
    typed->renameDynamicVariable("out", "command", DeviceInstance::Output, &previous, &renamed);
    EXPECT_EQ(typed->getOutput("command"), renamed);
}

} // namespace
