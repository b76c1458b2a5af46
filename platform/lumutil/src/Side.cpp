/*
 * Maps a side name to a Side value, ignoring surrounding white space and ASCII letter case; any
 * other word gives SideUndefined.
 */
#include <lumutil/Side.h>

#include "Text.h"

namespace util {

Side sideFromXmlString(const XmlString& text) {
    const std::string word = text::toLowerAscii(text::trim(text.toStdString()));
    if (word == "left")
        return SideLeft;
    if (word == "right")
        return SideRight;
    if (word == "top")
        return SideTop;
    if (word == "bottom")
        return SideBottom;
    return SideUndefined;
}

} // namespace util
