#pragma once

#include <engine/model/GuiInfo.h>
#include <engine/model/Observer.h>
#include <engine/model/UniqueId.h>

#include <lumutil/XmlString.h>

#include <QMap>
#include <QObject>
#include <QPixmap>
#include <QRect>
#include <QString>
#include <QStringList>

#include <map>
#include <memory>

namespace lumgen {
namespace sdf {
class ActorType;
class ActorVariantDescriptor;
class ActorVariantRegistry;
} // namespace sdf
} // namespace lumgen

namespace orvek {
namespace qt {
namespace translation {
class Container;
} // namespace translation
} // namespace qt
} // namespace orvek

namespace wirebench {

/// The XML id that a notification payload holds (TypeRegistered carries one); an empty text and
/// `ok` false when the payload holds something else.
util::XmlString variantToXmlString(const orvek::core::variant::Variant& payload, bool& ok);

namespace sdf {

/// The editor's companion of the engine's unit-type registry: translated texts and pictures of unit
/// types and of the unit variants that devices offer.
///
/// It loads the global unit catalogue (global.xml in the folder of the setting "translationsdir") at
/// init and, for every unit type the engine registers (TypeRegistered, 55), that type's catalogue (the
/// translation part of its unit.xml, each file read once) and its library and block pictures. Texts
/// are translated with the type's or the variant's catalogue and fall back to the global one.
/// Pictures of variants are searched in the folder of the offering device's type, then in the unit
/// type's folder; a picture may be composed from a base picture and overlays drawn at coordinates or
/// anchors, with source rectangles from ".map" image maps. Everything built is cached for the rest of
/// the process; catalogues and pictures are never removed.
///
/// Threads: GUI thread only (the engine registers unit types on the starting thread, which is the
/// GUI thread). The composed-picture cache is process-wide and unlocked.
class ActorTypeRegistry : public QObject, public lumgen::observer::Observer {
    Q_OBJECT

public:
    using ActorTypeId = util::UniqueId<lumgen::sdf::ActorType>;
    using VariantId = util::UniqueId<lumgen::sdf::ActorVariantDescriptor>;
    using ContainerPtr = std::shared_ptr<orvek::qt::translation::Container>;
    using VariantRegistryPtr = std::shared_ptr<lumgen::sdf::ActorVariantRegistry>;
    /// Overlays as the engine reads them: file name, source text, destination text.
    using Overlays = lumgen::model::GuiInfo::IconSpec;
    /// The named rectangles of an image map.
    using ImageMap = QMap<QString, QRect>;

    /// The one registry, made on first use.
    static ActorTypeRegistry& singleton();
    ~ActorTypeRegistry() override;

    /// Loads the global catalogue (a failure is posted to the orvek_qt log with level 255) and observes
    /// the engine's unit-type registry. Run once at start-up, after the engine's start-up and before
    /// unit types load.
    void init();
    /// Stops observing the engine's unit-type registry; run at shut-down.
    void unregisterFromEngine();

    /// TypeRegistered (55) with the type's XML id: loadUnitTranslation for that type. Other roles,
    /// other payloads and unknown XML ids are ignored.
    void on_notify(const lumgen::observer::DataRole& role, lumgen::observer::Observable* source,
                   const orvek::core::variant::Variant& payload) override;

    /// Takes up a registered unit type: its catalogue (the file's cached one when the unit.xml was read
    /// before), its library picture and its block picture (the library picture when it names none).
    void loadUnitTranslation(const std::shared_ptr<lumgen::sdf::ActorType>& type);

    /// The text in the global catalogue's translation; the text itself without a global catalogue.
    QString translateGlobal(const QString& text) const;
    /// The text in the unit type's catalogue when it has it, else translateGlobal.
    QString translate(const ActorTypeId& typeId, const QString& text) const;
    /// The text in the catalogue of the variant's unit.xml (loaded on first use, a failure tried again
    /// on the next call) when it has it, else translateGlobal; the text itself when the variant has no
    /// catalogue.
    QString translateVariant(const VariantRegistryPtr& registry, const VariantId& variantId, const QString& text);
    /// The catalogues of a unit type and of a variant asked for so far; empty when none.
    ContainerPtr unitTranslation(const ActorTypeId& typeId) const;
    ContainerPtr variantTranslation(const VariantId& variantId) const;

    /// The unit type's description (annotation "description") and display name, translated as by
    /// translate; its XML id untranslated. Empty for an id that names no registered type.
    QString description(const ActorTypeId& typeId) const;
    QString displayName(const ActorTypeId& typeId) const;
    QString typeName(const ActorTypeId& typeId) const;

    /// The library picture of a variant: built from the variant's picture and overlays or the type's
    /// picture, cached; the 25 x 25 light-grey placeholder (never cached) when there is none.
    const QPixmap& picture(const VariantRegistryPtr& registry, const VariantId& variantId);
    /// The block picture of a variant, built the same way from the block picture, its overlays and the
    /// type's block picture; the library picture when there is none.
    const QPixmap& schematicPicture(const VariantRegistryPtr& registry, const VariantId& variantId);
    /// The placeholder picture.
    const QPixmap& placeholder() const { return placeholder_; }

    /// The picture `name` from the first folder that holds an entry of that name (null when none).
    /// A ".map" file stands for the picture its map:imageMap names (relative to the map's folder);
    /// its named rectangles are put into `table` when one is given. A map without map:imageMap, or
    /// one that does not read, is logged as an error and gives a null picture.
    static QPixmap loadPicture(const QString& name, const QStringList& folders, ImageMap* table);
    /// The base picture with the overlays drawn on it in order, cached process-wide by pictureKey; a
    /// null picture when the base does not load. Overlays that do not load or whose source or
    /// destination does not read are left out (logged, except for an unknown anchor letter).
    static QPixmap composePicture(const QString& base, const QStringList& folders, const Overlays& overlays);
    /// The MD5 hash of the base name and of each overlay's file name, source and destination.
    static QByteArray pictureKey(const QString& base, const Overlays& overlays);
    /// Reads "(x,y,w,h)" into `rect`; false when fewer than four numbers are given.
    static bool parseRect(const QString& text, QRect& rect);

private:
    ActorTypeRegistry();

    /// The unit type of a registered id; empty when there is none.
    static std::shared_ptr<lumgen::sdf::ActorType> engineType(const ActorTypeId& typeId);
    /// The catalogue of a file, from the file cache or newly read (cached then); empty on failure,
    /// after the debug message with the loader's error.
    ContainerPtr catalogueOf(const QString& file, const char* cachedMessage);
    /// The search folders of a variant's pictures: its device type's folder, then its unit type's.
    static QStringList pictureFolders(const lumgen::sdf::ActorVariantDescriptor& variant,
                                      const std::shared_ptr<lumgen::sdf::ActorType>& type);
    /// The shared work of picture and schematicPicture; null when the placeholder case applies.
    const QPixmap* buildPicture(const VariantRegistryPtr& registry, const VariantId& variantId, bool schematic);

    QMap<ActorTypeId, ContainerPtr> unitTranslations_;
    QMap<VariantId, ContainerPtr> variantTranslations_;
    QMap<QString, ContainerPtr> translationFiles_;
    // std::map: picture() hands out references to entries, which stay valid while others are added.
    std::map<ActorTypeId, QPixmap> typePictures_;
    std::map<VariantId, QPixmap> pictures_;
    std::map<ActorTypeId, QPixmap> typeSchematicPictures_;
    std::map<VariantId, QPixmap> schematicPictures_;
    ContainerPtr globalTranslation_;
    QPixmap placeholder_;
};

} // namespace sdf
} // namespace wirebench
