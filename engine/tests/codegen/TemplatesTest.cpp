// Code templates: the choice of a tool chain's and a specialisation's code variant, the attributes,
// the C text that a template writes in place and into functions with its placeholders, the errors
// of a template that names what it may not use, the C values of unconnected inputs, and the inline
// evaluation's marks.

#include "Codegen.h"

#include <engine/gen/CTypes.h>
#include <engine/gen/CodeTemplateGenerator.h>
#include <engine/gen/Exceptions.h>
#include <engine/gen/InlineGenerators.h>
#include <engine/gen/build/ToolChain.h>
#include <engine/gen/session/CodegenSession.h>
#include <engine/model/Exceptions.h>
#include <engine/model/Type.h>
#include <engine/model/TypeRegistry.h>
#include <engine/sdf/ActorType.h>
#include <engine/sdf/ActorTypeRegistry.h>
#include <engine/sdf/ActorTypeSpecialization.h>
#include <engine/sdf/CodeTemplate.h>
#include <engine/sdf/gen/session/InlineSession.h>

#include <lumutil/DOMUtil.h>
#include <orvek/core/Geometry.h>
#include <orvek/core/Vector.h>
#include <orvek/core/variant/Variant.h>
#include <orvek/math/Vector.h>
#include <lumutil/Exception.h>
#include <lumutil/gen/c/CFile.h>

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <memory>
#include <string>

using lumgen::CodeTemplateGenerator;
using lumgen::gen::build::ToolChain;
using lumgen::gen::session::CodegenSession;
using lumgen::model::TypeRegistry;
using lumgen::model::TypeTemplate;
using lumgen::sdf::ActorType;
using lumgen::sdf::ActorTypeSpecialization;
using lumgen::sdf::gen::session::InlineSession;
using lumgen::test::codegenFixtures;
using lumgen::test::LogCapture;
using lumgen::test::ScratchFolder;
using util::XmlString;

namespace {

// Looks up a unit type in the global registry by its id; the result may be null, which the first
// test checks.
std::shared_ptr<ActorType> unitType(const char* id) {
    return lumgen::sdf::ActorTypeRegistry::singleton().getType(XmlString(id));
}

/// What a unit keeps of its unit type: its own copies of the type templates with their choices, and
/// its specialisation over them.
class Unit {
public:
    // For each choice, the type's template parameter of that name is cloned, set to the chosen
    // data type and registered in the unit's own registry; the specialization is then built over
    // that registry.
    Unit(const std::shared_ptr<ActorType>& type, const std::map<std::string, std::string>& choices) {
        for (const auto& [name, chosen] : choices) {
            const auto copy = std::dynamic_pointer_cast<TypeTemplate>(type->getType(XmlString(name))->clone());
            copy->setCurrentSpecializationId(TypeRegistry::singleton().getType(XmlString(chosen))->getId(true));
            types_.addType(copy->getId(true), XmlString(name), copy);
        }
        // The specialization gets the address of types_, so a Unit must not be copied or assigned,
        // which is why both are deleted.
        specialization = ActorTypeSpecialization::create(type, &types_);
    }
    Unit(const Unit&) = delete;
    Unit& operator=(const Unit&) = delete;

