#include <lumutil/DOMUtil.h>
#include <lumutil/KeyValue.h>

#include <xercesc/dom/DOM.hpp>

#include "DomWrite.h"
#include "Text.h"

#include <cerrno>
#include <climits>
#include <cstdlib>

XERCES_CPP_NAMESPACE_USE

namespace util {

namespace {

const XmlString valueElement("kv:value");
const XmlString nodeElement("kv:node");
const XmlString keyAttribute("kv:key");
const XmlString valueAttribute("kv:value");

} // namespace

const char* const KeyValue::NAMESPACE_URI = "http://vanview.invalid/schema/keyvalue";

bool KeyValue::CaseInsensitiveLess::operator()(const std::string& a, const std::string& b) const {
    const std::size_t n = a.size() < b.size() ? a.size() : b.size();
    for (std::size_t i = 0; i < n; ++i) {
        // Equal characters, the common case, are equal in any case.
        if (a[i] == b[i])
            continue;
        const unsigned char x = static_cast<unsigned char>(text::toLowerAscii(a[i]));
        const unsigned char y = static_cast<unsigned char>(text::toLowerAscii(b[i]));
        if (x != y)
            return x < y;
    }
    return a.size() < b.size();
}

KeyValue::KeyValue() = default;

KeyValue::KeyValue(const DOMElement* element) { read(element); }

KeyValue::KeyValue(const KeyValue& other) : entries_(other.entries_) {
    for (auto& entry : entries_)
        if (entry.second.child_)
            entry.second.child_ = std::make_shared<KeyValue>(*entry.second.child_);
}

KeyValue::KeyValue(KeyValue&& other) noexcept : entries_(std::move(other.entries_)) {}

KeyValue& KeyValue::operator=(const KeyValue& other) {
    if (this != &other) {
        KeyValue copy(other);
        entries_.swap(copy.entries_);
    }
    return *this;
}

KeyValue& KeyValue::operator=(KeyValue&& other) noexcept {
    if (this != &other) {
        KeyValue moved(std::move(other));
        entries_.swap(moved.entries_);
    }
    return *this;
}

KeyValue::~KeyValue() = default;

KeyValue& KeyValue::getChildren(const std::string& key) {
    Entry& entry = entries_[key];
    if (!entry.child_)
        entry.child_ = std::make_shared<KeyValue>();
    return *entry.child_;
}

const KeyValue* KeyValue::getChild(const std::string& key) const {
    const auto found = entries_.find(key);
    return found == entries_.sorted_end() ? nullptr : found->second.child_.get();
}

KeyValue* KeyValue::getChild(const std::string& key) {
    const auto found = entries_.find(key);
    return found == entries_.sorted_end() ? nullptr : found->second.child_.get();
}

bool KeyValue::hasValue(const std::string& key) const {
    const auto found = entries_.find(key);
    return found != entries_.sorted_end() && found->second.hasValue_;
}

std::string KeyValue::getValue(const std::string& key, const std::string& defaultValue) const {
    const auto found = entries_.find(key);
    return found != entries_.sorted_end() && found->second.hasValue_ ? found->second.value_ : defaultValue;
}

bool KeyValue::getBooleanValue(const std::string& key, bool defaultValue) const {
    const auto found = entries_.find(key);
    if (found == entries_.sorted_end() || !found->second.hasValue_)
        return defaultValue;
    // The value is trimmed and compared without regard to ASCII case in place, without copies.
    const std::string_view value = text::trimmed(found->second.value_);
    const auto is = [value](std::string_view word) { return text::equalsLowerAscii(value, word); };
    if (is("true") || is("1"))
        return true;
    if (is("false") || is("0"))
        return false;
    return defaultValue;
}

int KeyValue::getIntegerValue(const std::string& key, int defaultValue) const {
    if (!hasValue(key))
        return defaultValue;
    const std::string value = text::trim(getValue(key));
    if (value.empty())
        return defaultValue;
    char* end = nullptr;
    errno = 0;
    const long number = std::strtol(value.c_str(), &end, 10);
    if (errno != 0 || *end != '\0' || number < INT_MIN || number > INT_MAX)
        return defaultValue;
    return static_cast<int>(number);
}

void KeyValue::setValue(const std::string& key, const std::string& value) {
    Entry& entry = entries_[key];
    entry.hasValue_ = true;
    entry.value_ = value;
}

void KeyValue::toXml(DOMElement* element) const {
    const XmlString uri(NAMESPACE_URI);
    for (const auto& entry : entries_) {
        if (entry.second.hasValue_) {
            DOMElement* value = domwrite::appendElement(element, valueElement, uri.c_str());
            domwrite::setAttribute(value, keyAttribute, XmlString(entry.first), uri.c_str());
            domwrite::setAttribute(value, valueAttribute, XmlString(entry.second.value_), uri.c_str());
        }
        if (entry.second.child_) {
            DOMElement* node = domwrite::appendElement(element, nodeElement, uri.c_str());
            domwrite::setAttribute(node, keyAttribute, XmlString(entry.first), uri.c_str());
            entry.second.child_->toXml(node);
        }
    }
}

void KeyValue::read(const DOMElement* element) {
    for (const DOMElement* child : DOMUtil::getChildElements(element)) {
        const XmlString name(child->getTagName());
        const std::string key = DOMUtil::getAttribute(child, keyAttribute).toStdString();
        if (name == valueElement)
            setValue(key, DOMUtil::getAttribute(child, valueAttribute).toStdString());
        else if (name == nodeElement)
            getChildren(key).read(child);
    }
}

bool operator==(const KeyValue& a, const KeyValue& b) {
    if (a.entries_.size() != b.entries_.size())
        return false;
    auto x = a.entries_.begin();
    auto y = b.entries_.begin();
    for (; x != a.entries_.end(); ++x, ++y) {
        if (KeyValue::CaseInsensitiveLess()(x->first, y->first) || KeyValue::CaseInsensitiveLess()(y->first, x->first))
            return false;
        if (x->second.hasValue() != y->second.hasValue() || x->second.value() != y->second.value())
            return false;
        const KeyValue* p = x->second.child();
        const KeyValue* q = y->second.child();
        if ((p == nullptr) != (q == nullptr) || (p && !(*p == *q)))
            return false;
    }
    return true;
}

} // namespace util
