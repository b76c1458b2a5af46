/*
 * Tests the model's types against a small list that the fixture declares in the registry singleton
 * before each test and clears afterwards. The tests cover primitive types, type templates that
 * stand for a selected specialisation, the registry's type checker, observer notification on
 * selection, cloning, visits by generators, and comparison of whole registries. Templates are
 * built by makeTemplate from names in that list, so every specialisation is an id the singleton
 * knows. Several checks depend on ids increasing in declaration order, so that int16 < float <
 * bool.
 */
#include <engine/gen/GenericVisitor.h>
#include <engine/model/Exceptions.h>
#include <engine/model/TypeRegistry.h>

#include <common/LogCapture.h>
#include <common/TypeList.h>

#include <lumutil/gen/Generator.h>

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

using lumgen::model::PrimitiveType;
using lumgen::model::Type;
using lumgen::model::TypeId;
using lumgen::model::TypePtr;
using lumgen::model::TypeRegistry;
using lumgen::model::TypeTemplate;
using lumgen::observer::DataRole;
using lumgen::observer::Observable;
using lumgen::test::LogCapture;
using lumutil::Log;
using orvek::core::variant::Variant;
using util::XmlString;

namespace {

/// A small type list in the singleton: int16, int32, float, float32, floatvector, intvector, pose,
/// path, bool, int, uint, uint32.
class TypesTest : public ::testing::Test {
protected:
    // The registry is emptied first, then the twelve types are declared. The order of declaration
    // sets the id order that several tests compare.
    void SetUp() override {
        TypeRegistry::done();
        lumgen::test::declareTypes({{"int16", "0"},
                                    {"int32", "0"},
                                    {"float", "0"},
                                    {"float32", "0"},
                                    {"floatvector", "()"},
                                    {"intvector", "()"},
                                    {"pose", ""},
                                    {"path", "()"},
                                    {"bool", "false"},
                                    {"int", "0"},
                                    {"uint", "0"},
                                    {"uint32", "0"}});
    }
    void TearDown() override { TypeRegistry::done(); }

    // Both helpers resolve names through the test support, so only names declared in SetUp can be
    // used.
    static TypePtr type(const char* name) { return lumgen::test::listedType(name); }
    static TypeId id(const char* name) { return lumgen::test::listedId(name); }

    // Creates a template whose specialisation set is exactly the given types. No current or
    // default specialisation is set, so both start out null.
    static std::shared_ptr<TypeTemplate> makeTemplate(const char* name, std::initializer_list<const char*> types) {
        auto made = std::static_pointer_cast<TypeTemplate>(TypeTemplate::create(name));
        for (const char* member : types)
            made->addSpecialization(id(member));
        return made;
    }
};

// Records each notification it receives. The payload is read as a TypeId, which for a selection is
// the newly selected id.
class TypeChanges : public lumgen::observer::Observer {
public:
    void on_notify(const DataRole& role, Observable* source, const Variant& payload) override {
        received.emplace_back(role, source);
        ids.push_back(*payload.get<TypeId>());
    }
    std::vector<std::pair<DataRole, Observable*>> received;
    std::vector<TypeId> ids;
};

} // namespace

// Pairs below are checked in the direction given. float to float32 fails in both directions, while
// pose and path fit each other both ways.
TEST_F(TypesTest, TheCheckerFeedsEqualNamesAndTheTableOnly) {
    const struct {
        const char* source;
        const char* destination;
        bool fits;
    } cases[] = {
        {"float", "float32", false},  {"float32", "float", false},   {"floatvector", "int", true},
        {"int", "floatvector", true}, {"intvector", "float", false}, {"intvector", "floatvector", true},
        {"int16", "int16", true},     {"int16", "int32", false},     {"int32", "int16", false},
        {"bool", "uint32", true},     {"uint", "uint32", true},      {"pose", "path", true},
        {"path", "pose", true},       {"pose", "float", false},      {"floatvector", "intvector", true},
    };
    // The singleton's checker accepts equal names and the pairs in its table, and rejects
    // everything else.
    const auto& checker = TypeRegistry::singleton().typeChecker();
    for (const auto& c : cases)
        EXPECT_EQ(checker.check(type(c.source), type(c.destination)), c.fits) << c.source << " -> " << c.destination;

    // Templates are checked by the name of their current specialisation.
    auto selectable = makeTemplate("T", {"float", "int16"});
    // From here on the template is checked under the name float.
    selectable->setCurrentSpecializationId(id("float"));
    // float to bool is accepted, so the template is not judged by its own name "T".
    EXPECT_TRUE(checker.check(selectable, type("bool")));
    EXPECT_FALSE(checker.check(selectable, type("int16")));

    // Without an implementation the checker compares effective ids.
    lumgen::model::TypeChecker plain;
    EXPECT_TRUE(plain.check(selectable, type("float")));
    EXPECT_FALSE(plain.check(type("float"), type("bool")));
}

