/*
 * Keeps the editor's translation catalogues and icons per device type in step with the engine's
 * device-type registry. on_notify reacts to a type registration: it loads the catalogue of the
 * type's definition file through catalogueOf, which caches it by path in files_, stores it in
 * translators_ and the icon in icons_, then walks the subdevice tree with registerSubdeviceTypes.
 * That walk passes down one accumulated catalogue that each level merges into. The lookup methods
 * read these maps and fall back to the global unit catalogue of the actor type registry, or to the
 * folder icon built in the constructor.
 */
#include <editor/device/DeviceTypeRegistry.h>

#include <editor/sdf/ActorTypeRegistry.h>

#include <engine/device/model/DeviceInstance.h>
#include <engine/device/model/DeviceTypeRegistry.h>
#include <engine/sdf/ActorVariantDescriptor.h>
#include <engine/sdf/ActorVariantRegistry.h>

#include <orvek/qt/translation/Container.h>
#include <orvek/qt/translation/Loader.h>

#include <QApplication>
#include <QDir>
#include <QPixmap>
#include <QStyle>
#include <QtDebug>

namespace wirebench {
namespace device {

using lumgen::device::model::DeviceInstance;
using lumgen::device::model::DeviceType;
using lumgen::device::model::DeviceTypePtr;

namespace {

// fromStdU16String takes the UTF-16 text held by the XmlString without a narrowing step.
QString toQString(const util::XmlString& text) { return QString::fromStdU16String(text.str()); }

QString pathText(const std::filesystem::path& path) { return QString::fromStdString(path.string()); }

DeviceTypePtr engineType(const DeviceTypeRegistry::DeviceTypeId& typeId) {
    return lumgen::device::model::DeviceTypeRegistry::singleton().getById(typeId);
}

} // namespace

DeviceTypeRegistry::DeviceTypeRegistry() {
    QStyle* style = QApplication::style();
    defaultIcon_.addPixmap(style->standardPixmap(QStyle::SP_DirClosedIcon), QIcon::Normal, QIcon::Off);
    defaultIcon_.addPixmap(style->standardPixmap(QStyle::SP_DirOpenIcon), QIcon::Normal, QIcon::On);
}

DeviceTypeRegistry::~DeviceTypeRegistry() = default;

DeviceTypeRegistry& DeviceTypeRegistry::singleton() {
    static DeviceTypeRegistry registry;
    return registry;
}

DeviceTypeRegistry::ContainerPtr DeviceTypeRegistry::catalogueOf(const DeviceType& type) {
    const QString path = pathText(type.getDefinitionPath());
    // The cache is keyed by definition path, so types sharing a file share one Container object;
    // registerSubdeviceTypes relies on this when it compares pointers.
    const auto cached = files_.constFind(path);
    if (cached != files_.constEnd())
        return *cached;
    orvek::qt::translation::Loader loader;
    // A failed load is not cached, so a later call reads the file again.
    if (!loader.load(path)) {
        qDebug().noquote() << loader.currentError();
        return nullptr;
    }
    files_.insert(path, loader.container());
    return loader.container();
}

void DeviceTypeRegistry::on_notify(const lumgen::observer::DataRole& role, lumgen::observer::Observable*,
                                   const orvek::core::variant::Variant& payload) {
    if (role != lumgen::observer::TypeRegistered)
        return;
    // A payload that does not convert to an xml id, or an id the engine cannot resolve, is dropped
    // without any signal.
    bool ok = false;
    const util::XmlString xmlId = wirebench::variantToXmlString(payload, ok);
    if (!ok)
        return;
    const DeviceTypePtr type = lumgen::device::model::DeviceTypeRegistry::singleton().getByXmlId(xmlId);
    if (!type)
        return;

    const ContainerPtr container = catalogueOf(*type);
    // Without a readable catalogue, an earlier translators_ entry for the type stays, and the
    // subtypes start from an empty accumulated catalogue.
    if (container) {
        if (translators_.count(type->getId()) != 0)
            qDebug().noquote() << "Overriding already registered translation for device " + toQString(xmlId) + ".";
        translators_[type->getId()] = container;
    }

    // The icon path is relative to the type's own directory; when the image does not load, the
    // previous icon stays, or icon() gives the folder icon.
    const QPixmap pixmap(QDir(pathText(type->getDirectory())).filePath(pathText(type->guiInfo().iconFile)));
    if (!pixmap.isNull())
        icons_[type->getId()] = QIcon(pixmap);

    // The type's own container is passed down; merging into it changes the object that files_ and
    // this type's translators_ entry also hold.
    registerSubdeviceTypes(type, container);
    emit deviceTypeAdded(type);
}

void DeviceTypeRegistry::registerSubdeviceTypes(const DeviceTypePtr& parent, ContainerPtr accumulated) {
    for (const auto& entry : parent->subdevices()) {
        const DeviceTypePtr& subtype = entry.second.first;
        if (!subtype)
            continue;
        const ContainerPtr container = catalogueOf(*subtype);
        if (container) {
            // Given a parent catalogue P and a subtype in another file S, S's texts are added into
            // P and the subtype is mapped to P.
            if (!accumulated)
                accumulated = container;
            else if (accumulated != container) // a subtype defined in its parent's file brings nothing new
                accumulated->add(*container);
        }
        if (translators_.count(subtype->getId()) == 0)
            translators_[subtype->getId()] = accumulated;

        // Unlike on_notify, a missing image stores the folder icon explicitly instead of keeping
        // an earlier icon.
        const QPixmap pixmap(QDir(pathText(parent->getDirectory())).filePath(pathText(subtype->guiInfo().iconFile)));
        icons_[subtype->getId()] = pixmap.isNull() ? defaultIcon_ : QIcon(pixmap);

        // The same accumulated catalogue goes down the recursion, so every descendant shares one
        // merged catalogue.
        registerSubdeviceTypes(subtype, accumulated);
    }
}

DeviceTypeRegistry::ContainerPtr DeviceTypeRegistry::translator(const DeviceTypeId& typeId) const {
    const auto found = translators_.find(typeId);
    // An entry may itself be null for a subtype that was mapped while no catalogue had been found.
    return found == translators_.end() ? nullptr : found->second;
}

QString DeviceTypeRegistry::translateForDeviceType(const DeviceTypeId& typeId, const QString& text) const {
    const ContainerPtr table = translator(typeId);
    // contains is checked first so that texts the type's catalogue lacks go on to the global
    // catalogue.
    if (table && table->contains(text))
        return table->tr(text, true);
    return wirebench::sdf::ActorTypeRegistry::singleton().translateGlobal(text);
}

QString DeviceTypeRegistry::deviceTypeDisplayName(const DeviceTypeId& typeId) const {
    const DeviceTypePtr type = engineType(typeId);
    if (!type)
        return QString();
    return translateForDeviceType(typeId, toQString(type->guiInfo().displayName));
}

QString DeviceTypeRegistry::deviceInstanceDisplayName(DeviceInstance* instance) const {
    if (!instance)
        return QString();
    const QString name = toQString(instance->instanceName());
    // Typeless instances are skipped, but the walk goes on: a nested instance whose type lacks the
    // name gets its parent type's translation when that type has it.
    for (const DeviceInstance* current = instance; current; current = current->getParentDeviceInstance()) {
        if (!current->deviceType())
            continue;
        const ContainerPtr table = translator(current->deviceType()->getId());
        if (table && table->contains(name))
            return table->tr(name, true);
    }
    return wirebench::sdf::ActorTypeRegistry::singleton().translateGlobal(name);
}

QString DeviceTypeRegistry::actorVariantDisplayName(const std::shared_ptr<lumgen::sdf::ActorVariantRegistry>& registry,
                                                    const VariantId& variantId) const {
    const auto variant = registry ? registry->getType(variantId) : nullptr;
    if (!variant || !variant->getDeviceInstance())
        return QString();
    // A device instance without type (the variables device) has no catalogue: its texts come from the
    // global one.
    const auto& deviceType = variant->getDeviceInstance()->deviceType();
    const ContainerPtr table = deviceType ? translator(deviceType->getId()) : nullptr;
    const QString name = toQString(variant->getName());

    const auto& units = wirebench::sdf::ActorTypeRegistry::singleton();
    // The order decides the result: a name equal to the unit type's name wins over the variant's
    // own display name, which wins over both catalogues.
    if (units.typeName(variant->getActorTypeId()) == name)
        return units.displayName(variant->getActorTypeId());
    if (!variant->getGuiInfo().displayName.isEmpty())
        return toQString(variant->getGuiInfo().displayName);
    if (table && table->contains(name))
        return table->tr(name, true);
    return units.translateGlobal(name);
}

QString DeviceTypeRegistry::deviceTypeXmlId(const DeviceTypeId& typeId) const {
    const DeviceTypePtr type = engineType(typeId);
    return type ? toQString(type->getXmlId()) : QString();
}

QString DeviceTypeRegistry::deviceTypeXmlId(DeviceInstance* instance) const {
    if (!instance || !instance->deviceType())
        return QString();
    return toQString(instance->deviceType()->getXmlId());
}

QIcon DeviceTypeRegistry::icon(const DeviceTypeId& typeId) const {
    const auto found = icons_.find(typeId);
    // Types never registered, and subtypes whose image did not load, get the folder icon.
    return found == icons_.end() ? defaultIcon_ : found->second;
}

} // namespace device
} // namespace wirebench
