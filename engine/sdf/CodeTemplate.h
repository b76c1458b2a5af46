#pragma once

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

/// One code snippet of a unit type (roles 0 global, 1 local, 2 start, 3 step, 4 stop) or of a
/// platform, kept as the element that declares it for the code generator, which selects and writes
/// its variants.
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

private:
    CodeTemplate(std::shared_ptr<Document> document, const Element* element);

    std::shared_ptr<Document> document_;
    const Element* element_;
};

} // namespace lumgen
