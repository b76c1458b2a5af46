#pragma once

#include <xercesc/util/XercesDefs.hpp>

#include <cstddef>
#include <memory>
#include <string>
#include <utility>
#include <vector>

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
///
/// A copy of a tree without child trees shares the entries with its original until either changes
/// (the free attributes of a project's unit variants are thousands of such trees, many of them alike);
/// copies of other trees are deep.
class KeyValue {
public:
    /// The namespace of the kv: elements and attributes that toXml writes.
    static const char* const NAMESPACE_URI;

    struct CaseInsensitiveLess {
        bool operator()(const std::string& a, const std::string& b) const;
    };

    /// One key: a value, a child tree, or both. A copy holds a copy of the child tree.
    class Entry {
    public:
        Entry() = default;
        Entry(const Entry& other);
        Entry(Entry&& other) noexcept = default;
        Entry& operator=(const Entry& other);
        Entry& operator=(Entry&& other) noexcept = default;
        ~Entry();

        bool hasValue() const { return hasValue_; }
        const std::string& value() const { return value_; }
        const KeyValue* child() const { return child_.get(); }

    private:
        friend class KeyValue;
        bool hasValue_ = false;
        std::string value_;
        std::unique_ptr<KeyValue> child_;
    };

    /// The keys with their entries in the order of first use, in one block (most trees hold a few):
    /// a key is found by a walk through them, or through an index sorted by key once there are many.
    class Entries {
    public:
        using value_type = std::pair<std::string, Entry>;
        using const_iterator = std::vector<value_type>::const_iterator;

        Entries();
        Entries(const Entries& other);
        Entries& operator=(const Entries&) = delete;
        ~Entries();

        const_iterator begin() const { return items_.begin(); }
        const_iterator end() const { return items_.end(); }
        std::size_t size() const { return items_.size(); }
        bool empty() const { return items_.empty(); }

        /// The entry under the key; null when there is none.
        const Entry* find(const std::string& key) const;
        Entry* find(const std::string& key);
        /// The entry under the key, appended empty when there is none.
        Entry& obtain(const std::string& key);

    private:
        /// The places of the entries sorted by key.
        struct Index;

        std::size_t placeOf(const std::string& key) const;
        void makeIndex();

        std::vector<value_type> items_;
        /// Made once the list grows long, then kept up to date with it.
        std::unique_ptr<Index> index_;
    };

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
    bool isEmpty() const { return entries_->empty(); }
    /// Every key in the order of first use.
    const Entries& entries() const { return *entries_; }

    /// Appends the tree's kv: elements to `element` (which keeps its own name and attributes).
    void toXml(XERCES_CPP_NAMESPACE::DOMElement* element) const;

    friend bool operator==(const KeyValue& a, const KeyValue& b);
    friend bool operator!=(const KeyValue& a, const KeyValue& b) { return !(a == b); }

private:
    void read(const XERCES_CPP_NAMESPACE::DOMElement* element);
    /// The entries, to be changed: copied first while another tree shares them.
    Entries& own();

    /// Never null. Shared only by trees without child trees (and by all empty ones); changed in
    /// place only where held alone.
    std::shared_ptr<Entries> entries_;
};

} // namespace util
