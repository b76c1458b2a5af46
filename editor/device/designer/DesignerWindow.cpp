/*
 * Builds the device-type designer window and routes the user's actions to its three models. The
 * constructor creates the models and views, lays them out, and connects the buttons, the two tree
 * clicks and the new-device model's dataChanged to the slots. It then fills the registry tree from
 * the engine's registry and seeds the new-device tree with a blank type. A click in either tree
 * refills the properties model through showProperties and records which model was clicked. Add and
 * Remove change the new-device model at its selection and current index, and Save writes its first
 * top-level type.
 */
#include <editor/device/designer/DesignerWindow.h>

#include <editor/device/DeviceTypeFile.h>
#include <editor/device/DeviceTypeRegistry.h>
#include <editor/device/designer/DeviceTypeWrapper.h>
#include <editor/device/designer/NewDeviceDelegate.h>
#include <editor/device/designer/NewDeviceTreeModel.h>
#include <editor/device/designer/PropertiesTreeModel.h>
#include <editor/device/designer/PropertiesTreeView.h>
#include <editor/device/designer/TreeModel.h>
#include <editor/project/Texts.h>

#include <engine/device/model/DeviceTypeRegistry.h>

#include <lumutil/Log.h>

#include <orvek/qt/FileDialog.h>
#include <orvek/qt/translation/Manager.h>

#include <QGridLayout>
#include <QItemSelectionModel>
#include <QPersistentModelIndex>
#include <QPushButton>
#include <QTreeView>
#include <QVBoxLayout>

