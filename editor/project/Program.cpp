/*
 * Defines the protected constructor, which stores the engine program and the project back link,
 * and the defaulted destructor.
 */
#include <editor/project/Program.h>

#include <engine/model/Program.h>

namespace wirebench {
namespace project {

Program::Program(const std::shared_ptr<lumgen::model::Program>& program, Project* project)
    : program_(program), project_(project) {}

Program::~Program() = default;

} // namespace project
} // namespace wirebench
