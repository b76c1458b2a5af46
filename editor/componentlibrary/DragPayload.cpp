/*
 * Packs a dragged unit variant into bytes with QDataStream and reads it back. dragPayload writes
 * the owner's address and the two ids. readDragPayload first checks the format, then reads the
 * three numbers, and fills the descriptor only when the stream yielded all of them.
 */
#include <editor/componentlibrary/DragPayload.h>

#include <QDataStream>
#include <QIODevice>
#include <QMimeData>

#include <cstdint>

namespace wirebench {
namespace componentlibrary {

using TypeId = util::UniqueId<lumgen::sdf::ActorType>;
using VariantId = util::UniqueId<lumgen::sdf::ActorVariantDescriptor>;

const char* const dragActorMimeType = "application/x-dragactordescriptor";

QByteArray dragPayload(const sdf::model::Model* owner, const TypeId& type, const VariantId& variant) {
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    // The pointer goes through uintptr_t into a qint64, so the payload has the same size on every
    // build. The ids go out as qint32 and come back through uint32_t in readDragPayload.
    stream << static_cast<qint64>(reinterpret_cast<std::uintptr_t>(owner)) << static_cast<qint32>(type.value())
           << static_cast<qint32>(variant.value());
    return bytes;
}

bool readDragPayload(const QMimeData& data, sdf::model::DragActorDescriptor& descriptor) {
    if (!data.hasFormat(QLatin1String(dragActorMimeType)))
        return false;
    const QByteArray bytes = data.data(QLatin1String(dragActorMimeType));
    QDataStream stream(bytes);
    qint64 owner = 0;
    qint32 type = 0;
    qint32 variant = 0;
    stream >> owner >> type >> variant;
    // A payload shorter than the three numbers leaves the stream in a non-Ok status, so a
    // truncated drag is refused here before the descriptor is touched.
    if (stream.status() != QDataStream::Ok)
        return false;
    // The number is turned back into an address only to compare it; it is never dereferenced.
    descriptor.owner = reinterpret_cast<const sdf::model::Model*>(static_cast<std::uintptr_t>(owner));
    descriptor.type = TypeId::fromValue(static_cast<std::uint32_t>(type));
    descriptor.variant = VariantId::fromValue(static_cast<std::uint32_t>(variant));
    return true;
}

} // namespace componentlibrary
} // namespace wirebench
