/*
 * Builds a generation run's report as a DOM document and writes it to a file. The constructor
 * makes the rep:report root with its namespace declarations. visitProject then creates one section
 * element for each kind in the session's report set, appends it to the root and lets the matching
 * section generator fill it from the project and the session. The document is written by save, or
 * by the destructor when neither save nor discard ran, and DocumentRelease frees it when the
 * generator goes.
 */
#include <engine/gen/report/ReportGenerator.h>
#include <engine/gen/report/ReportSet.h>
#include <engine/gen/session/CodegenSession.h>
#include <engine/gen/session/ProgramSet.h>
#include <engine/gen/session/RemoteSession.h>
#include <engine/model/Project.h>
#include <engine/sdf/Actor.h>
#include <engine/sdf/ActorType.h>
#include <engine/sdf/ActorTypeSpecialization.h>
#include <engine/sdf/Connector.h>

#include <lumutil/Exception.h>
#include <lumutil/KeyValue.h>
#include <lumutil/Log.h>

#include <xercesc/dom/DOM.hpp>
#include <xercesc/util/XMLUni.hpp>

#include <cstdio>
#include <sstream>

namespace lumgen {
namespace gen {
namespace report {

using lumutil::Log;
using util::XmlString;
XERCES_CPP_NAMESPACE_USE

const char* const ReportGenerator::NAMESPACE_URI = "http://vanview.invalid/schema/report";
const char* const ReportGenerator::VARIABLE_NAMESPACE_URI = "http://vanview.invalid/schema/variable";
// Compared with each unit's actor type XML id to find service-interface units.
const char* const ServiceInterfaceReportGenerator::serviceInterfaceType = "Zelt Service Interface";

namespace {

// Read as sectionNames[kind], so each name must sit at the numeric value of its report kind.
const char* const sectionNames[] = {"rep:reportInfo", "rep:projectInfo", "rep:codegenInfo", "rep:serviceInterface"};

/// Writes the tree's kv: elements into the section.
void writeTree(DOMElement* section, const util::KeyValue& tree) { tree.toXml(section); }

} // namespace

// ---- the report ----

void ReportGenerator::DocumentRelease::operator()(DOMDocument* document) const {
    if (document)
        document->release();
}

ReportGenerator::ReportGenerator(std::filesystem::path path, std::shared_ptr<session::CodegenSession> session)
    : path_(std::move(path)), session_(std::move(session)), root_(nullptr) {
    // A null implementation is reported as an uninitialised XML library, and the throw comes
    // before any document exists.
    DOMImplementation* implementation = DOMImplementationRegistry::getDOMImplementation(XmlString("Core").c_str());
    if (!implementation)
        throw util::Exception("Cannot make a report document: the XML library is not initialised");
    // Creates the document with the root rep:report in the report namespace and no document type.
    document_.reset(implementation->createDocument(XmlString(NAMESPACE_URI).c_str(), XmlString("rep:report").c_str(),
                                                   nullptr));
    root_ = document_->getDocumentElement();
    // Writes an xmlns attribute in the XMLNS namespace, declaring a prefix on the root.
    const auto declare = [this](const char* name, const std::string& value) {
        root_->setAttributeNS(XMLUni::fgXMLNSURIName, XmlString(name).c_str(), XmlString(value).c_str());
    };
    declare("xmlns:rep", NAMESPACE_URI);
    declare("xmlns:xsi", "http://www.w3.org/2001/XMLSchema-instance");
    // The schema location pairs the report namespace with the relative file report.xsd.
    root_->setAttributeNS(XmlString("http://www.w3.org/2001/XMLSchema-instance").c_str(),
                          XmlString("xsi:schemaLocation").c_str(),
                          XmlString(std::string(NAMESPACE_URI) + " report.xsd").c_str());
    declare("xmlns:kv", util::KeyValue::NAMESPACE_URI);
    declare("xmlns:var", VARIABLE_NAMESPACE_URI);
    // Makes the root the base element for the inherited XML helpers.
    setBaseElement(root_);
}

ReportGenerator::~ReportGenerator() {
    // saved_ is set by a successful save and by discard; either one stops the implicit save.
    if (saved_)
        return;
    try {
        save();
    } catch (const std::exception& error) {
        // Logging sits in its own try, so a failure while logging the save error is swallowed
        // inside the destructor.
        try {
            Log::singleton() << Log::Error << error.what() << '\n';
        } catch (...) {
        }
    }
}

void ReportGenerator::save() {
    serializer_.save(document_.get(), path_.string());
    // saved_ is set only after the serializer returns, so a save that throws leaves it false and
    // the destructor tries once more.
    saved_ = true;
    Log::singleton() << Log::Note << "Written report to file \"" << path_.string() << "\"" << '\n';
}

void ReportGenerator::visitProject(const std::shared_ptr<model::Project>& project) {
    const report::ReportSet& reports = *session_->reportSet();
    for (auto it = reports.begin(); it != reports.end(); ++it) {
        const eReport kind = ReportSet::reportFromIterator(it);
        // A kind outside REPORT_INFO to SERVICE_INTERFACE gets no section; this range check is
        // what keeps the sectionNames index valid.
        if (kind < REPORT_INFO || kind > SERVICE_INTERFACE) {
            Log::singleton() << Log::Error << "Invalid report type passed to report generator factory!" << '\n';
            continue;
        }
        DOMElement* section = document_->createElementNS(XmlString(NAMESPACE_URI).c_str(),
                                                         XmlString(sectionNames[kind]).c_str());
        std::unique_ptr<AbstractReportGenerator> generator;
        // Every kind that passes the range check has a case, so generator is set before it is used
        // below.
        switch (kind) {
        case REPORT_INFO: generator = std::make_unique<ReportInfoReportGenerator>(section, session_); break;
        case PROJECT_INFO: generator = std::make_unique<ProjectInfoReportGenerator>(section, session_); break;
        case CODEGEN_INFO: generator = std::make_unique<CodegenInfoReportGenerator>(section, session_); break;
        case SERVICE_INTERFACE:
            generator = std::make_unique<ServiceInterfaceReportGenerator>(section, session_);
            break;
        }
        root_->appendChild(section);
        generator->visitProject(project);
    }
}

void ReportGenerator::visitProjectSettings(const std::shared_ptr<model::ProjectSettings>&) {}

// ---- sections ----

AbstractReportGenerator::AbstractReportGenerator(DOMElement* section, std::shared_ptr<session::CodegenSession> session)
    : lumutil::gen::XMLGenerator(section), session_(std::move(session)) {}

AbstractReportGenerator::~AbstractReportGenerator() = default;

void AbstractReportGenerator::visitProjectSettings(const std::shared_ptr<model::ProjectSettings>&) {}

std::string ReportInfoReportGenerator::formatTime(std::time_t time) {
    static const char* const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    std::tm local{};
    // localtime_r converts to the local time zone, and tm_mon % 12 keeps the month index inside
    // the table; for example, tm_year 126, tm_mon 11 and tm_mday 11 give "2026-Dec-11" followed by
    // the time.
    localtime_r(&time, &local);
    char text[64];
    std::snprintf(text, sizeof text, "%04d-%s-%02d %02d:%02d:%02d", local.tm_year + 1900, months[local.tm_mon % 12],
                  local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
    return text;
}

void ReportInfoReportGenerator::visitProject(const std::shared_ptr<model::Project>&) {
    util::KeyValue tree;
    // The time is taken at the moment this section is filled.
    tree.setValue("generated", formatTime(std::time(nullptr)));
    writeTree(baseElement(), tree);
}

void ProjectInfoReportGenerator::visitProject(const std::shared_ptr<model::Project>& project) {
    util::KeyValue tree;
    tree.setValue("projectFilename", project->filename());
    tree.setValue("projectComment", std::string());
    writeTree(baseElement(), tree);
}

void CodegenInfoReportGenerator::visitProject(const std::shared_ptr<model::Project>&) {
    std::ostringstream id;
    // std::hex prints digits without a prefix, so the literal supplies 0x; a program id of 255
    // becomes 0xff.
    id << "0x" << std::hex << session()->remoteSession().programId();
    util::KeyValue tree;
    tree.setValue("programId", id.str());
    tree.setValue("codegenDir", session()->outputFolder().string());
    tree.setValue("codegenFlags", std::string());
    writeTree(baseElement(), tree);
}

namespace {

/// The unit's connector of that name with connected edges (inputs first); empty when it has none.
std::shared_ptr<sdf::Connector> connectedConnector(const sdf::Actor& unit, const char* name) {
    // The in-connector is checked before the out-connector, and a missing connector or one without
    // edges is passed over.
    for (const auto& connector : {unit.getInConnector(name), unit.getOutConnector(name)})
        if (connector && connector->getNumConnectedEdges() > 0)
            return connector;
    return nullptr;
}

} // namespace

void ServiceInterfaceReportGenerator::visitProject(const std::shared_ptr<model::Project>&) {
    if (session()->serviceLevel() != 1)
        return;
    for (const auto& program : session()->programSet()) {
        const auto unit = std::dynamic_pointer_cast<sdf::Actor>(program);
        // Programs that are not units, that lack a type specialization or actor type, or that are
        // of another type are skipped.
        if (!unit || !unit->getActorTypeSpecialization() || !unit->getActorTypeSpecialization()->getActorType() ||
            unit->getActorTypeSpecialization()->getActorType()->getXmlId() != XmlString(serviceInterfaceType))
            continue;
        std::shared_ptr<sdf::Connector> connector = connectedConnector(*unit, "value");
        if (!connector)
            connector = connectedConnector(*unit, "default_value");
        if (!connector)
            continue;
        DOMElement* variable = appendElement(baseElement(), "rep:serviceVar");
        setAttribute(variable, "rep:name", unit->getName());
        XmlString type;
        // rep:type stays empty when the connector has no type; otherwise it is the current
        // specialization type's id when there is one, else the declared type's id.
        if (const auto& declared = connector->getType()) {
            const auto current = declared->getCurrentSpecializationType();
            type = current ? current->getXmlId(true) : declared->getXmlId(false);
        }
        setAttribute(variable, "rep:type", type);
        setAttribute(variable, "rep:defaultValue", XmlString(connector->read().toString()));
        // Without a read_only in-connector the variable is read-write; with one, the connector's
        // current value decides.
        const auto readOnly = unit->getInConnector("read_only");
        setAttribute(variable, "rep:access",
                     XmlString(readOnly && readOnly->read().toBool() ? "read-only" : "read-write"));
        // The identifier is the remote session's address for the connector, written in decimal.
        setAttribute(variable, "rep:identifier",
                     XmlString(std::to_string(session()->remoteSession().getAddress(connector))));
    }
}

} // namespace report
} // namespace gen
} // namespace lumgen
