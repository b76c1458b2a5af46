#pragma once

#include <lumutil/XmlString.h>

namespace util {

/// The side of a unit's picture on which a connector is drawn.
enum Side : int { SideUndefined = 0, SideLeft = 1, SideRight = 2, SideTop = 4, SideBottom = 8 };

/// "left", "right", "top" or "bottom" (any case, surrounding white space allowed) as a Side;
/// any other text gives SideUndefined.
Side sideFromXmlString(const XmlString& text);

} // namespace util
