// The report of a generation run: its document, its sections in fixed order whatever the order of
// enabling, their values, and the service variables at service level 1.

#include "Codegen.h"

#include <engine/gen/StandardGenerator.h>
#include <engine/gen/build/Platform.h>
#include <engine/gen/build/ToolChain.h>
#include <engine/gen/report/ReportGenerator.h>
#include <engine/gen/report/ReportSet.h>
#include <engine/gen/session/CodegenSession.h>
#include <engine/gen/session/ProgramSet.h>
#include <engine/gen/session/RemoteSession.h>
#include <engine/sdf/Actor.h>
#include <engine/sdf/Connector.h>
#include <engine/sdf/Model.h>
#include <engine/sdf/SDFGraph.h>

#include <lumutil/DOMUtil.h>
#include <lumutil/XmlSerializer.h>

#include <gtest/gtest.h>
#include <xercesc/dom/DOM.hpp>

#include <cstdlib>
#include <ctime>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

using lumgen::gen::StandardGenerator;
using lumgen::gen::report::ReportSet;
using lumgen::test::fixtureProject;
using lumgen::test::ScratchFolder;
using util::DOMUtil;
using util::XmlString;
namespace fs = std::filesystem;
namespace report = lumgen::gen::report;

namespace {

/// A parsed report, released with this object.
class Report {
public:
    // Takes ownership of the document that the serializer loads from the path; the destructor
    // releases it.
    explicit Report(const fs::path& path) : document_(util::XmlSerializer().load(path.string())) {}
    ~Report() { document_->release(); }
    // Copying is deleted so that only one object ever releases the document; a copy would release
    // it a second time.
    Report(const Report&) = delete;
    Report& operator=(const Report&) = delete;

    xercesc::DOMElement* root() const { return document_->getDocumentElement(); }
    // Gives the qualified names of the root's child elements in document order, so a test can
    // check the order in which the sections were written.
    std::vector<std::string> sectionNames() const {
        std::vector<std::string> names;
        for (auto* child : DOMUtil::getChildElements(root()))
            names.push_back(DOMUtil::getName(child).toStdString());
        return names;
    }
    /// The kv values of a section by key.
    std::map<std::string, std::string> values(const char* section) const {
        // Each kv:value child maps its kv:key attribute to its kv:value attribute; if a key
        // repeats, the later element's value wins.
        std::map<std::string, std::string> result;
        const auto* element = DOMUtil::getUniqueChildElementByName(root(), section, true);
        for (auto* value : DOMUtil::getChildElementsByName(element, "kv:value"))
            result[DOMUtil::getAttribute(value, "kv:key").toStdString()] =
                DOMUtil::getAttribute(value, "kv:value").toStdString();
        return result;
    }

private:
    // Owned by this object from construction until the destructor releases it.
    xercesc::DOMDocument* document_;
};

// Builds a set with each listed kind enabled; a kind that is listed twice is simply enabled again.
std::shared_ptr<ReportSet> reports(std::initializer_list<report::eReport> kinds) {
    auto set = ReportSet::create();
    for (const report::eReport kind : kinds)
        set->enableReport(kind, true);
    return set;
}

/// Generates the project into the folder with the reports; `prepare` may fill the session first.
template <class Prepare>
void generate(const fs::path& folder, const std::shared_ptr<lumgen::model::Project>& project, int level,
              const std::shared_ptr<ReportSet>& set, Prepare prepare) {
    // The int level is cast to the service level, so tests can pass 0 or 1.
    StandardGenerator generator(folder, static_cast<lumgen::gen::ServiceLevel>(level), 1, set, "");
    // Platform and tool chain are set before `prepare` runs and before the project is generated.
    generator.session()->setPlatform(lumgen::gen::build::Platform::create(XmlString("test-host"), "/p"));
    generator.session()->setToolChain(lumgen::test::testToolChain("t"));
    // `prepare` runs on the configured session before generation, so it can read values such as
    // the program id or fill the program set.
    prepare(*generator.session());
    project->acceptGenerator(generator);
}

// The same run with a `prepare` that does nothing.
void generate(const fs::path& folder, const std::shared_ptr<lumgen::model::Project>& project, int level,
              const std::shared_ptr<ReportSet>& set) {
    generate(folder, project, level, set, [](lumgen::gen::session::CodegenSession&) {});
}

} // namespace

// Even with no report enabled, the run writes report.xml: a root with its namespaces and schema
// location, no sections, and a note in the log.
TEST(Reports, AnEmptyReportSetGivesTheRootWithItsNamespacesOnly) {
    ScratchFolder out;
    // Captures the log so the note about the written file can be checked at the end.
    lumgen::test::LogCapture log;
    generate(out.path(), fixtureProject("board.tbp2"), 0, ReportSet::create());
    const Report written(out / "report.xml");
    EXPECT_EQ(DOMUtil::getName(written.root()), XmlString("rep:report"));
    EXPECT_EQ(XmlString(written.root()->getNamespaceURI()), XmlString(report::ReportGenerator::NAMESPACE_URI));
    EXPECT_EQ(DOMUtil::getAttribute(written.root(), "xmlns:xsi"),
              XmlString("http://www.w3.org/2001/XMLSchema-instance"));
    EXPECT_EQ(DOMUtil::getAttribute(written.root(), "xsi:schemaLocation"),
              XmlString("http://vanview.invalid/schema/report report.xsd"));
    EXPECT_EQ(DOMUtil::getAttribute(written.root(), "xmlns:kv"), XmlString("http://vanview.invalid/schema/keyvalue"));
    EXPECT_EQ(DOMUtil::getAttribute(written.root(), "xmlns:var"), XmlString("http://vanview.invalid/schema/variable"));
    EXPECT_TRUE(written.sectionNames().empty());
    EXPECT_TRUE(lumgen::test::logged(log, lumutil::Log::Note,
                                     {"Written report to file \"" + (out / "report.xml").string() + "\""}));
}

