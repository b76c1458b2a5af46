#pragma once

#include <QMetaType>

namespace wirebench {
namespace project {
class Project;
} // namespace project
} // namespace wirebench

// Signals and slots carry the editor project by pointer before its class is complete; the pointer is
// opaque to Qt's meta types until the editor project's class declares itself.
Q_DECLARE_OPAQUE_POINTER(wirebench::project::Project*)
