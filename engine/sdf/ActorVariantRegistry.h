#pragma once

#include <engine/model/UniqueId.h>

#include <lumutil/XmlString.h>

#include <cstddef>
#include <map>
#include <memory>

namespace lumgen {
namespace device {
namespace model {
class DeviceInstance;
} // namespace model
} // namespace device

namespace sdf {

class ActorType;
class ActorVariantDescriptor;
class Model;

/// The unit variants of one project: the offered variants of its device instances and their copies
/// bound to each data-flow program, by id and by XML id. Units refer to their variant by its id.
///
/// The XML id of a variant is the decimal text of its id, so the registry files each variant once,
/// under its id (a project of many global variables has four variants per variable), and reads an
/// XML id as the id it names.
class ActorVariantRegistry {
public:
    using Id = util::UniqueId<ActorVariantDescriptor>;
    using Ptr = std::shared_ptr<ActorVariantDescriptor>;
    using IdMap = std::map<Id, Ptr>;
    using id_const_iterator = IdMap::const_iterator;

    static std::shared_ptr<ActorVariantRegistry> create();
    ActorVariantRegistry();
    ActorVariantRegistry(const ActorVariantRegistry&) = delete;
    ActorVariantRegistry& operator=(const ActorVariantRegistry&) = delete;
    virtual ~ActorVariantRegistry();

    /// Variants are not loaded from files: nothing happens.
    virtual void loadTypes();

    /// Enters the variant under its id; false, with nothing changed, when the id is taken or the XML id
    /// is not the text of the id (UniqueId::toString).
    bool add(const Id& id, const util::XmlString& xmlId, Ptr variant);
    bool addType(const Id& id, const util::XmlString& xmlId, Ptr variant) { return add(id, xmlId, std::move(variant)); }
    /// Erases the variant of the id (its XML id names the same variant), where there is one.
    void remove(const Id& id, const util::XmlString& xmlId);
    void removeType(const Id& id, const util::XmlString& xmlId) { remove(id, xmlId); }

    /// The variant under the id; empty when there is none.
    Ptr get(const Id& id) const;
    /// The variant whose id has that text (decimal, without sign, space or leading zero); empty when
    /// there is none.
    Ptr get(const util::XmlString& xmlId) const;
    Ptr getType(const Id& id) const { return get(id); }
    Ptr getType(const util::XmlString& xmlId) const { return get(xmlId); }

    std::size_t size() const { return byId_.size(); }
    bool empty() const { return byId_.empty(); }
    void clear() { byId_.clear(); }

    /// Ascending id: for variants of one run, the order in which they were made.
    id_const_iterator getByIdBegin() const { return byId_.cbegin(); }
    id_const_iterator getByIdEnd() const { return byId_.cend(); }
    static const Id& idFromIterator(const id_const_iterator& it) { return it->first; }
    static const Ptr& valueFromIterator(const id_const_iterator& it) { return it->second; }

    /// The variant of the lowest id whose program, unit type and device instance are the given ones
    /// and, unless the name is empty, whose name is exactly the given one; empty when none is.
    std::shared_ptr<ActorVariantDescriptor> getAVD(const std::shared_ptr<Model>& program,
                                                   const util::UniqueId<ActorType>& actorTypeId,
                                                   const util::XmlString& name,
                                                   const device::model::DeviceInstance* instance) const;

private:
    IdMap byId_;
};

} // namespace sdf
} // namespace lumgen
