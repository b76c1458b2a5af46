// The tables of a generation run: program set, state numbers, service addresses and program id,
// interface and specialisation sessions (with the numbering of a specialisation's units), the CMake
// lists and the report set.

#include <engine/gen/report/ReportSet.h>
#include <engine/gen/session/CMakeSession.h>
#include <engine/gen/session/CodegenSession.h>
#include <engine/gen/session/InterfaceSession.h>
#include <engine/gen/session/ProgramSet.h>
#include <engine/gen/session/RemoteSession.h>
#include <engine/gen/session/StateSession.h>
#include <engine/model/GlobalVariable.h>
#include <engine/model/Program.h>
#include <engine/model/Project.h>
#include <engine/model/ProjectFile.h>
#include <engine/model/TypeRegistry.h>
#include <engine/sdf/Actor.h>
#include <engine/sdf/Model.h>
#include <engine/sdf/SDFGraph.h>
#include <engine/sdf/gen/ActiveActorTypeSpecializationGenerator.h>
#include <engine/sdf/gen/session/ActorTypeSpecializationSession.h>

#include <lumutil/Exception.h>
#include <lumutil/gen/GeneratedFile.h>

#include <gtest/gtest.h>

#include <common/TempFile.h>

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

using lumgen::gen::report::ReportSet;
using lumgen::gen::session::CMakeSession;
using lumgen::gen::session::CodegenSession;
using lumgen::gen::session::ProgramSet;
using lumgen::gen::session::RemoteSession;
using lumgen::gen::session::SubprogramSession;
namespace report = lumgen::gen::report;

namespace {

// Makes a read-write global variable of a registered data type, with no owner.
std::shared_ptr<lumgen::model::Variable> typed(const char* name, const char* type) {
    return lumgen::model::GlobalVariable::create(lumgen::model::TypeRegistry::singleton().getType(util::XmlString(type)),
                                                 lumgen::model::VariableType::ReadWrite, name, nullptr);
}

// Variables made here are floats, so any two of them agree in type.
std::shared_ptr<lumgen::model::Variable> variable(const char* name) {
    return typed(name, "float");
}

// Returns the message of a util::Exception thrown by call, or "no exception" when it returns;
// exceptions of other types reach the test.
std::string messageOf(const std::function<void()>& call) {
    try {
        call();
    } catch (const util::Exception& error) {
        return error.what();
    }
    return "no exception";
}

} // namespace

TEST(CodegenSessions, TheProgramSetKeepsEachProgramOnceInInsertionOrder) {
    auto set = ProgramSet::create();
    auto a = std::make_shared<lumgen::model::Program>();
    auto b = std::make_shared<lumgen::model::Program>();
    EXPECT_TRUE(set->insert(b));
    EXPECT_TRUE(set->insert(a));
    // A program that is already in the set is refused with false and not moved; null is refused
    // the same way.
    EXPECT_FALSE(set->insert(b));
    EXPECT_FALSE(set->insert(nullptr));
    // Iteration follows insertion order (b, then a), not the order of the pointers.
    EXPECT_EQ(std::vector<std::shared_ptr<lumgen::model::Program>>(set->begin(), set->end()),
              (std::vector<std::shared_ptr<lumgen::model::Program>>{b, a}));
    EXPECT_TRUE(set->contains(a.get()));
    // contains accepts a raw pointer or a shared pointer; a new program that was never inserted is
    // not found.
    EXPECT_FALSE(set->contains(std::make_shared<lumgen::model::Program>()));
}

