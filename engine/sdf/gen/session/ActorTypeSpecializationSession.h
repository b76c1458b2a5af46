#pragma once

#include <lumutil/XmlString.h>

#include <map>
#include <memory>
#include <set>
#include <utility>
#include <vector>

namespace lumgen {
namespace sdf {

class Actor;
class ActorTypeSpecialization;

namespace gen {
namespace session {

class ConfigurationSession;

/// The unit-type specialisations that one data-flow program uses, each distinct one once: two
/// specialisations are equal when they have the same unit type and the same current choice for
/// every type template. Iteration yields the distinct specialisations ordered by the unit type's
/// XML id and then by the choices (template name, chosen type name), the first one recorded standing
/// for its equals.
///
/// Per distinct specialisation the session keeps the units that use it (in recording order, each
/// unit once, which gives every unit its instance index 0, 1, ...) and the kinds of unit functions
/// that the program's generated code calls for it (0 start, 1 step, 2 stop). It also owns the
/// program's configuration session.
///
/// A generation run fills it on one thread; it has no lock.
class ActorTypeSpecializationSession {
public:
    using SpecializationPtr = std::shared_ptr<ActorTypeSpecialization>;
    using ActorPtr = std::shared_ptr<Actor>;
    using ActorContainer = std::vector<ActorPtr>;
    using Kinds = std::set<int>;
    /// The unit type's XML id and the (template name, chosen type name) pairs by template name.
    using Key = std::pair<util::XmlString, std::vector<std::pair<util::XmlString, util::XmlString>>>;

    /// What the session keeps of one distinct specialisation.
    struct Entry {
        SpecializationPtr specialization;
        Kinds kinds;
        ActorContainer units;
    };
    using Specializations = std::map<Key, Entry>;
    using const_iterator = Specializations::const_iterator;

    /// Function kinds that generated programs call.
    enum Kind { StartKind = 0, StepKind = 1, StopKind = 2 };

    static std::shared_ptr<ActorTypeSpecializationSession> create();
    ~ActorTypeSpecializationSession();
    ActorTypeSpecializationSession(const ActorTypeSpecializationSession&) = delete;
    ActorTypeSpecializationSession& operator=(const ActorTypeSpecializationSession&) = delete;

    /// Keeps the specialisation, without unit, unless an equal one is kept already (an empty pointer
    /// is ignored); true when it was kept.
    bool add(const SpecializationPtr& specialization);
    /// Records the unit with its own specialisation: the unit joins the entry of an equal
    /// specialisation (taking the next instance index), or a new entry made of its specialisation
    /// (index 0). A unit recorded before, or without specialisation, changes nothing.
    void record(const ActorPtr& unit);
    /// What makes two specialisations equal.
    static Key keyOf(const ActorTypeSpecialization& specialization);

    const_iterator begin() const { return specializations_.begin(); }
    const_iterator end() const { return specializations_.end(); }
    static const SpecializationPtr& specializationFromIterator(const const_iterator& it) {
        return it->second.specialization;
    }
    std::size_t size() const { return specializations_.size(); }

    /// The entry of the specialisation equal to this one; null when none is kept.
    const Entry* find(const ActorTypeSpecialization& specialization) const;
    /// The kept specialisation that stands for the unit's; empty for a unit not recorded.
    SpecializationPtr getSpecialization(const Actor& unit) const;
    /// The number of units recorded for the specialisation; 0 for one not kept.
    unsigned getCount(const ActorTypeSpecialization& specialization) const;
    /// The unit's index among the units of its specialisation; 0 for a unit not recorded.
    unsigned getIndex(const Actor& unit) const;
    /// The units of the specialisation in recording order; empty for one not kept.
    const ActorContainer& getUnits(const ActorTypeSpecialization& specialization) const;
    /// Notes that generated code calls the function of that kind for the kept specialisation equal
    /// to this one (nothing for one not kept).
    void addKind(const ActorTypeSpecialization& specialization, int kind);
    /// The kinds noted for the specialisation; empty for one not kept.
    const Kinds& getKinds(const ActorTypeSpecialization& specialization) const;

    /// The program's configuration session, made with this session.
    ConfigurationSession& configuration() const { return *configuration_; }
    const std::shared_ptr<ConfigurationSession>& configurationPtr() const { return configuration_; }

private:
    ActorTypeSpecializationSession();

    Specializations specializations_;
    /// Per recorded unit, its entry and its index.
    std::map<const Actor*, std::pair<Specializations::iterator, unsigned>> units_;
    std::shared_ptr<ConfigurationSession> configuration_;
};

} // namespace session
} // namespace gen
} // namespace sdf
} // namespace lumgen