// A primitive type acts as a template with exactly one specialisation, itself.
TEST_F(TypesTest, PrimitiveTypes) {
    const TypePtr int16 = type("int16");
    // Cloning a primitive returns the same pointer, with no copy made.
    EXPECT_EQ(int16->clone(), int16);
    EXPECT_EQ(int16->getCurrentSpecializationId(), int16->getId(true));
    EXPECT_EQ(int16->getCurrentSpecializationType(), int16);
    EXPECT_TRUE(int16->hasSpecialization(int16->getId(true)));
    EXPECT_FALSE(int16->hasSpecialization(id("int32")));
    EXPECT_EQ(std::vector<TypeId>(int16->getSpecializationsBegin(), int16->getSpecializationsEnd()),
              std::vector<TypeId>{int16->getId(true)});
    // Primitive types report "N/A" as their C identifier.
    EXPECT_EQ(int16->getCIdentifier(), "N/A");
    // This is the width the type was declared with.
    EXPECT_EQ(std::static_pointer_cast<PrimitiveType>(int16)->getWidth(), 32u);

    auto both = makeTemplate("T", {"int16", "float"});
    // A primitive intersected with a template gives {itself} when the template offers it, and the
    // empty set otherwise.
    EXPECT_EQ(int16->specializationIntersection(both), Type::SpecializationSet{int16->getId(true)});
    EXPECT_TRUE(type("int32")->specializationIntersection(both).empty());
}

// Checks values made from text, and the warning logged for text that is not a value of the type.
TEST_F(TypesTest, ValuesFromTextAndTheWarningForTextThatIsNoValue) {
    LogCapture log;
    const Variant value = type("int16")->createInstance(XmlString("-12"));
    EXPECT_EQ(*value.get<std::int16_t>(), -12);
    EXPECT_EQ(*type("bool")->createInstance().get<bool>(), false);
    // Every created value gets its own id, even when made from the same text.
    EXPECT_NE(type("int16")->createInstance(XmlString("1")).getId(),
              type("int16")->createInstance(XmlString("1")).getId());
    EXPECT_TRUE(log.entries().empty());

    // 70000 is above the int16 maximum of 32767, so the result is an empty value and one warning
    // is logged.
    EXPECT_TRUE(type("int16")->createInstance(XmlString("70000")).isEmpty());
    EXPECT_EQ(log.entries(),
              (std::vector<LogCapture::Entry>{{Log::Warning, "Unable to convert value \"70000\" to type \"int16\"!"}}));
}

