#pragma once

#include <QStyledItemDelegate>

namespace wirebench {
namespace device {
namespace designer {

/// Draws an item of the new-device tree as the xml id of the device type it carries.
class NewDeviceDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;
};

} // namespace designer
} // namespace device
} // namespace wirebench
