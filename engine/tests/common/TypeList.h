#pragma once

#include <engine/model/TypeRegistry.h>

#include <initializer_list>
#include <utility>

namespace lumgen {
namespace test {

/// Declares primitive types in the process-wide type list, in the given order (name and default
/// value text), as the type list reader does.
inline void declareTypes(std::initializer_list<std::pair<const char*, const char*>> types) {
    for (const auto& [name, defaultValue] : types) {
        const auto type = model::PrimitiveType::create(name, 32, true, defaultValue);
        model::TypeRegistry::singleton().addType(type->getId(false), name, type);
    }
}

/// The type of that name in the process-wide type list.
inline model::TypePtr listedType(const char* name) {
    return model::TypeRegistry::singleton().getType(util::XmlString(name));
}

inline model::TypeId listedId(const char* name) { return listedType(name)->getId(false); }

} // namespace test
} // namespace lumgen