// A template answers for its current specialisation. Before one is selected, it answers as itself.
TEST_F(TypesTest, ATemplateStandsForItsCurrentSpecialisation) {
    auto selectable = makeTemplate("T", {"int16", "float"});
    EXPECT_TRUE(selectable->getCurrentSpecializationId().isNull());
    EXPECT_TRUE(selectable->getDefaultSpecializationId().isNull());
    // With nothing selected, the effective id and the template's own id are equal.
    EXPECT_EQ(selectable->getId(false), selectable->getId(true));
    EXPECT_EQ(selectable->getXmlId(false), XmlString("T"));
    EXPECT_TRUE(selectable->createInstance(XmlString("1")).isEmpty()); // nothing selected: no value
    EXPECT_TRUE(selectable->defaultValue().isEmpty());

    selectable->setCurrentSpecializationId(id("float"));
    // getXmlId(false) gives the selected type's name, while getXmlId(true) always gives the
    // template's own name.
    EXPECT_EQ(selectable->getXmlId(false), XmlString("float"));
    EXPECT_EQ(selectable->getXmlId(true), XmlString("T"));
    EXPECT_EQ(selectable->getId(false), id("float"));
    // Comparison uses effective ids, so the template equals float and, like float, sorts before
    // bool.
    EXPECT_TRUE(*selectable == *type("float"));
    EXPECT_FALSE(*selectable != *type("float"));
    EXPECT_TRUE(*selectable < *type("bool"));
    EXPECT_EQ(*selectable->createInstance(XmlString("1.5")).get<float>(), 1.5f);
    EXPECT_EQ(selectable->getCurrentSpecializationType(), type("float"));

    // A selection that the type list no longer holds falls back to the template's own ids.
    TypeRegistry::singleton().remove(id("float"), "float");
    // Once float is removed from the registry, the template reports its own name again and makes
    // no values.
    EXPECT_EQ(selectable->getXmlId(false), XmlString("T"));
    EXPECT_TRUE(selectable->createInstance(XmlString("1")).isEmpty());
}

// Every call that selects an id notifies observers, even when the id is already selected. An id
// outside the set throws instead.
TEST_F(TypesTest, SelectingASpecialisationNotifiesEveryTimeAndRefusesForeignIds) {
    auto selectable = makeTemplate("T", {"int16", "float"});
    TypeChanges changes;
    selectable->registerObserver(lumgen::observer::TypeChanged, &changes);
    selectable->setCurrentSpecializationId(id("int16"));
    // Selecting int16 a second time still sends a second notification.
    selectable->setCurrentSpecializationId(id("int16"));
    EXPECT_EQ(changes.ids, (std::vector<TypeId>{id("int16"), id("int16")}));
    // The source of the notification is the template itself.
    EXPECT_EQ(changes.received.front().second, selectable.get());

    try {
        // pose is not among the template's specialisations.
        selectable->setCurrentSpecializationId(id("pose"));
        FAIL() << "a type outside the set was selected";
    } catch (const lumgen::InvalidTypeSpecializationException& error) {
        // The message names the rejected id and the template.
        EXPECT_EQ(std::string(error.what()), "Unsupported specialization " + id("pose").toString() +
                                                 " requested for type template \"T\" (default type is \"int16\")!");
    }
    // A refused selection changes neither the current id nor the number of notifications.
    EXPECT_EQ(selectable->getCurrentSpecializationId(), id("int16"));
    EXPECT_EQ(changes.ids.size(), 2u);

    selectable->setDefaultSpecializationId(id("pose")); // not checked, not announced
    EXPECT_EQ(selectable->getDefaultSpecializationId(), id("pose"));
    EXPECT_EQ(changes.ids.size(), 2u);
}

// A clone is a separate template with its own id. It has the same specialisations, default and
// selection, but no observers.
TEST_F(TypesTest, CloningATemplateMakesANewTemplateWithTheSameSelectionAndNoObservers) {
    auto selectable = makeTemplate("T", {"int16", "float"});
    selectable->setDefaultSpecializationId(id("int16"));
    selectable->setCurrentSpecializationId(id("float"));
    TypeChanges changes;
    selectable->registerObserver(&changes);

    const auto copy = std::static_pointer_cast<TypeTemplate>(selectable->clone());
    ASSERT_NE(copy, selectable);
    // The clone gets a new own id while keeping the name "T".
    EXPECT_NE(copy->getId(true), selectable->getId(true));
    EXPECT_EQ(copy->getXmlId(true), XmlString("T"));
    EXPECT_EQ(copy->getCurrentSpecializationId(), id("float"));
    EXPECT_EQ(copy->getDefaultSpecializationId(), id("int16"));
    EXPECT_TRUE(copy->hasSpecialization(id("int16")));
    copy->setCurrentSpecializationId(id("int16"));
    // Observers are not carried over, so selecting on the copy notifies nothing and leaves the
    // original's selection as it was.
    EXPECT_TRUE(changes.ids.empty());
    EXPECT_EQ(selectable->getCurrentSpecializationId(), id("float"));
}

