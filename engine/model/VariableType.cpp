/*
 * Holds the description of a variable: its type, name, access mode, visibility and initial values
 * per type id, and reads the last three from XML. Clones share the map of initial values
 * copy-on-write: setInitialValue copies it before the first change whenever it is shared or not
 * owned. loadInitialValues fills the map one specialisation at a time from var:default elements
 * and gives each specialisation left over its type's default value. initialValue later picks the
 * entry for the type's current specialisation.
 */
#include <engine/model/VariableType.h>

#include <engine/model/TypeRegistry.h>

#include <lumutil/DOMUtil.h>
#include <lumutil/Log.h>

#include <xercesc/dom/DOMElement.hpp>

#include <set>

namespace lumgen {
namespace model {

using lumutil::Log;
using orvek::core::variant::Variant;
using util::DOMUtil;
using util::XmlString;
using XERCES_CPP_NAMESPACE::DOMElement;

VariableTypeInfo::VariableTypeInfo() = default;
VariableTypeInfo::VariableTypeInfo(const XmlString& description) : ItemTypeInfo(description) {}
VariableTypeInfo::~VariableTypeInfo() = default;

namespace {

/// The initial values of a variable type without any, shared by all of them.
const std::shared_ptr<const VariableType::InitialValues>& noInitialValues() {
    // One empty set serves every variable type that has none, so initialValues_ is never null.
    static const auto empty = std::make_shared<const VariableType::InitialValues>();
    return empty;
}

} // namespace

VariableType::VariableType(const TypePtr& type, const std::string& name)
    : lumgen::Typeable<TypePtr>(type), name_(name), initialValues_(noInitialValues()), ownsInitialValues_(false),
      accessMode_(ReadWrite), hidden_(false) {}

std::shared_ptr<VariableType> VariableType::create(const TypePtr& type, const std::string& name) {
    return std::make_shared<VariableType>(type, name);
}

VariableType::~VariableType() = default;

const std::shared_ptr<VariableTypeInfo>& VariableType::description() const {
    // Made lazily on the first call, once even when several threads ask; a type made by clone
    // starts without one.
    std::call_once(descriptionMade_, [this] { description_ = std::make_shared<VariableTypeInfo>(); });
    return description_;
}

void VariableType::setInitialValue(const TypePtr& type, const XmlString& text) {
    if (!type)
        return;
    // Values that others share (or that this type did not make) are copied first.
    if (!ownsInitialValues_ || initialValues_.use_count() != 1) {
        initialValues_ = std::make_shared<InitialValues>(*initialValues_);
        ownsInitialValues_ = true;
    }
    // Keyed by the given type's own id; that type turns the text into the value.
    const_cast<InitialValues&>(*initialValues_)[type->getId(false)] = type->createInstance(text);
}

void VariableType::shareInitialValueSet(std::shared_ptr<const InitialValues> values) {
    // A null set falls back to the shared empty one; because the set is not owned, the next write
    // copies it.
    initialValues_ = values ? std::move(values) : noInitialValues();
    ownsInitialValues_ = false;
}

Variant VariableType::initialValue() const {
    const TypePtr& type = getType();
    if (!type)
        return Variant();
    // Looked up by the current specialisation id, so a template's initial value follows its
    // specialisation; with no entry the result is an empty value.
    const auto found = initialValues_->find(type->getCurrentSpecializationId());
    return found == initialValues_->end() ? Variant() : found->second;
}

std::shared_ptr<VariableType> VariableType::clone() const {
    const TypePtr& type = getType();
    // The type is cloned and the initial values shared; the description is not carried over.
    auto copy = create(type ? type->clone() : TypePtr(), name_);
    copy->shareInitialValueSet(initialValues_);
    copy->accessMode_ = accessMode_;
    copy->hidden_ = hidden_;
    return copy;
}

std::shared_ptr<VariableType> VariableType::duplicate() const { return clone(); }

bool VariableType::loadInitialValues(const Lookup* lookup, const std::shared_ptr<VariableType>& variableType,
                                     const DOMElement* element) {
    if (!variableType || !variableType->getType())
        return false;
    const TypePtr type = variableType->getType();
    const TypeRegistry& types = TypeRegistry::singleton();
    // Types are resolved through the given lookup, which may hold a unit's template names; groups
    // and the leftover defaults always come from the process-wide list.
    if (!lookup)
        lookup = &types;

    // Every specialisation may get at most one value: each assignment removes it from this set, so
    // a second assignment for it fails.
    std::set<TypeId> pending(type->getSpecializationsBegin(), type->getSpecializationsEnd());
    for (const DOMElement* value : DOMUtil::getChildElementsByName(element, "var:default")) {
        const XmlString text = DOMUtil::getAttribute(value, "var:val");
        unsigned count = 0;
        for (const DOMElement* child : DOMUtil::getChildElements(value)) {
            const XmlString tag = DOMUtil::getName(child);
            if (tag == XmlString("var:specialization")) {
                const XmlString typeName = DOMUtil::getAttribute(child, "var:type");
                const TypePtr specialization = lookup->getType(typeName);
                // An unknown name is treated like a specialisation the type does not have.
                if (!specialization || pending.erase(specialization->getId(false)) == 0) {
                    Log::singleton() << Log::Warning << Log::logFile(child)
                                     << "Invalid (duplicate?) specialization for initial value of \"" << typeName
                                     << "\"!" << '\n';
                    return false;
                }
                variableType->setInitialValue(specialization, text);
                ++count;
            } else if (tag == XmlString("var:specializationGroup")) {
                const XmlString groupName = DOMUtil::getAttribute(child, "var:group");
                const auto group = types.findGroup(groupName);
                if (group == types.getGroupsEnd()) {
                    Log::singleton() << Log::Error << Log::logFile(child) << "Data type group \"" << groupName
                                     << "\" has not been defined in types.xml!" << '\n';
                    // An unknown group is logged and skipped rather than failing the load.
                    continue;
                }
                for (auto member = TypeRegistry::getGroupTypesBegin(group);
                     member != TypeRegistry::getGroupTypesEnd(group); ++member) {
                    const TypePtr memberType = types.getType(*member);
                    if (!memberType || pending.erase(memberType->getId(false)) == 0) {
                        Log::singleton() << Log::Warning << Log::logFile(child)
                                         << "Invalid (duplicate?) specialization for initial value of \""
                                         << (memberType ? memberType->getXmlId(false) : XmlString(member->toString()))
                                         << "\" in group specification \"" << groupName << "\"!" << '\n';
                        return false;
                    }
                    variableType->setInitialValue(memberType, text);
                    ++count;
                }
            }
        }
        // A var:default without specialisation children is a plain value for the type itself,
        // keyed by its own id, and settles all pending specialisations; a later plain var:default
        // overwrites it.
        if (count == 0) {
            if (std::dynamic_pointer_cast<TypeTemplate>(type)) {
                Log::singleton() << Log::Error << Log::logFile(value)
                                 << "Initialization values must be specified specialization-wise for type templates!"
                                 << '\n';
                return false;
            }
            variableType->setInitialValue(type, text);
            pending.clear();
        }
    }
    // Example: a template over {int, float} with a single value "3" for int leaves float pending,
    // and float then gets its own default value.
    for (const TypeId& id : pending)
        if (const TypePtr remaining = types.getType(id))
            variableType->setInitialValue(remaining, remaining->defaultValue());
    return true;
}

void VariableType::loadAccessAndVisibility(const std::shared_ptr<VariableType>& variableType,
                                           const DOMElement* element) {
    if (!variableType)
        return;
    // Any access text other than "read-only" means read-write, and any visibility text other than
    // "hidden" means visible; a later element overrides an earlier one.
    for (const DOMElement* child : DOMUtil::getChildElements(element)) {
        const XmlString tag = DOMUtil::getName(child);
        if (tag == XmlString("var:access"))
            variableType->accessMode_ =
                DOMUtil::getTextElementContent(child) == XmlString("read-only") ? ReadOnly : ReadWrite;
        else if (tag == XmlString("var:visibility"))
            variableType->hidden_ = DOMUtil::getTextElementContent(child) == XmlString("hidden");
    }
}

} // namespace model
} // namespace lumgen
