#pragma once

#include <QStyledItemDelegate>

namespace wirebench {
namespace device {
namespace designer {

/// Draws a value cell of the properties tree as PropertiesTreeModel::valueText gives it; other cells
/// as their text.
class PropertiesDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;
};

} // namespace designer
} // namespace device
} // namespace wirebench
