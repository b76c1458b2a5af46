#pragma once

#include <engine/model/UniqueId.h>

#include <orvek/core/variant/Variant.h>
#include <plugin/plugin/Plugin.h>

#include <utility>

namespace lumgen {
namespace sdf {
class ActorVariantDescriptor;
} // namespace sdf
} // namespace lumgen

namespace wirebench {
namespace detail {

/// The plug-in message carried by a device's DeviceMessage (7) payload: the pair of the plug-in's role
/// and its value. A payload without such a pair gives role 0 and an empty value and sets `ok` (when
/// given) to false; otherwise `ok` becomes true. Throws nothing.
std::pair<plugin::plugin::DataRole, orvek::core::variant::Variant>
anyCastDataRoleMessage(const orvek::core::variant::Variant& payload, bool* ok = nullptr);

/// The unit-variant id carried by a payload (ActorVariantAdded 9 and its kin). A payload without one
/// gives a fresh id, never the null id, and sets `ok` (when given) to false; otherwise `ok` becomes
/// true. Throws nothing.
util::UniqueId<lumgen::sdf::ActorVariantDescriptor> anyCastUniqueId(const orvek::core::variant::Variant& payload,
                                                                    bool* ok = nullptr);

} // namespace detail
} // namespace wirebench
