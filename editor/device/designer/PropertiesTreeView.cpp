/*
 * Sets up the read-only single-selection view of the properties tree and installs the delegate
 * that turns value cells into text.
 */
#include <editor/device/designer/PropertiesTreeView.h>

#include <editor/device/designer/PropertiesDelegate.h>

#include <QHeaderView>

namespace wirebench {
namespace device {
namespace designer {

PropertiesTreeView::PropertiesTreeView(QWidget* parent) : QTreeView(parent) {
    setItemDelegate(new PropertiesDelegate(this));
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    // The label column fits its contents, and the last, value column takes the remaining width.
    header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    header()->setStretchLastSection(true);
}

PropertiesTreeView::~PropertiesTreeView() = default;

} // namespace designer
} // namespace device
} // namespace wirebench
