/*
 * Holds an item type's description as a plain value: the default constructor leaves it empty, and
 * the accessors read and replace it.
 */
#include <engine/model/ItemTypeInfo.h>

namespace lumgen {
namespace model {

ItemTypeInfo::ItemTypeInfo() = default;

ItemTypeInfo::ItemTypeInfo(const util::XmlString& description) : description_(description) {}

ItemTypeInfo::~ItemTypeInfo() = default;

const util::XmlString& ItemTypeInfo::description() const { return description_; }

void ItemTypeInfo::setDescription(const util::XmlString& description) { description_ = description; }

} // namespace model
} // namespace lumgen