    std::shared_ptr<ActorTypeSpecialization> specialization;

private:
    TypeRegistry types_;
};

// A session at service level 0, address unit 1, with no report set or output folder and with the
// test tool chain of the given id.
std::shared_ptr<CodegenSession> sessionFor(const char* toolChainId) {
    auto session = std::make_shared<CodegenSession>(std::filesystem::path(), 0, 1, nullptr, "x_");
    session->setToolChain(lumgen::test::testToolChain(toolChainId));
    return session;
}

/// The text of the selected code variant's first "tmpl:text".
std::string selected(const lumgen::CodeTemplate& codeTemplate, const ToolChain* chain,
                     const std::shared_ptr<ActorTypeSpecialization>& specialization) {
    // The session here only supplies serialization ids; the tool chain comes from the chain
    // argument.
    const auto session = sessionFor("unused");
    const auto* variant = codeTemplate.selectVariant(chain, specialization, session->serializationIds());
    // The chosen variant must have exactly one tmpl:text child, whose text is returned.
    const auto* text = util::DOMUtil::getUniqueChildElementByName(variant, XmlString("tmpl:text"), true);
    return util::DOMUtil::getTextElementContent(text).toStdString();
}

/// Writes the template into a fresh file, indented one level, and returns the file's text.
std::string render(const std::shared_ptr<lumgen::CodeTemplate>& codeTemplate,
                   const std::shared_ptr<ActorTypeSpecialization>& specialization,
                   const std::shared_ptr<CodegenSession>& session) {
    ScratchFolder folder;
    const auto file = lumutil::gen::c::CSourceFile::create(folder.path(), "", "t.c");
    file->discard();
    *file << util::indent;
    // The generator writes into the file, using the specialization's choices and the session's
    // bindings and in-place mode.
    CodeTemplateGenerator generator(file, specialization, session);
    codeTemplate->acceptGenerator(generator);
    return file->text();
}

class Templates : public ::testing::Test {
protected:
    LogCapture log;
};

} // namespace

TEST_F(Templates, TheToolChainsVariantAndTheFirstCodeVariantThatFitsTheChoicesAreTaken) {
    // "Test Template Choice" comes from the fixture units; ASSERT ends the test if the type is
    // missing.
    const auto type = unitType("Test Template Choice");
    ASSERT_TRUE(type);
    const auto step = type->getCodeTemplate(ActorType::Step);
    const auto testGcc = lumgen::test::testToolChain("test-gcc");
    const auto other = lumgen::test::testToolChain("other");
    const struct {
        const ToolChain* chain;
        const char* t;
        const char* u;
        const char* text;
    } cases[] = {
        {testGcc.get(), "double", "uint8", "double and unsigned"},
        // The second fits T but leaves U open; the third names a group that does not exist.
        {testGcc.get(), "float", "int32", "any"},
        {testGcc.get(), "double", "int32", "any"},
        // Without a variant of the tool chain, the last "default" one.
        {other.get(), "double", "uint8", "later default"},
        {nullptr, "double", "uint8", "later default"},
    };
    // Each case builds a unit with its own choices of T and U.
    for (const auto& test : cases) {
        Unit unit(type, {{"T", test.t}, {"U", test.u}});
        EXPECT_EQ(selected(*step, test.chain, unit.specialization), test.text) << test.t << " " << test.u;
    }
    // Without specialisation the first code variant counts.
    EXPECT_EQ(selected(*step, testGcc.get(), nullptr), "double and unsigned");
    // The variant naming an undefined data type group logs an error with the unit file's path and
    // is passed over.
    EXPECT_TRUE(lumgen::test::logged(log, lumutil::Log::Error,
                                     {"Templates.unit/unit.xml:",
                                      "Data type group \"no such group\" has not been defined in types.xml!"}));
}

TEST_F(Templates, NoFittingCodeVariantEndsTheRunNamingTheSpecialisation) {
    const auto type = unitType("Test Template Choice");
    Unit unit(type, {{"T", "float"}, {"U", "int32"}});
    const auto session = sessionFor("test-gcc");
    try {
        // The stop template has no variant for float and int32, so rendering throws.
        render(type->getCodeTemplate(ActorType::Stop), unit.specialization, session);
        FAIL() << "no exception";
    } catch (const lumgen::CodeTemplateSpecializationNotFound& error) {
        // The message names the specialization by type id and chosen types.
        EXPECT_STREQ(error.what(),
                     "No matching specialization for code template "
                     "(specialization: test_template_choice_float_int32).");
    }
}

