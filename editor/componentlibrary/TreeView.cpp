/*
 * Implements the library tree view. Each press, key move or double click resolves the row to its
 * library Item (through a proxy when one is shown) and passes it to report, which emits both
 * signals. A press also stores the row's device in currentDevice_, which the right-click menu and
 * its Properties action read afterwards. Device rows expand as they are inserted, and a filter
 * term widens the expansion.
 */
#include <editor/componentlibrary/TreeView.h>

#include <editor/HelpSystem.h>
#include <editor/componentlibrary/Item.h>
#include <editor/componentlibrary/Library.h>
#include <editor/project/Device.h>

#include <orvek/qt/Menu.h>

#include <QAbstractProxyModel>
#include <QDrag>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>

namespace wirebench {
namespace componentlibrary {

TreeView::TreeView(QWidget* parent) : QTreeView(parent) {
    header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    header()->hide();
    setDragDropMode(QAbstractItemView::DragOnly);
    setDropIndicatorShown(false);
}

TreeView::~TreeView() = default;

Item* TreeView::libraryItem(const QModelIndex& index) const {
    if (!index.isValid())
        return nullptr;
    // itemFromIndex only understands Library indexes, so a proxy index is mapped to its source
    // first; a model that is neither a Library nor a proxy over one gives null.
    QModelIndex source = index;
    const QAbstractItemModel* shown = model();
    if (const auto* proxy = qobject_cast<const QAbstractProxyModel*>(shown)) {
        source = proxy->mapToSource(index);
        shown = proxy->sourceModel();
    }
    const auto* library = qobject_cast<const Library*>(shown);
    if (!library)
        return nullptr;
    return dynamic_cast<Item*>(library->itemFromIndex(source));
}

project::Device* TreeView::report(Item* item, bool* ownDevice) {
    *ownDevice = false;
    project::Device* device = item ? item->device(ownDevice) : nullptr;
    // deviceClicked carries the device only when it is the row's own, while the returned device is
    // given for any row that has one.
    emit deviceClicked(*ownDevice ? device : nullptr);
    emit deviceInstanceClicked(item ? item->deviceInstance() : nullptr);
    return device;
}

void TreeView::mousePressEvent(QMouseEvent* event) {
    // The base handler runs first so that the selection and the current index follow the press
    // before the row is reported.
    QTreeView::mousePressEvent(event);
    const QModelIndex index = indexAt(event->pos());
    if (!index.isValid())
        return;
    bool ownDevice = false;
    // Stored before the menu opens, because runContextMenu and on_propertiesAction_triggered both
    // read currentDevice_.
    currentDevice_ = report(libraryItem(index), &ownDevice);
    if (event->button() == Qt::RightButton)
        runContextMenu(index, ownDevice, event->globalPos());
}

void TreeView::runContextMenu(const QModelIndex& index, bool ownDevice, const QPoint& globalPosition) {
    const bool variantRow = index.data(TypeCodeRole).toInt() == ActorVariantItemType;
    const QString variantName = index.data(VariantNameRole).toString();
    const QString typeId = index.data(TypeXmlIdRole).toString();
    // On variant rows the variant name is appended after a bar: type id "gen" with variant "a"
    // gives the help id "gen|a".
    QString helpId = typeId;
    if (variantRow)
        helpId += QLatin1Char('|') + variantName;

    QMenu menu(this);
    if (currentDevice_ && ownDevice) {
        QAction* properties = menu.addAction(QIcon(QStringLiteral(":/wirebench_lib/icons/properties16.png")),
                                             tr("&Properties..."));
        connect(properties, &QAction::triggered, this, &TreeView::on_propertiesAction_triggered);
    }
    if (HelpSystem::_impl)
        menu.addAction(HelpSystem::_impl->helpAction(helpId));
    // Library actions are offered for any row with a device, not only its own row; the separator
    // is added only when the menu already holds entries.
    if (currentDevice_) {
        const QList<QAction*> actions = currentDevice_->libraryActions(
            variantName, typeId, index.data(TypeCodeRole).toInt() == DeviceItemType);
        if (!actions.isEmpty()) {
            if (!menu.isEmpty())
                menu.addSeparator();
            menu.addActions(actions);
        }
    }
    orvek::qt::execMenu(menu, globalPosition);
}

void TreeView::on_propertiesAction_triggered() {
    if (!currentDevice_)
        return;
    if (QWidget* dialog = currentDevice_->widget("dialog", true))
        dialog->show();
}

void TreeView::mouseDoubleClickEvent(QMouseEvent* event) {
    const QModelIndex index = indexAt(event->pos());
    if (index.isValid()) {
        bool ownDevice = false;
        project::Device* device = report(libraryItem(index), &ownDevice);
        // Only a device's own row with a dialog consumes the double click; every other case falls
        // through to the base handler.
        if (device && ownDevice) {
            if (QWidget* dialog = device->widget("dialog", true)) {
                dialog->show();
                return;
            }
        }
    }
    QTreeView::mouseDoubleClickEvent(event);
}

void TreeView::keyPressEvent(QKeyEvent* event) {
    QTreeView::keyPressEvent(event);
    bool ownDevice = false;
    // Runs after the base handler has moved the current index, and for every key; with no current
    // index both signals carry null.
    report(libraryItem(currentIndex()), &ownDevice);
}

void TreeView::rowsInserted(const QModelIndex& parent, int start, int end) {
    QTreeView::rowsInserted(parent, start, end);
    // Each inserted row of device type is expanded so that its children show at once.
    for (int row = start; row <= end; ++row) {
        const QModelIndex inserted = model()->index(row, 0, parent);
        if (inserted.data(TypeCodeRole).toInt() == DeviceItemType)
            expand(inserted);
    }
}

void TreeView::startDrag(Qt::DropActions supportedActions) {
    const QModelIndexList indexes = selectedIndexes();
    if (indexes.isEmpty())
        return;
    QMimeData* data = model()->mimeData(indexes);
    if (!data)
        return;
    // The drag is parented to the view; nothing starts without a selection or when the model gives
    // no mime data.
    auto* drag = new QDrag(this);
    drag->setMimeData(data);
    drag->exec(supportedActions);
}

void TreeView::on_filterTermChanged(const QString& filter) {
    // An empty term returns to the depth used at construction.
    if (filter.isEmpty())
        expandToDepth(0);
    else
        expandAll();
}

} // namespace componentlibrary
} // namespace wirebench
