/*
 * Checks how a unit type specialisation builds its identifier, resolves types and takes choices
 * for its type templates. The fixture registers the unit type "Spec Unit" with template T (float
 * or int32, current float) and template U (float or string, current string). The Unit helper
 * clones the named templates into a registry of its own and creates a specialisation over the unit
 * type and that registry, so changes to a unit's choices stay within that unit. Identifiers are
 * requested from a SerializationIdSession; the tests expect the first specialisation to ask for a
 * text to keep it, and later ones with equal choices to get the same text. Descriptors read
 * choices from XML or a map and apply them to a unit's template copies through its variables.
 */
#include "Environment.h"

#include <engine/gen/session/SerializationIdSession.h>
#include <engine/model/Exceptions.h>
#include <engine/model/Type.h>
#include <engine/model/VariableType.h>
#include <engine/sdf/ActorType.h>
#include <engine/sdf/ActorTypeSpecialization.h>
#include <engine/sdf/gen/SDFVisitor.h>

#include <common/TypeList.h>
#include <common/Xml.h>

#include <string>

using lumgen::gen::session::SerializationIdSession;
using lumgen::model::TypeId;
using lumgen::model::TypePtr;
using lumgen::model::TypeRegistry;
using lumgen::model::TypeTemplate;
using lumgen::model::VariableType;
using lumgen::sdf::ActorType;
using lumgen::sdf::ActorTypeSpecialization;
using lumgen::sdf::ActorTypeSpecializationContainer;
using lumgen::sdf::ActorTypeSpecializationDescriptor;
using lumgen::sdf::BasicActorType;
using lumgen::test::listedId;
using lumgen::test::listedType;
using util::XmlString;

namespace {

// Adds each listed type as a specialisation in the order given, then selects current. Every name
// goes through listedId, so each must already be declared in the type list before the call.
std::shared_ptr<TypeTemplate> makeTemplate(const char* name, std::initializer_list<const char*> types,
                                           const char* current) {
    const auto result = std::dynamic_pointer_cast<TypeTemplate>(TypeTemplate::create(name));
    for (const char* type : types)
        result->addSpecialization(listedId(type));
    result->setCurrentSpecializationId(listedId(current));
    return result;
}

/// What a unit keeps of its unit type: copies of the type's templates in a registry of its own,
/// added in the order of the type's templates, and its specialisation over them.
struct Unit {
    // Each named template is fetched from the unit type and cloned, so setting a copy's current
    // specialisation leaves the unit type's template as it was. The specialisation is created
    // after the copies are added. With no names the registry stays empty, and every lookup goes on
    // to the unit type or the type list.
    explicit Unit(const std::shared_ptr<ActorType>& type, std::initializer_list<const char*> templates = {}) {
        for (const char* name : templates) {
            const TypePtr copy = type->getType(XmlString(name))->clone();
            types.addType(copy->getId(true), name, copy);
        }
        specialization = ActorTypeSpecialization::create(type, &types);
    }
    // Returns the unit's own clone of a template, or null when that name was not copied or is no
    // TypeTemplate.
    std::shared_ptr<TypeTemplate> copy(const char* name) const {
        return std::dynamic_pointer_cast<TypeTemplate>(types.getType(XmlString(name)));
    }
    const util::UniqueId<ActorType>& getTypeId() const { return specialization->getActorType()->getId(); }

    // The specialisation receives this registry by address. A copied or moved Unit would leave its
    // specialisation pointing at the source object's registry, so each Unit stays where it was
    // built.
    TypeRegistry types;
    std::shared_ptr<ActorTypeSpecialization> specialization;
};

class SpecializationTest : public lumgen::test::UnitTypesTest {
protected:
    // The base setup runs first. Each template is added under its own id and xml id, and the unit
    // type is registered under its id. The starting choices, float for T and string for U, produce
    // the "spec_unit_float_string" text in the naming test.
    void SetUp() override {
        UnitTypesTest::SetUp();
        type = BasicActorType::create("Spec Unit");
        for (const auto& typeTemplate :
             {makeTemplate("T", {"float", "int32"}, "float"), makeTemplate("U", {"float", "string"}, "string")})
            type->addType(typeTemplate->getId(true), typeTemplate->getXmlId(true), typeTemplate);
        registry().addType(type->getId(), type->getXmlId(), type);
    }

