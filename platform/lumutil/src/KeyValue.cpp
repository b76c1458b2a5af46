/*
 * Stores a tree of string values and child trees under keys that are compared without regard to
 * ASCII case, and lets copies share their entries until one of them changes. Each tree points at
 * an Entries list through a shared pointer. Every empty tree shares one static list, and own()
 * gives a tree a private copy before any write; a tree that has child trees is copied in full at
 * once. Entries keeps its items in a vector, searched item by item while the list is short and
 * through an ordered index of places once it passes 16 items. toXml and read turn a tree into
 * kv:value and kv:node elements in its namespace and back.
 */
#include <lumutil/DOMUtil.h>
#include <lumutil/KeyValue.h>

#include <xercesc/dom/DOM.hpp>

#include "DomWrite.h"
#include "Text.h"

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <set>

XERCES_CPP_NAMESPACE_USE

namespace util {

namespace {

const XmlString valueElement("kv:value");
const XmlString nodeElement("kv:node");
const XmlString keyAttribute("kv:key");
const XmlString valueAttribute("kv:value");

} // namespace

const char* const KeyValue::NAMESPACE_URI = "http://vanview.invalid/schema/keyvalue";

// Orders keys by their lower-cased bytes, compared as unsigned, and puts the shorter key first
// when one is a prefix of the other. Example: "Abc" < "abd" at the third byte, and "ab" < "AbC" by
// length.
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

namespace {

/// Whether two keys are the same without regard to ASCII case.
bool sameKey(const std::string& a, const std::string& b) {
    // Keys of different length can never match, so the length is checked before any byte.
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[i] && text::toLowerAscii(a[i]) != text::toLowerAscii(b[i]))
            return false;
    return true;
}

/// Lists up to this long are searched entry by entry.
constexpr std::size_t shortList = 16;

} // namespace

// ---- Entry ----

KeyValue::Entry::Entry(const Entry& other)
    : hasValue_(other.hasValue_), value_(other.value_),
      child_(other.child_ ? std::make_unique<KeyValue>(*other.child_) : nullptr) {}

// Makes the full copy first, child trees included, and only then moves it in, so this entry
// changes only after the copy has been made.
KeyValue::Entry& KeyValue::Entry::operator=(const Entry& other) {
    if (this != &other) {
        Entry copy(other);
        *this = std::move(copy);
    }
    return *this;
}

KeyValue::Entry::~Entry() = default;

// ---- Entries ----

/// Orders places of the entries by their keys; compares a key with a place too.
struct KeyValue::Entries::Index {
    // Compares places by the keys stored at them; is_transparent lets the set look up a place by a
    // key string directly.
    struct ByKey {
        using is_transparent = void;
        const std::vector<value_type>* items;
        const std::string& keyAt(std::uint32_t place) const { return (*items)[place].first; }
        bool operator()(std::uint32_t a, std::uint32_t b) const { return CaseInsensitiveLess()(keyAt(a), keyAt(b)); }
        bool operator()(std::uint32_t a, const std::string& b) const { return CaseInsensitiveLess()(keyAt(a), b); }
        bool operator()(const std::string& a, std::uint32_t b) const { return CaseInsensitiveLess()(a, keyAt(b)); }
    };

    explicit Index(const std::vector<value_type>& items) : places(ByKey{&items}) {}

    std::set<std::uint32_t, ByKey> places;
};

KeyValue::Entries::Entries() = default;

// Builds a new index instead of copying the other one, because an index's comparator points at the
// vector of the object that owns it.
KeyValue::Entries::Entries(const Entries& other) : items_(other.items_) {
    if (other.index_)
        makeIndex();
}

KeyValue::Entries::~Entries() = default;

// Returns the position of the key's entry, or the item count when the key is absent, which callers
// treat as not found.
std::size_t KeyValue::Entries::placeOf(const std::string& key) const {
    if (index_) {
        const auto found = index_->places.find(key);
        return found == index_->places.end() ? items_.size() : *found;
    }
    for (std::size_t place = 0; place < items_.size(); ++place)
        if (sameKey(items_[place].first, key))
            return place;
    return items_.size();
}

const KeyValue::Entry* KeyValue::Entries::find(const std::string& key) const {
    const std::size_t place = placeOf(key);
    return place == items_.size() ? nullptr : &items_[place].second;
}

KeyValue::Entry* KeyValue::Entries::find(const std::string& key) {
    const std::size_t place = placeOf(key);
    return place == items_.size() ? nullptr : &items_[place].second;
}

KeyValue::Entry& KeyValue::Entries::obtain(const std::string& key) {
    const std::size_t place = placeOf(key);
    if (place != items_.size())
        return items_[place].second;
    // A short list grows by one entry at a time, so that it takes no more room than it needs.
    if (items_.size() == items_.capacity() && items_.size() < shortList)
        items_.reserve(items_.size() + 1);
    items_.emplace_back(key, Entry());
    // The new entry's place is the old item count, which placeOf returned as not found, so that
    // number goes into the index. In a list without an index, the 17th entry calls makeIndex over
    // all the items.
    if (index_)
        index_->places.insert(static_cast<std::uint32_t>(place));
    else if (items_.size() > shortList)
        makeIndex();
    return items_.back().second;
}

