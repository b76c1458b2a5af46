#pragma once

// The project's global variables in generated code: one port each (allocated early in a run), one
// volatile C variable each, declared in P "global.h" and defined with its current value in
// P "global.c" (both in the folder "sdf").

#include <engine/gen/ProjectFileGenerator.h>

#include <lumutil/gen/Generator.h>

namespace lumgen {
namespace gen {

/// Gives every global variable of the project (in the project's order, by name) its port in the
/// session's global-variable port map, unless the map had one for the name before, and registers
/// the variable in the session's project-wide interface session (a name already there raises no
/// error; a second variable of a name and another type throws InterfaceTypeMismatchException).
class GlobalVariableAllocGenerator : public lumutil::gen::Generator, public ProjectVisitor {
public:
    explicit GlobalVariableAllocGenerator(std::shared_ptr<session::CodegenSession> session);
    ~GlobalVariableAllocGenerator() override;

    void visitProject(const std::shared_ptr<model::Project>& project) override;
    void visitProjectSettings(const std::shared_ptr<model::ProjectSettings>& settings) override;

private:
    std::shared_ptr<session::CodegenSession> session_;
};

/// "/* Global variables */" and per entry of the project-wide interface session, in name order,
/// "extern volatile <C type> P<port identifier>;".
class GlobalVariablePrototypeGenerator : public ProjectHeaderGenerator {
public:
    using ProjectHeaderGenerator::ProjectHeaderGenerator;
    void visitProject(const std::shared_ptr<model::Project>& project) override;
};

/// "/* Global variables */" and per entry, in name order, "volatile <C type> P<port identifier> =
/// <current value>;".
class GlobalVariableImplementationGenerator : public ProjectSourceGenerator {
public:
    using ProjectSourceGenerator::ProjectSourceGenerator;
    void visitProject(const std::shared_ptr<model::Project>& project) override;
};

} // namespace gen
} // namespace lumgen
