// The configuration files at the service levels: the program id, the service-interface tables with a
// row per C type and access mode and their identifiers, the three service functions with the access
// checks compiled in, the debugging level's state variables; and the units without code for the run's
// tool chain, which end the run before anything is written.

#include "Codegen.h"

#include <engine/gen/Exceptions.h>
#include <engine/gen/StandardGenerator.h>
#include <engine/gen/build/Platform.h>
#include <engine/gen/report/ReportSet.h>
#include <engine/gen/session/CodegenSession.h>
#include <engine/gen/session/RemoteSession.h>
#include <engine/model/Project.h>
#include <engine/sdf/Actor.h>
#include <engine/sdf/Connector.h>
#include <engine/sdf/Model.h>
#include <engine/sdf/SDFGraph.h>

#include <gtest/gtest.h>

#include <sstream>
#include <string>

using lumgen::test::contains;
using lumgen::test::LogCapture;
using lumgen::test::readText;
using lumgen::test::ScratchFolder;
using util::XmlString;
namespace fs = std::filesystem;

namespace {

// Counts matches of part in text, overlaps included, because each search resumes one character
// after the last match: "aa" in "aaa" matches at 0 and 1, so the count is 2.
std::size_t occurrences(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

/// A fixture project (loaded afresh) that runs the data-flow program of that name.
std::shared_ptr<lumgen::model::Project> projectRunning(const char* file, const char* programName) {
    // Each call loads the fixture anew, so a test can change the project without affecting other
    // tests; setProgramRef picks which of the fixture's programs the generator runs.
    auto project = lumgen::test::freshFixtureProject(file);
    project->setProgramRef(lumgen::test::programNamed(*project, programName));
    return project;
}

/// The unit of that name of the program that the project runs.
std::shared_ptr<lumgen::sdf::Actor> unitNamed(const lumgen::model::Project& project, const char* name) {
    // The program the project runs must be an SDF model, since the cast result is dereferenced
    // without a check.
    return lumgen::test::unitNamed(*std::dynamic_pointer_cast<lumgen::sdf::Model>(project.getProgramRef()), name);
}

// Each test gets its own scratch folder, holding the generated tree, and a capture of the log
// messages written during the run.
class Service : public ::testing::Test {
protected:
    /// Generates the project into "tree" at the level with address unit 2; the run's session.
    std::shared_ptr<lumgen::gen::session::CodegenSession> generate(
        const std::shared_ptr<lumgen::model::Project>& project, lumgen::gen::ServiceLevel level) {
        // Address unit 2 shows in the output as OBJECT_ID_ALIGNMENT 2 and halves the identifiers a
        // variable takes; the prefix "x_" starts the generated names such as x_config.c, x_port_1
        // and x_object_id_tables.
        lumgen::gen::StandardGenerator generator(tree(), level, 2, lumgen::gen::report::ReportSet::create(), "x_");
        // The platform and the tool chain go on the session before acceptGenerator, because the
        // run chooses each unit's code by the tool chain and ends when a unit has none for it.
        generator.session()->setPlatform(lumgen::gen::build::Platform::create(XmlString("test-host"), "/p"));
        generator.session()->setToolChain(lumgen::test::testToolChain());
        project->acceptGenerator(generator);
        // The session is shared, so the caller can still query its addresses and program id after
        // the generator has gone out of scope.
        return generator.session();
    }
    fs::path tree() const { return out / "tree"; }
    // The service configuration is written under the tree's "sdf" folder as a source and a header.
    std::string source() const { return readText(tree() / "sdf" / "x_config.c"); }
    std::string header() const { return readText(tree() / "sdf" / "x_config.h"); }

    ScratchFolder out;
    LogCapture log;
};

} // namespace

TEST_F(Service, AtLevelOneTheServiceInterfaceUnitsVariablesGetRowsByTypeAndAccessWithTheirIdentifiers) {
    // The fixture program "Serve" has two fed service-interface units and one unfed unit.
    const auto project = projectRunning("service.tbp2", "Serve");
    const auto session = generate(project, lumgen::gen::ServiceInterface);
    const std::string text = source();

    std::ostringstream id;
    // std::hex writes lowercase digits without leading zeros, which is the form the generated
    // literal after "0x" must match.
    id << std::hex << session->remoteSession().programId();
    // rfind with start position 0 can only match at position 0, so the comparison with 0 checks
    // that the source begins with exactly this text.
    EXPECT_EQ(text.rfind("#include \"sdf/sdfmodel_serve/x_sdf.h\"\n#include \"lm/codegen.h\"\n"
                         "#include \"lm/remote/marshal.h\"\n#include \"sdf/x_config.h\"\n\n"
                         "/* Note: We do not put service_program_id into ROM, because we want to be able */\n"
                         "/*       to directly copy the value to the output buffer when marshalling!     */\n"
                         "LM_RAM_CONST(uint32_t) service_program_id = 0x" +
                             id.str() + ";\n\n/* Protocol dependent object identifier alignment. */\n"
                                        "#define OBJECT_ID_ALIGNMENT 2\n",
                         0),
              0u)
        << text;

    // "Speed" offers its fed input "value" read-write (a float, 4 bytes: identifiers 16 and 17),
    // "Limit" its fed "default_value" read-only (an int32 from 18); "Idle" is not fed.
    const auto speed = unitNamed(*project, "Speed")->getInConnector("value");
    const auto limit = unitNamed(*project, "Limit")->getInConnector("default_value");
    // A 4-byte float at address unit 2 takes 4 / 2 = 2 identifiers, 16 and 17, so the next
    // variable begins at 18.
    EXPECT_EQ(session->remoteSession().getAddress(speed), 16);
    EXPECT_EQ(session->remoteSession().getAddress(limit), 18);
    // Each table is named after the C type and ends in _rw or _ro for the access mode; each entry
    // points at the port variable and notes its identifier in decimal and hex.
    EXPECT_TRUE(contains(text, "/* Object identifier mapping for float */\n"
                               "LM_RAM_CONST(void)* x_object_id_to_address_float_rw_table[1] =\n"
                               "{\n"
                               "  (LM_RAM_CONST(void)*)&x_port_1, /* #16 (0x10) */\n"
                               "};\n\n"
                               "/* Object identifier mapping for int32_t */\n"
                               "LM_RAM_CONST(void)* x_object_id_to_address_int32_t_ro_table[1] =\n"
                               "{\n"
                               "  (LM_RAM_CONST(void)*)&x_port_2, /* #18 (0x12) */\n"
                               "};\n\n"))
        << text;
    // Each row holds the first and last identifier, the size, the mode flags, the marshal and
    // demarshal functions and the first address entry; base equals max here because each row has
    // one variable.
    EXPECT_TRUE(contains(text, "LM_RAM_CONST(x_object_id_table_t) x_object_id_tables[2] =\n{\n"
                               "  { 0x10, 0x10, 4, MODE_READ | MODE_WRITE, &lm_service_marshal_float, "
                               "&lm_service_demarshal_float, &x_object_id_to_address_float_rw_table[0] }, /* 1x */\n"
                               "  { 0x12, 0x12, 4, MODE_READ, &lm_service_marshal_int32_t, "
                               "&lm_service_demarshal_int32_t, "
                               "&x_object_id_to_address_int32_t_ro_table[0] }, /* 1x */\n};\n"))
        << text;
    // The unfed unit "Idle" gets no row and no identifier; the generator reports it only as a
    // note.
    EXPECT_TRUE(logged(log, lumutil::Log::Note, {"Ignoring unconnected service variable!"}));

    // The functions look the identifier up in the prefixed table; the access mode is checked
    // whether or not the size checks are compiled in.
    const auto write = text.find("lm_service_status_t lm_localService_write (void* internal, lm_service_object_t "
                                 "object, void* value, uint8_t* size) {\n  uint8_t i;\n  (void)internal;\n"
                                 "  for (i=0; i<(uint8_t)2; i++) {\n"
                                 "    if (x_object_id_tables[i].base <= object && "
                                 "object <= x_object_id_tables[i].max) {\n"
                                 "      #ifdef LM_SERVICE_CHECK_ERROR\n");
    // ASSERT ends the test here because the substr call below would throw if write were npos.
    ASSERT_NE(write, std::string::npos) << text;
    // The mode check comes after the #endif, so it stays in the build even when
    // LM_SERVICE_CHECK_ERROR is undefined.
    EXPECT_TRUE(contains(text.substr(write), "      #endif /* #ifdef LM_SERVICE_CHECK_ERROR */\n\n"
                                             "      /* The access mode of the row is always checked */\n"
                                             "      if (!(x_object_id_tables[i].flags & MODE_WRITE)) {\n"
                                             "        return LM_SERVICE_STATUS_ACCESS_DENIED;\n"))
        << text;
    // Reading is refused the same way for a row without MODE_READ.
    EXPECT_TRUE(contains(text, "if (!(x_object_id_tables[i].flags & MODE_READ)) {"));
    // One function copies the row's flags into the caller's buffer, so a client can learn a
    // variable's access mode.
    EXPECT_TRUE(contains(text, "      *buffer = x_object_id_tables[i].flags;\n"));
    // Each of the three service functions ends with this status for an identifier that falls in no
    // row, hence exactly three.
    EXPECT_EQ(occurrences(text, "return LM_SERVICE_STATUS_INVALID_OBJECT_ID;"), 3u);

    const std::string declarations = header();
    // The header undefines LM_SERVICE_CHECK_ERROR, so the size checks stay out unless defined
    // again later, and it defines the mode bits that the table rows combine.
    EXPECT_TRUE(contains(declarations, "#undef LM_SERVICE_CHECK_ERROR\n\n#define MODE_NONE 0x00\n"
                                       "#define MODE_READ 0x01\n#define MODE_WRITE 0x02\n\n"
                                       "extern LM_RAM_CONST(uint32_t) service_program_id;\n"))
        << declarations;
    EXPECT_TRUE(contains(declarations, "#include \"lm/remote/serviceimpl.h\"\n"));
}

TEST_F(Service, AtLevelOneWithoutServiceInterfaceUnitsTheServiceIsEmpty) {
    // The program "Out" has no service-interface units, but level one still writes the program id
    // and the three functions.
    const auto project = projectRunning("charts.tbp2", "Out");
    generate(project, lumgen::gen::ServiceInterface);
    const std::string text = source();
    EXPECT_TRUE(contains(text, "service_program_id = 0x"));
    // With no rows there are no tables, and the marshal header is not included.
    EXPECT_FALSE(contains(text, "object_id_tables"));
    EXPECT_FALSE(contains(text, "lm/remote/marshal.h"));
    // Each of the three functions is reduced to this comment and the invalid-identifier status.
    EXPECT_EQ(occurrences(text, "  /* The service interface for this model is empty */\n"
                                "  return LM_SERVICE_STATUS_INVALID_OBJECT_ID;\n}\n"),
              3u)
        << text;
    // Each parameter is cast to void, so that the unused parameters raise no compiler warnings.
    EXPECT_TRUE(contains(text, "lm_service_status_t lm_localService_read (void* internal, lm_service_object_t object, "
                               "void* buffer, uint8_t* size) {\n  (void)internal;\n  (void)object;\n  (void)buffer;\n"
                               "  (void)size;\n"))
        << text;
}

TEST_F(Service, AtLevelZeroTheConfigurationHasNoServicePart) {
    const auto project = projectRunning("service.tbp2", "Serve");
    // The same project as the level-one test is used, so any service text found here would come
    // from the level alone.
    generate(project, lumgen::gen::NoService);
    // Both files are checked, so no service declaration may appear in the header either.
    for (const std::string& text : {source(), header()}) {
        EXPECT_FALSE(contains(text, "service_program_id")) << text;
        EXPECT_FALSE(contains(text, "MODE_READ")) << text;
        EXPECT_FALSE(contains(text, "lm_localService")) << text;
    }
}

TEST_F(Service, AtTheDebuggingLevelStateVariablesAndEveryPortAreOffered) {
    const auto project = projectRunning("charts.tbp2", "Out");
    // At the debugging level the service offers state variables and ports, with no
    // service-interface units needed.
    const auto session = generate(project, lumgen::gen::Debugging);
    const std::string text = source();
    // The counter's state through the program's state array, whose instance header is included;
    // the ports (those of unconnected connectors too) through their names.
    EXPECT_TRUE(contains(text, "#include \"sdf/sdfmodel_out/x_orvek_gmbh_codegen_counter_sdfmodel_out_instance.h\"\n"));
    EXPECT_TRUE(contains(text, "(LM_RAM_CONST(void)*)&"
                               "x_state_sdfmodel_out_instance_orvek_gmbh_codegen_counter[0].steps, /* #"))
        << text;
    // At least four port entries are expected, because unconnected connectors get entries too.
    EXPECT_GE(occurrences(text, "(LM_RAM_CONST(void)*)&x_port_"), 4u) << text;
    // The first state variable of unit "k" gets an identifier from the service range, so it is at
    // least 16.
    const auto steps = unitNamed(*project, "k")->getStateVariablesBegin()->second;
    EXPECT_GE(session->remoteSession().getAddress(steps), 16);
    // Rows of one type are told apart by their access mode.
    EXPECT_TRUE(contains(text, "x_object_id_to_address_float_ro_table")) << text;
    EXPECT_TRUE(contains(text, "x_object_id_to_address_float_rw_table")) << text;
}

// The fixture "nocode" holds programs with units that have no code for the test tool chain.
TEST_F(Service, AUnitWithoutCodeForTheToolChainEndsTheRunBeforeAnythingIsWritten) {
    const struct {
        const char* program;
        std::string message;
    } cases[] = {
        {"Board", "The unit type \"Test Board Only\" of the unit \"out\" in the SDF model \"Board\" has no code "
                  "template for the tool chain \"test-gcc\"!"},
        {"Scope", "The unit type \"Orvek GmbH Oscilloscope\" of the unit \"scope\" in the SDF model \"Scope\" has "
                  "no code template for the tool chain \"test-gcc\"!"},
    };
    for (const auto& test : cases) {
        try {
            generate(projectRunning("nocode.tbp2", test.program), lumgen::gen::NoService);
            // ADD_FAILURE lets the test go on, so the check that nothing was written still runs
            // for this case.
            ADD_FAILURE() << test.program << " generated";
        } catch (const lumgen::gen::UnitWithoutCodeException& error) {
            // The message names the unit type, the unit, the model and the tool chain.
            EXPECT_EQ(std::string(error.what()), test.message);
        }
        // The tree folder must not exist after the exception, so the run fails before writing any
        // file.
        EXPECT_FALSE(fs::exists(tree())) << test.program;
    }
}
