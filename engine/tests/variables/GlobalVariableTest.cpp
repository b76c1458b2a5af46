/*
 * Checks global variables. Each one is made by GlobalVariable::create over a template whose
 * specialisations are the types listed at that moment. It holds the current type's default value
 * and tells observers when it is renamed. The fixture clears the singleton type list and declares
 * five types with defaults before each test. TearDown resets GlobalVariableTypeHelper and the
 * list, so neither the last variable type nor the declared types carry into the next test. The
 * last test checks the name pattern on its own.
 */
#include <engine/gen/session/SerializationIdSession.h>
#include <engine/model/Exceptions.h>
#include <engine/model/GlobalVariable.h>
#include <engine/model/TypeRegistry.h>

#include <common/LogCapture.h>
#include <common/TypeList.h>

#include <orvek/navigation/Pose.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <regex>
#include <string>
#include <vector>

using lumgen::model::GlobalVariable;
using lumgen::model::GlobalVariableTypeHelper;
using lumgen::model::PrimitiveType;
using lumgen::model::TypeId;
using lumgen::model::TypePtr;
using lumgen::model::TypeRegistry;
using lumgen::model::TypeTemplate;
using lumgen::model::Variable;
using lumgen::model::VariableType;
using lumgen::observer::DataRole;
using lumgen::observer::Observable;
using lumgen::test::LogCapture;
using lumutil::Log;
using orvek::core::variant::Variant;
using util::XmlString;
namespace roles = lumgen::observer;

namespace {

// Keeps the new name of each VariableRenamed note and the source of every note. Registered for
// VariableRenamed only, both lists grow together.
class Renames : public lumgen::observer::Observer {
public:
    void on_notify(const DataRole& role, Observable* source, const Variant& payload) override {
        if (role == roles::VariableRenamed)
            names.push_back(payload.value<std::string>());
        sources.push_back(source);
    }
    std::vector<std::string> names;
    std::vector<Observable*> sources;
};

class GlobalVariableTest : public ::testing::Test {
protected:
    void SetUp() override {
        orvek::navigation::init();
        // The list is cleared before declaring, so each test starts with exactly these five types,
        // which the count of five below relies on.
        TypeRegistry::done();
        lumgen::test::declareTypes(
            {{"bool", "false"}, {"int16", "0"}, {"float", "1.5"}, {"string", "none"}, {"pose", ""}});
    }
    void TearDown() override {
        GlobalVariableTypeHelper::reset();
        TypeRegistry::done();
    }
    static TypePtr type(const char* name) { return lumgen::test::listedType(name); }
};

} // namespace

TEST_F(GlobalVariableTest, ANewGlobalVariableHoldsItsTypesDefaultValue) {
    LogCapture log;
    // The type passed in is selected as current. The variable reads float's declared default, 1.5,
    // and nothing is logged.
    auto variable = GlobalVariable::create(type("float"), VariableType::ReadWrite, "speed", nullptr);
    EXPECT_TRUE(log.entries().empty());
    EXPECT_EQ(variable->read().value<float>(), 1.5f);
    EXPECT_EQ(variable->getType()->getXmlId(false), XmlString("float"));
    EXPECT_EQ(variable->getVarName(), "speed");
    // The base class's getVarName gives an empty name, and so does getIdentifier. Only the
    // override returns the global variable's own name.
    EXPECT_EQ(variable->Variable::getVarName(), "");
    auto session = lumgen::gen::session::SerializationIdSession::create();
    EXPECT_EQ(variable->getIdentifier(*session), "");
    EXPECT_TRUE(variable->canSelectType());
    EXPECT_EQ(variable->getProject(), nullptr);

    // Its template offers every type of the list, and its variable type is the latest one built.
    auto& selectable = static_cast<TypeTemplate&>(*variable->getType());
    // The template offers all five declared types, with the type passed at creation, float, as its
    // default.
    EXPECT_EQ(std::distance(selectable.getSpecializationsBegin(), selectable.getSpecializationsEnd()), 5);
    EXPECT_EQ(selectable.getDefaultSpecializationId(), type("float")->getId(false));
    // lastVariableType follows the latest create call, so after second is made it points at
    // second's variable type.
    EXPECT_EQ(GlobalVariableTypeHelper::lastVariableType(), variable->getVarType());
    EXPECT_EQ(variable->getVarType()->getType(), variable->getType());
    auto second = GlobalVariable::create(type("bool"), VariableType::ReadWrite, "on", nullptr);
    EXPECT_EQ(GlobalVariableTypeHelper::lastVariableType(), second->getVarType());
    EXPECT_NE(second->getVarType(), variable->getVarType());

    // Selecting another type converts the value and announces the change.
    selectable.setCurrentSpecializationId(type("string")->getId(false));
    // The float 1.5 is converted through its text, giving the string "1.5".
    EXPECT_EQ(variable->read().value<std::string>(), "1.5");
}

