/*
 * Implements the editor's translation and picture lookup for unit types. init loads the global
 * catalogue and subscribes to the engine registry; its TypeRegistered notifications drive
 * loadUnitTranslation, which caches each unit.xml catalogue by file path and by type id and
 * records the type's pictures. Translation calls look up the type's or variant's catalogue and
 * fall back to the global one. Variant catalogues are resolved on demand through the variant
 * registry and the file cache shared with unit types. Engine types are fetched from the engine
 * registry's singleton on each lookup rather than kept.
 */
#include <editor/sdf/ActorTypeRegistry.h>

#include <engine/sdf/ActorType.h>
#include <engine/sdf/ActorTypeRegistry.h>
#include <engine/sdf/ActorVariantDescriptor.h>
#include <engine/sdf/ActorVariantRegistry.h>

#include <lumutil/PluginInfo.h>
#include <orvek/qt/log/Log.h>
#include <orvek/qt/translation/Container.h>
#include <orvek/qt/translation/Loader.h>

#include <QDir>
#include <QSettings>
#include <QtDebug>

namespace wirebench {

// Returns a copy of the held text; callers must check `ok`, because the result on a mismatch is
// only a default.
util::XmlString variantToXmlString(const orvek::core::variant::Variant& payload, bool& ok) {
    const util::XmlString* text = payload.get<util::XmlString>();
    ok = text != nullptr;
    return ok ? *text : util::XmlString();
}

namespace sdf {

using orvek::qt::translation::Loader;

namespace {

// The XML string holds UTF-16 text, which QString takes over directly.
QString toQString(const util::XmlString& text) { return QString::fromStdU16String(text.str()); }

/// The ".unit" folder of a unit type (the directory of its plug-in description); empty when unknown.
QString unitFolder(const lumgen::sdf::ActorType& type) {
    const auto& info = type.getInfo();
    // A type without info or plug-in description gives an empty folder, which QDir treats as the
    // current directory.
    if (!info || !info->pluginInfo)
        return QString();
    return QString::fromStdString(info->pluginInfo->getDirectory());
}

QString unitFile(const lumgen::sdf::ActorType& type) { return QDir(unitFolder(type)).filePath("unit.xml"); }

} // namespace

ActorTypeRegistry::ActorTypeRegistry() : placeholder_(25, 25) { placeholder_.fill(Qt::lightGray); }

ActorTypeRegistry::~ActorTypeRegistry() = default;

ActorTypeRegistry& ActorTypeRegistry::singleton() {
    // Function-local static: made on the first call and destroyed at program exit.
    static ActorTypeRegistry registry;
    return registry;
}

void ActorTypeRegistry::init() {
    const QString path = QSettings().value("translationsdir").toString() + "/global.xml";
    // The old catalogue is dropped first, so a failed reload leaves none, and translateGlobal then
    // returns texts unchanged.
    globalTranslation_.reset();
    Loader loader;
    if (loader.load(path)) {
        globalTranslation_ = loader.container();
    } else if (orvek::qt::log::Log* log = orvek::qt::log::Log::instance()) {
        log->postLog(loader.currentError(), 255);
    }
    // The observer is registered only after the global catalogue is settled, so every notification
    // finds it in place.
    lumgen::sdf::ActorTypeRegistry::singleton().registerObserver(this);
}

void ActorTypeRegistry::unregisterFromEngine() { lumgen::sdf::ActorTypeRegistry::singleton().deregisterObserver(this); }

void ActorTypeRegistry::on_notify(const lumgen::observer::DataRole& role, lumgen::observer::Observable*,
                                  const orvek::core::variant::Variant& payload) {
    if (role != lumgen::observer::TypeRegistered)
        return;
    bool ok = false;
    const util::XmlString xmlId = variantToXmlString(payload, ok);
    if (!ok)
        return;
    if (const auto type = lumgen::sdf::ActorTypeRegistry::singleton().getType(xmlId))
        loadUnitTranslation(type);
}

ActorTypeRegistry::ContainerPtr ActorTypeRegistry::catalogueOf(const QString& file, const char* cachedMessage) {
    // The cache is keyed by file path, so unit types and variants that share a unit.xml share one
    // catalogue object.
    const auto cached = translationFiles_.constFind(file);
    if (cached != translationFiles_.constEnd()) {
        qDebug().noquote() << QString(cachedMessage) + file;
        return *cached;
    }
    Loader loader;
    // Failures are not cached, so the next call for the same file reads it again.
    if (!loader.load(file)) {
        qDebug().noquote() << loader.currentError();
        return nullptr;
    }
    translationFiles_.insert(file, loader.container());
    return loader.container();
}

void ActorTypeRegistry::loadUnitTranslation(const std::shared_ptr<lumgen::sdf::ActorType>& type) {
    if (!type)
        return;
    const ActorTypeId id = type->getId();
    qDebug().noquote() << QStringLiteral("Actor registered %1  %2").arg(id.value()).arg(toQString(type->getXmlId()));

    const QString file = unitFile(*type);
    // A catalogue already read for another type from the same unit.xml is reused. A failed load
    // inserts nothing, so any catalogue the id had earlier stays.
    if (translationFiles_.contains(file)) {
        qDebug().noquote() << "translation already loaded from " + file;
        unitTranslations_.insert(id, translationFiles_.value(file));
    } else {
        Loader loader;
        if (loader.load(file)) {
            // A type id registered again replaces its catalogue; the message is only a debug note.
            if (unitTranslations_.contains(id))
                qDebug().noquote() << "Overriding already registered translation for unit " + toQString(type->getXmlId()) +
                                          ".";
            unitTranslations_.insert(id, loader.container());
            translationFiles_.insert(file, loader.container());
        } else {
            qDebug().noquote() << loader.currentError();
        }
    }

    // Picture names in the info are taken relative to the unit folder.
    const auto& info = *type->getInfo();
    const QDir folder(unitFolder(*type));
    QPixmap icon;
    if (!info.icon.empty()) {
        // Stored even when it does not load: the type then has a null picture.
        icon = QPixmap(folder.filePath(QString::fromStdString(info.icon.string())));
        typePictures_[id] = icon;
    }
    // The block picture is the named one, else the library picture when that one loaded. With
    // neither, no entry is made, and an earlier entry for the id stays.
    if (!info.schematicIcon.empty())
        typeSchematicPictures_[id] = QPixmap(folder.filePath(QString::fromStdString(info.schematicIcon.string())));
    else if (!icon.isNull())
        typeSchematicPictures_[id] = icon;
}

QString ActorTypeRegistry::translateGlobal(const QString& text) const {
    if (globalTranslation_)
        return globalTranslation_->tr(text, true);
    qDebug().noquote() << "no global translation for " + text + " available";
    return text;
}

QString ActorTypeRegistry::translate(const ActorTypeId& typeId, const QString& text) const {
    // QMap::value gives an empty pointer for an unknown id, which sends the text straight to the
    // global catalogue.
    const ContainerPtr table = unitTranslations_.value(typeId);
    // A text the type's catalogue lacks goes to the global catalogue instead.
    if (table && table->contains(text))
        return table->tr(text, true);
    return translateGlobal(text);
}

QString ActorTypeRegistry::translateVariant(const VariantRegistryPtr& registry, const VariantId& variantId,
                                            const QString& text) {
    // The lookup chain runs from the variant registry to the variant's unit type id, then to that
    // type's unit.xml through the shared file cache; only a found catalogue is stored under the
    // variant id.
    ContainerPtr table = variantTranslations_.value(variantId);
    if (!table) {
        const auto variant = registry ? registry->getType(variantId) : nullptr;
        const auto type = variant ? engineType(variant->getActorTypeId()) : nullptr;
        if (type) {
            table = catalogueOf(unitFile(*type), "variant translation already loaded from ");
            if (table)
                variantTranslations_.insert(variantId, table);
        }
        // Unlike translate, a variant with no catalogue returns the text untranslated, skipping
        // the global catalogue.
        if (!table) {
            qDebug().noquote() << "no translation for " + text + " available";
            return text;
        }
    }
    if (table->contains(text))
        return table->tr(text, true);
    return translateGlobal(text);
}

ActorTypeRegistry::ContainerPtr ActorTypeRegistry::unitTranslation(const ActorTypeId& typeId) const {
    return unitTranslations_.value(typeId);
}

ActorTypeRegistry::ContainerPtr ActorTypeRegistry::variantTranslation(const VariantId& variantId) const {
    return variantTranslations_.value(variantId);
}

QString ActorTypeRegistry::description(const ActorTypeId& typeId) const {
    const auto type = engineType(typeId);
    if (!type)
        return QString();
    return translate(typeId, QString::fromStdString(type->getInfo()->annotations.getValue("description", "")));
}

QString ActorTypeRegistry::displayName(const ActorTypeId& typeId) const {
    const auto type = engineType(typeId);
    return type ? translate(typeId, toQString(type->getInfo()->name)) : QString();
}

QString ActorTypeRegistry::typeName(const ActorTypeId& typeId) const {
    const auto type = engineType(typeId);
    return type ? toQString(type->getXmlId()) : QString();
}

// Static and stateless: every call asks the engine's registry, so types registered at any time are
// found.
std::shared_ptr<lumgen::sdf::ActorType> ActorTypeRegistry::engineType(const ActorTypeId& typeId) {
    return lumgen::sdf::ActorTypeRegistry::singleton().getType(typeId);
}

} // namespace sdf
} // namespace wirebench