    std::shared_ptr<ActorType> type;
};

// Records the specialisation it is handed and ignores every other visit. Being both a Generator
// and an SDFVisitor is what lets acceptGenerator reach visitActorTypeSpecialization.
class Visitor : public lumutil::gen::Generator, public lumgen::sdf::gen::SDFVisitor {
public:
    void visitActor(const std::shared_ptr<lumgen::sdf::Actor>&) override {}
    void visitActorTypeSpecialization(const std::shared_ptr<ActorTypeSpecialization>& specialization) override {
        visited = specialization;
    }
    void visitModel(const std::shared_ptr<lumgen::sdf::Model>&) override {}
    void visitSDFGraph(const std::shared_ptr<lumgen::sdf::SDFGraph>&) override {}
    void visitSDFScheduleNode(const std::shared_ptr<lumgen::sdf::SDFScheduleNode>&) override {}
    std::shared_ptr<ActorTypeSpecialization> visited;
};

// Always answers "q". Passed as the second argument of getIdentifier, it is appended to the text
// after the choices.
class Qualifier : public lumgen::gen::Identifiable {
public:
    const std::string& getIdentifier(SerializationIdSession&) override { return id; }
    std::string id = "q";
};

} // namespace

TEST_F(SpecializationTest, UnitsWithEqualChoicesShareTheIdentifierOfTheFirst) {
    const auto session = SerializationIdSession::create();
    Unit first(type, {"T", "U"});
    Unit second(type, {"T", "U"});

    // The text is the unit type name in lower case with the space turned into an underscore,
    // followed by each template's current choice in template order: float for T, then string for
    // U.
    const std::string id = first.specialization->getIdentifier(*session, nullptr);
    EXPECT_EQ(id, "spec_unit_float_string");
    // second has the same choices, so it receives the same text. The session maps that text back
    // to first only and keeps no id of its own for second.
    EXPECT_EQ(second.specialization->getIdentifier(*session, nullptr), id);
    EXPECT_EQ(session->getActorTypeSpecialization(id), first.specialization.get());
    EXPECT_TRUE(session->getActorTypeSpecializationId(second.specialization.get()).empty());

    // Another choice on one unit gives another text.
    second.copy("T")->setCurrentSpecializationId(listedId("int32"));
    EXPECT_EQ(second.specialization->getIdentifier(*session, nullptr), "spec_unit_int32_string");
    EXPECT_EQ(first.specialization->getIdentifier(*session, nullptr), id);
    // The entry without second object names nothing.
    EXPECT_TRUE(first.specialization->getIdentifier(*session).empty());
    // A qualifier is appended after the choices.
    Qualifier qualifier;
    // The qualified text is requested in a new session that holds no entry for first yet.
    const auto other = SerializationIdSession::create();
    EXPECT_EQ(first.specialization->getIdentifier(*other, &qualifier), "spec_unit_float_string_q");
}

TEST_F(SpecializationTest, IdentifierOfATypeWithoutTemplatesAndOfTypeNamesThatAreNoIdentifiers) {
    const auto session = SerializationIdSession::create();
    const auto plain = BasicActorType::create("Plain Unit");
    Unit unit(plain);
    // A type with no templates adds nothing, so the specialisation's identifier equals the unit
    // type's own identifier in the same session.
    EXPECT_EQ(unit.specialization->getIdentifier(*session, nullptr), plain->getIdentifier(*session));

    lumgen::test::declareTypes({{"my type-2", "0"}});
    const auto odd = BasicActorType::create("Odd Unit");
    const auto typeTemplate = makeTemplate("V", {"my type-2"}, "my type-2");
    odd->addType(typeTemplate->getId(true), "V", typeTemplate);
    Unit oddUnit(odd, {"V"});
    // The declared name "my type-2" has a space and a hyphen. Both become underscores in
    // "my_type_2", after the lower-cased unit type name.
    EXPECT_EQ(oddUnit.specialization->getIdentifier(*session, nullptr), "odd_unit_my_type_2");
}

