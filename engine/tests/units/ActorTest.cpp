// Units made from unit variants: their names, connectors and state variables, presets, type
// templates of their own, renames, the global variable they stand for, and modelling mode.

#include <units/UnitTestSupport.h>

#include <engine/gen/session/SerializationIdSession.h>
#include <engine/model/Exceptions.h>
#include <engine/model/GlobalVariable.h>
#include <engine/model/TypeRegistry.h>
#include <engine/sdf/ActorType.h>
#include <engine/sdf/ActorTypeSpecialization.h>
#include <engine/sdf/ActorVariantAttributes.h>
#include <engine/sdf/gen/SDFVisitor.h>

#include <lumutil/PluginInfo.h>

namespace {

using lumgen::model::TypeTemplate;
using lumgen::sdf::Actor;
using lumgen::sdf::Connector;
using lumgen::test::linesAt;
using lumgen::test::messageOf;
using lumgen::test::place;
using lumutil::Log;
using orvek::core::variant::Variant;
using util::XmlString;

// The name must be in the registry, because the lookup result is dereferenced without a check. The
// result is the type's effective id.
lumgen::model::TypeId typeId(const char* name) {
    return lumgen::model::TypeRegistry::singleton().getType(XmlString(name))->getId(false);
}

// Collects the keys of a map-like range in iteration order. This is used to compare connector and
// state-variable names with a literal list.
template <class Iterator>
std::vector<std::string> namesOf(Iterator begin, Iterator end) {
    std::vector<std::string> names;
    for (; begin != end; ++begin)
        names.push_back(begin->first);
    return names;
}

// The reference dynamic_cast throws std::bad_cast if the variable's type is not a template.
TypeTemplate& templateOf(const std::shared_ptr<lumgen::model::Variable>& variable) {
    return dynamic_cast<TypeTemplate&>(*variable->getType());
}

using ActorTest = lumgen::test::UnitFixture;

// Checks that a unit takes the connectors and state variables of its type, and that it is tied to
// its device instance and its program.
TEST_F(ActorTest, AUnitHasTheConnectorsAndStateVariablesOfItsType) {
    const auto sum = unit("adder", "Orvek GmbH Sum");
    ASSERT_TRUE(sum);
    EXPECT_EQ(sum->getName(), XmlString("adder"));
    EXPECT_EQ(sum->getTypeId(), lumgen::test::actorTypeId("Orvek GmbH Sum"));
    EXPECT_EQ(sum->getDeviceInstance(), instance.get());
    EXPECT_EQ(sum->getModel(), program.get());
    EXPECT_EQ(namesOf(sum->getInConnectorsBegin(), sum->getInConnectorsEnd()), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(namesOf(sum->getStateVariablesBegin(), sum->getStateVariablesEnd()),
              (std::vector<std::string>{"total", "count", "label"}));
    // The count covers both directions: two inputs a and b, plus the output sum, gives 3.
    EXPECT_EQ(sum->getNumConnectors(), 3u);
    EXPECT_EQ(sum->getNumStateVariables(), 3u);
    EXPECT_EQ(sum->getInConnector("a")->accessMode(), lumgen::model::VariableType::ReadWrite);
    EXPECT_EQ(sum->getOutConnector("sum")->accessMode(), lumgen::model::VariableType::ReadOnly);
    EXPECT_EQ(sum->getOutConnector("sum")->getActor(), sum);
    // Connector lookup is per direction, so an output's name is not found among the inputs.
    EXPECT_FALSE(sum->getInConnector("sum"));
    EXPECT_TRUE(sum->hasOutConnector(sum->getOutConnector("sum")));
    EXPECT_FALSE(sum->hasInConnector(sum->getOutConnector("sum")));
    EXPECT_TRUE(sum->getActorTypeSpecialization());
    EXPECT_STREQ(sum->getVariantName(), "adder variant");
    EXPECT_EQ(sum->getDeviceCallback(), instance.get());
    EXPECT_FALSE(sum->isGuiVisible());
    EXPECT_FALSE(sum->isGlobalVariable());
    // The unit is a program whose parent is its data-flow program.
    EXPECT_EQ(*sum->getParentProgramsBegin(), program.get());
    // An observer of the device instance hears the unit's connectors.
    lumgen::test::Recorder recorder;
    // The observer is registered on the device instance, not on the unit. It still receives the
    // write to the unit's connector, with that connector as the source.
    instance->registerObserver(lumgen::observer::ValueChanged, &recorder);
    sum->getInConnector("a")->write(Variant(2.5f));
    ASSERT_EQ(recorder.received.size(), 1u);
    EXPECT_EQ(recorder.received[0].source, sum->getInConnector("a").get());
}

// Refusal is silent: each create call returns null and logs nothing.
TEST_F(ActorTest, CreationIsRefusedSilentlyForUnknownTypesAndVariants) {
    const auto sum = variant("Adder", "Orvek GmbH Sum");
    auto other = lumgen::test::memoryType("Other", true)->createDeviceInstance(project.get(), "Other");
    // The log is cleared so that only messages from the create calls below are counted.
    log.clear();
    // A null type id is refused.
    EXPECT_FALSE(Actor::create(graph, lumgen::sdf::ActorVariantDescriptor::ActorTypeId::null(), "x", instance.get(),
                               sum->getId()));
    // A null variant id is refused.
    EXPECT_FALSE(Actor::create(graph, sum->getActorTypeId(), "x", instance.get(),
                               lumgen::sdf::ActorVariantDescriptor::Id::null()));
    // A device of another tree does not offer the variant.
    EXPECT_FALSE(Actor::create(graph, sum->getActorTypeId(), "x", other.get(), sum->getId()));
    EXPECT_TRUE(log.entries().empty());
}

TEST_F(ActorTest, VariantsPresetTheirUnitsAndWarnOfNamesTheUnitLacks) {
    // This variant presets inputs gain and offset and the state variable memory, and it selects
    // int32 for template T.
    auto offered = lumgen::sdf::ActorVariantDescriptor::create(
        nullptr, instance.get(), "Preset", lumgen::test::actorTypeId("Orvek GmbH Gain"),
        {{"gain", XmlString("2.5")}, {"offset", XmlString("1")}}, {{"memory", XmlString("4")}},
        std::make_shared<lumgen::sdf::ActorTypeSpecializationDescriptor>(
            lumgen::sdf::ActorTypeSpecializationContainer{{"T", "int32"}}));
    instance->addDynamicActorVariant(offered, nullptr);
    const auto bound = lumgen::test::boundVariant(*instance, *program, "Preset");
    // The log is cleared so that only warnings from placing the unit are compared.
    log.clear();
    const auto gain = place(*program, *instance, bound, "g");
    ASSERT_TRUE(gain);
    // Preset texts are converted to the connector's type, so "2.5" is read as 2.5.
    EXPECT_FLOAT_EQ(gain->getInConnector("gain")->read().toFloat(), 2.5f);
    EXPECT_FLOAT_EQ(gain->getStateVariable("memory")->read().toFloat(), 4.0f);
    // in and out share template T, so the variant's int32 applies to both.
    EXPECT_EQ(gain->getInConnector("in")->getType()->getXmlId(false), XmlString("int32"));
    EXPECT_EQ(gain->getOutConnector("out")->getType()->getXmlId(false), XmlString("int32"));
    // Gain has no input named offset, so that preset gives this one warning while the other
    // presets still apply.
    EXPECT_EQ(linesAt(log, Log::Warning),
              std::vector<std::string>{"Attempted to initialize non-existing input connector \"offset\" with value "
                                       "\"1\" when instantiating actor variant type \"Preset\"!"});
}

// Two units of the same type get separate templates. Selecting a type on one unit leaves the other
// as it was.
TEST_F(ActorTest, EachUnitHasItsOwnTypeTemplates) {
    const auto first = unit("first", "Orvek GmbH Gain");
    const auto second = unit("second", "Orvek GmbH Gain");
    // out follows in because both use first's template T. second still shows its float.
    templateOf(first->getInConnector("in")).setCurrentSpecializationId(typeId("int32"));
    EXPECT_EQ(first->getOutConnector("out")->getType()->getXmlId(false), XmlString("int32"));
    EXPECT_EQ(second->getInConnector("in")->getType()->getXmlId(false), XmlString("float"));
    // getType resolves "T" to this unit's own template, and any other name to the registry's type.
    EXPECT_EQ(first->getType(XmlString("T")), first->getInConnector("in")->getType());
    EXPECT_EQ(first->getType(XmlString("float")), lumgen::model::TypeRegistry::singleton().getType(XmlString("float")));

    // Once a connector of a template carries an edge, that template is fixed; the others are not.
    const auto source = unit("source", "Orvek GmbH Int Source");
    // The edge lands on in, which fixes first's template T.
    graph->addEdge(source, first, source->getOutConnector("value"), first->getInConnector("in"));
    EXPECT_FALSE(first->getInConnector("in")->canSelectType());
    EXPECT_FALSE(first->getOutConnector("out")->canSelectType());
    // memory stays selectable, so it is not bound to the template the edge fixed.
    EXPECT_TRUE(first->getStateVariable("memory")->canSelectType());
    // gain carries no edge and still cannot have its type selected.
    EXPECT_FALSE(first->getInConnector("gain")->canSelectType());
    EXPECT_TRUE(second->getInConnector("in")->canSelectType());
}

// Renaming checks names against the program's other units and keeps the name lookup up to date.
TEST_F(ActorTest, RenamingKeepsNamesUniqueInTheProgram) {
    const auto first = unit("first", "Orvek GmbH Sum");
    const auto second = unit("second", "Orvek GmbH Sum");
    // Setting a unit's current name again does not count as a clash.
    first->setName("first");
    // The failed rename throws before anything changes, so first keeps its name.
    EXPECT_EQ(messageOf<lumgen::NameIsNotUniqueException>([&] { first->setName("second"); }),
              "The name second has already been used.");
    EXPECT_EQ(first->getName(), XmlString("first"));
    first->setName("renamed");
    // After a rename, the new name finds the unit and the old name finds nothing.
    EXPECT_EQ(graph->getActorByName("renamed"), first);
    EXPECT_FALSE(graph->getActorByName("first"));
    EXPECT_EQ(graph->getActorByName("second"), second);
}

TEST_F(ActorTest, AFixedNameComesFromTheVariantAndFollowsItsRenames) {
    const auto fixed = variant("Fixed", "Orvek GmbH Sum", false);
    // The name passed to place is not used; the unit takes its name from the variant.
    const auto unitOfFixed = place(*program, *instance, fixed, "ignored");
    EXPECT_EQ(unitOfFixed->getName(), XmlString("actor"));
    fixed->getAttributes()->setValue(lumgen::sdf::ActorVariantAttributes::ACTORNAME, "fixed name");
    // Announcing a change to this variant's id makes the unit take the variant's new name.
    instance->notify(lumgen::observer::ActorVariantChanged, instance.get(), Variant(fixed->getId()));
    EXPECT_EQ(unitOfFixed->getName(), XmlString("fixed name"));
    // Another variant's announcement, or a payload without id, changes nothing.
    instance->notify(lumgen::observer::ActorVariantChanged, instance.get(), Variant(std::string("x")));
    EXPECT_EQ(unitOfFixed->getName(), XmlString("fixed name"));
}

TEST_F(ActorTest, AFixedNameFollowingItsVariantLeavesTheNameOfAnotherUnitRegistered) {
    // The fixed name keeps no entry in the name index, so another unit may bear it.
    const auto fixed = variant("Fixed", "Orvek GmbH Sum", false, "shared");
    const auto unitOfFixed = place(*program, *instance, fixed, "ignored");
    const auto other = unit("shared", "Orvek GmbH Sum");
    ASSERT_EQ(unitOfFixed->getName(), XmlString("shared"));
    // The name lookup gives the freely named unit, not the one whose name comes from the variant.
    ASSERT_EQ(graph->getActorByName("shared"), other);

    fixed->getAttributes()->setValue(lumgen::sdf::ActorVariantAttributes::ACTORNAME, "moved");
    instance->notify(lumgen::observer::ActorVariantChanged, instance.get(), Variant(fixed->getId()));
    EXPECT_EQ(unitOfFixed->getName(), XmlString("moved"));
    // Following the variant's rename does not remove "shared" from the lookup.
    EXPECT_EQ(graph->getActorByName("shared"), other);
    const auto third = unit("third", "Orvek GmbH Sum");
    // "shared" is still taken by other, so a third unit cannot use it.
    EXPECT_THROW(third->setName("shared"), lumgen::NameIsNotUniqueException);
}

// Checks that units placed from the variable device stand for a global variable, show its value
// and fix its type while they feed an edge.
TEST_F(ActorTest, GlobalVariableUnitsFollowTheValueAndTypeOfTheirVariable) {
    project->addGlobalVariable("speed", lumgen::model::TypeRegistry::singleton().getType(XmlString("float")));
    const auto variable = project->globalVariableByName("speed");
    const auto& device = *project->variableDevice();
    // With an empty name given, the unit takes the name of the global variable it stands for.
    const auto reader = place(*program, *project->variableDevice(),
                              lumgen::test::boundVariant(device, *program, "speed reader"), "");
    ASSERT_TRUE(reader);
    EXPECT_TRUE(reader->isGlobalVariable());
    EXPECT_EQ(reader->getName(), XmlString("speed"));
    // Writing the variable updates the reader's output.
    variable->write(Variant(3.5f));
    EXPECT_FLOAT_EQ(reader->getOutConnector("value")->read().toFloat(), 3.5f);

    // A reader named after no global variable follows nothing.
    const auto stray = place(*program, *instance,
                             variant("Loose", "Orvek GmbH Global Variable Reader Float", false, "nothing"), "");
    ASSERT_TRUE(stray);
    EXPECT_EQ(stray->getName(), XmlString("nothing"));
    stray->getOutConnector("value")->write(Variant(3.5f));
    // Only the reader that stands for the variable follows the write; the stray keeps its own 3.5.
    variable->write(Variant(7.0f));
    EXPECT_FLOAT_EQ(reader->getOutConnector("value")->read().toFloat(), 7.0f);
    EXPECT_FLOAT_EQ(stray->getOutConnector("value")->read().toFloat(), 3.5f);

    // While the reader's "value" feeds an edge, the variable's type is fixed.
    EXPECT_TRUE(variable->canSelectType());
    const auto sum = unit("adder", "Orvek GmbH Sum");
    graph->addEdge(reader, sum, reader->getOutConnector("value"), sum->getInConnector("a"));
    // Once the reader's value output feeds an edge, the variable can no longer have its type
    // selected.
    EXPECT_FALSE(variable->canSelectType());
}

// Checks that in modelling mode a unit reads and writes inputs and state, but refuses to read or
// write outputs.
TEST_F(ActorTest, ModellingModeReadsInputsAndStateButNoOutputs) {
    const auto sum = unit("adder", "Orvek GmbH Sum");
    log.clear();
    sum->writeInput("a", Variant(1.5f));
    EXPECT_FLOAT_EQ(sum->readInput("a").toFloat(), 1.5f);
    sum->writeStateVariable("count", Variant(3));
    EXPECT_EQ(sum->readStateVariable("count").toInt(), 3);
    // Reading an output gives an empty value and a warning.
    EXPECT_TRUE(sum->readOutput("sum").isEmpty());
    sum->writeOutput("sum", Variant(1.0f));
    // Properties of outputs can still be set and read in modelling mode.
    EXPECT_TRUE(sum->setOutputProperty("sum", "visible", Variant(false)));
    EXPECT_FALSE(sum->getOutputProperty("sum", "visible").toBool());
    // The input has no edges, so connected-edges reads 0.
    EXPECT_EQ(sum->getInputProperty("a", "connected-edges").toInt(), 0);
    // A missing input gives an empty value and a warning naming the unit.
    EXPECT_TRUE(sum->readInput("missing").isEmpty());
    EXPECT_FALSE(sum->setStateVariableProperty("missing", "debug", Variant(true)));
    // Units have no configuration variables, so every name here is reported as missing.
    EXPECT_TRUE(sum->readConfigVariable("any").isEmpty());
    EXPECT_FALSE(sum->setConfigVariableProperty("any", "debug", Variant(true)));
    // Only warning-level lines are compared, in the order the calls above made them.
    EXPECT_EQ(linesAt(log, Log::Warning),
              (std::vector<std::string>{
                  "Cannot read output connectors when in modeling mode.",
                  "Cannot write output connectors when in modeling mode.",
                  "Attempt to read from nonexistent input connector \"missing\" of actor \"adder\"!",
                  "Attempt to write property \"debug\" of nonexistent state variable \"missing\" of actor \"adder\"!",
                  "Attempt to read from nonexistent configuration variable \"any\" of actor \"adder\" (actors do not "
                  "have configuration variables)!",
                  "Attempt to write property \"debug\" of nonexistent configuration variable \"any\" of actor "
                  "\"adder\" (actors do not have configuration variables)!"}));

    const auto info = lumgen::sdf::ActorTypeRegistry::singleton().getType(sum->getTypeId())->getInfo();
    // basePath is the directory of the plugin that supplies the unit's type.
    EXPECT_EQ(sum->basePath(), info->pluginInfo->getDirectory());
}

TEST_F(ActorTest, UnitsAreVisitedAsDataFlowItemsAndNamedActorsInFiles) {
    const auto sum = unit("Adder 1", "Orvek GmbH Sum");
    struct NotAVisitor : lumutil::gen::Generator {
    } generator;
    // A generator that is not an SDFVisitor is refused with this message.
    EXPECT_EQ(messageOf<lumgen::sdf::gen::NoSDFVisitor>([&] { sum->acceptGenerator(generator); }),
              "Generator is not an SDFVisitor!");
    const auto session = lumgen::gen::session::SerializationIdSession::create();
    // The identifier is "actor_" followed by the name in lower case, with spaces turned into
    // underscores: "Adder 1" becomes "actor_adder_1".
    EXPECT_EQ(sum->getIdentifier(*session), "actor_adder_1");
    // Asking the same session again gives the same identifier.
    EXPECT_EQ(sum->getIdentifier(*session), "actor_adder_1");
}

} // namespace
