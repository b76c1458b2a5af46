#pragma once

// The texts by which the generated C of a data-flow program names its items: program and
// specialisation identifiers, ports, the argument expressions of a unit's connectors, a unit's state
// element, and the classification of global-variable reader and writer units; and the writing of a
// unit's code template in place. Shared by the generators of the program files, the unit-type files
// and the instance files.

#include <memory>
#include <string>

namespace lumutil {
namespace gen {
class GeneratedFile;
} // namespace gen
} // namespace lumutil

namespace lumgen {
class CodeTemplate;
namespace gen {
namespace session {
class CodegenSession;
} // namespace session
} // namespace gen
namespace model {
class GlobalVariablePort;
class Type;
} // namespace model

namespace sdf {

class Actor;
class ActorTypeSpecialization;
class Connector;
class Model;
class Port;

namespace gen {
namespace session {
class ActorTypeSpecializationSession;
} // namespace session

using Session = lumgen::gen::session::CodegenSession;

/// The program's identifier ("sdfmodel_" and its name as a C identifier).
std::string programIdentifier(Session& session, Model& program);
/// The specialisation's identifier without program: the unit type's, then "_" and each choice.
std::string specializationIdentifier(Session& session, ActorTypeSpecialization& specialization);
/// The identifier of the specialisation given the program: the identifier, "_" and the program's.
std::string instanceIdentifier(Session& session, ActorTypeSpecialization& specialization, Model& program);

/// The specialisation session of the unit's program.
session::ActorTypeSpecializationSession& specializationsOf(Session& session, const Actor& unit);
/// The specialisation recorded for the unit in its program's session (standing for all equal
/// ones); the unit's own when it was not recorded.
std::shared_ptr<ActorTypeSpecialization> recordedSpecialization(Session& session, const Actor& unit);

/// The port of the connector: its own in the session's port mapping, else, when it has an edge,
/// the port of its first edge; empty without either.
std::shared_ptr<Port> portOf(Session& session, const Connector& connector);
/// How generated code names the port's value: P and the port's identifier; a port of more than one
/// slot holds the newest value in its first element, so it is named with "[0]".
std::string portExpression(Session& session, Port& port);
/// The connector's current value as a C expression of the connector's C type (a structure as a
/// compound literal).
std::string valueText(Session& session, const Connector& connector);
/// An input's argument: its port's value, or without port the text of its value.
std::string inputExpression(Session& session, const Connector& input);
/// The dummy variable that takes the values of unconnected outputs of the type:
/// "dummy_" and the type's C name in identifier form.
std::string dummyName(Session& session, const lumgen::model::Type& type);
/// An output's argument: its port's value, or without port the dummy of its type.
std::string outputExpression(Session& session, const Connector& output);
/// The unit's element of its specialisation's state array in the program:
/// P "state_" m "_instance_" S "[" i "]".
std::string stateExpression(Session& session, const Actor& unit);
/// Whether the specialisation's unit type declares state variables (and so its units a state element).
bool hasState(const ActorTypeSpecialization& specialization);

/// Whether the unit's type is one of the global-variable reader types, or writer types.
bool isGlobalVariableReader(const Actor& unit);
bool isGlobalVariableWriter(const Actor& unit);
/// The port of the global variable that the unit names; empty, with a warning logged that names the
/// unit and its program, when the project has no such variable.
std::shared_ptr<lumgen::model::GlobalVariablePort> globalVariableOf(Session& session, const Actor& unit);

/// Writes the unit's code template into the file in place, for the specialisation, with the values
/// that the session's template bindings hold: the session's in-place flag is set while it is
/// written and cleared again, also when writing throws.
void writeInPlace(const std::shared_ptr<Session>& session, const std::shared_ptr<lumutil::gen::GeneratedFile>& file,
                  lumgen::CodeTemplate& codeTemplate, const std::shared_ptr<ActorTypeSpecialization>& specialization);

} // namespace gen
} // namespace sdf
} // namespace lumgen
