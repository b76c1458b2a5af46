#pragma once

#include <engine/model/UniqueId.h>

namespace lumgen {
namespace sdf {
class ActorType;
class ActorVariantDescriptor;
} // namespace sdf
} // namespace lumgen

namespace wirebench {
namespace sdf {
namespace model {

class Model;

/// What a unit dragged from a diagram's component library carries: the diagram model that owns the
/// library (only compared, never followed), the unit type and the unit variant.
struct DragActorDescriptor {
    const Model* owner = nullptr;
    util::UniqueId<lumgen::sdf::ActorType> type = util::UniqueId<lumgen::sdf::ActorType>::null();
    util::UniqueId<lumgen::sdf::ActorVariantDescriptor> variant =
        util::UniqueId<lumgen::sdf::ActorVariantDescriptor>::null();
};

} // namespace model
} // namespace sdf
} // namespace wirebench
