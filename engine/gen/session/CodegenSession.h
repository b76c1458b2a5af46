#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <utility>

namespace lumgen {
namespace model {
class GlobalVariablePort;
class Program;
class Project;
} // namespace model
namespace sdf {
namespace gen {
namespace session {
class ActorTypeSpecializationSession;
class InlineSession;
class PortMappingSession;
} // namespace session
} // namespace gen
} // namespace sdf

namespace gen {
namespace build {
class Platform;
class ToolChain;
} // namespace build
namespace report {
class ReportSet;
} // namespace report

namespace session {

class InterfaceSession;
class ProgramSet;
class RemoteSession;
class SerializationIdSession;
class SubprogramSession;

/// The shared state of one code-generation run, held by every generator of the run: what the
/// host chose (output folder, target platform and tool chain, service level, address unit,
/// reports, file-name prefix), the project being generated, and the tables that one generator
/// fills and later ones read. Tables made at construction are never replaced; the per-program
/// tables are made on their first request. Nothing is ever removed.
///
/// The session is made by the generator of the run and never copied; one thread uses it.
class CodegenSession {
public:
    using ProjectPtr = std::shared_ptr<model::Project>;
    using PlatformPtr = std::shared_ptr<build::Platform>;
    using ToolChainPtr = std::shared_ptr<build::ToolChain>;
    using SpecializationSessionPtr = std::shared_ptr<sdf::gen::session::ActorTypeSpecializationSession>;
    using SpecializationSessions = std::map<const model::Program*, SpecializationSessionPtr>;
    using InterfaceMap = std::map<const model::Program*, std::shared_ptr<InterfaceSession>>;
    /// The ports of the project's global variables by the variables' names.
    using GlobalVariablePortMapping = std::map<std::string, std::shared_ptr<model::GlobalVariablePort>>;
    /// A code template's variable name to its C type text and C expression text.
    using TemplateBindings = std::map<std::string, std::pair<std::string, std::string>>;

    /// A session with no output folder, service level 0, address unit 1, no reports and no prefix.
    CodegenSession();
    /// Throws util::Exception for an address unit of 0.
    CodegenSession(std::filesystem::path outputFolder, int serviceLevel, std::uint16_t addressUnit,
                   std::shared_ptr<report::ReportSet> reports, std::string prefix);
    CodegenSession(const CodegenSession&) = delete;
    CodegenSession& operator=(const CodegenSession&) = delete;
    ~CodegenSession();

    // ---- the run's choices ----
    const std::filesystem::path& outputFolder() const { return outputFolder_; }
    const PlatformPtr& platform() const { return platform_; }
    void setPlatform(PlatformPtr platform) { platform_ = std::move(platform); }
    const ToolChainPtr& toolChain() const { return toolChain_; }
    void setToolChain(ToolChainPtr toolChain) { toolChain_ = std::move(toolChain); }
    /// 0 none, 1 service interface, 2 debugging (see ServiceLevel).
    int serviceLevel() const { return serviceLevel_; }
    std::uint16_t addressUnit() const { return addressUnit_; }
    /// Never null (an empty set when none was given).
    const std::shared_ptr<report::ReportSet>& reportSet() const { return reports_; }
    /// Written in front of every generated file name and every global C name of the run.
    const std::string& prefix() const { return prefix_; }
    /// Always true; the debugging code of the schedule loops tests it with the service level.
    bool debug() const { return debug_; }

    // ---- the project ----
    const ProjectPtr& project() const { return project_; }
    void setProject(ProjectPtr project) { project_ = std::move(project); }

    // ---- tables ----
    SerializationIdSession& serializationIds() const { return *serializationIds_; }
    const std::shared_ptr<SerializationIdSession>& serializationIdsPtr() const { return serializationIds_; }
    /// The data-flow program's specialisation session, made empty on the first request.
    const SpecializationSessionPtr& getSpecializationSession(const model::Program* program);
    const SpecializationSessions& specializationSessions() const { return specializationSessions_; }
    /// The run's inline session, made on the first request.
    sdf::gen::session::InlineSession& inlineSession();
    sdf::gen::session::PortMappingSession& portMapping() const { return *portMapping_; }
    const std::shared_ptr<sdf::gen::session::PortMappingSession>& portMappingPtr() const { return portMapping_; }
    /// The global variables of the generated project under their names.
    InterfaceSession& globalInterfaceSession() { return *globalInterface_; }
    /// The program's input-interface session, made empty on the first request.
    InterfaceSession& getInputInterfaceSession(const model::Program* program);
    /// The program's output-interface session, made empty on the first request; the conditions of
    /// sequence charts look their variables up here.
    InterfaceSession& getOutputInterfaceSession(const model::Program* program);
    InterfaceSession& getInterfaceSession(const model::Program* program) { return getOutputInterfaceSession(program); }
    InterfaceMap& inputInterfaces() { return inputInterfaces_; }
    InterfaceMap& outputInterfaces() { return outputInterfaces_; }
    GlobalVariablePortMapping& globalVariablePorts() { return globalPorts_; }
    /// The port of the global variable of that name; empty when there is none.
    std::shared_ptr<model::GlobalVariablePort> getGlobalVariablePort(const std::string& name) const;
    RemoteSession& remoteSession() const { return *remote_; }
    const std::shared_ptr<RemoteSession>& remoteSessionPtr() const { return remote_; }
    ProgramSet& programSet() const { return *programs_; }
    SubprogramSession& subprogramSession() const { return *subprograms_; }
    const std::shared_ptr<SubprogramSession>& subprogramSessionPtr() const { return subprograms_; }
    TemplateBindings& templateBindings() { return templateBindings_; }
    bool inPlace() const { return inPlace_; }
    void setInPlace(bool inPlace) { inPlace_ = inPlace; }

private:
    std::filesystem::path outputFolder_;
    PlatformPtr platform_;
    ToolChainPtr toolChain_;
    int serviceLevel_;
    std::uint16_t addressUnit_;
    std::shared_ptr<report::ReportSet> reports_;
    std::string prefix_;
    ProjectPtr project_;
    std::shared_ptr<SerializationIdSession> serializationIds_;
    SpecializationSessions specializationSessions_;
    std::shared_ptr<sdf::gen::session::InlineSession> inline_;
    std::shared_ptr<sdf::gen::session::PortMappingSession> portMapping_;
    std::shared_ptr<InterfaceSession> globalInterface_;
    InterfaceMap inputInterfaces_;
    InterfaceMap outputInterfaces_;
    GlobalVariablePortMapping globalPorts_;
    std::shared_ptr<RemoteSession> remote_;
    std::shared_ptr<ProgramSet> programs_;
    std::shared_ptr<SubprogramSession> subprograms_;
    bool debug_ = true;
    TemplateBindings templateBindings_;
    bool inPlace_ = false;
};

} // namespace session
} // namespace gen
} // namespace lumgen