// Kinds are enabled in the order service, codegen, report, project, with report listed twice; the
// file still holds one section of each kind, in the fixed order.
TEST(Reports, SectionsComeInTheirOrderWithTheRunsValues) {
    ScratchFolder out;
    const auto project = fixtureProject("board.tbp2");
    // Filled by `prepare` from the remote session, so the expected codegenInfo value matches the
    // run's own id.
    std::uint32_t programId = 0;
    generate(out.path(), project, 0,
             reports({report::SERVICE_INTERFACE, report::CODEGEN_INFO, report::REPORT_INFO, report::PROJECT_INFO,
                      report::REPORT_INFO}),
             [&](lumgen::gen::session::CodegenSession& session) { programId = session.remoteSession().programId(); });
    const Report written(out / "report.xml");
    EXPECT_EQ(written.sectionNames(), (std::vector<std::string>{"rep:reportInfo", "rep:projectInfo",
                                                                "rep:codegenInfo", "rep:serviceInterface"}));
    // The expected form is, for example, "2026-Dec-11 09:03:51": year, English month abbreviation,
    // day, then time.
    const std::string generated = written.values("rep:reportInfo").at("generated");
    EXPECT_TRUE(std::regex_match(generated, std::regex(R"(\d{4}-(Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec)-)"
                                                       R"(\d\d \d\d:\d\d:\d\d)")))
        << generated;
    EXPECT_EQ(written.values("rep:projectInfo"),
              (std::map<std::string, std::string>{{"projectFilename", project->filename()}, {"projectComment", ""}}));
    // The id is expected as lowercase hex with a 0x prefix; for example, 255 becomes "0xff".
    std::ostringstream hex;
    hex << "0x" << std::hex << programId;
    EXPECT_EQ(written.values("rep:codegenInfo"),
              (std::map<std::string, std::string>{
                  {"programId", hex.str()}, {"codegenDir", out.path().string()}, {"codegenFlags", ""}}));
    // Service variables are reported at service level 1 only.
    EXPECT_TRUE(DOMUtil::getChildElements(DOMUtil::getUniqueChildElementByName(written.root(), "rep:serviceInterface",
                                                                               true))
                    .empty());
}

// TZ is set to UTC so the expected strings hold on any host; tzset makes the new value take effect
// for local-time conversion.
TEST(Reports, TheTimeOfWritingIsLocalTimeWithEnglishMonths) {
    const char* previous = std::getenv("TZ");
    const std::string saved = previous ? previous : "";
    ::setenv("TZ", "UTC", 1);
    ::tzset();
    EXPECT_EQ(report::ReportInfoReportGenerator::formatTime(1796979831), "2026-Dec-11 09:03:51");
    // At UTC, zero seconds since the epoch is the epoch's own date and time.
    EXPECT_EQ(report::ReportInfoReportGenerator::formatTime(0), "1970-Jan-01 00:00:00");
    // Restores the earlier TZ, or removes it if it was unset, so later tests see the host's time
    // zone again.
    if (previous)
        ::setenv("TZ", saved.c_str(), 1);
    else
        ::unsetenv("TZ");
    ::tzset();
}

// Service variables only appear in the section at service level 1.
TEST(Reports, AtServiceLevelOneTheConnectedServiceInterfacesAreListed) {
    ScratchFolder out;
    const auto project = fixtureProject("service.tbp2");
    ASSERT_TRUE(project);
    // The project's first SDF model is used as the program whose service interfaces are reported.
    auto program = std::dynamic_pointer_cast<lumgen::sdf::Model>(
        lumgen::model::Project::sdfModelFromIterator(project->getSDFModelsBegin()));
    generate(out.path(), project, 1, reports({report::SERVICE_INTERFACE}),
             [&](lumgen::gen::session::CodegenSession& session) {
                 // What the program allocation gives: the program and its units.
                 session.programSet().insert(program);
                 // Every actor in the program's graph is added to the program set, as program
                 // allocation would add them.
                 for (auto vertex : program->getSDFGraph()->getGraph().vertices())
                     session.programSet().insert(vertex->bundle.actor);
             });

    const Report written(out / "report.xml");
    const auto* section = DOMUtil::getUniqueChildElementByName(written.root(), "rep:serviceInterface", true);
    std::vector<std::string> rows;
    // Each rep:serviceVar becomes one row made of five attribute values, each followed by ';', so
    // a missing attribute leaves an empty field.
    for (auto* variable : DOMUtil::getChildElementsByName(section, "rep:serviceVar")) {
        std::string row;
        for (const char* attribute : {"rep:name", "rep:type", "rep:defaultValue", "rep:access", "rep:identifier"})
            row += DOMUtil::getAttribute(variable, attribute).toStdString() + ";";
        rows.push_back(row);
    }
    // The service tables give the addresses: the row of floats first, then that of read-only int32
    // values, four bytes each at address unit 1.
    EXPECT_EQ(rows, (std::vector<std::string>{"Speed;float;0;read-write;16;", "Limit;int32;0;read-only;20;"}));
}
