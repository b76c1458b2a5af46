/*
 * Implements the Add, Rename... and Remove buttons. The tree's selection slots set the current
 * device and instance, and every event that can change availability ends in updateButtons, which
 * takes enabled states and tool tips from unavailableReason. An Add action maps the stored type id
 * back to a top-level type and adds a device, or else unhides matching sub-devices of the current
 * instance. Rename and Remove first turn the raw current pointer back into the project's shared
 * pointer, then push undo-stack actions onto the project. The current device is dropped whenever
 * any project device is removed, so a removed device does not stay current.
 */
#include <editor/componentlibrary/Buttons.h>

#include <editor/componentlibrary/AddMenu.h>
#include <editor/componentlibrary/RenameDeviceValidator.h>
#include <editor/device/DeviceTypeFile.h>
#include <editor/device/DeviceTypeRegistry.h>
#include <editor/gui/RenameDialog.h>
#include <editor/project/Device.h>
#include <editor/project/Manager.h>
#include <editor/project/Project.h>
#include <editor/project/actions/DeviceActions.h>

#include <engine/device/model/DeviceInstance.h>
#include <engine/device/model/DeviceTypeRegistry.h>
#include <engine/device/model/VariableDevice.h>
#include <engine/model/Project.h>

#include <lumutil/Log.h>
#include <orvek/qt/FileDialog.h>
#include <orvek/qt/Menu.h>
#include <orvek/qt/MessageBox.h>
#include <orvek/qt/translation/Manager.h>

#include <QApplication>
#include <QDebug>
#include <QHBoxLayout>
#include <QPushButton>

