#pragma once

#include <map>
#include <memory>

namespace lumgen {
namespace model {
class Program;
} // namespace model

namespace gen {
namespace session {

class InterfaceSession;

/// The shared state of one code-generation run. So far it holds what the conditions of sequence
/// charts read during a generation: the output-interface session of each data-flow program and the
/// session of the project's global variables.
class CodegenSession {
public:
    using InterfaceMap = std::map<const model::Program*, std::shared_ptr<InterfaceSession>>;

    CodegenSession();
    CodegenSession(const CodegenSession&) = delete;
    CodegenSession& operator=(const CodegenSession&) = delete;
    ~CodegenSession();

    /// The program's output-interface session; an empty one is made and kept on the first request.
    InterfaceSession& getInterfaceSession(const model::Program* program);
    /// The output-interface sessions by program, as the interface collection fills them.
    InterfaceMap& outputInterfaces() { return outputInterfaces_; }
    /// The global variables of the generated project under their names.
    InterfaceSession& globalInterfaceSession() { return *globalInterface_; }

private:
    std::shared_ptr<InterfaceSession> globalInterface_;
    InterfaceMap outputInterfaces_;
};

} // namespace session
} // namespace gen
} // namespace lumgen
