#pragma once

#include "CodegenOptions.h"

#include <cstdint>
#include <memory>

namespace lumgen {
namespace model {
class Program;
class Project;
} // namespace model
} // namespace lumgen

namespace lumlab {
namespace codegen {

/// The program that a project runs, which code generation starts from: its first sequence chart
/// (the one the interpreter runs), else its first data-flow program; null for a project without
/// programs.
std::shared_ptr<lumgen::model::Program> mainProgram(const lumgen::model::Project& project);

/// Generates the project's C tree as the choices say: takes the platform and the tool chain (the
/// chosen one, else the first of the platform's tool chains that is registered) from their
/// registries and makes the tool chain current, makes the project refer to its main program, and
/// lets the platform and then the project accept a lumgen::gen::StandardGenerator.
///
/// Throws SettingsError (exit code 2) for a platform or tool chain that is not registered and for a
/// tool chain that the platform does not list; exceptions of the generation pass through.
void generate(const std::shared_ptr<lumgen::model::Project>& project, const RunChoices& choices,
              std::uint16_t addressUnit, const std::shared_ptr<lumgen::gen::report::ReportSet>& reports);

} // namespace codegen
} // namespace lumlab
