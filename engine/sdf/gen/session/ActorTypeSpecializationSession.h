#pragma once

#include <lumutil/XmlString.h>

#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace lumgen {
namespace sdf {

class ActorTypeSpecialization;

namespace gen {
namespace session {

/// Collects the unit-type specialisations in use, each distinct one once: two specialisations are
/// equal when they have the same unit type and the same current choice for every type template.
/// Iteration yields the distinct specialisations ordered by the unit type's XML id and then by the
/// choices (template name, chosen type name), the first one added standing for its equals.
class ActorTypeSpecializationSession {
public:
    using SpecializationPtr = std::shared_ptr<ActorTypeSpecialization>;
    /// The unit type's XML id and the (template name, chosen type name) pairs by template name.
    using Key = std::pair<util::XmlString, std::vector<std::pair<util::XmlString, util::XmlString>>>;
    using Specializations = std::map<Key, SpecializationPtr>;
    using const_iterator = Specializations::const_iterator;

    static std::shared_ptr<ActorTypeSpecializationSession> create();
    ~ActorTypeSpecializationSession();

    /// Keeps the specialisation unless an equal one is kept already (an empty pointer is ignored);
    /// true when it was kept.
    bool add(const SpecializationPtr& specialization);
    /// What makes two specialisations equal.
    static Key keyOf(const ActorTypeSpecialization& specialization);

    const_iterator begin() const { return specializations_.begin(); }
    const_iterator end() const { return specializations_.end(); }
    static const SpecializationPtr& specializationFromIterator(const const_iterator& it) { return it->second; }
    std::size_t size() const { return specializations_.size(); }

private:
    ActorTypeSpecializationSession() = default;

    Specializations specializations_;
};

} // namespace session
} // namespace gen
} // namespace sdf
} // namespace lumgen
