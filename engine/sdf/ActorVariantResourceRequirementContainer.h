#pragma once

#include <lumutil/XmlString.h>

#include <map>

namespace lumgen {
namespace sdf {

/// The device resources that one unit of a unit variant needs: resource name to quantity, sorted by
/// name. A name may occur more than once; each occurrence is a requirement of its own.
class ActorVariantResourceRequirementContainer : public std::multimap<util::XmlString, int> {
public:
    using std::multimap<util::XmlString, int>::multimap;
    ActorVariantResourceRequirementContainer() = default;
    ActorVariantResourceRequirementContainer(const ActorVariantResourceRequirementContainer&) = default;
    ActorVariantResourceRequirementContainer(ActorVariantResourceRequirementContainer&&) = default;
    ActorVariantResourceRequirementContainer& operator=(const ActorVariantResourceRequirementContainer&) = default;
    ActorVariantResourceRequirementContainer& operator=(ActorVariantResourceRequirementContainer&&) = default;
    virtual ~ActorVariantResourceRequirementContainer() = default;
};

} // namespace sdf
} // namespace lumgen