namespace wirebench {
namespace device {
namespace designer {

using lumgen::device::model::DeviceTypePtr;
using lumutil::Log;

namespace {

// Editing is off because the trees only display types. ExtendedSelection lets Add and Remove act
// on several rows at once, since both slots loop over selectedIndexes.
QTreeView* makeTreeView(const char* objectName, QWidget* parent) {
    auto* view = new QTreeView(parent);
    view->setObjectName(objectName);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setSelectionMode(QAbstractItemView::ExtendedSelection);
    return view;
}

// The text and tool tip are set later by translate, so a language change reaches them.
QPushButton* makeButton(const char* objectName, QWidget* parent) {
    auto* button = new QPushButton(parent);
    button->setObjectName(objectName);
    return button;
}

} // namespace

// Members are initialised in declaration order, models before views, so the body can hand each
// view its model. Every model, view and button is parented to this window, and Qt deletes them
// along with it.
DesignerWindow::DesignerWindow(QWidget* parent)
    : QWidget(parent, Qt::Window),
      treeModel_(new TreeModel(this)),
      newDeviceModel_(new NewDeviceTreeModel(this)),
      propertiesModel_(new PropertiesTreeModel(this)),
      devicesTreeView_(makeTreeView("devicesTreeView", this)),
      newDevicesTreeView_(makeTreeView("newDevicesTreeView", this)),
      propertiesTreeView_(new PropertiesTreeView(this)),
      addDeviceButton_(makeButton("addDeviceButton", this)),
      removeDeviceButton_(makeButton("removeDeviceButton", this)),
      saveDeviceButton_(makeButton("saveDeviceButton", this)) {
    setObjectName("DesignerWindow");
    devicesTreeView_->setModel(treeModel_);
    newDevicesTreeView_->setModel(newDeviceModel_);
    // New-device items hold a DeviceTypeWrapper as display data rather than text, so without this
    // delegate their rows would show no label.
    newDevicesTreeView_->setItemDelegate(new NewDeviceDelegate(newDevicesTreeView_));
    propertiesTreeView_->setObjectName("propertiesTreeView");
    propertiesTreeView_->setModel(propertiesModel_);

    auto* buttons = new QVBoxLayout;
    buttons->addStretch();
    buttons->addWidget(addDeviceButton_);
    buttons->addWidget(removeDeviceButton_);
    buttons->addStretch();
    buttons->addWidget(saveDeviceButton_);
    // Row 0 holds the registry tree, the button column and the new-device tree. Row 1 gives the
    // properties tree the full width, and equal stretches split the height evenly.
    auto* layout = new QGridLayout(this);
    layout->addWidget(devicesTreeView_, 0, 0);
    layout->addLayout(buttons, 0, 1);
    layout->addWidget(newDevicesTreeView_, 0, 2);
    layout->addWidget(propertiesTreeView_, 1, 0, 1, 3);
    layout->setRowStretch(0, 1);
    layout->setRowStretch(1, 1);

    // The slots are named after the objects and signals they serve; they are connected here rather
    // than through connectSlotsByName, which warns about on_dataChanged, whose sender has no name.
    connect(addDeviceButton_, &QPushButton::clicked, this, &DesignerWindow::on_addDeviceButton_clicked);
    connect(removeDeviceButton_, &QPushButton::clicked, this, &DesignerWindow::on_removeDeviceButton_clicked);
    connect(saveDeviceButton_, &QPushButton::clicked, this, &DesignerWindow::on_saveDeviceButton_clicked);
    connect(devicesTreeView_, &QTreeView::clicked, this, &DesignerWindow::on_devicesTreeView_clicked);
    connect(newDevicesTreeView_, &QTreeView::clicked, this, &DesignerWindow::on_newDevicesTreeView_clicked);
    connect(newDeviceModel_, &QStandardItemModel::dataChanged, this, &DesignerWindow::on_dataChanged);

    // The registry tree shows the types known now, and those that the editor's registry takes up later.
    const auto& registry = lumgen::device::model::DeviceTypeRegistry::singleton();
    // This walk covers only the types present now; the connect below adds each type registered
    // afterwards.
    for (auto it = registry.getByXmlIdBegin(); it != registry.getByXmlIdEnd(); ++it)
        treeModel_->on_deviceTypeAdded(it->second);
    connect(&DeviceTypeRegistry::singleton(), &DeviceTypeRegistry::deviceTypeAdded, treeModel_,
            [this](const DeviceTypePtr& type) { treeModel_->on_deviceTypeAdded(type); });

    // The blank type comes from createBlank unless the registry has a type with the blank id.
    newDeviceModel_->on_deviceTypeAdded(util::XmlString(NewDeviceTreeModel::blankXmlId));
    // Add composes below the current index. Without this line it would be invalid, and added types
    // would land at the top level instead of under the blank device.
    newDevicesTreeView_->setCurrentIndex(newDeviceModel_->index(0, 0));

    connect(&orvek::qt::translation::Manager::singleton(), &orvek::qt::translation::Manager::languageChanged, this,
            &DesignerWindow::translate);
    // languageChanged covers only later changes, so the texts are set once here.
    translate();
    resize(640, 560);
}

DesignerWindow::~DesignerWindow() = default;

void DesignerWindow::translate() {
    setWindowTitle(tr("Device-type designer"));
    addDeviceButton_->setText(tr("&Add"));
    addDeviceButton_->setToolTip(tr("Add the selected device types below the current item of the new device."));
    removeDeviceButton_->setText(tr("&Remove"));
    removeDeviceButton_->setToolTip(tr("Remove the selected items from the new device."));
    saveDeviceButton_->setText(tr("&Save..."));
    saveDeviceButton_->setToolTip(tr("Save the new device as a device-type file."));
}

void DesignerWindow::newDevice() {}

void DesignerWindow::saveDevice() {}

void DesignerWindow::on_dataChanged(const QModelIndex&, const QModelIndex&) {}

void DesignerWindow::on_devicesTreeView_clicked(const QModelIndex& index) {
    Log::singleton() << Log::Note << "HEY, you clicked on the devices tree view!!" << '\n';
    showProperties(index, true);
}

void DesignerWindow::on_newDevicesTreeView_clicked(const QModelIndex& index) {
    Log::singleton() << Log::Note << "HUHA, you clicked on the new devices tree view!!" << '\n';
    showProperties(index, false);
}

// For the registry tree the model resolves the type. For the new-device tree it is read from the
// wrapper in the item's display data. An index without a type gives an empty pointer, which only
// clears the properties tree. expandAll makes nested sub-device rows visible at once.
void DesignerWindow::showProperties(const QModelIndex& index, bool fromRegistry) {
    if (fromRegistry) {
        propertiesModel_->setDeviceType(treeModel_->deviceType(index));
        currentModel_ = treeModel_;
    } else {
        propertiesModel_->setDeviceType(DeviceTypeWrapper::fromVariant(index.data(Qt::DisplayRole)).deviceType());
        currentModel_ = newDeviceModel_;
    }
    propertiesTreeView_->expandAll();
}

void DesignerWindow::on_addDeviceButton_clicked() {
    // Rows that carry no type give an empty pointer and are skipped. For example, selecting types
    // A and B while "New Device" is current adds two children under it, keyed A and B.
    const QModelIndexList selected = devicesTreeView_->selectionModel()->selectedIndexes();
    for (const QModelIndex& index : selected) {
        const DeviceTypePtr type = treeModel_->deviceType(index);
        if (!type)
            continue;
        Log::singleton() << Log::Note << "You selected device \"" << type->getXmlId() << "\"" << '\n';
        newDeviceModel_->on_deviceTypeAdded(type->getXmlId(), newDevicesTreeView_->currentIndex());
    }
}

void DesignerWindow::on_removeDeviceButton_clicked() {
    // Each removal shifts rows and may take selected descendants along: persistent indexes follow the
    // items and turn invalid with them.
    QList<QPersistentModelIndex> selected;
    // Suppose a parent P and its child C are both selected. Removing P takes C with it, so C's
    // persistent index turns invalid and on_deviceTypeRemoved logs and skips it.
    for (const QModelIndex& index : newDevicesTreeView_->selectionModel()->selectedIndexes())
        selected.append(index);
    for (const QPersistentModelIndex& index : selected)
        newDeviceModel_->on_deviceTypeRemoved(index);
}

void DesignerWindow::on_saveDeviceButton_clicked() {
    const QString fileName =
        orvek::qt::getSaveFileName(nullptr, tr("Save device as"), ".", tr("Lumlab devices") + " (*.xml)");
    // An empty name means the dialog was cancelled.
    if (fileName.isEmpty())
        return;
    // Row 0 normally exists, because removing a top-level item first appends a blank one. The null
    // check still covers an item without a type.
    const DeviceTypePtr type = newDeviceModel_->deviceType(newDeviceModel_->index(0, 0));
    if (!type)
        return;
    Log::singleton() << Log::Note << "DeviceType " << type->getXmlId() << '\n';
    saveDeviceTypeFileLogged(type, fileName.toStdString());
}

} // namespace designer
} // namespace device
} // namespace wirebench