TEST(CodegenSessions, EachProgramNumbersItsItemsFromOne) {
    auto subprograms = SubprogramSession::create();
    lumgen::model::Program p1, p2;
    int x, y;
    // Each program, null included, gets its own numbering, made on first request.
    auto& first = *subprograms->getStateSession(&p1);
    auto& second = *subprograms->getStateSession(&p2);
    auto& none = *subprograms->getStateSession(nullptr);
    // Numbers start at 1 and are handed out in first-request order; asking again for x returns its
    // old number.
    EXPECT_EQ(first.getNumber(&x), 1u);
    EXPECT_EQ(first.getNumber(&y), 2u);
    EXPECT_EQ(first.getNumber(&x), 1u);
    // The numbering restarts for each program: y is 2 for p1 but 1 for p2.
    EXPECT_EQ(second.getNumber(&y), 1u);
    EXPECT_EQ(none.getNumber(&p1), 1u);
    // getItem maps back from a number; a number not yet handed out gives null.
    EXPECT_EQ(first.getItem(2), &y);
    EXPECT_EQ(first.getItem(3), nullptr);
    EXPECT_EQ(subprograms->getStateSession(&p1).get(), &first);
    // p1, p2 and null make three state sessions.
    EXPECT_EQ(subprograms->size(), 3u);
}

TEST(CodegenSessions, ServiceAddressesCountInAddressUnitsFromSixteen) {
    // Address unit 2: a width takes width / 2 identifiers rounded up, from 16: width 1 takes 1
    // (16), width 4 takes 2 (17 and 18), width 3 takes 2 (19 and 20), so the next is 21.
    RemoteSession remote(2);
    EXPECT_EQ(remote.allocateAddress(1), 16);
    EXPECT_EQ(remote.allocateAddress(4), 17);
    EXPECT_EQ(remote.allocateAddress(3), 19);
    EXPECT_EQ(remote.nextAddress(), 21u);

    // A zero width is refused and does not move the next address.
    EXPECT_EQ(messageOf([&] { remote.allocateAddress(0); }),
              "Invalid data type width! Please check that all data type widths in config/types.xml are set up "
              "correctly!");
    EXPECT_EQ(remote.nextAddress(), 21u);
    // The last address is 0xFFFF: a variable that would reach past it is refused, nothing changes.
    RemoteSession full(1);
    // At unit 1 this takes 0xFFFF - 16 identifiers from 16, so the next free identifier is 0xFFFF,
    // the last one.
    EXPECT_EQ(full.allocateAddress(0xFFFF - 16), 16);
    // Two identifiers would run past 0xFFFF, so the request is refused and 0xFFFF stays free.
    EXPECT_NE(messageOf([&] { full.allocateAddress(2); }).find("run out of addresses"), std::string::npos);
    EXPECT_EQ(full.allocateAddress(1), 0xFFFF);
    EXPECT_THROW(full.allocateAddress(1), util::Exception);

    // An address unit of 0 is refused, by the remote session and also by a codegen session made
    // with one.
    EXPECT_THROW(RemoteSession(0), util::Exception);
    EXPECT_THROW(CodegenSession("out", 0, 0, nullptr, ""), util::Exception);
}

TEST(CodegenSessions, AnAddressBelongsToOneItemAndAnItemToOneAddress) {
    RemoteSession remote(1);
    const auto a = variable("a");
    const auto b = variable("b");
    // An item without an address gives 0.
    EXPECT_EQ(remote.getAddress(a), 0);
    remote.setAddress(a, 16);
    // Moving a to 20 frees 16, so no item owns 16 afterwards.
    remote.setAddress(a, 20);
    EXPECT_EQ(remote.getAddress(a), 20);
    EXPECT_EQ(remote.getItem(16), nullptr);
    // Giving 20 to b takes it from a, which then has no address.
    remote.setAddress(b, 20);
    EXPECT_EQ(remote.getAddress(a), 0);
    EXPECT_EQ(remote.getItem(20), b);
}

// Each id is drawn from the random source; 64 draws are checked.
TEST(CodegenSessions, ProgramIdsComeFromTheRandomSourceWithBits15And31Clear) {
    std::set<std::uint32_t> ids;
    for (int i = 0; i < 64; ++i) {
        const std::uint32_t id = RemoteSession::drawProgramId();
        // The mask 0x80008000 covers bits 31 and 15, which must both be clear.
        EXPECT_EQ(id & 0x80008000u, 0u) << std::hex << id;
        ids.insert(id);
    }
    // Ids drawn in the same second differ (a seed taken from the clock would repeat them).
    EXPECT_GT(ids.size(), 60u);
    // Each remote session draws its own id when it is made.
    EXPECT_NE(RemoteSession(1).programId(), RemoteSession(1).programId());
}

