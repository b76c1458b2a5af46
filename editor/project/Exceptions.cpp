/*
 * Builds the message of an unknown-type input or output. For example, device "Motor", name
 * "speed", output true and type "foo" give: Device "Motor" cannot have the output "speed" of the
 * unknown type "foo".
 */
#include <editor/project/Exceptions.h>

namespace wirebench {
namespace project {

UnknownDeviceVariableType::UnknownDeviceVariableType(const std::string& device, const std::string& name, bool output,
                                                     const std::string& type)
    : util::Exception("Device \"" + device + "\" cannot have the " + (output ? "output" : "input") + " \"" + name +
                      "\" of the unknown type \"" + type + "\".") {}

UnknownDeviceVariableType::~UnknownDeviceVariableType() = default;

} // namespace project
} // namespace wirebench