TEST_F(SpecializationTest, DifferentChoicesWhoseTextsMeetGetIdentifiersOfTheirOwn) {
    // "Reader" choosing float and "Reader Float" without templates both read "reader_float"; so do
    // choices of two types whose names differ in case only.
    lumgen::test::declareTypes({{"Kelvin", "0"}, {"kelvin", "0"}});
    const auto generic = BasicActorType::create("Reader");
    const auto typed = BasicActorType::create("Reader Float");
    for (const auto& typeTemplate : {makeTemplate("T", {"float", "int32"}, "float"),
                                     makeTemplate("K", {"Kelvin", "kelvin"}, "Kelvin")})
        generic->addType(typeTemplate->getId(true), typeTemplate->getXmlId(true), typeTemplate);
    // typedUnit has no templates, so its text is just its type name, "reader_float".
    Unit typedUnit(typed);
    Unit genericUnit(generic, {"T"});
    Unit genericTwin(generic, {"T"});
    Unit upper(generic, {"K"});
    Unit lower(generic, {"K"});
    // upper and lower both copy K; only lower switches its choice to the lower-case type.
    lower.copy("K")->setCurrentSpecializationId(listedId("kelvin"));

    const auto session = SerializationIdSession::create();
    // The order of asking matters: typedUnit asks first and keeps "reader_float". genericUnit,
    // whose choice of float yields the same text, must then receive a different one.
    const std::string typedId = typedUnit.specialization->getIdentifier(*session, nullptr);
    const std::string genericId = genericUnit.specialization->getIdentifier(*session, nullptr);
    const std::string upperId = upper.specialization->getIdentifier(*session, nullptr);
    const std::string lowerId = lower.specialization->getIdentifier(*session, nullptr);
    EXPECT_EQ(typedId, "reader_float");
    // The replacement texts are not spelled out. The test only requires that they differ and that
    // the session maps each one back to its own specialisation.
    EXPECT_NE(genericId, typedId);
    EXPECT_NE(lowerId, upperId);
    EXPECT_EQ(session->getActorTypeSpecialization(genericId), genericUnit.specialization.get());
    EXPECT_EQ(session->getActorTypeSpecialization(lowerId), lower.specialization.get());
    // Equal choices still share the identifier, and asking again gives the same answers.
    EXPECT_EQ(genericTwin.specialization->getIdentifier(*session, nullptr), genericId);
    EXPECT_EQ(genericUnit.specialization->getIdentifier(*session, nullptr), genericId);
    EXPECT_EQ(typedUnit.specialization->getIdentifier(*session, nullptr), typedId);
    EXPECT_EQ(lower.specialization->getIdentifier(*session, nullptr), lowerId);
}

TEST_F(SpecializationTest, ResolvesTheUnitsCopiesFirstThenTheUnitTypeThenTheTypeList) {
    Unit unit(type, {"T"});
    // A const reference, so only the const getType overloads are used for these lookups.
    const auto& lookup = *unit.specialization;
    EXPECT_EQ(lookup.getType(XmlString("T")), unit.copy("T"));
    EXPECT_EQ(lookup.getType(unit.copy("T")->getId(true)), unit.copy("T"));
    // U was not copied into the unit, so the unit type's own template answers.
    EXPECT_EQ(lookup.getType(XmlString("U")), type->getType(XmlString("U")));
    // Neither the unit's copies nor the unit type hold int32, so the singleton type list answers,
    // by xml id and by TypeId alike.
    EXPECT_EQ(lookup.getType(XmlString("int32")), listedType("int32"));
    EXPECT_EQ(lookup.getType(listedId("int32")), listedType("int32"));
    EXPECT_FALSE(lookup.getType(XmlString("nosuchtype")));

    const auto extra = TypeTemplate::create("W");
    unit.specialization->addType(extra->getId(true), "W", extra);
    // A type added through the specialisation's own addType is not found by getType afterwards.
    EXPECT_FALSE(lookup.getType(XmlString("W")));
    EXPECT_EQ(unit.specialization->getActorType(), type);
    EXPECT_EQ(unit.specialization->getUnitTypes(), &unit.types);
}