TEST_F(Templates, TheAttributesComeFromTheFirstCodeVariantOfTheToolChainsVariant) {
    const auto step = unitType("Test Template Choice")->getCodeTemplate(ActorType::Step);
    const auto session = sessionFor("test-gcc");
    // The test tool chain's variant marks the step template as allowed in place.
    EXPECT_TRUE(step->readAttributes(session->toolChain().get(), session->serializationIds())
                    .getBooleanValue("inline-allowed", false));
    const auto other = lumgen::test::testToolChain("other");
    // For a tool chain without a variant of its own, the attributes are empty.
    EXPECT_TRUE(step->readAttributes(other.get(), session->serializationIds()).isEmpty());
}

TEST_F(Templates, PlaceholdersStandForParametersInFunctionsAndForTheBoundExpressionsInPlace) {
    const auto type = unitType("Test Template Text");
    Unit unit(type, {{"T", "double"}});
    const auto session = sessionFor("test-gcc");

    // Into a function of the unit type: the parameters. Lines keep their indentation relative to
    // each other; the blank line stays empty.
    EXPECT_EQ(render(type->getCodeTemplate(ActorType::Step), unit.specialization, session),
              "  (*out) = in * k;\n"
              "\n"
              "    (*state).total += (*out); /* $ x_ $5 */\n"
              "  int16_t double\n");
    // The local function's name is built from the prefix, the unit type's id and the chosen type:
    // x_, test_template_text, double.
    EXPECT_EQ(render(type->getCodeTemplate(ActorType::Local), unit.specialization, session),
              "  static inline double x_test_template_text_double_twice(double value) { return value + value; }\n");

    // In place: what the schedule loop bound.
    auto& bindings = session->templateBindings();
    // A binding maps a connector or state name to its C type and to the expression that replaces
    // the placeholder; state has no type.
    bindings["out"] = {"double", "x_port_1[0]"};
    bindings["in"] = {"double", "0.5"};
    bindings["k"] = {"int16_t", "x_port_2"};
    bindings["state"] = {"", "x_state_m_instance_s[1]"};
    // In place, placeholders become the bound expressions instead of parameter references such as
    // (*out).
    session->setInPlace(true);
    EXPECT_EQ(render(type->getCodeTemplate(ActorType::Step), unit.specialization, session),
              "  x_port_1[0] = 0.5 * x_port_2;\n"
              "\n"
              "    x_state_m_instance_s[1].total += x_port_1[0]; /* $ x_ $5 */\n"
              "  int16_t double\n");
    // The start template writes the state through its bound expression too.
    EXPECT_EQ(render(type->getCodeTemplate(ActorType::Start), unit.specialization, session),
              "  x_state_m_instance_s[1].total = 0;\n");

    // In place, a connector that was not bound is unknown.
    bindings.erase("k");
    // Without a binding for k, the placeholder k is unknown in place.
    EXPECT_THROW(render(type->getCodeTemplate(ActorType::Step), unit.specialization, session),
                 lumgen::gen::CodeTemplateUnknownName);
}