TEST(CodegenSessions, PerProgramTablesAreMadeOnTheFirstRequest) {
    // The arguments are the output folder, the service level, the address unit, the report set and
    // the name prefix.
    CodegenSession session("out", 1, 4, nullptr, "x_");
    lumgen::model::Program program;
    EXPECT_EQ(session.outputFolder(), "out");
    EXPECT_EQ(session.serviceLevel(), 1);
    EXPECT_EQ(session.addressUnit(), 4);
    EXPECT_EQ(session.prefix(), "x_");
    EXPECT_TRUE(session.debug());
    // Platform and tool chain stay unset until the caller sets them.
    EXPECT_FALSE(session.platform());
    EXPECT_FALSE(session.toolChain());
    // A null report set still gives the session a report set, one without reports.
    EXPECT_EQ(session.reportSet()->begin(), session.reportSet()->end());
    // The session's remote session uses the session's address unit.
    EXPECT_EQ(session.remoteSession().addressUnit(), 4);

    const auto specializations = session.getSpecializationSession(&program);
    // The specialization session of a program is made once and then returned again; a null program
    // gets its own.
    EXPECT_EQ(session.getSpecializationSession(&program), specializations);
    EXPECT_NE(session.getSpecializationSession(nullptr), specializations);

    auto& input = session.getInputInterfaceSession(&program);
    auto& output = session.getOutputInterfaceSession(&program);
    EXPECT_NE(&input, &output);
    // getInterfaceSession returns the output interface session of the program.
    EXPECT_EQ(&session.getInterfaceSession(&program), &output);
    EXPECT_EQ(&session.getInputInterfaceSession(&program), &input);
}

TEST(CodegenSessions, InterfaceVariablesOfOneNameMustAgreeInType) {
    lumgen::gen::session::InterfaceSession interfaces;
    const auto first = variable("x");
    interfaces.addInterfaceVariable("x", first, false);
    // A second variable of the same name and type is accepted, and the first one stays registered.
    interfaces.addInterfaceVariable("x", variable("x"), false);
    EXPECT_EQ(interfaces.findVariable("x"), first);
    // With the last argument true, a second variable of a known name is an error.
    EXPECT_EQ(messageOf([&] { interfaces.addInterfaceVariable("x", variable("x"), true); }),
              "Interface variable \"x\" is ambiguous!");
    const auto other = typed("x", "int32");
    // A second type for the same name is refused, and both types are named in the message.
    EXPECT_EQ(messageOf([&] { interfaces.addInterfaceVariable("x", other, false); }),
              "Interface variable \"x\" has been declared with both type \"float\" as well as type \"int32\"!");
}

TEST(CodegenSessions, TheCMakeListsKeepEachEntryOnceUnderItsGroupsVariable) {
    auto session = CMakeSession::create();
    const auto file = lumutil::gen::GeneratedFile::create("/out", "units/primitive", "u.h");
    // The same generated file twice makes one entry; the bare path of the same location makes a
    // second entry.
    session->addHeader("units", file);
    session->addHeader("units", file);
    session->addHeader("units", std::filesystem::path("units/primitive/u.h"));
    // Sources are kept sorted by path and without duplicates: a.c comes first although added
    // later, and its second add changes nothing.
    session->addSource("", std::filesystem::path("/p/b.c"));
    session->addSource("", std::filesystem::path("/p/a.c"));
    session->addSource("", std::filesystem::path("/p/a.c"));

    // A list variable's name is the group name, an underscore and SRCS or HDRS; the empty group
    // gets no prefix.
    EXPECT_EQ(CMakeSession::variableName("units", CMakeSession::SOURCES), "units_SRCS");
    EXPECT_EQ(CMakeSession::variableName("", CMakeSession::HEADERS), "HDRS");
    const auto& headers = session->variables().at("units_HDRS");
    ASSERT_EQ(headers.size(), 2u); // the same path with and without file
    // The entry without a generated file sorts before the entry with one.
    EXPECT_EQ(headers.begin()->file, nullptr);
    EXPECT_EQ(std::next(headers.begin())->file, file);
    const auto& sources = session->variables().at("SRCS");
    ASSERT_EQ(sources.size(), 2u);
    EXPECT_EQ(sources.begin()->path, "/p/a.c");
    // Each group records the variables filled for it.
    EXPECT_EQ(session->groups().at("units"), std::set<std::string>{"units_HDRS"});
    EXPECT_EQ(session->groups().at(""), std::set<std::string>{"SRCS"});
}

