#pragma once

// The generators of the project-wide C files of a generation run: the global variables
// (P "global.h", P "global.c") and the configuration (P "config.h", P "config.c"), all in the
// folder "sdf". So far they write nothing into their files: the files hold their guards and the
// includes that the driver adds.

#include <engine/gen/ProjectFileGenerator.h>

namespace lumgen {
namespace gen {

/// The declarations of the project's global variables.
class GlobalVariablePrototypeGenerator : public ProjectHeaderGenerator {
public:
    using ProjectHeaderGenerator::ProjectHeaderGenerator;
};

/// The definitions of the project's global variables.
class GlobalVariableImplementationGenerator : public ProjectSourceGenerator {
public:
    using ProjectSourceGenerator::ProjectSourceGenerator;
};

/// The declarations of the default configuration of every program.
class GlobalConfigurationPrototypeGenerator : public ProjectHeaderGenerator {
public:
    using ProjectHeaderGenerator::ProjectHeaderGenerator;
};

/// The default configuration of every program.
class GlobalConfigurationImplementationGenerator : public ProjectSourceGenerator {
public:
    using ProjectSourceGenerator::ProjectSourceGenerator;
};

} // namespace gen
} // namespace lumgen
