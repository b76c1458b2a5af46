/*
 * Draws new-device items by their type's xml id, because these items keep a DeviceTypeWrapper as
 * display data instead of text.
 */
#include <editor/device/designer/NewDeviceDelegate.h>

#include <editor/device/designer/DeviceTypeWrapper.h>
#include <editor/project/Texts.h>

namespace wirebench {
namespace device {
namespace designer {

void NewDeviceDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const {
    QStyledItemDelegate::initStyleOption(option, index);
    // Items whose wrapper is empty keep the default style, with no text.
    if (const auto type = DeviceTypeWrapper::fromVariant(index.data(Qt::DisplayRole)).deviceType()) {
        option->features |= QStyleOptionViewItem::HasDisplay;
        option->text = project::toQString(type->getXmlId());
    }
}

} // namespace designer
} // namespace device
} // namespace wirebench
