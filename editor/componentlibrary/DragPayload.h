#pragma once

#include <editor/sdf/model/DragActorDescriptor.h>

#include <QByteArray>

class QMimeData;

namespace wirebench {
namespace componentlibrary {

/// The format under which the component library hands a dragged unit variant to a diagram.
extern const char* const dragActorMimeType;

/// The 16 bytes of a drag of a unit variant, big-endian: the address of the library's owner (the
/// diagram model) as a signed 64-bit number, the numeric unit-type id and the numeric unit-variant id
/// as signed 32-bit numbers. The address means something only inside the process that wrote it, and
/// there only as a value to compare (see readDragPayload).
QByteArray dragPayload(const sdf::model::Model* owner, const util::UniqueId<lumgen::sdf::ActorType>& type,
                       const util::UniqueId<lumgen::sdf::ActorVariantDescriptor>& variant);

/// Reads a drag of a unit variant out of the data into the descriptor. False, with the descriptor left as
/// it was, when the data holds no dragActorMimeType or fewer than 16 bytes of it. The owner it gives is
/// only to be compared with a diagram model (the drop belongs to that diagram when they are equal), never
/// to be followed: the library that wrote it may be gone.
bool readDragPayload(const QMimeData& data, sdf::model::DragActorDescriptor& descriptor);

} // namespace componentlibrary
} // namespace wirebench
