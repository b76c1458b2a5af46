#pragma once

// One channel of a data-exchange configuration: its name, its type and the latest value received for it.

#include <orvek/dataexchange/DataType.h>

#include <orvek/core/variant/Variant.h>

#include <string>

namespace orvek::dataexchange::configuration {

class Item {
public:
    /// The empty item: no name, type Undefined, no value.
    Item() = default;
    Item(std::string name, DataType type, core::Variant data = core::Variant())
        : name_(std::move(name)), type_(type), data_(std::move(data)) {}

    const std::string& name() const { return name_; }
    DataType type() const { return type_; }
    /// The latest value; empty before the first.
    const core::Variant& data() const { return data_; }
    void setData(const core::Variant& data) { data_ = data; }

    /// Equal names, types and values.
    bool operator==(const Item& other) const {
        return name_ == other.name_ && type_ == other.type_ && data_ == other.data_;
    }
    bool operator!=(const Item& other) const { return !(*this == other); }

private:
    std::string name_;
    DataType type_ = DataType::Undefined;
    core::Variant data_;
};

} // namespace orvek::dataexchange::configuration
