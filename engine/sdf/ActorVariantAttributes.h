#pragma once

#include <lumutil/KeyValue.h>

#include <xercesc/util/XercesDefs.hpp>

#include <memory>
#include <string>

XERCES_CPP_NAMESPACE_BEGIN
class DOMElement;
XERCES_CPP_NAMESPACE_END

namespace lumgen {
namespace sdf {

/// The free attributes of a unit variant: text values under keys compared without regard to case.
class ActorVariantAttributes : public util::KeyValue {
public:
    /// The name every unit of the variant carries when renaming is not allowed.
    static const std::string ACTORNAME;
    /// Whether units of the variant may be renamed (read with the default true).
    static const std::string ALLOWRENAME;
    /// Whether the variant shows its display name.
    static const std::string DISPLAYNAME;

    ActorVariantAttributes();
    /// Reads the kv: tree of the element (null gives an empty set).
    explicit ActorVariantAttributes(const XERCES_CPP_NAMESPACE::DOMElement* element);
    ActorVariantAttributes(const ActorVariantAttributes& other);
    ActorVariantAttributes(ActorVariantAttributes&& other) noexcept;
    ActorVariantAttributes& operator=(const ActorVariantAttributes& other);
    ActorVariantAttributes& operator=(ActorVariantAttributes&& other) noexcept;
    ~ActorVariantAttributes() override;

    /// An empty set.
    static std::shared_ptr<ActorVariantAttributes> create();
    /// The set read from the element.
    static std::shared_ptr<ActorVariantAttributes> create(const XERCES_CPP_NAMESPACE::DOMElement* element);
};

} // namespace sdf
} // namespace lumgen
