/*
 * Builds the C texts by which generated code names a data-flow program's items, each from the
 * session's prefix and serialization ids. Calls made on one session therefore give the same names
 * in every file written from it. A connector's argument comes from its port in the session's port
 * mapping. Without a port, an input falls back to a literal of its value and an output to a
 * per-type dummy. A unit's state element is indexed by the unit's position in its program's
 * specialisation session. writeInPlace runs a code-template generator while the session's in-place
 * flag is raised.
 */
#include <engine/gen/CTypes.h>
#include <engine/gen/CodeTemplateGenerator.h>
#include <engine/gen/session/CodegenSession.h>
#include <engine/gen/session/SerializationIdSession.h>
#include <engine/model/GlobalVariablePort.h>
#include <engine/sdf/Actor.h>
#include <engine/sdf/CodeTemplate.h>
#include <engine/sdf/ActorType.h>
#include <engine/sdf/ActorTypeRegistry.h>
#include <engine/sdf/ActorTypeSpecialization.h>
#include <engine/sdf/Connector.h>
#include <engine/sdf/Model.h>
#include <engine/sdf/Port.h>
#include <engine/sdf/SpecialActorTypes.h>
#include <engine/sdf/gen/Expressions.h>
#include <engine/sdf/gen/session/ActorTypeSpecializationSession.h>
#include <engine/sdf/gen/session/PortMappingSession.h>

#include <lumutil/Log.h>
#include <lumutil/XmlString.h>

namespace lumgen {
namespace sdf {
namespace gen {

std::string programIdentifier(Session& session, Model& program) {
    return program.getIdentifier(session.serializationIds());
}

std::string specializationIdentifier(Session& session, ActorTypeSpecialization& specialization) {
    return specialization.getIdentifier(session.serializationIds(), nullptr);
}

std::string instanceIdentifier(Session& session, ActorTypeSpecialization& specialization, Model& program) {
    // With specialisation identifier S and program identifier M the result is "S_M", so one
    // specialisation used by two programs gets two distinct names.
    return specializationIdentifier(session, specialization) + "_" + programIdentifier(session, program);
}

session::ActorTypeSpecializationSession& specializationsOf(Session& session, const Actor& unit) {
    // The returned pointer is dereferenced without a check, so the unit's program must already
    // have a specialisation session when this is called.
    return *session.getSpecializationSession(unit.getModel());
}

std::shared_ptr<ActorTypeSpecialization> recordedSpecialization(Session& session, const Actor& unit) {
    std::shared_ptr<ActorTypeSpecialization> recorded = specializationsOf(session, unit).getSpecialization(unit);
    // A unit never recorded keeps its own specialisation; a recorded one shares the name of the
    // specialisation standing for all equal ones.
    return recorded ? recorded : unit.getActorTypeSpecialization();
}

std::shared_ptr<Port> portOf(Session& session, const Connector& connector) {
    const auto& mapping = session.portMapping();
    // A port mapped to the connector itself wins over any port reached through its edges.
    if (std::shared_ptr<Port> own = mapping.findPort(connector))
        return own;
    if (connector.getNumConnectedEdges() == 0)
        return nullptr;
    // Only the first edge is consulted, so a connector with several edges takes that edge's port.
    return mapping.getPort(*connector.getConnectedEdgesBegin());
}

std::string portExpression(Session& session, Port& port) {
    std::string text = session.prefix() + port.getIdentifier(session.serializationIds());
    // Buffer size 1 gives the plain name "P id"; size 3 gives "P id[0]", the slot holding the
    // newest value.
    if (port.getBufferSize() > 1)
        text += "[0]";
    return text;
}

std::string valueText(Session& session, const Connector& connector) {
    const orvek::core::variant::Variant value = connector.read();
    // An untyped connector is rendered from the variant alone; a typed one goes through its C type
    // so that structures become compound literals.
    if (!connector.getType())
        return lumgen::gen::cValueText(value);
    return lumgen::gen::cValueExpression(session, *connector.getType(), value);
}

std::string inputExpression(Session& session, const Connector& input) {
    const std::shared_ptr<Port> port = portOf(session, input);
    return port ? portExpression(session, *port) : valueText(session, input);
}

std::string dummyName(Session& session, const lumgen::model::Type& type) {
    return "dummy_" + util::escapeCIdentifier(lumgen::gen::cTypeName(session, type));
}

std::string outputExpression(Session& session, const Connector& output) {
    const std::shared_ptr<Port> port = portOf(session, output);
    if (port)
        return portExpression(session, *port);
    // An untyped unconnected output gets the bare name "dummy_", since no C type name can be
    // appended.
    return output.getType() ? dummyName(session, *output.getType()) : std::string("dummy_");
}

std::string stateExpression(Session& session, const Actor& unit) {
    const auto specialization = recordedSpecialization(session, unit);
    // With prefix "p_", program identifier M, specialisation S and index 2 this yields
    // "p_state_M_instance_S[2]".
    const unsigned index = specializationsOf(session, unit).getIndex(unit);
    return session.prefix() + "state_" + programIdentifier(session, *unit.getModel()) + "_instance_" +
           specializationIdentifier(session, *specialization) + "[" + std::to_string(index) + "]";
}

bool hasState(const ActorTypeSpecialization& specialization) {
    // A specialisation without an actor type counts as stateless rather than failing.
    return specialization.getActorType() && specialization.getActorType()->getNumStateVariables() != 0;
}

namespace {

util::XmlString typeXmlIdOf(const Actor& unit) {
    // An unknown type id yields an empty XML id instead of a null dereference.
    const auto type = ActorTypeRegistry::singleton().getType(unit.getTypeId());
    return type ? type->getXmlId() : util::XmlString();
}

} // namespace

bool isGlobalVariableReader(const Actor& unit) { return isGlobalVariableReaderType(typeXmlIdOf(unit)); }
bool isGlobalVariableWriter(const Actor& unit) { return isGlobalVariableWriterType(typeXmlIdOf(unit)); }

std::shared_ptr<lumgen::model::GlobalVariablePort> globalVariableOf(Session& session, const Actor& unit) {
    // The lookup is by the unit's name, so renaming a unit breaks its link to the global variable.
    auto port = session.getGlobalVariablePort(unit.getName().toStdString());
    if (!port) {
        const Model* program = unit.getModel();
        lumutil::Log::singleton() << lumutil::Log::Warning << "Code generation: the unit \""
                                  << unit.getName().toStdString() << "\" of the SDF model \""
                                  << (program ? program->getName().toStdString() : std::string())
                                  << "\" names no global variable of the project; it is left out." << '\n';
    }
    // The result may be empty after the warning, and every caller must check it before use.
    return port;
}

void writeInPlace(const std::shared_ptr<Session>& session, const std::shared_ptr<lumutil::gen::GeneratedFile>& file,
                  lumgen::CodeTemplate& codeTemplate, const std::shared_ptr<ActorTypeSpecialization>& specialization) {
    // The guard clears the in-place flag in its destructor, so the flag is reset even when the
    // template generator throws.
    struct InPlace {
        explicit InPlace(Session& session) : session_(session) { session_.setInPlace(true); }
        ~InPlace() { session_.setInPlace(false); }
        Session& session_;
    } inPlace(*session);
    CodeTemplateGenerator generator(file, specialization, session);
    codeTemplate.acceptGenerator(generator);
}

} // namespace gen
} // namespace sdf
} // namespace lumgen
