#include <engine/sdf/gen/SDFVisitor.h>

namespace lumgen {
namespace sdf {
namespace gen {

SDFVisitor::~SDFVisitor() = default;

NoSDFVisitor::NoSDFVisitor() : util::Exception("Generator is not an SDFVisitor!") {}
NoSDFVisitor::~NoSDFVisitor() = default;

} // namespace gen
} // namespace sdf
} // namespace lumgen
