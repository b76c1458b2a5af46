// The pictures of the editor's unit-type registry: library and block pictures of unit variants, the
// search of picture files, image maps and composed pictures.

#include <editor/sdf/ActorTypeRegistry.h>

#include <engine/device/model/DeviceInstance.h>
#include <engine/device/model/DeviceType.h>
#include <engine/sdf/ActorType.h>
#include <engine/sdf/ActorVariantDescriptor.h>
#include <engine/sdf/ActorVariantRegistry.h>

#include <lumutil/DOMUtil.h>
#include <lumutil/Exception.h>
#include <lumutil/Log.h>
#include <lumutil/PluginInfo.h>
#include <lumutil/XmlSerializer.h>

#include <xercesc/dom/DOM.hpp>

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QPainter>

#include <cstdlib>

namespace wirebench {
namespace sdf {

using lumutil::Log;
using util::DOMUtil;
using XERCES_CPP_NAMESPACE::DOMElement;

namespace {

// Converts a filesystem path to a QString through its native narrow string.
QString pathText(const std::filesystem::path& path) { return QString::fromStdString(path.string()); }

/// The process-wide cache of composed pictures and the hash object that makes its keys.
QMap<QByteArray, QPixmap>& composedPictures() {
    // Static local, so the cache lives for the whole process; it is filled only by composePicture
    // and shared by every caller.
    static QMap<QByteArray, QPixmap> cache;
    return cache;
}

// One hash object serves every key; pictureKey resets it before each use, so keys never mix data
// from earlier calls.
QCryptographicHash& keyHash() {
    static QCryptographicHash hash(QCryptographicHash::Md5);
    return hash;
}

/// An integer attribute as the C library's atoi reads it: 0 for what is no number.
int atoiAttribute(const DOMElement* element, const char* name) {
    return std::atoi(DOMUtil::getAttribute(element, name).toStdString().c_str());
}

// Deleter for the parsed DOM document, so it is released on every return path of readImageMap, the
// exception path included; a null document is skipped.
struct DocumentRelease {
    void operator()(XERCES_CPP_NAMESPACE::DOMDocument* document) const {
        if (document)
            document->release();
    }
};

/// Reads an image map: the path of the picture it names, and its rectangles into `table` when given.
/// A null text when the map is refused (logged).
QString readImageMap(const QString& path, ActorTypeRegistry::ImageMap* table) {
    try {
        std::unique_ptr<XERCES_CPP_NAMESPACE::DOMDocument, DocumentRelease> document(
            util::XmlSerializer().load(path.toStdString(), true));
        // A load that yields no document or no root element falls through to the same "lacks a
        // <map:imageMap>" error as a missing map element.
        const DOMElement* root = document ? document->getDocumentElement() : nullptr;
        const DOMElement* map = root ? DOMUtil::getUniqueChildElementByName(root, "map:imageMap", false) : nullptr;
        if (!map) {
            Log::singleton() << Log::Error << "Map file \"" << path.toStdString() << "\" lacks a <map:imageMap> element!"
                             << '\n';
            return QString();
        }
        if (table) {
            // The table is cleared first, so a caller's table holds only this map's rectangles and
            // nothing from an earlier map.
            table->clear();
            for (const DOMElement* item : DOMUtil::getChildElementsByName(map, "map:item")) {
                const QString name = QString::fromStdU16String(DOMUtil::getAttribute(item, "map:name").str());
                table->insert(name, QRect(atoiAttribute(item, "map:left"), atoiAttribute(item, "map:top"),
                                          atoiAttribute(item, "map:width"), atoiAttribute(item, "map:height")));
            }
        }
        const QString image = QString::fromStdU16String(DOMUtil::getAttribute(map, "map:image").str());
        return QFileInfo(path).dir().filePath(image);
    } catch (const util::Exception& exception) {
        Log::singleton() << Log::Error << "Error loading map file: " << exception.what() << '\n';
        return QString();
    }
}

// True only for text wrapped in parentheses, such as "(0,0,16,16)"; anything else is treated as a
// map key or an anchor.
bool isCoordinateText(const QString& text) { return !text.isEmpty() && text.startsWith('(') && text.endsWith(')'); }

/// The target rectangle of an overlay; false when the overlay is to be left out (logged where the
/// destination does not read, silent for an unknown anchor letter).
bool targetRectangle(const QString& destination, const QRect& source, const QSize& baseSize, QRect& target) {
    // Starts from an empty rectangle, so a refused destination never leaves stale values in the
    // caller's rectangle.
    target = QRect(0, 0, 0, 0);
    if (isCoordinateText(destination)) {
        if (ActorTypeRegistry::parseRect(destination, target))
            return true;
        Log::singleton() << Log::Warning << "Error parsing destination coordinates \"" << destination.toStdString()
                         << "\"!" << '\n';
        return false;
    }
    // Anchor form "[hv]": h is 'l' or 'r' and v is 't' or 'b'. For a 100x80 base and a 20x10
    // source, "[rb]" gives the rectangle (80,70,20,10) and "[lt]" gives (0,0,20,10).
    if (destination.size() == 4 && destination.startsWith('[') && destination.endsWith(']')) {
        target = QRect(0, 0, source.width(), source.height());
        const QChar horizontal = destination[1];
        const QChar vertical = destination[2];
        if (horizontal == 'r')
            target.moveLeft(baseSize.width() - source.width());
        else if (horizontal != 'l')
            return false;
        if (vertical == 'b')
            target.moveTop(baseSize.height() - source.height());
        else if (vertical != 't')
            return false;
        return true;
    }
    Log::singleton() << Log::Warning << "Error parsing destination \"" << destination.toStdString() << "\"!" << '\n';
    return false;
}

} // namespace

// Folders are searched in the given order and the first one holding the file wins. A ".map" file
// is read as an image map, and the picture it names is loaded instead.
QPixmap ActorTypeRegistry::loadPicture(const QString& name, const QStringList& folders, ImageMap* table) {
    QString path;
    for (const QString& folder : folders) {
        const QString candidate = QDir(folder).filePath(name);
        if (QFileInfo::exists(candidate)) {
            path = candidate;
            break;
        }
    }
    if (path.isEmpty())
        return QPixmap();
    // Only the path that was found is checked for the ".map" suffix, so the table is filled only
    // when the picture comes through a map.
    if (path.endsWith(".map")) {
        path = readImageMap(path, table);
        if (path.isNull())
            return QPixmap();
    }
    return QPixmap(path);
}

// Overlay fields are joined with NUL bytes, so shifted boundaries such as "ab"+"c" and "a"+"bc"
// give different blocks. The key depends on the base name and the overlays only, not on the
// folders.
QByteArray ActorTypeRegistry::pictureKey(const QString& base, const Overlays& overlays) {
    QCryptographicHash& hash = keyHash();
    hash.reset();
    hash.addData(base.toUtf8());
    for (const auto& overlay : overlays) {
        QByteArray block = pathText(overlay->filename).toUtf8();
        block.append('\0');
        block.append(QByteArray::fromStdString(overlay->source));
        block.append('\0');
        block.append(QByteArray::fromStdString(overlay->dest));
        hash.addData(block);
    }
    return hash.result();
}

QPixmap ActorTypeRegistry::composePicture(const QString& base, const QStringList& folders, const Overlays& overlays) {
    const QByteArray key = pictureKey(base, overlays);
    const auto cached = composedPictures().constFind(key);
    if (cached != composedPictures().constEnd())
        return cached->copy();

    QPixmap basePicture = loadPicture(base, folders, nullptr);
    // A null base picture is returned without being cached, so the next call tries again.
    if (basePicture.isNull())
        return basePicture;

    QPainter painter(&basePicture);
    for (const auto& overlay : overlays) {
        // A fresh table for each overlay, because each overlay file may be a different image map.
        ImageMap table;
        const QString file = pathText(overlay->filename);
        const QPixmap picture = loadPicture(file, folders, &table);
        if (picture.isNull()) {
            Log::singleton() << Log::Error << "Error loading overlay file \"" << file.toStdString() << "\"!" << '\n';
            continue;
        }

        const QString source = QString::fromStdString(overlay->source);
        QRect sourceRect(0, 0, 0, 0);
        // The source is either literal coordinates or the name of a rectangle in the overlay's
        // image map; an overlay whose source fails either way is skipped, and the others are still
        // drawn.
        if (isCoordinateText(source)) {
            if (!parseRect(source, sourceRect)) {
                Log::singleton() << Log::Warning << "Error parsing source coordinates \"" << overlay->source << "\"!"
                                 << '\n';
                continue;
            }
        } else if (table.contains(source)) {
            sourceRect = table.value(source);
        } else {
            Log::singleton() << Log::Warning << "Unknown source map key \"" << overlay->source << "\"!" << '\n';
            continue;
        }

        QRect targetRect;
        if (!targetRectangle(QString::fromStdString(overlay->dest), sourceRect, basePicture.size(), targetRect))
            continue;
        painter.drawImage(targetRect, picture.toImage(), sourceRect);
    }
    // The painter is ended before the picture is stored and copied, so the cached pixmap holds
    // every overlay.
    painter.end();

    composedPictures().insert(key, basePicture);
    return basePicture.copy();
}

// Skips the leading '(' and splits the rest on commas; atoi stops at the closing ')'. For example,
// "(1,2,30,40)" gives the parts "1", "2", "30" and "40)", which yield QRect(1,2,30,40). Fewer than
// three commas returns false and leaves rect unchanged.
bool ActorTypeRegistry::parseRect(const QString& text, QRect& rect) {
    const std::string bytes = text.toStdString();
    int numbers[4];
    std::size_t position = 1;
    for (int i = 0; i < 4; ++i) {
        const std::size_t comma = bytes.find(',', position);
        if (comma == std::string::npos && i < 3)
            return false;
        const std::string part = bytes.substr(position, comma == std::string::npos ? std::string::npos : comma - position);
        numbers[i] = std::atoi(part.c_str());
        position = comma == std::string::npos ? bytes.size() : comma + 1;
    }
    rect = QRect(numbers[0], numbers[1], numbers[2], numbers[3]);
    return true;
}

// The device type's folder comes before the plug-in folder, so a picture of the same name in the
// device folder takes precedence.
QStringList ActorTypeRegistry::pictureFolders(const lumgen::sdf::ActorVariantDescriptor& variant,
                                              const std::shared_ptr<lumgen::sdf::ActorType>& type) {
    QStringList folders;
    if (const auto* instance = variant.getDeviceInstance()) {
        if (const auto& deviceType = instance->deviceType())
            folders << pathText(deviceType->getDirectory());
    }
    if (type && type->getInfo()->pluginInfo)
        folders << QString::fromStdString(type->getInfo()->pluginInfo->getDirectory());
    return folders;
}

const QPixmap* ActorTypeRegistry::buildPicture(const VariantRegistryPtr& registry, const VariantId& variantId,
                                               bool schematic) {
    // Library and schematic pictures are cached apart, per variant. Pointers into the std::map
    // stay valid while their entries stay in the map.
    std::map<VariantId, QPixmap>& cache = schematic ? schematicPictures_ : pictures_;
    const auto cached = cache.find(variantId);
    if (cached != cache.end())
        return &cached->second;

    const auto variant = registry ? registry->getType(variantId) : nullptr;
    // An unknown variant or a null registry gives null, which the public callers turn into a
    // fallback picture.
    if (!variant)
        return nullptr;
    const auto type = engineType(variant->getActorTypeId());
    const std::map<ActorTypeId, QPixmap>& typePictures = schematic ? typeSchematicPictures_ : typePictures_;
    const QPixmap* typePicture = nullptr;
    if (type) {
        const auto found = typePictures.find(type->getId());
        if (found != typePictures.end())
            typePicture = &found->second;
    }

    const auto& guiInfo = variant->getGuiInfo();
    const QString name = pathText(schematic ? guiInfo.schematicIconFile : guiInfo.iconFile);
    const auto& overlays = schematic ? guiInfo.schematicIconSpec : guiInfo.iconSpec;
    const bool hasOverlays = overlays && !overlays->empty();

    // A variant that names no picture file takes its type's picture, which is copied into the
    // variant cache. Without a type picture nothing is cached, so the next call looks again.
    if (name.isEmpty()) {
        // The type's picture, also a null one, stands for the variant.
        if (!typePicture)
            return nullptr;
        return &(cache[variantId] = *typePicture);
    }
    const QStringList folders = pictureFolders(*variant, type);
    const QPixmap built = hasOverlays ? composePicture(name, folders, *overlays) : loadPicture(name, folders, nullptr);
    // A failed load is not cached, so a picture file added later is still found.
    if (built.isNull())
        return nullptr;
    return &(cache[variantId] = built);
}

const QPixmap& ActorTypeRegistry::picture(const VariantRegistryPtr& registry, const VariantId& variantId) {
    const QPixmap* built = buildPicture(registry, variantId, false);
    // placeholder_ stands in when the variant has no picture at all.
    return built ? *built : placeholder_;
}

const QPixmap& ActorTypeRegistry::schematicPicture(const VariantRegistryPtr& registry, const VariantId& variantId) {
    const QPixmap* built = buildPicture(registry, variantId, true);
    // Without a schematic picture, the library picture is used, and then the placeholder.
    return built ? *built : picture(registry, variantId);
}

} // namespace sdf
} // namespace wirebench
