/*
 * Defines the three attribute key names and the value plumbing of ActorVariantAttributes. Every
 * copy, move and destruction is the default one for util::KeyValue's members, and the element
 * constructor hands the element to KeyValue, which reads it.
 */
#include <engine/sdf/ActorVariantAttributes.h>

namespace lumgen {
namespace sdf {

const std::string ActorVariantAttributes::ACTORNAME("actor-name");
const std::string ActorVariantAttributes::ALLOWRENAME("allow-rename");
const std::string ActorVariantAttributes::DISPLAYNAME("display-name");

ActorVariantAttributes::ActorVariantAttributes() = default;

ActorVariantAttributes::ActorVariantAttributes(const XERCES_CPP_NAMESPACE::DOMElement* element)
    : util::KeyValue(element) {}

ActorVariantAttributes::ActorVariantAttributes(const ActorVariantAttributes& other) = default;
ActorVariantAttributes::ActorVariantAttributes(ActorVariantAttributes&& other) noexcept = default;
ActorVariantAttributes& ActorVariantAttributes::operator=(const ActorVariantAttributes& other) = default;
ActorVariantAttributes& ActorVariantAttributes::operator=(ActorVariantAttributes&& other) noexcept = default;

ActorVariantAttributes::~ActorVariantAttributes() = default;

// Both factories return the set as a shared pointer because ActorVariantDescriptor stores it that
// way, and a variant and its copies can hold the same set.
std::shared_ptr<ActorVariantAttributes> ActorVariantAttributes::create() {
    return std::make_shared<ActorVariantAttributes>();
}

std::shared_ptr<ActorVariantAttributes> ActorVariantAttributes::create(const XERCES_CPP_NAMESPACE::DOMElement* element) {
    return std::make_shared<ActorVariantAttributes>(element);
}

} // namespace sdf
} // namespace lumgen
