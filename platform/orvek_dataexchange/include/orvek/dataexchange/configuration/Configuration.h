#pragma once

// The channels of a data-exchange peer by name: the server's store of the channels it accepts, with the latest
// value received for each, and the configuration a server announces to its clients. A configuration can be
// copied (it then carries the items, without parent or connections) and held in an orvek::core::Variant.

#include <orvek/dataexchange/configuration/Item.h>

#include <QObject>

#include <cstddef>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace orvek::dataexchange::configuration {

/// Threads: every operation takes the configuration's mutex, so a server's thread may store received values
/// while the execution thread reads them. `changed` is emitted on the thread that made the change, after the
/// mutex is released.
class Configuration : public QObject {
    Q_OBJECT

public:
    /// Names may be at most this many bytes long (UTF-8), so that every channel fits a message.
    static constexpr std::size_t maxNameLength = 1024;

    explicit Configuration(QObject* parent = nullptr);
    /// A configuration with copies of the other's items.
    Configuration(const Configuration& other);
    /// Replaces the items by copies of the other's; announces `changed` when they differ.
    Configuration& operator=(const Configuration& other);
    ~Configuration() override;

    /// Equal items.
    bool operator==(const Configuration& other) const;
    bool operator!=(const Configuration& other) const { return !(*this == other); }

    /// Adds a channel without value; false (nothing changes) for an empty or too long name or one taken.
    bool addItem(const std::string& name, DataType type);
    /// Adds a copy of the item, value included; false as above.
    bool addItem(const Item& item);
    /// Removes the channel; false when there is none of that name.
    bool removeItem(const std::string& name);
    bool contains(const std::string& name) const;
    /// The channel's latest value; empty for an unknown name or before the first value.
    core::Variant data(const std::string& name) const;
    /// Stores the channel's latest value (no `changed`); false when there is no channel of that name.
    bool setData(const std::string& name, const core::Variant& value);
    /// The channel of that name.
    std::optional<Item> item(const std::string& name) const;
    /// Every channel, in name order (bytewise).
    std::vector<Item> items() const;
    std::size_t size() const;
    bool isEmpty() const { return size() == 0; }

signals:
    /// Channels were added, removed or replaced (not when a value is stored).
    void changed();

private:
    mutable std::mutex mutex_;
    std::map<std::string, Item> items_;
};

} // namespace orvek::dataexchange::configuration