TEST_F(Templates, InPlaceARowCountsThePortsTheUnitShowsBeforeTheFirstHiddenOneAndIncludesGoToTheFile) {
    const auto type = unitType("Test Template Row");
    Unit unit(type, {});
    const auto session = sessionFor("test-gcc");
    auto& bindings = session->templateBindings();
    // Only "out" and the visibility rows are bound here.
    bindings["out"] = {"float", "x_port_1"};
    session->setInPlace(true);
    const struct {
        const char* s1;
        const char* s2;
        const char* s3;
        const char* text;
    } cases[] = {
        {"1", "1", "0", "  x_port_1 = sqrtf(2 + 1);\n"},
        {"1", "1", "1", "  x_port_1 = sqrtf(3 + 2);\n"},
        {"0", "1", "1", "  x_port_1 = sqrtf(0 + 2);\n"},
    };
    for (const auto& test : cases) {
        // Visibility is bound under "visible:" and the port name, with the flag as expression.
        bindings["visible:s1"] = {"", test.s1};
        bindings["visible:s2"] = {"", test.s2};
        bindings["visible:s3"] = {"", test.s3};
        EXPECT_EQ(render(type->getCodeTemplate(ActorType::Step), unit.specialization, session), test.text);
    }

    // The code variant's includes go to the file it is written into.
    ScratchFolder folder;
    const auto file = lumutil::gen::c::CSourceFile::create(folder.path(), "", "t.c");
    file->discard();
    CodeTemplateGenerator generator(file, unit.specialization, session);
    type->getCodeTemplate(ActorType::Step)->acceptGenerator(generator);
    // The includes appear in the file in the order of the code variant.
    EXPECT_NE(file->content().find("#include <math.h>\n#include \"lm/extra.h\"\n"), std::string::npos)
        << file->content();

    // Where the unit's visibility is not bound (in a function of the unit type) the row is unknown.
    bindings.erase("visible:s3");
    // Erasing one visibility binding makes its row unknown.
    EXPECT_THROW(render(type->getCodeTemplate(ActorType::Step), unit.specialization, session),
                 lumgen::gen::CodeTemplateUnknownName);
    // Outside in-place mode and with no bindings at all, the row is unknown as well.
    session->setInPlace(false);
    bindings.clear();
    EXPECT_THROW(render(type->getCodeTemplate(ActorType::Step), unit.specialization, session),
                 lumgen::gen::CodeTemplateUnknownName);
}

TEST_F(Templates, ValuesOfStructuresAreInitialisersAndInPlaceCompoundLiteralsOfTheirType) {
    using orvek::core::PointF;
    using orvek::core::variant::Variant;
    const auto session = sessionFor("test-gcc");
    const auto vectorType = TypeRegistry::singleton().getType(XmlString("vector2f"));
    // The C name of vector2f is set on the tool chain, so expressions can name the type.
    session->toolChain()->setCTypeName(vectorType->getId(false), "lm_vector2f_t");
    const auto floatType = TypeRegistry::singleton().getType(XmlString("float"));

    const struct {
        Variant value;
        const char* text;
    } cases[] = {
        {Variant(true), "1"},
        {Variant(2.5f), "2.5"},
        {Variant(orvek::math::Vector<float, 2>(0.5f, -1.0f)), "{0.5, -1}"},
        {Variant(PointF{3, 4.25}), "{3, 4.25}"},
        {Variant(orvek::core::Vector<float>{1.5f, -2.0f, 3.0f}), "{3, {1.5, -2, 3}}"},
        {Variant(orvek::core::Vector<float>{}), "{0, {0}}"},
        {Variant(orvek::core::Vector<PointF>{{0, 0}, {0.25, 1}}), "{2, (const float[]){0, 0, 0.25, 1}}"},
        {Variant(orvek::core::Vector<PointF>{}), "{0, 0}"},
    };
    for (const auto& test : cases)
        EXPECT_EQ(lumgen::gen::cValueText(test.value), test.text);

    // As an expression a structure is a compound literal of the type's C name; a number stays as it is
    // and needs no C name.
    EXPECT_EQ(lumgen::gen::cValueExpression(*session, *vectorType, cases[2].value), "((lm_vector2f_t){0.5, -1})");
    // A number is written as it is, with no compound literal.
    EXPECT_EQ(lumgen::gen::cValueExpression(*session, *floatType, cases[1].value), "2.5");
    const auto bare = std::make_shared<CodegenSession>(std::filesystem::path(), 0, 1, nullptr, "x_");
    bare->setToolChain(lumgen::test::testToolChain("bare"));
    // The "bare" tool chain maps no C name for vector2f, yet a number still passes because it
    // needs none.
    EXPECT_EQ(lumgen::gen::cValueExpression(*bare, *vectorType, cases[1].value), "2.5");
    // A structure value does need the C name, so on the bare tool chain it throws.
    EXPECT_THROW(lumgen::gen::cValueExpression(*bare, *vectorType, cases[2].value), lumgen::gen::UnmappedTypeException);
}

