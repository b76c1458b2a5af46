#pragma once

#include <engine/gen/ProjectVisitor.h>

#include <lumutil/XmlSerializer.h>
#include <lumutil/gen/XMLGenerator.h>

#include <ctime>
#include <filesystem>
#include <memory>
#include <string>

namespace lumgen {
namespace gen {

namespace session {
class CodegenSession;
} // namespace session

namespace report {

/// The report of a generation run ("report.xml"): a document with the root rep:report and one
/// section per kind of the session's report set, in ascending order. Sections hold key-value trees
/// (kv:) and, for the service interface, rep:serviceVar elements.
///
///     <rep:report xmlns:rep=".../schema/report" xmlns:xsi="..." xsi:schemaLocation=".../schema/report report.xsd"
///                 xmlns:kv=".../schema/keyvalue" xmlns:var=".../schema/variable">
///       <rep:reportInfo> <kv:value kv:key="generated" kv:value="2026-Dec-11 09:03:51"/> </rep:reportInfo>
///       ...
///     </rep:report>
///
/// The document is saved by save or, when that was not called, when the generator goes (a failure
/// is logged then); the log gets "Written report to file "<path>"" at the note level.
class ReportGenerator : public lumutil::gen::XMLGenerator, public ProjectVisitor {
public:
    static const char* const NAMESPACE_URI;          ///< ".../schema/report"
    static const char* const VARIABLE_NAMESPACE_URI; ///< ".../schema/variable"

    ReportGenerator(std::filesystem::path path, std::shared_ptr<session::CodegenSession> session);
    ReportGenerator(const ReportGenerator&) = delete;
    ReportGenerator& operator=(const ReportGenerator&) = delete;
    ~ReportGenerator() override;

    /// Appends the sections of the report set, each filled from the project. A kind without a
    /// section generator is logged at the error level and skipped.
    void visitProject(const std::shared_ptr<model::Project>& project) override;
    void visitProjectSettings(const std::shared_ptr<model::ProjectSettings>& settings) override;

    /// Writes the document to the report's path. Throws util::Exception naming the path when it
    /// cannot; an existing file then stays as it was.
    void save();
    /// Gives the report up: it is not saved when the generator goes.
    void discard() { saved_ = true; }

private:
    struct DocumentRelease {
        void operator()(DOMDocument* document) const;
    };

    std::filesystem::path path_;
    std::shared_ptr<session::CodegenSession> session_;
    util::XmlSerializer serializer_;
    std::unique_ptr<DOMDocument, DocumentRelease> document_;
    DOMElement* root_;
    bool saved_ = false;
};

/// Base of the section generators: writes into its section element from the project.
class AbstractReportGenerator : public lumutil::gen::XMLGenerator, public ProjectVisitor {
public:
    AbstractReportGenerator(DOMElement* section, std::shared_ptr<session::CodegenSession> session);
    ~AbstractReportGenerator() override;

    void visitProjectSettings(const std::shared_ptr<model::ProjectSettings>& settings) override;

protected:
    const std::shared_ptr<session::CodegenSession>& session() const { return session_; }

private:
    std::shared_ptr<session::CodegenSession> session_;
};

/// rep:reportInfo: "generated", the local time of writing (for example 2026-Dec-11 09:03:51).
class ReportInfoReportGenerator : public AbstractReportGenerator {
public:
    using AbstractReportGenerator::AbstractReportGenerator;
    void visitProject(const std::shared_ptr<model::Project>& project) override;
    /// The time in the report's form, months in English.
    static std::string formatTime(std::time_t time);
};

/// rep:projectInfo: "projectFilename" (the project's file name) and an empty "projectComment".
class ProjectInfoReportGenerator : public AbstractReportGenerator {
public:
    using AbstractReportGenerator::AbstractReportGenerator;
    void visitProject(const std::shared_ptr<model::Project>& project) override;
};

/// rep:codegenInfo: "programId" ("0x" and the remote session's program id in lower-case
/// hexadecimal), "codegenDir" (the output folder) and an empty "codegenFlags".
class CodegenInfoReportGenerator : public AbstractReportGenerator {
public:
    using AbstractReportGenerator::AbstractReportGenerator;
    void visitProject(const std::shared_ptr<model::Project>& project) override;
};

/// rep:serviceInterface: at service level 1, one rep:serviceVar per unit of the type
/// "Zelt Service Interface" in the program set whose connector "value" (else "default_value") has
/// edges: its name, the connector's data type, value and access, and its service address. At other
/// levels the section stays empty.
class ServiceInterfaceReportGenerator : public AbstractReportGenerator {
public:
    static const char* const serviceInterfaceType; ///< "Zelt Service Interface"

    using AbstractReportGenerator::AbstractReportGenerator;
    void visitProject(const std::shared_ptr<model::Project>& project) override;
};

} // namespace report
} // namespace gen
} // namespace lumgen
