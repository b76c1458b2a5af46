#pragma once

#include <engine/model/Observer.h>

#include <lumutil/XmlString.h>

namespace lumgen {
namespace model {

/// The description of an item type (a connector or state variable of a unit type, a variable
/// type). Observable, so the editor can follow the derived connector type information.
class ItemTypeInfo : public lumgen::observer::Observable {
public:
    ItemTypeInfo();
    explicit ItemTypeInfo(const util::XmlString& description);
    ~ItemTypeInfo() override;

    virtual const util::XmlString& description() const;
    /// Stores the text; notifies nothing (derived classes may).
    virtual void setDescription(const util::XmlString& description);

private:
    util::XmlString description_;
};

} // namespace model
} // namespace lumgen
