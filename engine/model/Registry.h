#pragma once

#include <engine/model/UniqueId.h>

#include <lumutil/XmlString.h>

#include <cstddef>
#include <map>

namespace util {

template <class Id, class Ptr>
class Registry;

/// Base of every registered object: its numeric id, drawn when the object is made, and its xml id,
/// the text id under which it is written in files.
template <class Id>
class Registrable {
public:
    explicit Registrable(const XmlString& xmlId) : xmlId_(xmlId) {}
    /// Same numeric id, same xml id.
    Registrable(const Registrable& other) = default;
    Registrable& operator=(const Registrable& other) = default;

    const Id& getId() const { return id_; }
    const XmlString& getXmlId() const { return xmlId_; }

private:
    template <class, class>
    friend class Registry;

    Registrable() = default;
    void setXmlId(const XmlString& xmlId) { xmlId_ = xmlId; }

    Id id_;
    XmlString xmlId_;
};

/// Maps both ids of registered objects to the shared objects and refuses a second object under
/// either id. Copies share the objects; a moved-from registry is empty.
template <class Id, class Ptr>
class Registry {
public:
    using IdMap = std::map<Id, Ptr>;
    using XmlIdMap = std::map<XmlString, Ptr>;
    using id_const_iterator = typename IdMap::const_iterator;
    using xmlid_const_iterator = typename XmlIdMap::const_iterator;

    Registry() = default;
    Registry(const Registry&) = default;
    Registry& operator=(const Registry&) = default;
    Registry(Registry&& other) noexcept { swap(other); }
    Registry& operator=(Registry&& other) noexcept {
        Registry moved;
        moved.swap(other);
        swap(moved);
        return *this;
    }

    /// Enters the object under both ids; false, with nothing changed, when either is taken.
    bool add(const Id& id, const XmlString& xmlId, Ptr object) {
        if (byId_.count(id) != 0 || byXmlId_.count(xmlId) != 0)
            return false;
        byId_.emplace(id, object);
        byXmlId_.emplace(xmlId, std::move(object));
        return true;
    }

    /// Erases the entry under each id, where there is one.
    void remove(const Id& id, const XmlString& xmlId) {
        byId_.erase(id);
        byXmlId_.erase(xmlId);
    }

    /// Gives the object a new xml id and moves its xml-id entry; false when the new xml id is taken
    /// (also when it is the object's own).
    bool rename(Registrable<Id>& object, const XmlString& newXmlId) {
        if (byXmlId_.count(newXmlId) != 0)
            return false;
        const auto current = byXmlId_.find(object.getXmlId());
        if (current != byXmlId_.end()) {
            byXmlId_.emplace(newXmlId, current->second);
            byXmlId_.erase(current);
        }
        object.setXmlId(newXmlId);
        return true;
    }

    /// The object under the id; empty when there is none.
    Ptr get(const Id& id) const {
        const auto found = byId_.find(id);
        return found == byId_.end() ? Ptr() : found->second;
    }
    Ptr get(const XmlString& xmlId) const {
        const auto found = byXmlId_.find(xmlId);
        return found == byXmlId_.end() ? Ptr() : found->second;
    }

    std::size_t size() const { return byId_.size(); }
    bool empty() const { return byId_.empty(); }
    void clear() {
        byId_.clear();
        byXmlId_.clear();
    }

    /// Ascending numeric id: for objects of one run, the order in which they were made.
    id_const_iterator getByIdBegin() const { return byId_.cbegin(); }
    id_const_iterator getByIdEnd() const { return byId_.cend(); }
    /// Ascending UTF-16 code units of the xml ids.
    xmlid_const_iterator getByXmlIdBegin() const { return byXmlId_.cbegin(); }
    xmlid_const_iterator getByXmlIdEnd() const { return byXmlId_.cend(); }

    static const Id& idFromIterator(const id_const_iterator& it) { return it->first; }
    static const XmlString& xmlIdFromIterator(const xmlid_const_iterator& it) { return it->first; }
    template <class Iterator>
    static const Ptr& valueFromIterator(const Iterator& it) {
        return it->second;
    }

    void swap(Registry& other) noexcept {
        byId_.swap(other.byId_);
        byXmlId_.swap(other.byXmlId_);
    }

private:
    IdMap byId_;
    XmlIdMap byXmlId_;
};

} // namespace util

namespace lumgen {
namespace model {

/// A registry with a virtual destructor and members named after registered types.
template <class Id, class Ptr>
class Registry : public util::Registry<Id, Ptr> {
public:
    Registry() = default;
    Registry(const Registry&) = default;
    Registry(Registry&&) noexcept = default;
    Registry& operator=(const Registry&) = default;
    Registry& operator=(Registry&&) noexcept = default;
    virtual ~Registry() = default;

    bool addType(const Id& id, const util::XmlString& xmlId, Ptr object) {
        return this->add(id, xmlId, std::move(object));
    }
    void removeType(const Id& id, const util::XmlString& xmlId) { this->remove(id, xmlId); }
    Ptr getType(const Id& id) const { return this->get(id); }
    Ptr getType(const util::XmlString& xmlId) const { return this->get(xmlId); }
};

} // namespace model
} // namespace lumgen
