/*
 * Declares the engine's exception classes. Each one derives from util::Exception, has a defaulted
 * copy constructor and a destructor defined out of line, so it can be thrown by value and caught
 * by reference to the base. A few classes also keep the objects or ids they were built from and
 * expose them through const getters, so a handler can act on the offending objects without parsing
 * the text. Several `message` functions are public and static so other code can produce the same
 * wording from plain strings.
 */
#pragma once

// The exceptions of the engine: one class per condition, each building its English message in its
// constructor. Classes whose constructor takes model objects of the data-flow model keep shared
// pointers to them; this header needs only their declarations. Their messages are made by the
// static `message` functions, which take the texts the objects give.

#include <engine/model/UniqueId.h>

#include <lumutil/Exception.h>
#include <lumutil/XmlString.h>

#include <xercesc/util/XercesDefs.hpp>

#include <cstdint>
#include <memory>
#include <string>

// The Xerces macros open and close the library's configured namespace, so DOMElement can be
// forward-declared without including the DOM headers; ProjectParserException only stores a pointer
// to it.
XERCES_CPP_NAMESPACE_BEGIN
class DOMElement;
XERCES_CPP_NAMESPACE_END

namespace lumgen {

namespace model {
// These types are only named here through references, pointers and template arguments, so
// declarations are enough; the source file includes the definitions for the members it calls.
class Type;
class TypeTemplate;
} // namespace model
namespace sdf {
class Actor;
class Connector;
class ActorTypeSpecialization;
} // namespace sdf
namespace gen {
namespace session {
class SerializationIdSession;
} // namespace session
} // namespace gen

// The actor is only read for its name; the class stores nothing beyond the message.
class ActorNotRegistered : public util::Exception {
public:
    explicit ActorNotRegistered(const std::shared_ptr<sdf::Actor>& actor);
    ActorNotRegistered(const ActorNotRegistered&) = default;
    ~ActorNotRegistered() override;
    // Public so the same wording can be produced from a bare name.
    static std::string message(const util::XmlString& unitName);
};

// Holds only the text built from the type id that could not be found.
class ActorTypeNotRegistered : public util::Exception {
public:
    explicit ActorTypeNotRegistered(const std::string& typeId);
    ActorTypeNotRegistered(const ActorTypeNotRegistered&) = default;
    ~ActorTypeNotRegistered() override;
};

// The three variant exceptions take device then variant, both as XmlString, and store nothing but
// the message.
class ActorVariantAlreadyExists : public util::Exception {
public:
    ActorVariantAlreadyExists(const util::XmlString& device, const util::XmlString& variant);
    ActorVariantAlreadyExists(const ActorVariantAlreadyExists&) = default;
    ~ActorVariantAlreadyExists() override;
};

class ActorVariantDoesNotExist : public util::Exception {
public:
    ActorVariantDoesNotExist(const util::XmlString& device, const util::XmlString& variant);
    ActorVariantDoesNotExist(const ActorVariantDoesNotExist&) = default;
    ~ActorVariantDoesNotExist() override;
};

class ActorVariantIsInUse : public util::Exception {
public:
    ActorVariantIsInUse(const util::XmlString& device, const util::XmlString& variant);
    ActorVariantIsInUse(const ActorVariantIsInUse&) = default;
    ~ActorVariantIsInUse() override;
};

// Keeps the specialisation it was given, which may be empty; an empty one gives the message
// without the specialisation text.
class CodeTemplateSpecializationNotFound : public util::Exception {
public:
    /// The session turns the specialisation into text (its identifier); an empty pointer gives the
    /// short message.
    CodeTemplateSpecializationNotFound(const std::shared_ptr<sdf::ActorTypeSpecialization>& specialization,
                                       gen::session::SerializationIdSession& session);
    CodeTemplateSpecializationNotFound(const CodeTemplateSpecializationNotFound&) = default;
    ~CodeTemplateSpecializationNotFound() override;