TEST_F(GlobalVariableTest, EachVariableOffersTheTypesOfTheListWhenItIsMadeAndKeepsItsOwnValuesAndSelection) {
    const auto specializations = [](const GlobalVariable& variable) {
        return std::vector<TypeId>(variable.getType()->getSpecializationsBegin(),
                                   variable.getType()->getSpecializationsEnd());
    };
    auto first = GlobalVariable::create(type("float"), VariableType::ReadWrite, "a", nullptr);
    auto second = GlobalVariable::create(type("bool"), VariableType::ReadWrite, "b", nullptr);
    // "7" is parsed for float in first's variable type only. second's map still holds float's
    // declared default, 1.5.
    first->getVarType()->setInitialValue(type("float"), "7");
    EXPECT_EQ(first->getVarType()->initialValue().value<float>(), 7.0f);
    EXPECT_EQ(second->getVarType()->initialValues().at(type("float")->getId(false)).value<float>(), 1.5f);
    // Switching second to string leaves first at float.
    static_cast<TypeTemplate&>(*second->getType()).setCurrentSpecializationId(type("string")->getId(false));
    EXPECT_EQ(first->getType()->getXmlId(false), XmlString("float"));
    EXPECT_EQ(specializations(*first), specializations(*second));

    // A type added to the list: the next variable offers it, the earlier ones keep what they offer.
    lumgen::test::declareTypes({{"int32", "4"}});
    auto third = GlobalVariable::create(type("int32"), VariableType::ReadWrite, "c", nullptr);
    EXPECT_EQ(specializations(*third).size(), 6u);
    EXPECT_EQ(specializations(*first).size(), 5u);
    // int32 was declared with the default "4", which the new variable reads as 4. Its map still
    // holds 1.5 for float.
    EXPECT_EQ(third->read().value<std::int32_t>(), 4);
    EXPECT_EQ(third->getVarType()->initialValues().at(type("float")->getId(false)).value<float>(), 1.5f);
}

TEST_F(GlobalVariableTest, ATypeThatCannotReadTheInt16DefaultWarnsOnceAndStillGetsItsDefault) {
    LogCapture log;
    // Creating a variable over pose logs exactly one warning, because pose cannot read the text
    // "0". The variable still holds a Pose, a null one.
    auto variable = GlobalVariable::create(type("pose"), VariableType::ReadWrite, "where", nullptr);
    EXPECT_EQ(log.entries(),
              (std::vector<LogCapture::Entry>{{Log::Warning, "Unable to convert value \"0\" to type \"pose\"!"}}));
    ASSERT_TRUE(variable->read().is<orvek::navigation::Pose>());
    EXPECT_TRUE(variable->read().get<orvek::navigation::Pose>()->isNull());
}

TEST_F(GlobalVariableTest, ATypeOutsideTheTypeListIsRefused) {
    // A PrimitiveType made outside the list is refused even though it is named float, and so is a
    // null type. Both throw InvalidTypeSpecializationException.
    const auto foreign = PrimitiveType::create("float", 32, true, "0");
    EXPECT_THROW(GlobalVariable::create(foreign, VariableType::ReadWrite, "x", nullptr),
                 lumgen::InvalidTypeSpecializationException);
    EXPECT_THROW(GlobalVariable::create(TypePtr(), VariableType::ReadWrite, "x", nullptr),
                 lumgen::InvalidTypeSpecializationException);
}

TEST_F(GlobalVariableTest, RenamingAnnouncesTheNewNameOnlyWhenItChanges) {
    auto variable = GlobalVariable::create(type("int16"), VariableType::ReadWrite, "a", nullptr);
    Renames renames;
    variable->registerObserver(roles::VariableRenamed, &renames);
    // Setting the same name sends nothing. Only an actual change notifies, with the new name as
    // payload and the variable as source.
    variable->setVarName("a");
    EXPECT_TRUE(renames.names.empty());
    variable->setVarName("b");
    EXPECT_EQ(renames.names, (std::vector<std::string>{"b"}));
    EXPECT_EQ(renames.sources, (std::vector<Observable*>{variable.get()}));
    EXPECT_EQ(variable->getVarName(), "b");
}

TEST(GlobalVariableName, TheValidatorExpressionAcceptsIdentifiersOnly) {
    // Built with std::regex defaults and used with regex_match, so the whole name must match. A
    // letter or underscore comes first, then letters, digits or underscores. Empty names, leading
    // digits, spaces, punctuation and non-ASCII letters fail.
    const std::regex pattern(GlobalVariable::nameValidatorExpression);
    const std::pair<const char*, bool> names[] = {
        {"speed", true}, {"Speed2", true}, {"_", true},      {"_9", true},       {"A_b9", true}, {"a1_b", true},
        {"x9_", true},   {"", false},      {"9a", false},    {"a-b", false},     {"a b", false}, {" a", false},
        {"a.b", false},  {"ä", false},     {"speed!", false}, {"2", false},
    };
    // The quoted name in the message shows which case failed.
    for (const auto& [name, valid] : names)
        EXPECT_EQ(std::regex_match(name, pattern), valid) << '"' << name << '"';
}