void KeyValue::Entries::makeIndex() {
    index_ = std::make_unique<Index>(items_);
    for (std::size_t place = 0; place < items_.size(); ++place)
        index_->places.insert(static_cast<std::uint32_t>(place));
}

// ---- KeyValue ----

namespace {

/// The entries of every empty tree: a tree that adds one takes entries of its own first.
const std::shared_ptr<KeyValue::Entries>& noEntries() {
    static const auto empty = std::make_shared<KeyValue::Entries>();
    return empty;
}

bool hasChildTrees(const KeyValue::Entries& entries) {
    for (const auto& entry : entries)
        if (entry.second.child())
            return true;
    return false;
}

} // namespace

// Starts out sharing the static empty list, so a new tree allocates nothing.
KeyValue::KeyValue() : entries_(noEntries()) {}

KeyValue::KeyValue(const DOMElement* element) : KeyValue() { read(element); }

KeyValue::KeyValue(const KeyValue& other) : entries_(other.entries_) {
    // Child trees are copied with the tree, so that a change of one, also through a reference
    // taken earlier, stays in its own tree.
    if (hasChildTrees(*entries_))
        own();
}

// Leaves the source holding the shared empty list, so it can still be used as an empty tree.
KeyValue::KeyValue(KeyValue&& other) noexcept : entries_(std::move(other.entries_)) { other.entries_ = noEntries(); }

// Copy-and-swap: the copy follows the copy constructor's sharing rules, and when it is destroyed
// it takes the old entries with it.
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

// Copies the list whenever another tree still shares it, so writes through the result reach only
// this tree.
KeyValue::Entries& KeyValue::own() {
    // A copy of the entries holds copies of their child trees.
    if (entries_.use_count() != 1)
        entries_ = std::make_shared<Entries>(*entries_);
    return *entries_;
}

KeyValue::~KeyValue() = default;

// Creates the entry, or the empty child tree, when either is missing; an entry that already exists
// keeps its value.
KeyValue& KeyValue::getChildren(const std::string& key) {
    Entry& entry = own().obtain(key);
    if (!entry.child_)
        entry.child_ = std::make_unique<KeyValue>();
    return *entry.child_;
}

const KeyValue* KeyValue::getChild(const std::string& key) const {
    const Entry* found = entries_->find(key);
    return found ? found->child_.get() : nullptr;
}

KeyValue* KeyValue::getChild(const std::string& key) {
    // A tree with child trees holds its entries alone.
    Entry* found = entries_->find(key);
    return found ? found->child_.get() : nullptr;
}

bool KeyValue::hasValue(const std::string& key) const {
    const Entry* found = entries_->find(key);
    return found && found->hasValue_;
}

std::string KeyValue::getValue(const std::string& key, const std::string& defaultValue) const {
    const Entry* found = entries_->find(key);
    return found && found->hasValue_ ? found->value_ : defaultValue;
}

bool KeyValue::getBooleanValue(const std::string& key, bool defaultValue) const {
    const Entry* found = entries_->find(key);
    if (!found || !found->hasValue_)
        return defaultValue;
    // The value is trimmed and compared without regard to ASCII case in place, without copies.
    const std::string_view value = text::trimmed(found->value_);
    const auto is = [value](std::string_view word) { return text::equalsLowerAscii(value, word); };
    // Example: " TRUE " counts as true, while "yes" gives the default value.
    if (is("true") || is("1"))
        return true;
    if (is("false") || is("0"))
        return false;
    return defaultValue;
}

int KeyValue::getIntegerValue(const std::string& key, int defaultValue) const {
    if (!hasValue(key))
        return defaultValue;
    // Example: " 42 " gives 42, while "42x", "" and "3000000000" give the default value, through
    // the check for leftover characters and the range checks.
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

// Only the value part of the entry changes; any child tree under the same key stays.
void KeyValue::setValue(const std::string& key, const std::string& value) {
    Entry& entry = own().obtain(key);
    entry.hasValue_ = true;
    entry.value_ = value;
}

// A key that holds both a value and a child tree produces a kv:value element followed by a kv:node
// element for the same key.
void KeyValue::toXml(DOMElement* element) const {
    const XmlString uri(NAMESPACE_URI);
    for (const auto& entry : *entries_) {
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

// Adds to what the tree already holds. Elements with other tag names are skipped, a repeated
// kv:value key overwrites the earlier value, and a repeated kv:node key reads into the same child
// tree.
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

// Compares entries pair by pair, in the order the two lists give them: keys without regard to
// case, then values, then child trees recursively.
bool operator==(const KeyValue& a, const KeyValue& b) {
    if (a.entries_->size() != b.entries_->size())
        return false;
    auto x = a.entries_->begin();
    auto y = b.entries_->begin();
    for (; x != a.entries_->end(); ++x, ++y) {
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
