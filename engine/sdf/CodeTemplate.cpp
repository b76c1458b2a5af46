#include <engine/sdf/CodeTemplate.h>

#include <engine/gen/GenericVisitor.h>
#include <engine/model/Exceptions.h>

namespace lumgen {

CodeTemplate::CodeTemplate(std::shared_ptr<Document> document, const Element* element)
    : document_(std::move(document)), element_(element) {}

std::shared_ptr<CodeTemplate> CodeTemplate::create(std::shared_ptr<Document> document, const Element* element) {
    return std::shared_ptr<CodeTemplate>(new CodeTemplate(std::move(document), element));
}

CodeTemplate::~CodeTemplate() = default;

void CodeTemplate::acceptGenerator(lumutil::gen::Generator& generator) {
    auto* visitor = dynamic_cast<gen::GenericVisitor*>(&generator);
    if (!visitor)
        throw gen::NoGenericVisitor();
    visitor->visitCodeTemplate(shared_from_this());
}

} // namespace lumgen
