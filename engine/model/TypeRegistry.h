#pragma once

#include <engine/model/Registry.h>
#include <engine/model/Type.h>
#include <engine/model/TypeChecker.h>
#include <engine/model/TypeLookup.h>

#include <xercesc/util/XercesDefs.hpp>

#include <filesystem>
#include <map>
#include <set>
#include <utility>

XERCES_CPP_NAMESPACE_BEGIN
class DOMElement;
XERCES_CPP_NAMESPACE_END

namespace lumgen {
namespace model {

/// The type list: the primitive types of "types.xml" under their type ids and XML ids, the named
/// groups of types, and the type checker of connections. The process-wide list is the singleton;
/// unit types and units keep private instances for their templates.
///
/// The list has no lock: it is filled on the starting thread before any run or editor exists and
/// only read afterwards.
class TypeRegistry : public TypeLookup<TypeId, TypePtr>, public util::Registry<TypeId, TypePtr> {
public:
    /// Member type ids of a group, ascending.
    using GroupMemberSet = std::set<TypeId>;
    /// A group's members and its default type id.
    using Group = std::pair<GroupMemberSet, TypeId>;
    using Groups = std::map<util::XmlString, Group>;
    using const_group_iterator = Groups::const_iterator;
    using const_group_type_iterator = GroupMemberSet::const_iterator;

    /// An empty list whose checker holds the system's compatibility table.
    TypeRegistry();
    ~TypeRegistry();
    TypeRegistry(const TypeRegistry&) = delete;
    TypeRegistry& operator=(const TypeRegistry&) = delete;

    static TypeRegistry& singleton();
    /// Empties both type tables of the singleton (its groups stay).
    static void init();
    /// Empties both type tables and the groups of the singleton.
    static void done();
    /// Reads a type list file into the singleton. A file that cannot be read or parsed throws the
    /// XML serializer's exception; missing parts are logged and the rest is read.
    static void loadTypes(const std::filesystem::path& path);

    /// Adds under both keys; a taken key leaves the list unchanged, silently.
    void addType(const TypeId& id, const util::XmlString& xmlId, TypePtr type) override;
    TypePtr getType(const util::XmlString& xmlId) const override;
    TypePtr getType(const TypeId& id) const override;

    /// The group of that name, or getGroupsEnd().
    const_group_iterator findGroup(const util::XmlString& name) const { return groups_.find(name); }
    const_group_iterator getGroupsBegin() const { return groups_.cbegin(); }
    const_group_iterator getGroupsEnd() const { return groups_.cend(); }
    static const_group_type_iterator getGroupTypesBegin(const const_group_iterator& group) {
        return group->second.first.cbegin();
    }
    static const_group_type_iterator getGroupTypesEnd(const const_group_iterator& group) {
        return group->second.first.cend();
    }

    const TypeChecker& typeChecker() const { return checker_; }
    TypeChecker& typeChecker() { return checker_; }

    /// Same number of types, and every type of this list has a type of the same effective id under
    /// its id in the other.
    bool operator==(const TypeRegistry& other) const;
    bool operator!=(const TypeRegistry& other) const { return !(*this == other); }
    /// Fewer types is smaller; then the XML ids of both are compared in ascending order by presence
    /// and current specialisation id.
    bool operator<(const TypeRegistry& other) const;

private:
    void loadGroup(const XERCES_CPP_NAMESPACE::DOMElement* element);

    Groups groups_;
    TypeChecker checker_;
};

} // namespace model
} // namespace lumgen
