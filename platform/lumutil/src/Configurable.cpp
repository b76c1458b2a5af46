/*
 * Holds configurations built from an element or from key-value pairs, and lets configurable
 * objects replace ${name} references in text with the values of their configuration. Resolution
 * makes one left-to-right pass over the text, and an inserted value is never scanned again, so a
 * value that contains ${...} stays as it is.
 */
#include <lumutil/Configurable.h>

namespace util {

Config::Config() = default;
Config::Config(const XERCES_CPP_NAMESPACE::DOMElement* element) : values_(element) {}
Config::Config(KeyValue values) : values_(std::move(values)) {}

Configurable::Configurable() = default;
Configurable::Configurable(Config config) : config_(std::move(config)) {}
Configurable::~Configurable() = default;

std::string Configurable::resolveVariables(const std::string& text) const {
    std::string result;
    std::size_t position = 0;
    while (position < text.size()) {
        // Each reference runs from "${" to the first '}' after it. With x set to 1, "a${x}b" gives
        // "a1b". An unknown name is copied unchanged, so "${y}" stays "${y}". A "${" with no
        // closing brace, and everything after it, is copied as it stands.
        const std::size_t start = text.find("${", position);
        const std::size_t end = start == std::string::npos ? std::string::npos : text.find('}', start + 2);
        if (end == std::string::npos) {
            result.append(text, position, std::string::npos);
            break;
        }
        result.append(text, position, start - position);
        const std::string name = text.substr(start + 2, end - start - 2);
        if (config_.hasVariable(name))
            result += config_.getVariable(name);
        else
            result.append(text, start, end + 1 - start);
        position = end + 1;
    }
    return result;
}

XmlString Configurable::resolveVariables(const XmlString& text) const {
    return XmlString(resolveVariables(text.toStdString()));
}

KeyValueFilter::KeyValueFilter() = default;
KeyValueFilter::KeyValueFilter(const XERCES_CPP_NAMESPACE::DOMElement* element) : values_(element) {}

} // namespace util