TEST_F(Templates, NamesATemplateMayNotUseEndTheRunWithFileAndLine) {
    // The message carries the unit file's path, so the test builds it from the fixtures folder.
    const std::string file = (codegenFixtures() / "units" / "Templates.unit" / "unit.xml").string();
    const auto session = sessionFor("test-gcc");
    {
        Unit unit(unitType("Test Template Text"), {{"T", "float"}});
        try {
            // The stop template uses the name "in", which it may not use; the error gives the
            // template's role, the unit type and the file and line.
            render(unitType("Test Template Text")->getCodeTemplate(ActorType::Stop), unit.specialization, session);
            FAIL() << "no exception";
        } catch (const lumgen::gen::CodeTemplateUnknownName& error) {
            EXPECT_EQ(std::string(error.what()), "Unknown name \"in\" in the stop code template of unit type "
                                                 "\"Test Template Text\" (" +
                                                     file + ", line 121)!");
        }
    }
    {
        Unit unit(unitType("Test Template Broken"), {});
        try {
            // A "${" without its closing brace ends the run with file and line.
            render(unitType("Test Template Broken")->getCodeTemplate(ActorType::Step), unit.specialization, session);
            FAIL() << "no exception";
        } catch (const lumgen::gen::CodeTemplateUnclosedName& error) {
            EXPECT_EQ(std::string(error.what()), "Unclosed \"${\" in the step code template of unit type "
                                                 "\"Test Template Broken\" (" +
                                                     file + ", line 140)!");
        }
    }
    // A type that the tool chain does not map.
    Unit unit(unitType("Test Template Text"), {{"T", "float"}});
    const auto bare = std::make_shared<CodegenSession>(std::filesystem::path(), 0, 1, nullptr, "x_");
    // A tool chain with only an id and every other field empty maps no data type to a C type.
    bare->setToolChain(ToolChain::create(XmlString("bare-gcc"), XmlString(), XmlString(), XmlString(), XmlString(),
                                         XmlString(), XmlString(), XmlString(), XmlString(), XmlString(),
                                         XmlString(), XmlString()));
    try {
        // The local template needs the C type of T, chosen as float here, so rendering throws.
        render(unitType("Test Template Text")->getCodeTemplate(ActorType::Local), unit.specialization, bare);
        FAIL() << "no exception";
    } catch (const lumgen::gen::UnmappedTypeException& error) {
        EXPECT_STREQ(error.what(), "The tool chain \"bare-gcc\" has no C type for the data type \"float\"!");
    }
}

namespace {

/// A code template read from a file of its own, allowed in place or not (or without attributes).
std::shared_ptr<lumgen::CodeTemplate> templateFile(const ScratchFolder& folder, const std::string& name,
                                                   const char* attributes) {
    // Writes a template file with one "default" variant whose code holds only the given attributes
    // element.
    std::ofstream(folder / name) << "<tmpl:template xmlns:tmpl=\"urn:t\" xmlns:kv=\"urn:k\">"
                                    "<tmpl:variant tmpl:name=\"default\"><tmpl:code>"
                                 << attributes << "</tmpl:code></tmpl:variant></tmpl:template>";
    return lumgen::CodeTemplate::create(folder / name);
}

// The three attribute sets: inline allowed, inline refused, and a set without the "inline-allowed"
// key.
const char* const allowed =
    "<tmpl:attributes><kv:value kv:key=\"inline-allowed\" kv:value=\"true\"/></tmpl:attributes>";
const char* const refused =
    "<tmpl:attributes><kv:value kv:key=\"inline-allowed\" kv:value=\"false\"/></tmpl:attributes>";
const char* const keyless = "<tmpl:attributes><kv:value kv:key=\"other\" kv:value=\"true\"/></tmpl:attributes>";

} // namespace