// The intersection of two templates is taken over their whole specialisation sets.
TEST_F(TypesTest, SpecialisationIntersections) {
    auto numbers = makeTemplate("N", {"int16", "int32", "float"});
    auto floats = makeTemplate("F", {"float", "float32"});
    // {int16, int32, float} ∩ {float, float32} = {float}.
    EXPECT_EQ(numbers->specializationIntersection(floats), Type::SpecializationSet{id("float")});
    EXPECT_EQ(numbers->specializationIntersection(type("int32")), Type::SpecializationSet{id("int32")});
    EXPECT_TRUE(floats->specializationIntersection(type("int32")).empty());
    floats->setCurrentSpecializationId(id("float"));
    // Another template counts by its whole set, not by its selection.
    EXPECT_EQ(numbers->specializationIntersection(floats), Type::SpecializationSet{id("float")});
}

namespace {

// This is a generator that is also a GenericVisitor. Only visitType records anything; the other
// callbacks do nothing.
class Visitor : public lumutil::gen::Generator, public lumgen::gen::GenericVisitor {
public:
    void visitCodeTemplate(const std::shared_ptr<lumgen::CodeTemplate>&) override {}
    void visitPlatform(const std::shared_ptr<lumgen::gen::build::Platform>&) override {}
    void visitType(const std::shared_ptr<Type>& type) override { visited.push_back(type); }
    void visitVariable(const std::shared_ptr<lumgen::model::Variable>&) override {}
    std::vector<TypePtr> visited;
};

// This is a generator that is not a GenericVisitor, used to test rejection.
class OtherGenerator : public lumutil::gen::Generator {};

} // namespace

TEST_F(TypesTest, TypesAcceptGenericVisitorsOnly) {
    Visitor visitor;
    auto selectable = makeTemplate("T", {"int16"});
    // Primitives and templates alike call visitType with themselves.
    type("int16")->acceptGenerator(visitor);
    selectable->acceptGenerator(visitor);
    EXPECT_EQ(visitor.visited, (std::vector<TypePtr>{type("int16"), selectable}));

    OtherGenerator other;
    // A generator that is not a GenericVisitor is rejected with NoGenericVisitor.
    EXPECT_THROW(type("int16")->acceptGenerator(other), lumgen::gen::NoGenericVisitor);
    EXPECT_THROW(selectable->acceptGenerator(other), lumgen::gen::NoGenericVisitor);
}

// Registries compare first by how many types they hold, and then by the types themselves in order.
TEST_F(TypesTest, TypeListsCompareByTheirTypes) {
    TypeRegistry left, right;
    EXPECT_TRUE(left == right);
    EXPECT_FALSE(left < right);
    left.addType(id("int16"), "int16", type("int16"));
    EXPECT_TRUE(right < left); // fewer types is smaller
    right.addType(id("int16"), "int16", type("int16"));
    EXPECT_TRUE(left == right);

    auto selectable = makeTemplate("T", {"int16", "float"});
    selectable->setCurrentSpecializationId(id("float"));
    auto other = makeTemplate("T", {"int16", "float"});
    other->setCurrentSpecializationId(id("int16"));
    // Both registries add the template under the same id and name, so only the selected
    // specialisation differs between them.
    left.addType(selectable->getId(true), "T", selectable);
    right.addType(selectable->getId(true), "T", other);
    EXPECT_TRUE(left != right);
    EXPECT_TRUE(right < left); // int16 was declared before float
    EXPECT_FALSE(left < right);

    TypeRegistry third;
    // Both types are stored under names that differ from their XML ids.
    third.addType(id("int16"), "a", type("int16"));
    third.addType(id("float"), "b", type("float"));
    EXPECT_TRUE(third < left); // "a" is not in left: the left side lacks it
}
