/*
 * Builds and compares type lists. loadTypes parses a types file into the process-wide list: it
 * first registers each primitive type under its type id and XML id, then builds named groups in
 * file order through loadGroup, which resolves names against the types and the groups read so far.
 * Group member sets and defaults are kept beside the type tables and survive init, which empties
 * only the tables. Equality and ordering compare two lists by their types' effective and current
 * specialisation ids.
 */
#include <engine/model/TypeRegistry.h>

#include <lumutil/DOMUtil.h>
#include <lumutil/Exception.h>
#include <lumutil/Log.h>
#include <lumutil/XmlSerializer.h>

#include <orvek/smartsoft/JobContainer.h>
#include <orvek/vantro/api2/GrapplerReadings.h>

#include <xercesc/dom/DOM.hpp>

#include <memory>

namespace lumgen {
namespace model {

using lumutil::Log;
using util::DOMUtil;
using util::XmlString;

namespace {

// Deleter that hands the parsed document back to Xerces through release, so it is freed on every
// exit from loadTypes, including exceptions thrown while reading it.
struct DocumentRelease {
    void operator()(XERCES_CPP_NAMESPACE::DOMDocument* document) const { document->release(); }
};

} // namespace

TypeRegistry::TypeRegistry() : checker_(std::make_unique<VanViewTypeCheckerImpl>()) {}

TypeRegistry::~TypeRegistry() = default;

// Constructed on the first call; the language makes that construction happen once, even with
// concurrent callers.
TypeRegistry& TypeRegistry::singleton() {
    static TypeRegistry registry;
    return registry;
}

void TypeRegistry::init() { singleton().clear(); }

void TypeRegistry::done() {
    TypeRegistry& registry = singleton();
    registry.clear();
    registry.groups_.clear();
}

void TypeRegistry::addType(const TypeId& id, const XmlString& xmlId, TypePtr type) { add(id, xmlId, std::move(type)); }

TypePtr TypeRegistry::getType(const XmlString& xmlId) const { return get(xmlId); }

TypePtr TypeRegistry::getType(const TypeId& id) const { return get(id); }

void TypeRegistry::loadTypes(const std::filesystem::path& path) {
    // The value types that the list names from the libraries of the robot and its fleet: registered before any
    // value of theirs is made from text, whether or not the program uses those libraries otherwise.
    orvek::vantro::api2::registerValueTypes();
    orvek::smartsoft::registerValueTypes();

    const std::unique_ptr<XERCES_CPP_NAMESPACE::DOMDocument, DocumentRelease> document(
        util::XmlSerializer().load(path.string(), true));
    const XERCES_CPP_NAMESPACE::DOMElement* root = document->getDocumentElement();
    TypeRegistry& registry = singleton();

    if (const auto* primitive = DOMUtil::getUniqueChildElementByName(root, "types:primitive", false)) {
        for (const auto* element : DOMUtil::getChildElementsByName(primitive, "types:type")) {
            const XmlString id = DOMUtil::getAttribute(element, "types:id");
            std::shared_ptr<PrimitiveType> type;
            try {
                const unsigned int width = DOMUtil::getUnsignedIntAttribute(element, "types:width");
                const bool isSigned = DOMUtil::getBooleanAttribute(element, "types:signed");
                type = PrimitiveType::create(id, width, isSigned, DOMUtil::getAttribute(element, "types:defaultval"));
            } catch (const util::Exception& error) {
                // A type whose width or signedness cannot be read is not declared; the others are.
                Log::singleton() << Log::Error << error.what() << '\n';
                continue;
            }
            // Keyed by the id the created type reports, beside the XML id taken from the file.
            registry.addType(type->getId(false), id, type);
        }
    } else {
        Log::singleton() << Log::Error
                         << "types.xml lacks a <types:primitive> element! Data types can not be correctly registered!"
                         << '\n';
    }

    // Groups are read after all primitive types, so an include may name any primitive type of the
    // file, wherever it appears.
    const auto* groups = DOMUtil::getUniqueChildElementByName(root, "types:groups", false);
    if (!groups) {
        Log::singleton() << Log::Error
                         << "types.xml lacks a <types:groups> element! Data type groups can not be correctly "
                            "registered!"
                         << '\n';
        return;
    }
    // In file order: a group can include or exclude only groups that appear above it.
    for (const auto* element : DOMUtil::getChildElementsByName(groups, "types:group"))
        registry.loadGroup(element);
}

void TypeRegistry::loadGroup(const XERCES_CPP_NAMESPACE::DOMElement* element) {
    const XmlString name = DOMUtil::getAttribute(element, "types:name");
    const XmlString defaultName = DOMUtil::getAttribute(element, "types:default");

    GroupMemberSet members;
    // Default construction draws a fresh counter number that no registered type carries and that
    // is not null. An unknown default therefore also fails the membership check below and is
    // replaced there.
    TypeId defaultId; // a fresh number that no type carries
    if (const TypePtr defaultType = getType(defaultName)) {
        defaultId = defaultType->getId(false);
    } else {
        Log::singleton() << Log::Error << "The primitive data type \"" << defaultName
                         << "\", which is to be used as default type for data type group \"" << name
                         << "\", could not be found!" << '\n';
    }

    // Children apply in document order to one set: includeAll followed by an exclude of "bool"
    // yields every type but bool, while the reverse order yields every type.
    for (const auto* child : DOMUtil::getChildElements(element)) {
        const XmlString tag = DOMUtil::getName(child);
        const bool include = tag == XmlString("types:include");
        const bool includeGroup = tag == XmlString("types:includeGroup");
        if (include || tag == XmlString("types:exclude")) {
            const XmlString typeName = DOMUtil::getAttribute(child, "types:type");
            const TypePtr type = getType(typeName);
            // An unknown type name is only logged; the group is still built from the other
            // entries.
            if (!type) {
                Log::singleton() << Log::Warning << "The primitive data type \"" << typeName << "\", which should be "
                                 << (include ? "included in" : "excluded from") << " the \"" << name
                                 << "\" group, could not be found!" << '\n';
            } else if (include) {
                members.insert(type->getId(false));
            } else {
                members.erase(type->getId(false));
            }
        } else if (includeGroup || tag == XmlString("types:excludeGroup")) {
            const XmlString groupName = DOMUtil::getAttribute(child, "types:group");
            const auto group = groups_.find(groupName);
            if (group == groups_.end()) {
                Log::singleton() << Log::Warning << "Data type group \"" << groupName
                                 << "\", which is referenced from group \"" << name
                                 << "\", could not be found! Note that groups must be defined before they can be "
                                    "referenced!"
                                 << '\n';
            } else if (includeGroup) {
                // Copies the members the referenced group has now; a later group of that name does
                // not reach this one.
                members.insert(group->second.first.begin(), group->second.first.end());
            } else {
                for (const TypeId& member : group->second.first)
                    members.erase(member);
            }
        } else if (tag == XmlString("types:includeAll")) {
            // Takes every type this list holds at this point, which is every primitive type read
            // from the file.
            for (auto it = getByIdBegin(); it != getByIdEnd(); ++it)
                members.insert(idFromIterator(it));
        }
    }

    // A default outside the member set is dropped, and the smallest member id, the first of the
    // ascending set, takes its place. Example: members {4, 7} with default 9 give default 4 and
    // log two warnings; with no members the default stays null.
    if (!defaultId.isNull() && members.count(defaultId) == 0) {
        Log::singleton() << Log::Warning << "Primitive data type \"" << defaultId.toString()
                         << "\", which has been specified as default type for group \"" << name
                         << "\", is not part of that group!" << '\n';
        defaultId = TypeId::null();
    }
    if (defaultId.isNull() && !members.empty()) {
        defaultId = *members.begin();
        Log::singleton() << Log::Warning << "Using default type \"" << defaultId.toString()
                         << "\" as default type for data type group \"" << name << "\"!" << '\n';
    }
    // A later group of the same name replaces this one.
    groups_[name] = Group(std::move(members), defaultId);
}

bool TypeRegistry::operator==(const TypeRegistry& other) const {
    if (size() != other.size())
        return false;
    // Only the type id table is walked; XML ids play no part in equality.
    for (auto it = getByIdBegin(); it != getByIdEnd(); ++it) {
        const TypePtr mine = valueFromIterator(it);
        const TypePtr theirs = other.getType(idFromIterator(it));
        if (!mine || !theirs || mine->getId(false) != theirs->getId(false))
            return false;
    }
    return true;
}

bool TypeRegistry::operator<(const TypeRegistry& other) const {
    if (size() != other.size())
        return size() < other.size();
    // The union of both lists' XML ids is walked in ascending order, and the first id that tells
    // them apart decides. Example: with equal sizes, this list holds "a","c" and the other
    // "a","b"; if "a" ties, "b" is missing here, so this list is smaller.
    std::set<XmlString> xmlIds;
    for (auto it = getByXmlIdBegin(); it != getByXmlIdEnd(); ++it)
        xmlIds.insert(xmlIdFromIterator(it));
    for (auto it = other.getByXmlIdBegin(); it != other.getByXmlIdEnd(); ++it)
        xmlIds.insert(xmlIdFromIterator(it));
    for (const XmlString& xmlId : xmlIds) {
        const TypePtr left = getType(xmlId);
        const TypePtr right = other.getType(xmlId);
        // Absent on the left is smaller, absent on the right larger; both cannot be absent, since
        // each id comes from one of the two lists.
        if (!left)
            return true;
        if (!right)
            return false;
        const TypeId leftId = left->getCurrentSpecializationId();
        const TypeId rightId = right->getCurrentSpecializationId();
        if (leftId < rightId)
            return true;
        if (rightId < leftId)
            return false;
    }
    // All ids tie, so neither list is smaller than the other.
    return false;
}

} // namespace model
} // namespace lumgen
