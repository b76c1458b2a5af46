#include <lumutil/SharedForThisEnabled.h>

namespace util {

// Gives SharedForThisBase its default destructor, defined here out of line.
SharedForThisBase::~SharedForThisBase() = default;

} // namespace util
