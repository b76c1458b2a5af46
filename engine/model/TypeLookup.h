#pragma once

#include <lumutil/XmlString.h>

namespace lumgen {
namespace model {

/// How readers resolve type names: the type list implements it, and so do unit types, which add
/// their own template names.
template <class Id, class TypePtr>
class TypeLookup {
public:
    virtual void addType(const Id& id, const util::XmlString& xmlId, TypePtr type) = 0;
    /// The type of that XML id; empty when there is none.
    virtual TypePtr getType(const util::XmlString& xmlId) const = 0;
    virtual TypePtr getType(const Id& id) const = 0;

protected:
    ~TypeLookup() = default;
};

} // namespace model
} // namespace lumgen
