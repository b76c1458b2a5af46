#pragma once

class QGraphicsItem;

namespace wirebench {
namespace sdf {
namespace schematic {

/// Gives the item the diagram's drop shadow (on) or no graphics effect at all (off). The shadow is grey
/// rgb(127, 127, 127), opaque, offset by (2, 3) with a blur radius of 3. Unit blocks and lines have it while the
/// global "Show shadow" action is checked.
void setShadowEnabled(QGraphicsItem* item, bool on);

} // namespace schematic
} // namespace sdf
} // namespace wirebench