    // Returns the stored pointer, empty when the constructor got none.
    const std::shared_ptr<sdf::ActorTypeSpecialization>& getSpecialization() const { return specialization_; }
    // Needs no objects: the flag chooses between the short text and the one that appends the given
    // text.
    static std::string message(bool hasSpecialization, const std::string& specializationText);

private:
    // Shared ownership keeps the specialisation alive for as long as the exception or any copy of
    // it exists.
    std::shared_ptr<sdf::ActorTypeSpecialization> specialization_;
};

// The device interface exceptions take the device as XmlString and the interface name as
// std::string, and keep only the message.
class DeviceInputAlreadyExists : public util::Exception {
public:
    DeviceInputAlreadyExists(const util::XmlString& device, const std::string& input);
    DeviceInputAlreadyExists(const DeviceInputAlreadyExists&) = default;
    ~DeviceInputAlreadyExists() override;
};

class DeviceInputDoesNotExist : public util::Exception {
public:
    DeviceInputDoesNotExist(const util::XmlString& device, const std::string& input);
    DeviceInputDoesNotExist(const DeviceInputDoesNotExist&) = default;
    ~DeviceInputDoesNotExist() override;
};

class DeviceOutputAlreadyExists : public util::Exception {
public:
    DeviceOutputAlreadyExists(const util::XmlString& device, const std::string& output);
    DeviceOutputAlreadyExists(const DeviceOutputAlreadyExists&) = default;
    ~DeviceOutputAlreadyExists() override;
};

class DeviceOutputDoesNotExist : public util::Exception {
public:
    DeviceOutputDoesNotExist(const util::XmlString& device, const std::string& output);
    DeviceOutputDoesNotExist(const DeviceOutputDoesNotExist&) = default;
    ~DeviceOutputDoesNotExist() override;
};

// Keeps only the text built from the repeated destination name.
class DuplicateCodeTemplateNameException : public util::Exception {
public:
    explicit DuplicateCodeTemplateNameException(const std::string& destinationName);
    DuplicateCodeTemplateNameException(const DuplicateCodeTemplateNameException&) = default;
    ~DuplicateCodeTemplateNameException() override;
};

// No data and a fixed text; the edge that was looked up is not recorded.
class EdgeNotRegistered : public util::Exception {
public:
    EdgeNotRegistered();
    EdgeNotRegistered(const EdgeNotRegistered&) = default;
    ~EdgeNotRegistered() override;
};

// Takes only the variable name; the conflicting declarations are not recorded.
class InterfaceNotUniqueException : public util::Exception {
public:
    explicit InterfaceNotUniqueException(const std::string& variableName);
    InterfaceNotUniqueException(const InterfaceNotUniqueException&) = default;
    ~InterfaceNotUniqueException() override;
};

// Takes both types so the text can show the two; either pointer may be empty, and neither is
// stored.
class InterfaceTypeMismatchException : public util::Exception {
public:
    InterfaceTypeMismatchException(const std::string& variableName, const std::shared_ptr<model::Type>& first,
                                   const std::shared_ptr<model::Type>& second);
    InterfaceTypeMismatchException(const InterfaceTypeMismatchException&) = default;
    ~InterfaceTypeMismatchException() override;
};

// The template is taken by reference, so a caller must have an object; the requested id is shown
// as given.
class InvalidTypeSpecializationException : public util::Exception {
public:
    InvalidTypeSpecializationException(const model::TypeTemplate& typeTemplate,
                                       const util::UniqueId<model::Type>& requested);
    InvalidTypeSpecializationException(const InvalidTypeSpecializationException&) = default;
    ~InvalidTypeSpecializationException() override;
};

// Keeps only the text; the name is not stored for a handler.
class NameIsNotUniqueException : public util::Exception {
public:
    explicit NameIsNotUniqueException(const util::XmlString& name);
    NameIsNotUniqueException(const NameIsNotUniqueException&) = default;
    ~NameIsNotUniqueException() override;
};

// No data and a fixed text.
class NegativeScheduleCounter : public util::Exception {
public:
    NegativeScheduleCounter();
    NegativeScheduleCounter(const NegativeScheduleCounter&) = default;
    ~NegativeScheduleCounter() override;
};

// No data and a fixed text.
class PortBufferUnderrun : public util::Exception {
public:
    PortBufferUnderrun();
    PortBufferUnderrun(const PortBufferUnderrun&) = default;
    ~PortBufferUnderrun() override;
};

// Besides its text, keeps the DOM element the parser was at, which may be null.
class ProjectParserException : public util::Exception {
public:
    ProjectParserException(XERCES_CPP_NAMESPACE::DOMElement* element, const std::string& message);
    ProjectParserException(const ProjectParserException&) = default;
    ~ProjectParserException() override;

