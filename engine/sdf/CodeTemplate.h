#pragma once

#include <lumutil/KeyValue.h>
#include <lumutil/SharedForThisEnabled.h>
#include <lumutil/gen/Generator.h>

#include <xercesc/util/XercesDefs.hpp>

#include <filesystem>
#include <memory>

XERCES_CPP_NAMESPACE_BEGIN
class DOMDocument;
class DOMElement;
XERCES_CPP_NAMESPACE_END

namespace lumgen {

namespace gen {
namespace build {
class ToolChain;
} // namespace build
namespace session {
class SerializationIdSession;
} // namespace session
} // namespace gen
namespace sdf {
class ActorTypeSpecialization;
} // namespace sdf

/// One code snippet of a unit type (roles 0 global, 1 local, 2 start, 3 step, 4 stop) or of a
/// platform, kept as the element that declares it for the code generator, which selects and writes
/// its variants.
///
/// The template element holds variants per tool chain (children with a "tmpl:name" that is a tool
/// chain's id or "default"), each holding code variants (tried in document order) that may be
/// restricted to chosen data types of the unit's type templates ("tmpl:typeTemplate" with
/// "tmpl:specialization" and "tmpl:specializationGroup" children) and may carry attributes
/// ("tmpl:attributes", a key-value tree). engine/gen/CodeTemplates.md describes the format and the
/// C text of a code variant.
///
/// The template shares ownership of the parsed document the element belongs to, so the element
/// (and the file position of every node in it) stays valid after the unit-type reader has let go of
/// the document. The document is released when the last template of its file goes.
class CodeTemplate : public lumutil::gen::Generatable, public util::SharedForThisEnabled<CodeTemplate> {
public:
    using Document = XERCES_CPP_NAMESPACE::DOMDocument;
    using Element = XERCES_CPP_NAMESPACE::DOMElement;

    /// A template of `element`, which must be a node of `document`.
    static std::shared_ptr<CodeTemplate> create(std::shared_ptr<Document> document, const Element* element);
    /// A template read from a file (a platform's code template): the file's root element. A file
    /// that cannot be read is logged at the error level; the template then has no element and no
    /// name.
    static std::shared_ptr<CodeTemplate> create(const std::filesystem::path& file);
    ~CodeTemplate() override;

    /// Calls visitCodeTemplate of a lumgen::gen::GenericVisitor; any other generator:
    /// gen::NoGenericVisitor.
    void acceptGenerator(lumutil::gen::Generator& generator) override;

    /// The template element (unit:global, unit:local, unit:start, unit:step or unit:stop).
    const Element* getElement() const { return element_; }
    /// The location of the template's document (the file it was read from); empty without one.
    std::filesystem::path getName() const;

    /// The code variant for the tool chain and, when given, the specialisation: the tool-chain
    /// variant named after the tool chain's id (the first such), else the last "default" variant
    /// (without a tool chain only the "default" variants count); of its code variants the first,
    /// or with a specialisation the first that matches the specialisation's choices. Throws
    /// CodeTemplateSpecializationNotFound (whose text the session gives) when there is no element
    /// or nothing matches. A data-type group that the type list lacks is logged as an error with
    /// the element's place and matches nothing.
    const Element* selectVariant(const gen::build::ToolChain* toolChain,
                                 const std::shared_ptr<sdf::ActorTypeSpecialization>& specialization,
                                 gen::session::SerializationIdSession& session) const;
    /// Reads the attributes for the tool chain: the key-value tree of the "tmpl:attributes" child of
    /// the code variant selected without specialisation; empty without element or without such a
    /// child. Throws what selectVariant throws; the attributes are empty then.
    const util::KeyValue& readAttributes(const gen::build::ToolChain* toolChain,
                                         gen::session::SerializationIdSession& session);
    /// The attributes last read (empty before).
    const util::KeyValue& getAttributes() const { return attributes_; }

private:
    CodeTemplate(std::shared_ptr<Document> document, const Element* element);

    std::shared_ptr<Document> document_;
    const Element* element_;
    util::KeyValue attributes_;
};

} // namespace lumgen
