/*
 * Builds the library row for a device instance. The constructor recursively creates child rows for
 * sub-devices, then a three-cell row for each visible variant of the owner's engine model. Rows
 * under the variables device are kept sorted by display name through a binary search; everywhere
 * else, rows are appended in the order met. Only a row built with a project device holds one.
 * Sub-device rows and variant cells get their device through their parents, and connection changes
 * of the device repaint only the row that holds it.
 */
#include <editor/componentlibrary/DeviceItem.h>

#include <editor/componentlibrary/ActorVariantItem.h>
#include <editor/device/DeviceTypeRegistry.h>
#include <editor/project/Device.h>
#include <editor/project/Texts.h>
#include <editor/sdf/model/Model.h>

#include <engine/device/model/DeviceInstance.h>
#include <engine/device/model/DeviceType.h>
#include <engine/device/model/VariableDevice.h>
#include <engine/model/Project.h>
#include <engine/sdf/ActorVariantDescriptor.h>
#include <engine/sdf/ActorVariantRegistry.h>
#include <engine/sdf/Model.h>

#include <QPixmap>

namespace wirebench {
namespace componentlibrary {

using lumgen::device::model::DeviceInstance;

DeviceItem::DeviceItem(sdf::model::Model* owner, project::Device* device, DeviceInstance* instance)
    : Item(owner), device_(device), instance_(instance) {
    if (const auto& type = instance_->deviceType()) {
        const auto& gui = type->guiInfo();
        // The icon path is relative to the device type's directory; a type without an icon file
        // sets no icon.
        if (!gui.iconFile.empty())
            setOwnIcon(QIcon(QPixmap(QString::fromStdString((type->getDirectory() / gui.iconFile).string()))));
        skillLevel_ = gui.annotations.getIntegerValue("skill", 0);
    }
    setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
    // Sub-device rows are appended before any variant row. They get no project device and defer to
    // this row.
    for (const auto& entry : instance_->subdevices())
        appendRow(new DeviceItem(owner, nullptr, entry.second.get()));
    for (const auto& entry : instance_->boundActorVariants())
        addVariant(entry.second->getId());
    if (device_) {
        connect(device_, &project::Device::connected, this, &DeviceItem::on_device_connected);
        connect(device_, &project::Device::disconnected, this, &DeviceItem::on_device_disconnected);
    }
}

DeviceItem::~DeviceItem() = default;

void DeviceItem::addVariant(const VariantId& id) {
    const auto& registry = owner()->engineProject()->actorVariantRegistry();
    const auto variant = registry->getType(id);
    // Skipped: unknown ids, variants hidden in the GUI, and variants whose model is not the
    // owner's engine model.
    if (!variant || !variant->getGuiInfo().visible || variant->getModel() != owner()->engine().get())
        return;
    // Three separate cells of the same variant, one per column.
    insertVariantRow({new ActorVariantItem(owner(), variant), new ActorVariantItem(owner(), variant),
                      new ActorVariantItem(owner(), variant)});
}

void DeviceItem::insertVariantRow(const QList<QStandardItem*>& cells) {
    // Placing must come first, because before insertion updateDragFlag would see -2 and leave
    // every cell draggable.
    placeVariantRow(cells);
    // The cells know their device row only now.
    for (QStandardItem* cell : cells)
        static_cast<ActorVariantItem*>(cell)->updateDragFlag();
}

void DeviceItem::placeVariantRow(const QList<QStandardItem*>& cells) {
    // An empty variables device row, or any other device, appends without searching.
    if (!isVariableDevice() || rowCount() == 0) {
        appendRow(cells);
        return;
    }
    // Below the variables device every row is a variant row.
    const QString name = static_cast<const Item*>(cells.first())->displayName();
    int first = 0;
    int last = rowCount();
    // Lower-bound search: it finds the first row whose name is not less than the new one, so an
    // equal name goes before existing ones. Example with rows "a", "c", "d" and the name "b":
    // middle 1 ("c") is not less, so last becomes 1; middle 0 ("a") is less, so first becomes 1;
    // the row is inserted at 1.
    while (first < last) {
        const int middle = (first + last) / 2;
        if (static_cast<const Item*>(child(middle))->displayName() < name)
            first = middle + 1;
        else
            last = middle;
    }
    insertRow(first, cells);
}

ActorVariantItem* DeviceItem::findVariant(const VariantId& id) const {
    // Searches depth-first over column 0 only; the first match in row order wins.
    for (int row = 0; row < rowCount(); ++row) {
        QStandardItem* cell = child(row);
        if (cell->type() == ActorVariantItemType) {
            auto* variant = static_cast<ActorVariantItem*>(cell);
            if (variant->variantId() == id)
                return variant;
        } else if (cell->type() == DeviceItemType) {
            if (ActorVariantItem* found = static_cast<DeviceItem*>(cell)->findVariant(id))
                return found;
        }
    }
    return nullptr;
}

bool DeviceItem::isVariableDevice() const {
    return dynamic_cast<lumgen::device::model::VariableDevice*>(instance_) != nullptr;
}

QString DeviceItem::displayName() const {
    if (device_)
        return device_->name();
    return device::DeviceTypeRegistry::singleton().deviceInstanceDisplayName(instance_);
}

QString DeviceItem::typeXmlId() const {
    const auto& type = instance_->deviceType();
    return type ? project::toQString(type->getXmlId()) : QString();
}

project::Device* DeviceItem::device(bool* ownDevice) const {
    if (ownDevice)
        *ownDevice = false;
    // Without its own device, the row answers from its parent, which for nested sub-devices walks
    // up to the row holding the device; ownDevice stays false.
    if (!device_) {
        const auto* parentRow = dynamic_cast<const Item*>(QStandardItem::parent());
        return parentRow ? parentRow->device(nullptr) : nullptr;
    }
    if (!isVariableDevice()) {
        const QString typeId = typeXmlId();
        // For an instance without a type or with one of these type ids, the row reports no device
        // at all. The variables device is exempt from this check.
        if (typeId.isEmpty() || typeId == QLatin1String("Generic") || typeId == QLatin1String("MyFuncBlocks"))
            return nullptr;
    }
    if (ownDevice)
        *ownDevice = true;
    return device_;
}

QStringList DeviceItem::keywords() const {
    QStringList words{displayName()};
    const auto& type = instance_->deviceType();
    if (!type)
        return words;
    if (const util::KeyValue* keys = type->guiInfo().annotations.getChild("keywords")) {
        const auto& registry = device::DeviceTypeRegistry::singleton();
        for (const auto& entry : keys->entries())
            words.append(registry.translateForDeviceType(type->getId(), QString::fromStdString(entry.first)));
    }
    return words;
}

// Sub-device rows have no device and always read as not connected.
bool DeviceItem::isConnected() const { return device_ && device_->isConnected(); }

bool DeviceItem::isHidden() const { return instance_->hidden(); }

// Both signals only tell views that the row's data has changed.
void DeviceItem::on_device_connected() { emitDataChanged(); }

void DeviceItem::on_device_disconnected() { emitDataChanged(); }

} // namespace componentlibrary
} // namespace wirebench