    // Returns the pointer unchanged; the exception does not own it.
    XERCES_CPP_NAMESPACE::DOMElement* getElement() const { return element_; }

private:
    // Raw pointer into the DOM; copying the exception copies the pointer only.
    XERCES_CPP_NAMESPACE::DOMElement* element_;
};

// Besides the two-line message, keeps all four objects of the failed connection, so a handler can
// point at both ends.
class SDFConnectorTypesDoNotMatch : public util::Exception {
public:
    /// One side of the message: unit name, connector name, the xml id and the id text of the type.
    struct Side {
        util::XmlString actorName;
        std::string connectorName;
        util::XmlString typeXmlId;
        std::string typeId;
    };

    // Any pointer may be empty; the matching Side fields are then empty strings.
    SDFConnectorTypesDoNotMatch(const std::shared_ptr<sdf::Actor>& sourceActor,
                                const std::shared_ptr<sdf::Actor>& targetActor,
                                const std::shared_ptr<sdf::Connector>& outConnector,
                                const std::shared_ptr<sdf::Connector>& inConnector);
    SDFConnectorTypesDoNotMatch(const SDFConnectorTypesDoNotMatch&) = default;
    ~SDFConnectorTypesDoNotMatch() override;

    const std::shared_ptr<sdf::Actor>& getSourceActor() const { return sourceActor_; }
    const std::shared_ptr<sdf::Actor>& getTargetActor() const { return targetActor_; }
    const std::shared_ptr<sdf::Connector>& getOutConnector() const { return outConnector_; }
    const std::shared_ptr<sdf::Connector>& getInConnector() const { return inConnector_; }

    // Public and built from Side values alone, so a caller can produce the same text for ends it
    // knows only by name.
    static std::string message(const Side& output, const Side& input);

private:
    // Private helper that reads names and type ids from one end's objects.
    static Side side(const std::shared_ptr<sdf::Actor>& actor, const std::shared_ptr<sdf::Connector>& connector);

    // Shared ownership keeps the four objects alive while the exception and its copies exist.
    std::shared_ptr<sdf::Actor> sourceActor_;
    std::shared_ptr<sdf::Actor> targetActor_;
    std::shared_ptr<sdf::Connector> outConnector_;
    std::shared_ptr<sdf::Connector> inConnector_;
};

// No data and a fixed text.
class SDFCouldNotInsertedEdge : public util::Exception {
public:
    SDFCouldNotInsertedEdge();
    SDFCouldNotInsertedEdge(const SDFCouldNotInsertedEdge&) = default;
    ~SDFCouldNotInsertedEdge() override;
};

// Keeps the target actor and the in-connector that already had an edge.
class SDFInConnectorAlreadyConnected : public util::Exception {
public:
    SDFInConnectorAlreadyConnected(const std::shared_ptr<sdf::Actor>& targetActor,
                                   const std::shared_ptr<sdf::Connector>& inConnector);
    SDFInConnectorAlreadyConnected(const SDFInConnectorAlreadyConnected&) = default;
    ~SDFInConnectorAlreadyConnected() override;

    const std::shared_ptr<sdf::Actor>& getTargetActor() const { return targetActor_; }
    const std::shared_ptr<sdf::Connector>& getInConnector() const { return inConnector_; }