TEST_F(SpecializationTest, VisitsOnlyDataFlowVisitors) {
    Unit unit(type);
    Visitor visitor;
    // The visitor is handed the specialisation itself, the same shared pointer the unit holds.
    unit.specialization->acceptGenerator(visitor);
    EXPECT_EQ(visitor.visited, unit.specialization);

    lumutil::gen::Generator other;
    try {
        // A Generator that is no SDFVisitor makes acceptGenerator throw NoSDFVisitor. FAIL is
        // reached only if nothing is thrown.
        unit.specialization->acceptGenerator(other);
        FAIL() << "no exception";
    } catch (const lumgen::sdf::gen::NoSDFVisitor& error) {
        EXPECT_STREQ(error.what(), "Generator is not an SDFVisitor!");
    }
}

TEST_F(SpecializationTest, ChoicesReadFromXmlKeepTheFirstOfATemplate) {
    const lumgen::test::XmlDocument document(R"(<md:utspec xmlns:md="urn:md" md:id="s1">
        <md:spec md:type="U" md:curr="float"/>
        <md:other md:type="X" md:curr="int32"/>
        <md:spec md:type="T" md:curr="int32"/>
        <md:spec md:type="U" md:curr="string"/>
        <md:spec md:curr="bool"/>
      </md:utspec>)");
    // Only md:spec children count, so md:other is skipped. The second U entry does not replace
    // float from the first. A spec element without md:type is stored under the empty key with
    // "bool".
    const auto descriptor = ActorTypeSpecializationDescriptor::create(document.root());
    EXPECT_EQ(descriptor->getContainer(),
              (std::map<XmlString, XmlString>{{"", "bool"}, {"T", "int32"}, {"U", "float"}}));
}

TEST_F(SpecializationTest, ApplyingChoicesSelectsTheTypeOfEachTemplateVariable) {
    Unit unit(type, {"T", "U"});
    const auto t = VariableType::create(unit.copy("T"), "t");
    const auto u = VariableType::create(unit.copy("U"), "u");
    const auto plain = VariableType::create(listedType("float"), "plain");

    // Keys are template xml ids and values are chosen type names. "Unknown" names no template of
    // the unit.
    ActorTypeSpecializationContainer choices;
    choices[XmlString("T")] = XmlString("int32");
    choices[XmlString("U")] = XmlString("float");
    choices[XmlString("Unknown")] = XmlString("int32");
    const ActorTypeSpecializationDescriptor descriptor(choices);
    // For t and u, apply sets the unit's clone of the template to the chosen type. plain has a
    // primitive type and is left as it is. The Unknown entry logs no problem.
    for (const auto& variable : {t, u, plain})
        descriptor.apply(unit, *variable);

    EXPECT_EQ(unit.copy("T")->getCurrentSpecializationId(), listedId("int32"));
    EXPECT_EQ(unit.copy("U")->getCurrentSpecializationId(), listedId("float"));
    EXPECT_EQ(plain->getType(), listedType("float"));
    // The unit type's own templates are untouched.
    EXPECT_EQ(type->getType(XmlString("T"))->getCurrentSpecializationId(), listedId("float"));
    EXPECT_TRUE(problems().empty());
}

TEST_F(SpecializationTest, ChoicesThatDoNotFitAreRefusedOrSkipped) {
    Unit unit(type, {"T"});
    const auto t = VariableType::create(unit.copy("T"), "t");

    // A type outside the template's set is refused by the template.
    ActorTypeSpecializationContainer outside;
    outside[XmlString("T")] = XmlString("string");
    // string is not among T's specialisations (float and int32), so the template throws, and the
    // exception leaves apply.
    EXPECT_THROW(ActorTypeSpecializationDescriptor(outside).apply(unit, *t),
                 lumgen::InvalidTypeSpecializationException);

    // A type name that resolves to nothing is left out with a warning.
    ActorTypeSpecializationContainer unknown;
    unknown[XmlString("T")] = XmlString("nosuchtype");
    // nosuchtype resolves to nothing in the type list. apply logs one warning naming the type, the
    // template and the unit type, and leaves T at float.
    ActorTypeSpecializationDescriptor(unknown).apply(unit, *t);
    EXPECT_EQ(unit.copy("T")->getCurrentSpecializationId(), listedId("float"));
    EXPECT_EQ(problems(), (std::vector<lumgen::test::LogCapture::Entry>{
                              {lumutil::Log::Warning, "Unknown data type \"nosuchtype\" chosen for type template "
                                                      "\"T\" of actor type \"Spec Unit\"!"}}));
}
