/*
 * Pulls a typed value out of a variant payload: each function first sets `ok` to true, then tries
 * the variant's typed get. A null result or a thrown std::exception falls through, sets `ok` to
 * false and returns a default value.
 */
#include <editor/Detail.h>

#include <exception>

namespace wirebench {
namespace detail {

using orvek::core::variant::Variant;
using Message = std::pair<plugin::plugin::DataRole, Variant>;
using VariantId = util::UniqueId<lumgen::sdf::ActorVariantDescriptor>;

Message anyCastDataRoleMessage(const Variant& payload, bool* ok) {
    if (ok)
        *ok = true;
    // An exception from get counts as a missing value, so neither function lets it out.
    try {
        if (const Message* message = payload.get<Message>())
            return *message;
    } catch (const std::exception&) {
    }
    if (ok)
        *ok = false;
    return Message(static_cast<plugin::plugin::DataRole>(0), Variant());
}

VariantId anyCastUniqueId(const Variant& payload, bool* ok) {
    if (ok)
        *ok = true;
    try {
        if (const VariantId* id = payload.get<VariantId>())
            return *id;
    } catch (const std::exception&) {
    }
    if (ok)
        *ok = false;
    return VariantId();
}

} // namespace detail
} // namespace wirebench
