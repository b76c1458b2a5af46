#pragma once

#include <engine/gen/ProjectVisitor.h>

#include <lumutil/gen/Generator.h>

#include <memory>

namespace lumgen {
namespace gen {

namespace session {
class CodegenSession;
} // namespace session

/// Registers the code templates of the unit types that the run's data-flow programs use in the
/// session's inline session: each data-flow program of the program set, in its order, accepts a
/// data-flow inline generator (lumgen::sdf::gen::SDFInlineGenerator).
class InlineGenerator : public lumutil::gen::Generator, public ProjectVisitor {
public:
    explicit InlineGenerator(std::shared_ptr<session::CodegenSession> session);
    ~InlineGenerator() override;

    void visitProject(const std::shared_ptr<model::Project>& project) override;
    void visitProjectSettings(const std::shared_ptr<model::ProjectSettings>& settings) override;

private:
    std::shared_ptr<session::CodegenSession> session_;
};

/// Decides for every registered code template whether its code is written in place, into the unit
/// type's own source, or both, from the templates' "inline-allowed" attributes (read for the run's
/// tool chain; a missing attribute means not allowed, a role without template counts as allowed):
/// - a start, step or stop template goes in place when allowed, else into the unit type's source;
/// - a local template goes into the unit type's source when it is not allowed; when it is allowed,
///   in place if one of start, step and stop is allowed, and also into the source unless all three
///   are; when none of them is, into the source only.
/// A global template (role 0) gets neither mark: no operation writes it in place or in a function.
/// A role outside 0 to 4 throws util::Exception "Inline evaluation generator: Unknown code template
/// role!"; the marks set before stay. Exceptions of reading the attributes pass through.
class InlineEvaluationGenerator : public lumutil::gen::Generator, public ProjectVisitor {
public:
    explicit InlineEvaluationGenerator(std::shared_ptr<session::CodegenSession> session);
    ~InlineEvaluationGenerator() override;

    void visitProject(const std::shared_ptr<model::Project>& project) override;
    void visitProjectSettings(const std::shared_ptr<model::ProjectSettings>& settings) override;

private:
    std::shared_ptr<session::CodegenSession> session_;
};

} // namespace gen
} // namespace lumgen
