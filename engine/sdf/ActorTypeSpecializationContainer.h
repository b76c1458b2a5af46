#pragma once

#include <lumutil/XmlString.h>

#include <map>

namespace lumgen {
namespace sdf {

/// A list of type choices for a unit type: the name of a type template of the unit type mapped to
/// the name of the type chosen for it, sorted by template name (UTF-16 code units).
class ActorTypeSpecializationContainer : public std::map<util::XmlString, util::XmlString> {
public:
    using std::map<util::XmlString, util::XmlString>::map;
    ActorTypeSpecializationContainer() = default;
    ActorTypeSpecializationContainer(const ActorTypeSpecializationContainer&) = default;
    ActorTypeSpecializationContainer(ActorTypeSpecializationContainer&&) = default;
    ActorTypeSpecializationContainer& operator=(const ActorTypeSpecializationContainer&) = default;
    ActorTypeSpecializationContainer& operator=(ActorTypeSpecializationContainer&&) = default;
    virtual ~ActorTypeSpecializationContainer() = default;
};

} // namespace sdf
} // namespace lumgen