namespace wirebench {
namespace componentlibrary {

using lumgen::device::model::DeviceInstance;
using lumgen::device::model::DeviceTypeId;

namespace {

/// Shows the instance and, recursively, every sub-device below it.
void showAll(DeviceInstance& instance) {
    // Unhides top-down; the recursion reaches sub-devices at any depth.
    instance.setHidden(false);
    for (const auto& entry : instance.subdevices())
        showAll(*entry.second);
}

} // namespace

Buttons::Buttons(QWidget* parent, project::Project* project)
    : QWidget(parent), project_(project), addMenu_(new AddMenu(this)), addButton_(new QPushButton(this)),
      renameButton_(new QPushButton(this)), removeButton_(new QPushButton(this)) {
    setAutoFillBackground(true);
    auto& deviceTypes = device::DeviceTypeRegistry::singleton();
    // The menu rebuilds itself each time it is about to open. The registry signals patch it while
    // it exists.
    connect(addMenu_, &QMenu::aboutToShow, addMenu_, &AddMenu::on_aboutToShow);
    connect(&deviceTypes, &device::DeviceTypeRegistry::deviceTypeAdded, addMenu_, &AddMenu::on_deviceTypeAdded);
    connect(&deviceTypes, &device::DeviceTypeRegistry::deviceTypeRemoved, addMenu_, &AddMenu::on_deviceTypeRemoved);
    connect(addMenu_, &QMenu::triggered, this, &Buttons::on_addMenu_triggered);

    auto* layout = new QHBoxLayout(this);
    layout->addWidget(addButton_);
    layout->addWidget(renameButton_);
    layout->addWidget(removeButton_);
    layout->addStretch();
    addButton_->setMenu(addMenu_);
    connect(removeButton_, &QPushButton::clicked, this, &Buttons::on_removeButton_clicked);
    connect(renameButton_, &QPushButton::clicked, this, &Buttons::on_renameButton_clicked);
    connect(project_, &project::Project::modeChanged, this, &Buttons::on_project_modeChanged);
    connect(&project::Manager::singleton(), &project::Manager::projectDeviceRemoved, this,
            &Buttons::on_projectDeviceRemoved);

    // This runs before any device is selected, with currentDevice_ null. That works because
    // unavailableReason returns a non-empty text in that case, so the device name is never read.
    updateButtons();
    connect(&orvek::qt::translation::Manager::singleton(), &orvek::qt::translation::Manager::languageChanged, this,
            &Buttons::translate);
    // The texts are set here and again on every language change.
    translate();
}

Buttons::~Buttons() = default;

void Buttons::translate() {
    addButton_->setText(tr("Add"));
    removeButton_->setText(tr("Remove"));
    renameButton_->setText(tr("Rename..."));
}

// ---- selection ----

void Buttons::on_deviceClicked(project::Device* device) {
    // The old device's connections are cut first, so signals of a device no longer selected do not
    // refresh the buttons.
    if (currentDevice_) {
        disconnect(currentDevice_, &project::Device::useCountChanged, this,
                   &Buttons::on_currentDevice_useCountChanged);
        disconnect(currentDevice_, &project::Device::nameChanged, this, &Buttons::updateButtons);
    }
    currentDevice_ = device;
    if (currentDevice_) {
        connect(currentDevice_, &project::Device::useCountChanged, this, &Buttons::on_currentDevice_useCountChanged);
        // The tool tips name the device.
        connect(currentDevice_, &project::Device::nameChanged, this, &Buttons::updateButtons);
    }
    updateButtons();
}

// Nothing is refreshed here. The instance only feeds the add menu's second section and the unhide
// branch of on_addMenu_triggered.
void Buttons::on_deviceInstanceClicked(DeviceInstance* instance) { currentInstance_ = instance; }

void Buttons::on_currentDevice_useCountChanged(project::DevicePtr, int) { updateRemoveButton(); }

void Buttons::on_project_modeChanged(project::Owner::Mode_t) { updateButtons(); }

void Buttons::on_projectDeviceRemoved(project::Device*, project::Project*) {
    // The selection is cleared whichever device or project was affected, since the current pointer
    // may refer to the removed device.
    on_deviceClicked(nullptr);
    currentInstance_ = nullptr;
    updateButtons();
}

// ---- enabling ----

bool Buttons::debugging() const { return project_->getMode() == project::Owner::Mode_Debug; }

bool Buttons::isVariableDevice(const project::Device* device) const {
    // Decided by the dynamic type of the device's engine instance. The device must not be null.
    return dynamic_cast<const lumgen::device::model::VariableDevice*>(device->deviceInstance().get()) != nullptr;
}

QString Buttons::unavailableReason() const {
    // The order decides which reason a tool tip shows when several apply: debugging beats no
    // selection, which beats the variables device.
    if (debugging())
        return tr("This operation is not available during debugging.");
    if (!currentDevice_)
        return tr("This operation is currently not available, because no device is selected.");
    if (isVariableDevice(currentDevice_))
        return tr("This operation is not available for the variable device.");
    return QString();
}

void Buttons::updateRemoveButton() {
    QString tip = unavailableReason();
    // currentDevice_ is dereferenced only when the reason is empty, which implies a device is
    // selected.
    if (tip.isEmpty() && currentDevice_->deviceInstance()->getUseCount() != 0)
        tip = tr("This operation is currently not available, because the device is in use.");
    const bool enabled = tip.isEmpty();
    removeButton_->setEnabled(enabled);
    removeButton_->setToolTip(enabled ? tr("Remove device %1").arg(currentDevice_->name()) : tip);
}

void Buttons::updateButtons() {
    updateRemoveButton();

    const QString tip = unavailableReason();
    const bool enabled = tip.isEmpty();
    renameButton_->setEnabled(enabled);
    // The device name is read only when the button is enabled, that is, when a device is selected.
    renameButton_->setToolTip(enabled ? tr("Rename device %1").arg(currentDevice_->name()) : tip);

    // Add does not depend on a selection, only on the mode and on an engine project being present.
    addButton_->setEnabled(!debugging() && project_->lumgenProject());
    addButton_->setToolTip(debugging() ? tr("This operation is not available during debugging.") : QString());
}

// ---- operations ----

project::DevicePtr Buttons::devicePtr(const project::Device* device) const {
    // Linear search: comparing raw pointers finds the shared pointer the project holds.
    for (const project::DevicePtr& held : project_->devices())
        if (held.get() == device)
            return held;
    return project::DevicePtr();
}

void Buttons::on_addMenu_triggered(QAction* action) {
    // Recovers the id stored by AddMenu::addTypeAction; an action without data gives 0.
    const auto typeId = DeviceTypeId::fromValue(action->data().toUInt());
    const auto type = lumgen::device::model::DeviceTypeRegistry::singleton().getById(typeId);
    if (type && type->isTopLevel()) {
        // An empty result means the project added nothing; the log then reports that it already
        // contains this type.
        const project::DevicePtr device = project_->addDevice(typeId);
        if (!device)
            lumutil::Log::singleton() << lumutil::Log::Note << "Project already contains " << type->getXmlId().toStdString()
                                      << '\n';
        else
            showAll(*device->deviceInstance());
    } else if (currentInstance_) {
        // A hidden sub-device of the current device, offered in the menu's second section (its type need
        // not be registered on its own).
        for (const auto& entry : currentInstance_->subdevices())
            if (entry.second->deviceType() && entry.second->deviceType()->getId() == typeId)
                entry.second->setHidden(false);
    }
    // Emitted after either branch, even when nothing changed.
    emit device::DeviceTypeRegistry::singleton().pnpDevicesChanged();
    updateButtons();
}

void Buttons::on_removeButton_clicked() {
    if (!currentDevice_) {
        qDebug() << "Remove: no device is selected";
        return;
    }
    // Checked first, so a referenced device produces only the message and no undo entry.
    if (project_->lumgenProject()->isDeviceInstanceReferenced(currentDevice_->deviceInstance())) {
        orvek::qt::MessageBox::critical(this, QApplication::applicationName(),
                                        tr("Device can not be removed since it is used in at least one SDF program."));
        return;
    }
    const project::DevicePtr device = devicePtr(currentDevice_);
    if (!device)
        return;
    // The removal goes through the project's undo stack; the selection is cleared afterwards.
    project_->push(new project::actions::RemoveDeviceInstance(device));
    on_deviceClicked(nullptr);
}

void Buttons::on_renameButton_clicked() {
    if (!currentDevice_) {
        qDebug() << "Rename: no device is selected";
        return;
    }
    auto* validator = new RenameDeviceValidator(nullptr);
    // The list holds every device name of the project, the current one included.
    for (const project::DevicePtr& device : project_->devices())
        validator->names.append(device->name());
    gui::RenameDialog dialog(this, false, currentDevice_->name(), validator);
    dialog.setWindowTitle(tr("Rename device"));
    // Cancelling leaves the project unchanged.
    if (orvek::qt::execDialog(dialog) != QDialog::Accepted)
        return;
    // The shared pointer is looked up again after the modal dialog, and nothing is pushed if the
    // project no longer holds the device.
    if (const project::DevicePtr device = devicePtr(currentDevice_))
        project_->push(new project::actions::RenameDeviceInstance(device, dialog.name()));
}

void Buttons::on_saveMenu_triggered(QAction* action) {
    const QString filter = tr("LumLab devices") + QStringLiteral(" (*.xml)");
    // The dialog has no parent and starts in the working directory.
    const QString fileName = orvek::qt::getSaveFileName(nullptr, tr("Save Device As"), QStringLiteral("."), filter);
    if (fileName.isEmpty())
        return;
    const auto type = lumgen::device::model::DeviceTypeRegistry::singleton().getById(
        DeviceTypeId::fromValue(action->data().toUInt()));
    if (!type) {
        lumutil::Log::singleton() << lumutil::Log::Error << "Error writing to file \"" << fileName.toStdString()
                                  << "\": no device type has the id " << action->data().toUInt() << '\n';
        return;
    }
    device::saveDeviceTypeFileLogged(type, fileName.toStdString());
}

} // namespace componentlibrary
} // namespace wirebench
