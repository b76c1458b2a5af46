#include <engine/sdf/CodeTemplate.h>

#include <engine/gen/GenericVisitor.h>
#include <engine/model/Exceptions.h>

#include <lumutil/Log.h>
#include <lumutil/XmlSerializer.h>

#include <xercesc/dom/DOM.hpp>

namespace lumgen {

CodeTemplate::CodeTemplate(std::shared_ptr<Document> document, const Element* element)
    : document_(std::move(document)), element_(element) {}

std::shared_ptr<CodeTemplate> CodeTemplate::create(std::shared_ptr<Document> document, const Element* element) {
    return std::shared_ptr<CodeTemplate>(new CodeTemplate(std::move(document), element));
}

std::shared_ptr<CodeTemplate> CodeTemplate::create(const std::filesystem::path& file) {
    std::shared_ptr<Document> document;
    try {
        document.reset(util::XmlSerializer().load(file.string()), [](Document* d) { d->release(); });
    } catch (const std::exception& error) {
        lumutil::Log::singleton() << lumutil::Log::Error << error.what() << '\n';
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

void CodeTemplate::acceptGenerator(lumutil::gen::Generator& generator) {
    auto* visitor = dynamic_cast<gen::GenericVisitor*>(&generator);
    if (!visitor)
        throw gen::NoGenericVisitor();
    visitor->visitCodeTemplate(shared_from_this());
}

} // namespace lumgen
