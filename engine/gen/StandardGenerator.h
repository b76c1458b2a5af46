#pragma once

#include <engine/gen/GenericVisitor.h>
#include <engine/gen/ProjectVisitor.h>
#include <engine/gen/ServiceLevel.h>

#include <lumutil/gen/PathGenerator.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>

namespace lumutil {
namespace gen {
namespace c {
class CHeaderFile;
class CSourceFile;
} // namespace c
} // namespace gen
} // namespace lumutil

namespace lumgen {
namespace gen {

namespace report {
class ReportSet;
} // namespace report
namespace session {
class CMakeSession;
class CodegenSession;
} // namespace session

/// Turns one project into a C source tree for an embedded board: the entry point of code
/// generation. A host makes the generator, sets the run's target platform and tool chain in its
/// session, lets the platform accept it (which writes the platform's template files) and then the
/// project (which writes the rest of the tree):
///
///     lumgen::gen::StandardGenerator generator(folder, lumgen::gen::NoService, 1, reports, "x_");
///     generator.session()->setPlatform(platform);
///     generator.session()->setToolChain(toolChain);
///     platform->acceptGenerator(generator);
///     project->acceptGenerator(generator);
///
/// All generators of the run share the generator's CodegenSession and CMakeSession; both live as
/// long as the generator (and its copies, which share them), and files still held only by them are
/// written when they go. One generator serves one run. The tree below the output folder, with P
/// the file-name prefix:
///
///     P<template name>          platform code templates (visitPlatform)
///     units/primitive/P<S>.h/.c one header and source per unit-type specialisation S in use
///     sdf/<M>/...               the files of each data-flow program M
///     sfc/Psfc.h, Psfc.c        the sequence charts
///     sdf/Pglobal.h, .c         global variables
///     sdf/Pwebpage.h, .c        the web page (board "st-cortex-m3-LumkitMini" only)
///     sdf/Pconfig.h, .c         the configuration
///     CMakeLists.txt, report.xml
class StandardGenerator : public lumutil::gen::PathGenerator, public GenericVisitor, public ProjectVisitor {
public:
    static const std::filesystem::path primitiveActorCodeFolderName; ///< "units/primitive"
    static const std::filesystem::path composedActorCodeFolderName;  ///< "units/composed"
    static const std::filesystem::path sdfCodeFolderName;            ///< "sdf"
    static const std::filesystem::path sfcCodeFolderName;            ///< "sfc"
    static const std::filesystem::path cmakeListsFileName;           ///< "CMakeLists.txt"
    static const std::filesystem::path reportFileName;               ///< "report.xml"
    /// The platform that gets the web page files.
    static const char* const webPagePlatformId;                       ///< "st-cortex-m3-LumkitMini"

    /// A generator for the output folder with empty sessions: the session's platform and tool chain
    /// are unset. Throws util::Exception for an address unit of 0.
    StandardGenerator(std::filesystem::path outputFolder, ServiceLevel serviceLevel, std::uint16_t addressUnit,
                      std::shared_ptr<report::ReportSet> reports, const std::string& prefix);
    /// Copies share both sessions with the source.
    StandardGenerator(const StandardGenerator& other);
    StandardGenerator& operator=(const StandardGenerator& other);
    ~StandardGenerator() override;

    const std::shared_ptr<session::CodegenSession>& session() const { return session_; }
    const std::shared_ptr<session::CMakeSession>& cmakeSession() const { return cmakeSession_; }

    void visitCodeTemplate(const std::shared_ptr<CodeTemplate>& codeTemplate) override;
    /// Writes one C source file per code template of the platform, named by the prefix and the
    /// template's destination (else the stem of its file with ".c", else "template" numbered from 2
    /// on), directly in the output folder, and registers it as a source of the empty group. A
    /// template file that cannot be read is logged and still gets its file. Throws
    /// lumgen::DuplicateCodeTemplateNameException when two destinations give the same name; the
    /// files made before stay.
    void visitPlatform(const std::shared_ptr<build::Platform>& platform) override;
    void visitType(const std::shared_ptr<model::Type>& type) override;
    void visitVariable(const std::shared_ptr<model::Variable>& variable) override;

    /// Writes the rest of the tree for the project, which the session keeps from now on; the
    /// session's platform and tool chain must be set (util::Exception otherwise, before anything is
    /// written). A generated data-flow program with units whose schedule is missing or does not fit
    /// its rates throws ProgramNotScheduledException, and a unit of a generated program whose type has
    /// no code for the tool chain UnitWithoutCodeException; both before anything is written (the
    /// platform's template files are dropped too). Exceptions of the applied generators
    /// (among them the charts the sequence-chart generator refuses) pass through unchanged: the
    /// files made before stay, and the CMake project and the report are not written. At the
    /// debugging level the project keeps the run's remote session afterwards; otherwise it has none.
    void visitProject(const std::shared_ptr<model::Project>& project) override;
    void visitProjectSettings(const std::shared_ptr<model::ProjectSettings>& settings) override;

private:
    using ProjectFiles =
        std::pair<std::shared_ptr<lumutil::gen::c::CHeaderFile>, std::shared_ptr<lumutil::gen::c::CSourceFile>>;

    /// Writes the header P stem ".h" and the source P stem ".c" in the folder "sdf" from the
    /// project: each registered with the empty group and generated by its generator; later files of
    /// the project include the header; the header includes "lm/stdtypes.h" and the source the
    /// header.
    template <class HeaderGenerator, class SourceGenerator>
    ProjectFiles writeProjectFiles(const std::shared_ptr<model::Project>& project, const std::string& stem);

    std::shared_ptr<session::CMakeSession> cmakeSession_;
    std::shared_ptr<session::CodegenSession> session_;
};

} // namespace gen
} // namespace lumgen
