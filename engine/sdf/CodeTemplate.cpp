/*
 * Loads or wraps a parsed XML code template and picks the code variant that fits a tool chain and,
 * optionally, a unit's chosen data types. Each template shares ownership of its parsed document,
 * so the element it points into stays valid. selectVariant first chooses a tool-chain child by its
 * "tmpl:name". It then tries that child's code variants in order, using matches to pair the unit's
 * bound type templates with "tmpl:typeTemplate" constraints and admits to test each choice against
 * the type registry. readAttributes runs the same selection without a specialisation and caches
 * the result, which getAttributes returns afterwards.
 */
#include <engine/sdf/CodeTemplate.h>

#include <engine/gen/GenericVisitor.h>
#include <engine/gen/build/ToolChain.h>
#include <engine/model/Exceptions.h>
#include <engine/model/Type.h>
#include <engine/model/TypeRegistry.h>
#include <engine/sdf/ActorTypeSpecialization.h>

#include <lumutil/DOMUtil.h>
#include <lumutil/Log.h>
#include <lumutil/XmlSerializer.h>

#include <xercesc/dom/DOM.hpp>

#include <algorithm>
#include <vector>

namespace lumgen {

namespace {

using util::DOMUtil;
using util::XmlString;
using Element = XERCES_CPP_NAMESPACE::DOMElement;

// Read from both the tool-chain variants (a tool-chain id or "default") and the
// "tmpl:typeTemplate" constraints (a type template's name).
const XmlString nameAttribute("tmpl:name");

/// Whether one child of a "tmpl:typeTemplate" admits the type: a "tmpl:specialization" naming its
/// XML id, or a "tmpl:specializationGroup" whose group holds its id.
bool admits(const Element* choice, const lumgen::model::Type& type) {
    // Only these two element names are recognised; any other child of a constraint admits nothing.
    const XmlString name = DOMUtil::getName(choice);
    if (name == XmlString("tmpl:specialization"))
        return DOMUtil::getAttribute(choice, XmlString("tmpl:type")) == type.getXmlId(false);
    if (name != XmlString("tmpl:specializationGroup"))
        return false;
    const XmlString group = DOMUtil::getAttribute(choice, XmlString("tmpl:group"));
    const auto& types = lumgen::model::TypeRegistry::singleton();
    const auto found = types.findGroup(group);
    // An undefined group is logged every time a choice naming it is tested, and it admits no type.
    if (found == types.getGroupsEnd()) {
        lumutil::Log::singleton() << lumutil::Log::Error << util::XmlSerializer::position(choice).toString()
                                  << "Data type group \"" << group.toStdString()
                                  << "\" has not been defined in types.xml!" << '\n';
        return false;
    }
    // Group members are keyed by the type's numeric id (getId), not by the XML id that a single
    // "tmpl:specialization" compares against.
    const auto& members = found->second.first;
    return members.count(type.getId(false)) != 0;
}

/// Whether the code variant matches the choices of the specialisation: every type template of the
/// specialisation is constrained by a "tmpl:typeTemplate" child that admits its chosen type, or the
/// variant constrains nothing.
bool matches(const Element* variant, const sdf::ActorTypeSpecialization& specialization) {
    // The templates bound in the specialisation: the unit's own copies, by name.
    std::vector<std::pair<XmlString, lumgen::model::TypePtr>> open;
    // Without unit types, open stays empty, so only constraints that are skipped can follow.
    if (const lumgen::model::TypeRegistry* types = specialization.getUnitTypes())
        for (auto it = types->getByXmlIdBegin(); it != types->getByXmlIdEnd(); ++it)
            if (const auto& type = lumgen::model::TypeRegistry::valueFromIterator(it))
                open.emplace_back(type->getXmlId(true), type);

    const auto constraints = DOMUtil::getChildElementsByName(variant, XmlString("tmpl:typeTemplate"));
    // A variant with no constraints matches any specialisation, even one that binds templates.
    if (constraints.empty())
        return true;
    for (const Element* constraint : constraints) {
        const XmlString name = DOMUtil::getAttribute(constraint, nameAttribute);
        const auto bound =
            std::find_if(open.begin(), open.end(), [&](const auto& entry) { return entry.first == name; });
        // A constraint naming a template that is not bound, or was already used by an earlier
        // constraint of the same name, is skipped rather than failing.
        if (bound == open.end())
            continue;
        const lumgen::model::TypePtr chosen = bound->second;
        // Erasing uses up the binding, which lets the final check find bound templates that no
        // constraint covered. Example: T and U are bound and the variant constrains only T, which
        // is admitted; U is left in open, so the variant fails.
        open.erase(bound);
        bool satisfied = false;
        for (const Element* choice : DOMUtil::getChildElements(constraint))
            if (chosen && admits(choice, *chosen)) {
                satisfied = true;
                break;
            }
        if (!satisfied)
            return false;
    }
    return open.empty();
}

} // namespace

CodeTemplate::CodeTemplate(std::shared_ptr<Document> document, const Element* element)
    : document_(std::move(document)), element_(element) {}

std::shared_ptr<CodeTemplate> CodeTemplate::create(std::shared_ptr<Document> document, const Element* element) {
    return std::shared_ptr<CodeTemplate>(new CodeTemplate(std::move(document), element));
}

std::shared_ptr<CodeTemplate> CodeTemplate::create(const std::filesystem::path& file) {
    std::shared_ptr<Document> document;
    try {
        // Xerces documents are freed with release(), not delete, so the shared pointer gets a
        // custom deleter.
        document.reset(util::XmlSerializer().load(file.string()), [](Document* d) { d->release(); });
    } catch (const std::exception& error) {
        lumutil::Log::singleton() << lumutil::Log::Error << error.what() << '\n';
        // A failed load still yields a template, with no document and no element. getName is then
        // empty, readAttributes returns empty, and selectVariant throws.
        return create(nullptr, nullptr);
    }
    const Element* root = document->getDocumentElement();
    return create(std::move(document), root);
}

CodeTemplate::~CodeTemplate() = default;

std::filesystem::path CodeTemplate::getName() const {
    return document_ ? std::filesystem::path(util::XmlSerializer::position(document_.get()).file)
                     : std::filesystem::path();
}

const CodeTemplate::Element* CodeTemplate::selectVariant(
    const gen::build::ToolChain* toolChain, const std::shared_ptr<sdf::ActorTypeSpecialization>& specialization,
    gen::session::SerializationIdSession& session) const {
    if (!element_)
        throw CodeTemplateSpecializationNotFound(specialization, session);
    const Element* chosen = nullptr;
    const Element* fallback = nullptr;
    // A matching tool-chain id ends the search at once, but each "default" overwrites fallback, so
    // the last default wins.
    for (const Element* variant : DOMUtil::getChildElements(element_)) {
        const XmlString name = DOMUtil::getAttribute(variant, nameAttribute);
        if (toolChain && name == toolChain->getXmlId()) {
            chosen = variant;
            break;
        }
        if (name == XmlString("default"))
            fallback = variant;
    }
    if (!chosen)
        chosen = fallback;
    if (!chosen)
        throw CodeTemplateSpecializationNotFound(specialization, session);
    // Without a specialisation, the first child element is returned.
    for (const Element* code : DOMUtil::getChildElements(chosen))
        if (!specialization || matches(code, *specialization))
            return code;
    throw CodeTemplateSpecializationNotFound(specialization, session);
}

const util::KeyValue& CodeTemplate::readAttributes(const gen::build::ToolChain* toolChain,
                                                   gen::session::SerializationIdSession& session) {
    // Resetting first means an exception from selectVariant leaves empty attributes, not stale
    // ones.
    attributes_ = util::KeyValue();
    if (!element_)
        return attributes_;
    const Element* variant = selectVariant(toolChain, nullptr, session);
    if (const Element* attributes =
            DOMUtil::getUniqueChildElementByName(variant, XmlString("tmpl:attributes"), false))
        attributes_ = util::KeyValue(attributes);
    return attributes_;
}

void CodeTemplate::acceptGenerator(lumutil::gen::Generator& generator) {
    auto* visitor = dynamic_cast<gen::GenericVisitor*>(&generator);
    if (!visitor)
        throw gen::NoGenericVisitor();
    // shared_from_this requires shared ownership, which the private constructor and create
    // guarantee.
    visitor->visitCodeTemplate(shared_from_this());
}

} // namespace lumgen
