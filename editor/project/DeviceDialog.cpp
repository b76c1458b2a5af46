#include <editor/project/DeviceDialog.h>

namespace wirebench {
namespace project {

DeviceDialog::~DeviceDialog() = default;

} // namespace project
} // namespace wirebench
