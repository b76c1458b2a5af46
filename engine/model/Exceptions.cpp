/*
 * Builds the English message of every engine exception inside its constructor and hands it to
 * util::Exception. Constructors that take model objects read names and types from them, and each
 * pointer is tested first, so an empty pointer contributes an empty text. Several classes move the
 * text into a static `message` function that takes only strings, so the same sentence can be
 * produced without the objects. SDFConnectorTypesDoNotMatch first collects each end of the
 * connection into a Side. SDFInvalidEdgeRate assembles the tail of its text in a member and sets
 * the full message last.
 */
#include <engine/model/Exceptions.h>

#include <engine/model/Quoted.h>
#include <engine/model/Type.h>
#include <engine/sdf/Actor.h>
#include <engine/sdf/ActorTypeSpecialization.h>
#include <engine/sdf/Connector.h>

namespace lumgen {

// Takes only the name, so a caller holding a name but no actor can produce the same text; the
// constructor below passes an empty XmlString when its actor pointer is empty.
std::string ActorNotRegistered::message(const util::XmlString& unitName) {
    return "The actor " + quoted(unitName) + " has not been registered!";
}
// The null test sits in the base initialiser because the message must exist before util::Exception
// is built; the actor itself is not stored, so a handler only gets the text.
ActorNotRegistered::ActorNotRegistered(const std::shared_ptr<sdf::Actor>& actor)
    : util::Exception(message(actor ? actor->getName() : util::XmlString())) {}
ActorNotRegistered::~ActorNotRegistered() = default;

// The type id text is inserted as given, through quoted; nothing else about the lookup is
// recorded.
ActorTypeNotRegistered::ActorTypeNotRegistered(const std::string& typeId)
    : util::Exception("Actor type " + quoted(typeId) + " could not be found!") {}
ActorTypeNotRegistered::~ActorTypeNotRegistered() = default;

// Device is named first here, while the next two classes name the variant first in their text
// although all three take device before variant.
ActorVariantAlreadyExists::ActorVariantAlreadyExists(const util::XmlString& device, const util::XmlString& variant)
    : util::Exception("Device " + quoted(device) + " already has an actor variant with name " + quoted(variant) + ".") {
}
ActorVariantAlreadyExists::~ActorVariantAlreadyExists() = default;

// Same arguments as the class above, but the message puts the variant before the device.
ActorVariantDoesNotExist::ActorVariantDoesNotExist(const util::XmlString& device, const util::XmlString& variant)
    : util::Exception("An actor variant " + quoted(variant) + " does not exist in device " + quoted(device) + ".") {}
ActorVariantDoesNotExist::~ActorVariantDoesNotExist() = default;

ActorVariantIsInUse::ActorVariantIsInUse(const util::XmlString& device, const util::XmlString& variant)
    : util::Exception("Actor variant " + quoted(variant) + " in device " + quoted(device) + " is still in use.") {}
ActorVariantIsInUse::~ActorVariantIsInUse() = default;

// The flag and the identifier are both computed before the base is constructed; getIdentifier is
// only called, with the session and a null second argument, when the pointer is set. The pointer
// is stored afterwards so getSpecialization can return it, empty or not.
CodeTemplateSpecializationNotFound::CodeTemplateSpecializationNotFound(
    const std::shared_ptr<sdf::ActorTypeSpecialization>& specialization,
    gen::session::SerializationIdSession& session)
    : util::Exception(message(static_cast<bool>(specialization),
                              specialization ? specialization->getIdentifier(session, nullptr) : std::string())),
      specialization_(specialization) {}

// Worked example: with the flag false the text is "No matching specialization for code template.";
// with the flag true and text "S" it becomes "No matching specialization for code template
// (specialization: S)." The text is not passed through quoted, and a true flag with empty text
// still adds the parenthesis.
std::string CodeTemplateSpecializationNotFound::message(bool hasSpecialization, const std::string& specializationText) {
    std::string text = "No matching specialization for code template";
    if (hasSpecialization)
        text += " (specialization: " + specializationText + ")";
    return text + ".";
}
CodeTemplateSpecializationNotFound::~CodeTemplateSpecializationNotFound() = default;

// Device interface messages quote both names; the device arrives as an XmlString and the interface
// name as a plain string.
DeviceInputAlreadyExists::DeviceInputAlreadyExists(const util::XmlString& device, const std::string& input)
    : util::Exception("Device " + quoted(device) + " already has an input interface with name " + quoted(input) + ".") {
}
DeviceInputAlreadyExists::~DeviceInputAlreadyExists() = default;

DeviceInputDoesNotExist::DeviceInputDoesNotExist(const util::XmlString& device, const std::string& input)
    : util::Exception("An input interface " + quoted(input) + " does not exist in device " + quoted(device) + ".") {}
DeviceInputDoesNotExist::~DeviceInputDoesNotExist() = default;

// Same shape as the input message, with "output interface" in place of "input interface".
DeviceOutputAlreadyExists::DeviceOutputAlreadyExists(const util::XmlString& device, const std::string& output)
    : util::Exception("Device " + quoted(device) + " already has an output interface with name " + quoted(output) +
                      ".") {}
DeviceOutputAlreadyExists::~DeviceOutputAlreadyExists() = default;

DeviceOutputDoesNotExist::DeviceOutputDoesNotExist(const util::XmlString& device, const std::string& output)
    : util::Exception("An output interface " + quoted(output) + " does not exist in device " + quoted(device) + ".") {}
DeviceOutputDoesNotExist::~DeviceOutputDoesNotExist() = default;

// Only the repeated destination name is reported; where its two uses occur is not part of the
// text.
DuplicateCodeTemplateNameException::DuplicateCodeTemplateNameException(const std::string& destinationName)
    : util::Exception("Code template destination name " + quoted(destinationName) + " used more than once!") {}
DuplicateCodeTemplateNameException::~DuplicateCodeTemplateNameException() = default;

// Carries no data about the edge; the text is fixed.
EdgeNotRegistered::EdgeNotRegistered()
    : util::Exception("The edge you are trying to access has never been registered!") {}
EdgeNotRegistered::~EdgeNotRegistered() = default;

InterfaceNotUniqueException::InterfaceNotUniqueException(const std::string& variableName)
    : util::Exception("Interface variable " + quoted(variableName) + " is ambiguous!") {}
InterfaceNotUniqueException::~InterfaceNotUniqueException() = default;

// Either type pointer may be empty; its xml id is then replaced by an empty XmlString, which still
// goes through quoted, so the message keeps its full shape. Both ids are read with
// getXmlId(false).
InterfaceTypeMismatchException::InterfaceTypeMismatchException(const std::string& variableName,
                                                               const std::shared_ptr<model::Type>& first,
                                                               const std::shared_ptr<model::Type>& second)
    : util::Exception("Interface variable " + quoted(variableName) + " has been declared with both type " +
                      quoted(first ? first->getXmlId(false) : util::XmlString()) + " as well as type " +
                      quoted(second ? second->getXmlId(false) : util::XmlString()) + "!") {}
InterfaceTypeMismatchException::~InterfaceTypeMismatchException() = default;

// The template is named twice, once with getXmlId(true) and once with getXmlId(false), the latter
// labelled as the default type; the requested id appears through toString without quotes.
InvalidTypeSpecializationException::InvalidTypeSpecializationException(const model::TypeTemplate& typeTemplate,
                                                                       const util::UniqueId<model::Type>& requested)
    : util::Exception("Unsupported specialization " + requested.toString() + " requested for type template " +
                      quoted(typeTemplate.getXmlId(true)) + " (default type is " +
                      quoted(typeTemplate.getXmlId(false)) + ")!") {}
InvalidTypeSpecializationException::~InvalidTypeSpecializationException() = default;

// Unlike most messages in this file, the name is inserted with toStdString and is not passed
// through quoted.
NameIsNotUniqueException::NameIsNotUniqueException(const util::XmlString& name)
    : util::Exception("The name " + name.toStdString() + " has already been used.") {}
NameIsNotUniqueException::~NameIsNotUniqueException() = default;

// Fixed text; which counter went negative and by how much is not recorded.
NegativeScheduleCounter::NegativeScheduleCounter()
    : util::Exception("A counter in a simulated run of the schedule has become negative.") {}
NegativeScheduleCounter::~NegativeScheduleCounter() = default;

// Fixed text; the buffer and port involved are not recorded.
PortBufferUnderrun::PortBufferUnderrun() : util::Exception("A read was performed on an empty buffer.") {}
PortBufferUnderrun::~PortBufferUnderrun() = default;

// The caller's text becomes the message unchanged; the DOM element is kept as a raw pointer,
// neither copied nor owned, so a handler must not use it after the DOM it came from is released.
ProjectParserException::ProjectParserException(XERCES_CPP_NAMESPACE::DOMElement* element, const std::string& message)
    : util::Exception(message), element_(element) {}
ProjectParserException::~ProjectParserException() = default;

// Each end becomes one line: actor and connector names and the type's xml id are quoted, while the
// type id text follows "(ID " unquoted. The header line comes first, then the output side, then
// the input side, separated by newlines.
std::string SDFConnectorTypesDoNotMatch::message(const Side& output, const Side& input) {
    const auto line = [](const Side& side) {
        return "Actor " + quoted(side.actorName) + ", connector " + quoted(side.connectorName) + " has type " +
               quoted(side.typeXmlId) + " (ID " + side.typeId + ")";
    };
    return "The types of the output and input connector to be connected do not match:\n" + line(output) + "\n" +
           line(input);
}
// The two Sides are built from the objects before the base is constructed; all four pointers are
// then kept so the getters can return them.
SDFConnectorTypesDoNotMatch::SDFConnectorTypesDoNotMatch(const std::shared_ptr<sdf::Actor>& sourceActor,
                                                         const std::shared_ptr<sdf::Actor>& targetActor,
                                                         const std::shared_ptr<sdf::Connector>& outConnector,
                                                         const std::shared_ptr<sdf::Connector>& inConnector)
    : util::Exception(message(side(sourceActor, outConnector), side(targetActor, inConnector))),
      sourceActor_(sourceActor), targetActor_(targetActor), outConnector_(outConnector), inConnector_(inConnector) {}

// Every field stays empty when its source is missing. No actor leaves actorName empty, and no
// connector leaves the connector name and both type fields empty. A connector without a type
// leaves only the two type fields empty, so message always receives four strings.
SDFConnectorTypesDoNotMatch::Side SDFConnectorTypesDoNotMatch::side(const std::shared_ptr<sdf::Actor>& actor,
                                                                    const std::shared_ptr<sdf::Connector>& connector) {
    Side result;
    if (actor)
        result.actorName = actor->getName();
    if (connector) {
        result.connectorName = connector->getVarName();
        // The type is fetched once and tested in the condition, so both type fields come from the
        // same object.
        if (const auto& type = connector->getType()) {
            result.typeXmlId = type->getXmlId(false);
            result.typeId = type->getId(false).toString();
        }
    }
    return result;
}
SDFConnectorTypesDoNotMatch::~SDFConnectorTypesDoNotMatch() = default;

// Fixed text; neither the edge nor the reason insertion failed is recorded.
SDFCouldNotInsertedEdge::SDFCouldNotInsertedEdge() : util::Exception("Failed to insert edge into SDF graph.") {}
SDFCouldNotInsertedEdge::~SDFCouldNotInsertedEdge() = default;

// Connector and unit names are inserted without quoted, unlike the names in the other SDF
// messages.
std::string SDFInConnectorAlreadyConnected::message(const std::string& connectorName, const util::XmlString& unitName) {
    return "In-connector " + connectorName + " of actor " + unitName.toStdString() + " has already been connected.";
}
// Empty pointers give an empty connector name or unit name; both pointers are stored for the
// getters.
SDFInConnectorAlreadyConnected::SDFInConnectorAlreadyConnected(const std::shared_ptr<sdf::Actor>& targetActor,
                                                               const std::shared_ptr<sdf::Connector>& inConnector)
    : util::Exception(message(inConnector ? inConnector->getVarName() : std::string(),
                              targetActor ? targetActor->getName() : util::XmlString())),
      targetActor_(targetActor), inConnector_(inConnector) {}
SDFInConnectorAlreadyConnected::~SDFInConnectorAlreadyConnected() = default;

// The base starts with an empty message because the text depends on `which` and on rest_, which
// can only be filled in the body. setMessage replaces it at the end.
SDFInvalidEdgeRate::SDFInvalidEdgeRate(const std::shared_ptr<sdf::Actor>& sourceActor,
                                       const std::shared_ptr<sdf::Actor>& targetActor,
                                       const std::shared_ptr<sdf::Connector>& outConnector,
                                       const std::shared_ptr<sdf::Connector>& inConnector, const std::string& edgeId,
                                       std::uint32_t production, std::uint32_t consumption)
    : util::Exception(std::string()) {
    // Meant for a call where at least one rate is 0; `which` names the zero ones. Production 0
    // with consumption 3 gives "production", 2 with 0 gives "consumption", and 0 with 0 gives
    // "production and consumption".
    std::string which;
    if (production == 0)
        which = "production";
    if (consumption == 0)
        which += which.empty() ? "consumption" : " and consumption";
    // The part after the edge's name is stored on its own so messageNaming can later rebuild the
    // text around another name for the same edge.
    rest_ = " from actor " + quoted(sourceActor ? sourceActor->getName() : util::XmlString()) + ", connector " +
            quoted(outConnector ? outConnector->getVarName() : std::string()) + " to actor " +
            quoted(targetActor ? targetActor->getName() : util::XmlString()) + ", connector " +
            quoted(inConnector ? inConnector->getVarName() : std::string()) + " has a " + which +
            " rate of 0; rates must be at least 1.";
    // The initial message names the edge by edgeId, unquoted, through the same messageNaming a
    // handler can call.
    setMessage(messageNaming(edgeId));
}
SDFInvalidEdgeRate::~SDFInvalidEdgeRate() = default;

SDFInconsistentGraph::SDFInconsistentGraph() : util::Exception("The graph is inconsistent.") {}
SDFInconsistentGraph::~SDFInconsistentGraph() = default;

// Worked example: with an empty name the text reads "There is no mapping for type with ID <id> in
// the current toolchain definition."; with a name it reads "with name" plus the quoted name and
// "(ID <id>)". Both id and name are also kept for the getters.
TypeNotMapped::TypeNotMapped(const util::UniqueId<model::Type>& id, const util::XmlString& name)
    : util::Exception(
          "There is no mapping for type with " +
          (name.isEmpty() ? "ID " + id.toString() : "name " + quoted(name) + " (ID " + id.toString() + ")") +
          " in the current toolchain definition."),
      id_(id), name_(name) {}
TypeNotMapped::~TypeNotMapped() = default;

// Only the prefix is reported, quoted; how many candidate names were tried is not recorded.
UnableToGenerateUniqueIdException::UnableToGenerateUniqueIdException(const util::XmlString& prefix)
    : util::Exception("Unable to generate unique name for prefix " + quoted(prefix) + "!") {}
UnableToGenerateUniqueIdException::~UnableToGenerateUniqueIdException() = default;

namespace device {
namespace gen {

// The visitor exceptions carry no data; each fixed text names the visitor interface the generator
// lacks.
NoDeviceInstanceVisitor::NoDeviceInstanceVisitor() : util::Exception("Generator is not a DeviceInstanceVisitor!") {}
NoDeviceInstanceVisitor::~NoDeviceInstanceVisitor() = default;

NoDeviceTypeVisitor::NoDeviceTypeVisitor() : util::Exception("Generator is not a DeviceTypeVisitor!") {}
NoDeviceTypeVisitor::~NoDeviceTypeVisitor() = default;

} // namespace gen
} // namespace device

namespace gen {

// Same pattern as the device visitor exceptions, in the gen namespace.
NoGenericVisitor::NoGenericVisitor() : util::Exception("Generator is not a GenericVisitor!") {}
NoGenericVisitor::~NoGenericVisitor() = default;

NoProjectVisitor::NoProjectVisitor() : util::Exception("Generator is not a ProjectVisitor!") {}
NoProjectVisitor::~NoProjectVisitor() = default;

} // namespace gen
} // namespace lumgen
