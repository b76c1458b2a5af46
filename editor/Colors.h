#pragma once

#include <QColor>

namespace wirebench {

/// The colours of the function-block diagram's items, all opaque.
namespace colors {

/// Fill of a connector in the normal state.
inline const QColor connectorFill(0, 147, 221);
/// Fill of a connector while the pointer is over it.
inline const QColor connectorHoverFill(Qt::green);
/// Fill of a connector while the pointer is over it and the connection being drawn cannot end there.
inline const QColor connectorRefusedFill(Qt::red);
/// Fill of a highlighted connector and of a selected unit block; pen of a selected connection line.
inline const QColor highlight(253, 216, 137);
/// Outline of a selected unit block.
inline const QColor selectedBlockOutline(229, 151, 0);
/// Fill and outline of an unselected unit block.
inline const QColor blockFill(198, 214, 239);
inline const QColor blockOutline(107, 133, 220);

} // namespace colors
} // namespace wirebench
