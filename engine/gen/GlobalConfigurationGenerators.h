#pragma once

// The configuration files of a generation run, P "config.h" and P "config.c" in the folder "sdf":
// the default configuration of every data-flow program (the initial state of its units, by program,
// specialisation and instance) and the globals of the synchronised execution.

#include <engine/gen/ProjectFileGenerator.h>

namespace lumgen {
namespace gen {

/// The header: the type P "config_t" holding one structure per data-flow program with state and the
/// declaration of P "default_config" (or a comment that there is no configuration), the declarations
/// of the synchronised-execution handle and callback and, at a service level, the service-interface
/// macros and the program id's declaration.
class GlobalConfigurationPrototypeGenerator : public ProjectHeaderGenerator {
public:
    using ProjectHeaderGenerator::ProjectHeaderGenerator;
    void visitProject(const std::shared_ptr<model::Project>& project) override;
};

/// The source: P "default_config" initialised with the current values of the units' state
/// variables (or a comment that there is no configuration) and the definitions of the
/// synchronised-execution handle and callback; at a service level, first the program id and the
/// service-interface tables and, at the end, the service functions (ServiceTable). Throws what
/// ServiceTable throws.
class GlobalConfigurationImplementationGenerator : public ProjectSourceGenerator {
public:
    using ProjectSourceGenerator::ProjectSourceGenerator;
    void visitProject(const std::shared_ptr<model::Project>& project) override;
};

} // namespace gen
} // namespace lumgen