    // Takes the connector name first, then the unit name; both enter the text unquoted.
    static std::string message(const std::string& connectorName, const util::XmlString& unitName);

private:
    // Either pointer may be empty when the constructor received an empty one.
    std::shared_ptr<sdf::Actor> targetActor_;
    std::shared_ptr<sdf::Connector> inConnector_;
};

/// An edge whose production or consumption rate would be 0: such an edge would never carry a token
/// (or never be read), which no schedule can balance. The message names the edge and its units.
class SDFInvalidEdgeRate : public util::Exception {
public:
    // edgeId names the edge in the initial message; production and consumption decide which rate
    // the text reports as 0.
    SDFInvalidEdgeRate(const std::shared_ptr<sdf::Actor>& sourceActor, const std::shared_ptr<sdf::Actor>& targetActor,
                       const std::shared_ptr<sdf::Connector>& outConnector,
                       const std::shared_ptr<sdf::Connector>& inConnector, const std::string& edgeId,
                       std::uint32_t production, std::uint32_t consumption);
    SDFInvalidEdgeRate(const SDFInvalidEdgeRate&) = default;
    ~SDFInvalidEdgeRate() override;

    /// The message with the edge named otherwise (by its id in a file, say).
    std::string messageNaming(const std::string& edgeName) const { return "The edge " + edgeName + rest_; }

private:
    /// The message after the edge's name: its units and connectors, and which rate is 0.
    std::string rest_;
};

// No data and a fixed text.
class SDFInconsistentGraph : public util::Exception {
public:
    SDFInconsistentGraph();
    SDFInconsistentGraph(const SDFInconsistentGraph&) = default;
    ~SDFInconsistentGraph() override;
};

// Keeps the type's id and name so a handler can report or look up the type without parsing the
// text.
class TypeNotMapped : public util::Exception {
public:
    // An empty name makes the message give the id alone.
    TypeNotMapped(const util::UniqueId<model::Type>& id, const util::XmlString& name);
    TypeNotMapped(const TypeNotMapped&) = default;
    ~TypeNotMapped() override;

    // Returns the id exactly as passed to the constructor.
    const util::UniqueId<model::Type>& getTypeId() const { return id_; }
    const util::XmlString& getTypeName() const { return name_; }

private:
    util::UniqueId<model::Type> id_;
    util::XmlString name_;
};

// Keeps only the text built from the prefix.
class UnableToGenerateUniqueIdException : public util::Exception {
public:
    explicit UnableToGenerateUniqueIdException(const util::XmlString& prefix);
    UnableToGenerateUniqueIdException(const UnableToGenerateUniqueIdException&) = default;
    ~UnableToGenerateUniqueIdException() override;
};

namespace device {
namespace gen {

// No data and a fixed text naming DeviceInstanceVisitor.
class NoDeviceInstanceVisitor : public util::Exception {
public:
    NoDeviceInstanceVisitor();
    NoDeviceInstanceVisitor(const NoDeviceInstanceVisitor&) = default;
    ~NoDeviceInstanceVisitor() override;
};

// No data and a fixed text naming DeviceTypeVisitor.
class NoDeviceTypeVisitor : public util::Exception {
public:
    NoDeviceTypeVisitor();
    NoDeviceTypeVisitor(const NoDeviceTypeVisitor&) = default;
    ~NoDeviceTypeVisitor() override;
};

} // namespace gen
} // namespace device

namespace gen {

// No data and a fixed text naming GenericVisitor.
class NoGenericVisitor : public util::Exception {
public:
    NoGenericVisitor();
    NoGenericVisitor(const NoGenericVisitor&) = default;
    ~NoGenericVisitor() override;
};

// No data and a fixed text naming ProjectVisitor.
class NoProjectVisitor : public util::Exception {
public:
    NoProjectVisitor();
    NoProjectVisitor(const NoProjectVisitor&) = default;
    ~NoProjectVisitor() override;
};

} // namespace gen
} // namespace lumgen
