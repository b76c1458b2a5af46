/*
 * Keeps the channels in a std::map keyed by name, guarded by one mutex that each method holds for
 * the whole of its work. Methods that change channels release the mutex before emitting `changed`,
 * so a slot may call back into the configuration without locking the non-recursive mutex twice.
 * Copying takes only the source's lock. Assignment copies the source under its lock and then swaps
 * the copy in under its own lock, so the two locks are never held together.
 */
#include <orvek/dataexchange/configuration/Configuration.h>

namespace orvek::dataexchange::configuration {

Configuration::Configuration(QObject* parent) : QObject(parent) {}

// The QObject base is built fresh, so the copy has no parent and none of the other's connections;
// only the items are taken.
Configuration::Configuration(const Configuration& other) : QObject() {
    std::lock_guard<std::mutex> lock(other.mutex_);
    items_ = other.items_;
}

Configuration& Configuration::operator=(const Configuration& other) {
    // Returning early avoids locking the same non-recursive mutex twice further down.
    if (this == &other)
        return *this;
    std::map<std::string, Item> copied;
    {
        std::lock_guard<std::mutex> lock(other.mutex_);
        copied = other.items_;
    }
    bool differs = false;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // The comparison is made before the swap, so `changed` is emitted only when the new items
        // really differ from the old ones.
        differs = copied != items_;
        items_.swap(copied);
    }
    if (differs)
        emit changed();
    return *this;
}

Configuration::~Configuration() = default;

bool Configuration::operator==(const Configuration& other) const {
    if (this == &other)
        return true;
    // items() locks each configuration in turn, never both at once, so comparing two
    // configurations cannot deadlock against a comparison in the other order.
    return items() == other.items();
}

bool Configuration::addItem(const std::string& name, DataType type) { return addItem(Item(name, type)); }

bool Configuration::addItem(const Item& item) {
    // The length is counted in bytes and checked before locking; a rejected name leaves the map
    // untouched and emits nothing.
    if (item.name().empty() || item.name().size() > maxNameLength)
        return false;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // emplace inserts nothing when the name is taken, so the existing item keeps its type and
        // value and the call returns false.
        if (!items_.emplace(item.name(), item).second)
            return false;
    }
    emit changed();
    return true;
}

bool Configuration::removeItem(const std::string& name) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (items_.erase(name) == 0)
            return false;
    }
    emit changed();
    return true;
}

bool Configuration::contains(const std::string& name) const {
    std::lock_guard<std::mutex> lock(mutex_);
    return items_.count(name) != 0;
}

core::Variant Configuration::data(const std::string& name) const {
    std::lock_guard<std::mutex> lock(mutex_);
    const auto found = items_.find(name);
    return found == items_.end() ? core::Variant() : found->second.data();
}

bool Configuration::setData(const std::string& name, const core::Variant& value) {
    std::lock_guard<std::mutex> lock(mutex_);
    const auto found = items_.find(name);
    if (found == items_.end())
        return false;
    // The value is stored as given, without checking it against the item's type, and no `changed`
    // is emitted.
    found->second.setData(value);
    return true;
}

std::optional<Item> Configuration::item(const std::string& name) const {
    std::lock_guard<std::mutex> lock(mutex_);
    const auto found = items_.find(name);
    if (found == items_.end())
        return std::nullopt;
    return found->second;
}

std::vector<Item> Configuration::items() const {
    std::lock_guard<std::mutex> lock(mutex_);
    std::vector<Item> result;
    result.reserve(items_.size());
    // std::map iterates its keys in bytewise order, which gives the name order that items()
    // promises.
    for (const auto& [name, item] : items_)
        result.push_back(item);
    return result;
}

std::size_t Configuration::size() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return items_.size();
}

} // namespace orvek::dataexchange::configuration
