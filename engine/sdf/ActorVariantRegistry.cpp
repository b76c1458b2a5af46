/*
 * Keeps a project's variants in one map ordered by id. An XML id is accepted only as the text of
 * the id: add checks that it matches, and get parses it back into an id. getAVD finds a variant by
 * program, type, instance and name with a linear scan, and loadTypes does nothing.
 */
#include <engine/sdf/ActorVariantRegistry.h>

#include <engine/sdf/ActorVariantDescriptor.h>

#include <cstdint>
#include <limits>
#include <optional>

namespace lumgen {
namespace sdf {

ActorVariantRegistry::ActorVariantRegistry() = default;

ActorVariantRegistry::~ActorVariantRegistry() = default;

std::shared_ptr<ActorVariantRegistry> ActorVariantRegistry::create() {
    return std::make_shared<ActorVariantRegistry>();
}

void ActorVariantRegistry::loadTypes() {}

namespace {

/// The id whose text (UniqueId::toString) the XML id is; none for any other text.
std::optional<ActorVariantRegistry::Id> idOf(const util::XmlString& xmlId) {
    // "null" maps to Id::null(). Otherwise only 1 to 10 decimal digits with no leading zero pass,
    // so "042" and a lone "0" are rejected. "42" builds 4×10+2 = 42. Ten digits stay below 2^64,
    // so value cannot overflow before the range check.
    const std::u16string& text = xmlId.str();
    if (text == u"null")
        return ActorVariantRegistry::Id::null();
    if (text.empty() || text.size() > 10 || text[0] == u'0')
        return std::nullopt;
    std::uint64_t value = 0;
    for (const char16_t c : text) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
        value = value * 10 + static_cast<std::uint64_t>(c - u'0');
    }
    if (value > std::numeric_limits<ActorVariantRegistry::Id::value_type>::max())
        return std::nullopt;
    return ActorVariantRegistry::Id::fromValue(static_cast<ActorVariantRegistry::Id::value_type>(value));
}

} // namespace

bool ActorVariantRegistry::add(const Id& id, const util::XmlString& xmlId, Ptr variant) {
    if (xmlId != util::XmlString(id.toString()))
        return false;
    // emplace does not overwrite, so a taken id keeps its first variant and add returns false.
    return byId_.emplace(id, std::move(variant)).second;
}

// The XML id is ignored; erasing an absent id does nothing.
void ActorVariantRegistry::remove(const Id& id, const util::XmlString&) { byId_.erase(id); }

ActorVariantRegistry::Ptr ActorVariantRegistry::get(const Id& id) const {
    const auto found = byId_.find(id);
    return found == byId_.end() ? Ptr() : found->second;
}

ActorVariantRegistry::Ptr ActorVariantRegistry::get(const util::XmlString& xmlId) const {
    const auto id = idOf(xmlId);
    return id ? get(*id) : Ptr();
}

std::shared_ptr<ActorVariantDescriptor>
ActorVariantRegistry::getAVD(const std::shared_ptr<Model>& program, const util::UniqueId<ActorType>& actorTypeId,
                             const util::XmlString& name, const device::model::DeviceInstance* instance) const {
    // The scan runs in ascending id order, so the first match has the lowest id. Program and
    // instance are compared as pointers, and an empty name matches any name.
    for (auto it = getByIdBegin(); it != getByIdEnd(); ++it) {
        const auto& variant = it->second;
        if (variant->getModel() == program.get() && variant->getActorTypeId() == actorTypeId &&
            variant->getDeviceInstance() == instance && (name.isEmpty() || variant->getName() == name))
            return variant;
    }
    return nullptr;
}

} // namespace sdf
} // namespace lumgen
