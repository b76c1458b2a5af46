#pragma once

#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace lumgen {

class CodeTemplate;

namespace sdf {

class ActorType;

namespace gen {
namespace session {

/// Where the code templates of the unit types that a generation run uses go: per unit type and
/// role (0 global, 1 local, 2 start, 3 step, 4 stop) the template and its usage mask, whose bit
/// InPlace means that the template's code is written in place into a program's files and whose bit
/// Separate means that it is written into the unit type's own source. The data-flow inline
/// generator registers the templates; the inline evaluation sets the masks from the templates'
/// "inline-allowed" attributes.
///
/// One generation run fills and reads it on one thread; it has no lock.
class InlineSession {
public:
    enum Usage { InPlace = 1, Separate = 2 };

    /// One role of a unit type: its template (empty when the unit type has none) and mask.
    struct Entry {
        int role = 0;
        std::shared_ptr<CodeTemplate> codeTemplate;
        int mask = 0;
    };
    using Roles = std::map<int, Entry>;
    using UnitTypes = std::vector<std::pair<std::shared_ptr<ActorType>, Roles>>;
    using iterator = UnitTypes::iterator;
    using const_iterator = UnitTypes::const_iterator;

    static std::shared_ptr<InlineSession> create();

    /// Registers the unit type's template of the role with mask 0; a role registered before keeps
    /// its entry. Unit types are kept in the order of their first registration.
    void addTemplate(const std::shared_ptr<ActorType>& actorType, int role,
                     const std::shared_ptr<CodeTemplate>& codeTemplate);

    /// The usage mask of the template. With a hint, among the hint's templates: util::Exception
    /// "Inline session: Unknown code template!" when the hint has no entries, "Inline session:
    /// Wrong actor type hint!" when none of them holds the template. Without a hint, the first unit
    /// type holding it counts; "Inline session: Unknown code template!" when none does.
    int getUsage(const CodeTemplate& codeTemplate, const ActorType* hint = nullptr) const;
    /// Whether the template's code is written in place: bit InPlace set and bit Separate clear.
    bool isInPlace(const CodeTemplate& codeTemplate, const ActorType* hint = nullptr) const;

    iterator begin() { return unitTypes_.begin(); }
    iterator end() { return unitTypes_.end(); }
    const_iterator begin() const { return unitTypes_.begin(); }
    const_iterator end() const { return unitTypes_.end(); }

private:
    const Roles* rolesOf(const ActorType* actorType) const;

    UnitTypes unitTypes_;
};

} // namespace session
} // namespace gen
} // namespace sdf
} // namespace lumgen
