#pragma once

#include <memory>

namespace lumgen {

namespace model {
class Project;
class ProjectSettings;
} // namespace model

namespace gen {

/// The visitor interface of generators that handle projects: the project writer, the code
/// generators and the simulator of a run. A project's acceptGenerator throws NoProjectVisitor for
/// any other generator.
class ProjectVisitor {
public:
    virtual void visitProject(const std::shared_ptr<model::Project>& project) = 0;
    virtual void visitProjectSettings(const std::shared_ptr<model::ProjectSettings>& settings) = 0;
    virtual ~ProjectVisitor();
};

} // namespace gen
} // namespace lumgen
