/*
 * Replaces the text of properties value cells with PropertiesTreeModel::valueText, since those
 * cells hold a DeviceTypeWrapper instead of a string.
 */
#include <editor/device/designer/PropertiesDelegate.h>

#include <editor/device/designer/DeviceTypeWrapper.h>
#include <editor/device/designer/PropertiesTreeModel.h>

namespace wirebench {
namespace device {
namespace designer {

void PropertiesDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const {
    QStyledItemDelegate::initStyleOption(option, index);
    // Value cells hold the wrapper; their text is computed for each row from the labels.
    if (index.data(Qt::DisplayRole).canConvert<DeviceTypeWrapper>()) {
        option->features |= QStyleOptionViewItem::HasDisplay;
        option->text = PropertiesTreeModel::valueText(index);
    }
}

} // namespace designer
} // namespace device
} // namespace wirebench