TEST(CodegenSessions, AReportSetIteratesItsKindsInAscendingOrder) {
    ReportSet set;
    set.enableReport(report::SERVICE_INTERFACE, true);
    set.enableReport(report::REPORT_INFO, true);
    // Enabling a kind twice lists it once; disabling a kind removes it.
    set.enableReport(report::SERVICE_INTERFACE, true);
    set.enableReport(report::PROJECT_INFO, true);
    set.enableReport(report::PROJECT_INFO, false);
    std::vector<report::eReport> kinds;
    for (auto it = set.begin(); it != set.end(); ++it)
        kinds.push_back(ReportSet::reportFromIterator(it));
    // Iteration runs in ascending order of kind, whatever the order of enabling.
    EXPECT_EQ(kinds, (std::vector<report::eReport>{report::REPORT_INFO, report::SERVICE_INTERFACE}));

    // A copy has its own set, so disabling a kind in the copy leaves the original unchanged.
    ReportSet copy = set;
    copy.enableReport(report::REPORT_INFO, false);
    EXPECT_TRUE(set.isEnabled(report::REPORT_INFO));
    const auto empty = ReportSet::create();
    EXPECT_EQ(empty->begin(), empty->end());
}

TEST(CodegenSessions, UnitsOfOneSpecialisationAreNumberedInRecordingOrder) {
    // Three counters with units of other specialisations between them, three float adders.
    const auto project = lumgen::model::ProjectFile::load(
        (lumgen::test::sourceDir() / "tests" / "e2e" / "codegen" / "fixtures" / "dataflow.tbp2").string());
    const auto program =
        std::dynamic_pointer_cast<lumgen::sdf::Model>(lumgen::model::Project::sdfModelFromIterator(
            project->getSDFModelsBegin()));
    const auto session = lumgen::sdf::gen::session::ActorTypeSpecializationSession::create();
    lumgen::sdf::ActiveActorTypeSpecializationGenerator recorder(session);
    program->acceptGenerator(recorder);
    // Recording a second time leaves the indices and the counts unchanged.
    program->acceptGenerator(recorder); // recording again changes nothing

    std::map<std::string, unsigned> indices;
    std::shared_ptr<lumgen::sdf::ActorTypeSpecialization> counter;
    // Each unit of the graph records its index within its own specialization.
    for (auto vertex : program->getSDFGraph()->getGraph().vertices()) {
        const auto& unit = *vertex->bundle.actor;
        indices[unit.getName().toStdString()] = session->getIndex(unit);
        if (unit.getName() == util::XmlString("c2"))
            counter = session->getSpecialization(unit);
    }
    // The counters get 0, 1 and 2 in recording order, although units of other specializations lie
    // between them.
    EXPECT_EQ(indices.at("c0"), 0u);
    EXPECT_EQ(indices.at("c1"), 1u);
    EXPECT_EQ(indices.at("c2"), 2u);
    // The adders are counted separately and start again at 0.
    EXPECT_EQ(indices.at("spare"), 0u);
    EXPECT_EQ(indices.at("sum"), 1u);
    EXPECT_EQ(indices.at("tick"), 2u);
    ASSERT_TRUE(counter);
    // The counters' specialization holds three units, listed in recording order, so c0 comes
    // first.
    EXPECT_EQ(session->getCount(*counter), 3u);
    ASSERT_EQ(session->getUnits(*counter).size(), 3u);
    EXPECT_EQ(session->getUnits(*counter).front()->getName(), util::XmlString("c0"));
    // counter, accumulator, gain, add, reader, writer
    EXPECT_EQ(session->size(), 6u);
}
