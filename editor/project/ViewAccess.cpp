#include <editor/project/ViewAccess.h>

namespace wirebench {
namespace project {

ViewAccess::~ViewAccess() = default;

} // namespace project
} // namespace wirebench
