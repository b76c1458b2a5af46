/*
 * Reads preset type choices from the md:spec children of an element into a map by template name,
 * or takes a ready-made map.
 */
#include <engine/sdf/ActorTypeSpecializationDescriptor.h>

#include <lumutil/DOMUtil.h>

namespace lumgen {
namespace sdf {

using util::DOMUtil;

// Because emplace does not overwrite an existing key, a template named twice keeps its first
// choice.
ActorTypeSpecializationDescriptor::ActorTypeSpecializationDescriptor(const XERCES_CPP_NAMESPACE::DOMElement* element) {
    for (const auto* spec : DOMUtil::getChildElementsByName(element, "md:spec"))
        container_.emplace(DOMUtil::getAttribute(spec, "md:type"), DOMUtil::getAttribute(spec, "md:curr"));
}

ActorTypeSpecializationDescriptor::ActorTypeSpecializationDescriptor(
    const ActorTypeSpecializationContainer& container)
    : container_(container) {}

ActorTypeSpecializationDescriptor::~ActorTypeSpecializationDescriptor() = default;

std::shared_ptr<ActorTypeSpecializationDescriptor> ActorTypeSpecializationDescriptor::create(
    const XERCES_CPP_NAMESPACE::DOMElement* element) {
    return std::make_shared<ActorTypeSpecializationDescriptor>(element);
}

} // namespace sdf
} // namespace lumgen
