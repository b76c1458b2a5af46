/*
 * Defines the out-of-line defaulted destructors of both generator visitor interfaces.
 */
#include <engine/gen/GenericVisitor.h>
#include <engine/gen/ProjectVisitor.h>

namespace lumgen {
namespace gen {

GenericVisitor::~GenericVisitor() = default;
ProjectVisitor::~ProjectVisitor() = default;

} // namespace gen
} // namespace lumgen
