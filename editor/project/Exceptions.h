#pragma once

#include <lumutil/Exception.h>

#include <string>

namespace wirebench {
namespace project {

/// A dynamic input or output of a device was asked for with a type the type list does not have.
class UnknownDeviceVariableType : public util::Exception {
public:
    /// `output`: the variable is an output (otherwise an input).
    UnknownDeviceVariableType(const std::string& device, const std::string& name, bool output,
                              const std::string& type);
    UnknownDeviceVariableType(const UnknownDeviceVariableType&) = default;
    ~UnknownDeviceVariableType() override;
};

} // namespace project
} // namespace wirebench
