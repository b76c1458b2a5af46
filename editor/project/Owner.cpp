#include <editor/project/Owner.h>

namespace wirebench {
namespace project {

ExecutionAccess::~ExecutionAccess() = default;

Owner::~Owner() = default;

} // namespace project
} // namespace wirebench
