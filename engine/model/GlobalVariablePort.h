#pragma once

#include <engine/sdf/Port.h>

#include <memory>
#include <string>

namespace lumgen {
namespace model {

/// The port that stands for a global variable in generated code: the variable's type and name, one
/// slot. Its identifier is "global_" and the name as a lower-case C identifier, made unique by the
/// session; guard expressions and the reader and writer units of the variable use it.
class GlobalVariablePort : public sdf::Port {
public:
    static std::shared_ptr<GlobalVariablePort> create(const TypePtr& type, const std::string& name);
    ~GlobalVariablePort() override;

    const std::string& getName() const { return name_; }
    /// "global_" and the name in identifier form, as the session first gave it.
    const std::string& getIdentifier(lumgen::gen::session::SerializationIdSession& session) override;

private:
    GlobalVariablePort(const TypePtr& type, const std::string& name);

    std::string name_;
};

} // namespace model
} // namespace lumgen
