#pragma once

#include <lumutil/unordered_map.h>

#include <xercesc/util/XercesDefs.hpp>

#include <memory>
#include <string>

XERCES_CPP_NAMESPACE_BEGIN
class DOMElement;
XERCES_CPP_NAMESPACE_END

namespace util {

/// A settings tree: text values under keys, and child trees under keys. Keys are compared without
/// regard to ASCII case and keep the spelling of their first use; entries keep the order in which
/// they were first made.
///
/// XML form, written into a given element and read back from it:
///
///     <md:settings kv:key="settings">
///       <kv:value kv:key="executionMode" kv:value="simulation"/>
///       <kv:node kv:key="codegen"> ... the same form ... </kv:node>
///     </md:settings>
///
/// Other child elements are ignored when reading.
class KeyValue {
public:
    /// The namespace of the kv: elements and attributes that toXml writes.
    static const char* const NAMESPACE_URI;

    struct CaseInsensitiveLess {
        bool operator()(const std::string& a, const std::string& b) const;
    };

    /// One key: a value, a child tree, or both.
    class Entry {
    public:
        bool hasValue() const { return hasValue_; }
        const std::string& value() const { return value_; }
        const KeyValue* child() const { return child_.get(); }

    private:
        friend class KeyValue;
        bool hasValue_ = false;
        std::string value_;
        std::shared_ptr<KeyValue> child_; // deep-copied with the tree
    };
    using Entries = unordered_map<std::string, Entry, CaseInsensitiveLess>;

    KeyValue();
    /// Reads the tree from the kv: children of the element (null gives an empty tree).
    explicit KeyValue(const XERCES_CPP_NAMESPACE::DOMElement* element);
    KeyValue(const KeyValue& other);
    KeyValue(KeyValue&& other) noexcept;
    KeyValue& operator=(const KeyValue& other);
    KeyValue& operator=(KeyValue&& other) noexcept;
    virtual ~KeyValue();

    /// The child tree under the key, made empty on first use.
    KeyValue& getChildren(const std::string& key);
    /// The child tree under the key, or null.
    const KeyValue* getChild(const std::string& key) const;
    KeyValue* getChild(const std::string& key);

    bool hasValue(const std::string& key) const;
    /// The value under the key, or the default.
    std::string getValue(const std::string& key, const std::string& defaultValue = std::string()) const;
    /// "true"/"1" and "false"/"0" (any case); anything else, or no value, gives the default.
    bool getBooleanValue(const std::string& key, bool defaultValue) const;
    /// A decimal int; anything else, or no value, gives the default.
    int getIntegerValue(const std::string& key, int defaultValue) const;
    void setValue(const std::string& key, const std::string& value);

    /// True when the tree holds no value and no child.
    bool isEmpty() const { return entries_.empty(); }
    /// Every key in the order of first use.
    const Entries& entries() const { return entries_; }

    /// Appends the tree's kv: elements to `element` (which keeps its own name and attributes).
    void toXml(XERCES_CPP_NAMESPACE::DOMElement* element) const;

    friend bool operator==(const KeyValue& a, const KeyValue& b);
    friend bool operator!=(const KeyValue& a, const KeyValue& b) { return !(a == b); }

private:
    void read(const XERCES_CPP_NAMESPACE::DOMElement* element);

    Entries entries_;
};

} // namespace util