TEST_F(Templates, InlineEvaluationMarksEachRoleFromTheAttributes) {
    ScratchFolder folder;
    const auto session = sessionFor("test-gcc");
    const struct {
        const char* name;
        // The roles map gives each template its attributes; an empty string gives it no
        // attributes.
        std::map<int, const char*> roles; // role -> attributes; missing roles have no template
        // The expected mask per role: 1 for in place, 2 for a function in the unit type's source,
        // 3 for both.
        std::map<int, int> masks;
    } cases[] = {
        // A local template goes in place with the code that uses it ...
        {"all in place", {{0, ""}, {1, allowed}, {3, allowed}}, {{0, 0}, {1, 1}, {3, 1}}},
        // ... also into the unit type's source when some of that code does ...
        {"step as function", {{1, allowed}, {2, allowed}, {3, refused}}, {{1, 3}, {2, 1}, {3, 2}}},
        // ... and only there when all of it does, or when it may not go in place itself.
        {"all functions", {{1, allowed}, {2, keyless}, {3, ""}, {4, refused}}, {{1, 2}, {2, 2}, {3, 2}, {4, 2}}},
        {"local refused", {{1, refused}, {3, allowed}}, {{1, 2}, {3, 1}}},
    };
    for (const auto& test : cases) {
        // Each case gets a new type, but the session is shared, so its inline session keeps the
        // templates of earlier cases.
        const auto type = lumgen::sdf::BasicActorType::create(XmlString(test.name));
        for (const auto& [role, attributes] : test.roles) {
            type->setCodeTemplate(role, templateFile(folder, test.name + std::to_string(role), attributes));
            session->inlineSession().addTemplate(type, role, type->getCodeTemplate(role));
        }
        lumgen::gen::InlineEvaluationGenerator evaluation(session);
        // The evaluation works from the templates the inline session holds, so no project is
        // passed.
        evaluation.visitProject(nullptr);
        for (const auto& [role, mask] : test.masks)
            EXPECT_EQ(session->inlineSession().getUsage(*type->getCodeTemplate(role), type.get()), mask)
                << test.name << " role " << role;
    }

    // A role the evaluation does not know ends it.
    const auto odd = lumgen::sdf::BasicActorType::create(XmlString("odd"));
    // Role 7 is unknown to the evaluation, which throws when it reaches that template.
    session->inlineSession().addTemplate(odd, 7, templateFile(folder, "odd", allowed));
    lumgen::gen::InlineEvaluationGenerator evaluation(session);
    try {
        evaluation.visitProject(nullptr);
        FAIL() << "no exception";
    } catch (const util::Exception& error) {
        EXPECT_STREQ(error.what(), "Inline evaluation generator: Unknown code template role!");
    }
}

TEST_F(Templates, TheInlineSessionAnswersOnlyForTemplatesItHolds) {
    ScratchFolder folder;
    InlineSession session;
    const auto held = templateFile(folder, "held", allowed);
    const auto stranger = templateFile(folder, "stranger", allowed);
    const auto type = lumgen::sdf::BasicActorType::create(XmlString("holder"));
    const auto empty = lumgen::sdf::BasicActorType::create(XmlString("empty"));
    // Only "held" is registered, under role 3 of "holder".
    session.addTemplate(type, 3, held);
    // Before any evaluation, a held template's usage is 0, with or without the hint.
    EXPECT_EQ(session.getUsage(*held), 0);
    EXPECT_EQ(session.getUsage(*held, type.get()), 0);
    const struct {
        const lumgen::CodeTemplate* codeTemplate;
        const ActorType* hint;
        const char* message;
    } cases[] = {
        {stranger.get(), nullptr, "Inline session: Unknown code template!"},
        {held.get(), empty.get(), "Inline session: Unknown code template!"},
        {stranger.get(), type.get(), "Inline session: Wrong actor type hint!"},
    };
    for (const auto& test : cases) {
        try {
            // getUsage must throw for each case; otherwise the failure is recorded and the loop
            // goes on.
            session.getUsage(*test.codeTemplate, test.hint);
            ADD_FAILURE() << "no exception for " << test.message;
        } catch (const util::Exception& error) {
            EXPECT_STREQ(error.what(), test.message);
        }
    }
}
