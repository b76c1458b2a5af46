#pragma once

// The generators of the header and the source of one unit-type specialisation in use
// ("units/primitive"): the structure of a unit's state and the unit type's functions, written from
// its code templates.

#include <engine/sdf/gen/SDFFileGenerator.h>

#include <set>
#include <string>

namespace lumgen {
namespace sdf {

/// The kinds of unit functions (0 start, 1 step, 2 stop) that the run's data-flow programs call,
/// rather than write in place, for the specialisation (and every equal one): the kinds recorded for
/// it in the specialisation sessions of the data-flow programs of the program set. Complete once
/// every program file has been written.
std::set<int> calledKinds(lumgen::gen::session::CodegenSession& session, ActorTypeSpecialization& specialization);
/// "P state_S_t* state" for a unit type with state variables, else "void".
std::string stateParameter(lumgen::gen::session::CodegenSession& session, ActorTypeSpecialization& specialization);
/// The step function's signature "void P step_S (...)": the state parameter (with state), each
/// output as a pointer and each input as a value, in declaration order, with the C types the
/// specialisation gives the connectors (their includes go to `file`). Binds each output's name to
/// (its C type, empty expression) and each input's to (its C type and a blank, empty expression)
/// in the session's template bindings, which stay set.
std::string stepSignature(lumgen::gen::session::CodegenSession& session, ActorTypeSpecialization& specialization,
                          lumutil::gen::c::CIncludeCollector& file);

/// Writes the header of a specialisation: the typedef of the state of one unit (when the unit type
/// has state variables) and the prototypes of the functions that programs call.
class ActorTypePrototypeGenerator : public SDFHeaderGenerator {
public:
    using SDFHeaderGenerator::SDFHeaderGenerator;
    void visitActorTypeSpecialization(const std::shared_ptr<ActorTypeSpecialization>& specialization) override;
};

/// Writes the source of a specialisation: its local-scope functions that go into the unit type's
/// source, and the start, step and stop functions that programs call, from the unit type's code
/// templates (a missing template gives an empty body). Also writes local-scope functions in place
/// into a program's source.
class ActorTypeImplementationGenerator : public SDFSourceGenerator {
public:
    using SDFSourceGenerator::SDFSourceGenerator;
    void visitActorTypeSpecialization(const std::shared_ptr<ActorTypeSpecialization>& specialization) override;

    /// Writes the specialisation's local-scope functions (template of the role) when they go in
    /// place (`inPlace`) or into the unit type's source (otherwise), bracketed by comments; nothing
    /// without such a template or when they go elsewhere.
    void writeLocalScope(const std::shared_ptr<ActorTypeSpecialization>& specialization, int role, bool inPlace);
    /// Writes "signature {", the template of the role (written as a function), "}".
    void writeFunction(const std::shared_ptr<ActorTypeSpecialization>& specialization, int role,
                       const std::string& signature);
};

} // namespace sdf
} // namespace lumgen
