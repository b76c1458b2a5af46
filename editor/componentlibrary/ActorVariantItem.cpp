/*
 * Implements a library cell for one unit variant. The cell takes its picture and skill level from
 * the variant's unit type. It takes its counts and its device from the device row above it, so
 * those answers only make sense once the cell has been placed under a DeviceItem. For a variant of
 * the variables device, the constructor resolves the global variable once, and displayName
 * rebuilds its cached prefix only when that variable's name has changed. Keywords combine the
 * display name with the translated keyword keys of the type's annotations.
 */
#include <editor/componentlibrary/ActorVariantItem.h>

#include <editor/componentlibrary/DeviceItem.h>
#include <editor/device/DeviceTypeRegistry.h>
#include <editor/project/Texts.h>
#include <editor/sdf/ActorTypeRegistry.h>
#include <editor/sdf/model/Model.h>

#include <engine/device/model/DeviceInstance.h>
#include <engine/device/model/VariableDevice.h>
#include <engine/model/GlobalVariable.h>
#include <engine/model/Project.h>
#include <engine/sdf/ActorType.h>
#include <engine/sdf/ActorTypeRegistry.h>
#include <engine/sdf/ActorVariantDescriptor.h>
#include <engine/sdf/ActorVariantRegistry.h>

#include <QCoreApplication>

namespace wirebench {
namespace componentlibrary {

namespace {

/// The GUI description of the variant's unit type; null when the type is unknown or has none.
const lumgen::sdf::ActorTypeInfo* typeInfo(const lumgen::sdf::ActorVariantDescriptor& variant) {
    // Either the type or its info may be missing; both cases give null, so callers skip the
    // annotations.
    const auto type = lumgen::sdf::ActorTypeRegistry::singleton().getType(variant.getActorTypeId());
    return type && type->getInfo() ? type->getInfo().get() : nullptr;
}

} // namespace

ActorVariantItem::ActorVariantItem(sdf::model::Model* owner, const VariantPtr& variant)
    : Item(owner), variant_(variant) {
    // The picture is looked up by variant id in the project's variant registry when the cell is
    // built.
    setOwnIcon(QIcon(wirebench::sdf::ActorTypeRegistry::singleton().picture(
        owner->engineProject()->actorVariantRegistry(), variant_->getId())));
    setFlags(Qt::ItemIsSelectable | Qt::ItemIsDragEnabled | Qt::ItemIsEnabled);
    // Only a variant whose engine device instance is the variables device is tied to a global
    // variable. For every other variant, globalVariable_ stays empty and displayName falls back to
    // the registry's name.
    if (dynamic_cast<lumgen::device::model::VariableDevice*>(variant_->getDeviceInstance())) {
        const QString name = variantName();
        // Example: the variant name "speed reader" loses its last 7 characters and gives "speed".
        // The lookup is by name only here; after that, the weak pointer follows the variable
        // itself, even once it is renamed.
        globalVariable_ = owner->engineProject()->globalVariableByName(name.left(name.size() - 7).toStdString());
        // Any name that does not end in "reader" counts as a writer.
        reader_ = name.endsWith(QLatin1String("reader"));
    }
    // The skill level stays 0 when the type has no info or no "skill" annotation.
    if (const auto* info = typeInfo(*variant_))
        skillLevel_ = info->annotations.getIntegerValue("skill", 0);
}

ActorVariantItem::~ActorVariantItem() = default;

ActorVariantItem::VariantId ActorVariantItem::variantId() const { return variant_->getId(); }

void ActorVariantItem::updateDragFlag() {
    // The flags are compared before setting, so an unchanged flag set causes no item change.
    Qt::ItemFlags wanted = flags();
    // Both -1 (no limit) and -2 (no device row) are non-zero and keep the cell draggable; only a
    // quantity of exactly 0 stops dragging.
    wanted.setFlag(Qt::ItemIsDragEnabled, remainingQuantity() != 0);
    if (wanted != flags())
        setFlags(wanted);
}

QString ActorVariantItem::displayName() const {
    // When the variable has been deleted the weak pointer is expired, and the cell shows the
    // registry's name instead.
    if (const auto variable = globalVariable_.lock()) {
        const QString current = QString::fromStdString(variable->getVarName());
        // The cached prefix is rebuilt only when the variable's current name differs from the
        // cached one. For example, after "speed" is renamed to "velocity", the next call yields
        // "velocity " followed by the translated "reader".
        if (current != variableName_) {
            variableName_ = current;
            prefix_ = current + QLatin1Char(' ');
        }
        // The context string must match the class's translation context, or the translated
        // "reader"/"writer" is not found.
        return prefix_ + QCoreApplication::translate("wirebench::componentlibrary::ActorVariantItem",
                                                     reader_ ? "reader" : "writer");
    }
    return device::DeviceTypeRegistry::singleton().actorVariantDisplayName(
        owner()->engineProject()->actorVariantRegistry(), variant_->getId());
}

lumgen::device::model::DeviceInstance* ActorVariantItem::parentInstance() const {
    const QStandardItem* row = parent();
    // The type check guards the static_cast. A cell under any other kind of row, or not yet in a
    // row, gets no instance.
    return row && row->type() == DeviceItemType ? static_cast<const DeviceItem*>(row)->deviceInstance() : nullptr;
}

int ActorVariantItem::remainingQuantity() const {
    const auto* instance = parentInstance();
    if (!instance)
        return -2;
    const int remaining = instance->getRemainingQuantity(variant_);
    // Any negative count from the instance becomes -1, so -2 is left to mean only a missing device
    // row.
    return remaining < 0 ? -1 : remaining;
}

int ActorVariantItem::useCount() const {
    const auto* instance = parentInstance();
    return instance ? instance->getUseCount(variant_) : -2;
}

QString ActorVariantItem::unitTypeXmlId() const { return project::toQString(variant_->getActorTypeXmlId()); }

project::Device* ActorVariantItem::device(bool* ownDevice) const {
    if (ownDevice)
        *ownDevice = false;
    // The cell never owns a device. It asks the parent row with a null out-parameter, so the
    // parent's ownership flag is not passed on and ownDevice stays false.
    const auto* row = dynamic_cast<const Item*>(parent());
    return row ? row->device(nullptr) : nullptr;
}

QStringList ActorVariantItem::keywords() const {
    QStringList words{displayName()};
    const auto* info = typeInfo(*variant_);
    if (!info)
        return words;
    // Only the keys of the "keywords" entries are used. Each key is translated in the context of
    // the variant's unit type.
    if (const util::KeyValue* keys = info->annotations.getChild("keywords")) {
        auto& registry = wirebench::sdf::ActorTypeRegistry::singleton();
        for (const auto& entry : keys->entries())
            words.append(registry.translate(variant_->getActorTypeId(), QString::fromStdString(entry.first)));
    }
    return words;
}

QString ActorVariantItem::variantName() const { return project::toQString(variant_->getName()); }

} // namespace componentlibrary
} // namespace wirebench
