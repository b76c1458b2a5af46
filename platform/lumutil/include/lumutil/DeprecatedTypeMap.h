#pragma once

#include <lumutil/XmlString.h>

namespace util {

/// The table of data-type names that were renamed, consulted by the readers of project files.
/// The table lives in DeprecatedTypeMap.cpp; it is empty because every type name still reads as
/// it is written, and a renamed type gets one line there.
class DeprecatedTypeMap {
public:
    static void init();
    static void done();
    /// The current name for an old type name, else the name itself. Before init and after done
    /// every name is returned as it is.
    static XmlString replaceDeprecatedType(const XmlString& name);
};

} // namespace util
