/*
 * Reads a data-flow program from its XML element, keeps its static schedule current and passes its
 * graph's changes on as its own notifications. The create functions construct the program and then
 * call init, which makes the program an observer of its graph and announces it to the project.
 * Only the element form then calls read. read adds each unit by finding a matching variant in the
 * project's registry and applying its stored specialization, then adds each edge, and does all of
 * this inside one update transaction so the program is scheduled once, at the end. An id session
 * maps the file's ids to the program, its units and its edges, which lets edges find their ends
 * and lets refuseUnboundedPeriod find the faulty edge element again. After loading, on_notify
 * turns graph changes into updateProgram calls and re-sent notifications.
 */
#include <engine/sdf/Model.h>
#include <engine/sdf/sim/SimulationGenerators.h>

#include <engine/device/model/DeviceInstance.h>
#include <engine/gen/session/SerializationIdSession.h>
#include <engine/model/Exceptions.h>
#include <engine/model/Project.h>
#include <engine/model/Quoted.h>
#include <engine/model/Variable.h>
#include <engine/sdf/Actor.h>
#include <engine/sdf/ActorType.h>
#include <engine/sdf/ActorTypeRegistry.h>
#include <engine/sdf/ActorVariantDescriptor.h>
#include <engine/sdf/ActorVariantRegistry.h>
#include <engine/sdf/Connector.h>
#include <engine/sdf/SDFGraph.h>
#include <engine/sdf/SDFScheduleNode.h>
#include <engine/sdf/SDFScheduler.h>
#include <engine/sdf/gen/PortAllocationGenerator.h>
#include <engine/sdf/gen/SDFVisitor.h>
#include <engine/sdf/gen/session/PortMappingSession.h>

#include <lumutil/DOMUtil.h>
#include <lumutil/DeprecatedTypeMap.h>
#include <lumutil/Log.h>

#include <xercesc/dom/DOMDocument.hpp>
#include <xercesc/dom/DOMElement.hpp>

namespace lumgen {
namespace sdf {

using lumgen::model::Program;
using lumgen::model::TypeId;
using lumgen::model::TypePtr;
using lumgen::model::TypeTemplate;
using lumutil::Log;
using orvek::core::variant::Variant;
using util::DOMUtil;
using util::XmlString;
using XERCES_CPP_NAMESPACE::DOMElement;
namespace roles = lumgen::observer;

namespace {

/// Names of the elements and attributes read for every unit and edge, made once.
const XmlString mdType("md:type");
// md:name is read both for the program element and for each unit element.
const XmlString mdName("md:name");
const XmlString mdDeviceInstanceName("md:deviceInstanceName");
const XmlString mdVariantName("md:variantName");
const XmlString mdUtspec("md:utspec");
const XmlString mdId("md:id");
const XmlString mdUnit("md:unit");
const XmlString mdEdge("md:edge");
const XmlString mdProd("md:prod");
const XmlString mdCons("md:cons");
const XmlString mdDelay("md:delay");
const XmlString mdCon("md:con");
const XmlString mdFrom("md:from");
const XmlString mdTo("md:to");
const XmlString mdUnits("md:units");
const XmlString mdEdges("md:edges");

/// The boolean reading of a property text: false for exactly "false" and "0".
bool propertyFlag(const XmlString& text) { return text != XmlString("false") && text != XmlString("0"); }

/// The XML id of the unit's type; empty when the type is no longer registered.
XmlString actorTypeXmlId(const Actor& actor) {
    // A unit whose type id is no longer registered yields an empty id, so the warning text can
    // still be built.
    const auto type = ActorTypeRegistry::singleton().get(actor.getTypeId());
    return type ? type->getXmlId() : XmlString();
}

/// Closes an update transaction that is left through an exception, without rescheduling.
class UpdateGuard {
public:
    // Opening the transaction in the constructor ties every beginUpdate to exactly one endUpdate,
    // made either by close or by the destructor.
    explicit UpdateGuard(Program& program) : program_(program) { program_.beginUpdate(); }
    ~UpdateGuard() {
        // After close has run, open_ is false, so the destructor does not end the transaction a
        // second time.
        if (open_)
            program_.endUpdate(false);
    }
    UpdateGuard(const UpdateGuard&) = delete;
    UpdateGuard& operator=(const UpdateGuard&) = delete;
    // Only close can pass true. A read that throws ends through the destructor and so never
    // schedules a half-read graph.
    void close(bool update) {
        open_ = false;
        program_.endUpdate(update);
    }

private:
    Program& program_;
    bool open_ = true;
};

/// Warns about each name of the map that names nothing of the unit.
template <class Known>
void warnUnknown(const Actor& actor, const Model::VarExprValues& values, const Known& known, const char* what,
                 const char* consequence) {
    // Each name the file gives is checked with the known predicate. For example, input "gain" on a
    // unit without such a connector yields one warning; the appliers iterate the unit's own
    // members, so that entry is never used.
    for (const auto& entry : values) {
        if (known(entry.first))
            continue;
        Log::singleton() << Log::Warning << what << quoted(entry.first) << " not defined for actor "
                         << quoted(actor.getName()) << " (actor type " << quoted(actorTypeXmlId(actor)) << ")"
                         << consequence << "Maybe the interface of the actor type has recently changed?" << '\n';
    }
}

/// The text of a property of a name, or null.
const XmlString* propertyOf(const Model::VarExprProperties& properties, const std::string& name,
                            const std::string& property) {
    // There are two lookups. A name missing from the map and a property missing under a present
    // name both give null, and the caller then leaves the variable untouched.
    const auto entry = properties.find(name);
    if (entry == properties.end())
        return nullptr;
    const auto found = entry->second.find(property);
    return found == entry->second.end() ? nullptr : &found->second;
}

/// Applies "visible" (connectors only) and "debug" from the property map to a variable.
void applyProperties(lumgen::model::Variable& variable, Connector* connector,
                     const Model::VarExprProperties& properties) {
    // The lookup uses the variable's own name, so entries for names the unit lacks are never
    // applied.
    const std::string& name = variable.getVarName();
    // Visibility lives in a connector's info. State variables are passed with a null connector and
    // take only debug.
    if (connector)
        if (const XmlString* visible = propertyOf(properties, name, lumgen::model::Variable::visibleProperty))
            connector->getInfo()->setVisible(propertyFlag(*visible));
    // Stored as a boolean Variant: "false" or "0" gives false, and any other text, the empty text
    // included, gives true.
    if (const XmlString* debug = propertyOf(properties, name, lumgen::model::Variable::debugProperty))
        variable.setProperty(lumgen::model::Variable::debugProperty, Variant(propertyFlag(*debug)));
}

/// The unit at one end of an edge element, with its connector of that name.
struct EdgeEnd {
    std::shared_ptr<Actor> actor;
    std::shared_ptr<Connector> connector;
};

// Resolves one end of an edge. The unit id goes through the session, which knows only the units
// the unit loop has already registered. The connector is then looked up by name on the output side
// for md:from and the input side for md:to.
EdgeEnd readEdgeEnd(DOMElement* edge, const XmlString& edgeId, const XmlString& endName, bool output,
                    lumgen::gen::session::SerializationIdSession& session) {
    DOMElement* end = DOMUtil::getUniqueChildElementByName(edge, endName, true);
    const XmlString unitId = DOMUtil::getAttribute(end, mdUnit);
    const XmlString connectorName = DOMUtil::getAttribute(end, mdCon);
    // Made only for a message: the text costs more than reading an edge that is in order.
    const auto intro = [&] {
        return output ? "Unable to determine edge origin for edge " + quoted(edgeId)
                      : "Unable to determine edge destination for " + quoted(edgeId);
    };
    // Null when no md:unit of the file registered this id.
    Actor* actor = session.getActor(unitId);
    if (!actor)
        throw ProjectParserException(edge, intro() + ": no actor with ID " + quoted(unitId) + " has been read!");
    EdgeEnd result;
    // addEdge takes shared pointers, so the shared pointer is fetched back from the unit.
    result.actor = actor->getPtr();
    result.connector = output ? actor->getOutConnector(connectorName.toStdString())
                              : actor->getInConnector(connectorName.toStdString());
    if (!result.connector)
        throw ProjectParserException(edge, intro() + ": actor " + quoted(session.getActorId(actor)) + " has no " +
                                               (output ? "output" : "input") + " connector named " +
                                               quoted(connectorName) + "!");
    return result;
}

} // namespace

// ---- construction ----

Model::Model(lumgen::model::Project* project, const XmlString& name)
    : DataFlowProgram(nullptr, 1), name_(name), protection_(Protection_None), graph_(SDFGraph::create(this)),
      project_(project) {}

Model::~Model() = default;

std::shared_ptr<Model> Model::create(lumgen::model::Project* project, const XmlString& name) {
    // Only this form makes the name unique; a program read from a file keeps the md:name text
    // unchanged in read.
    std::shared_ptr<Model> program(new Model(project, project ? project->generateUniqueSDFName(name) : name));
    // init runs after the constructor has finished, so the graph and the project see a fully built
    // program.
    program->init();
    return program;
}

std::shared_ptr<Model> Model::create(lumgen::model::Project* project, DOMElement* element,
                                     const SessionPtr& session) {
    // Starts with an empty name; read replaces it with the file's md:name.
    std::shared_ptr<Model> program(new Model(project, XmlString()));
    program->init();
    program->read(element, session);
    return program;
}

void Model::init() {
    // Four graph roles are observed here, and on_notify handles each one. TypeChanged is
    // registered per unit, as each unit is added.
    graph_->registerObserver(roles::GraphElementAdded, this);
    graph_->registerObserver(roles::GraphElementRemoved, this);
    graph_->registerObserver(roles::ActorNameRegistered, this);
    graph_->registerObserver(roles::EdgeDelayChanged, this);
    // A program without a project is not announced, and read refuses to load one.
    if (project_)
        project_->notify(roles::ProgramInitialized, this, Variant());
}

// ---- reading ----

void Model::read(DOMElement* element, const SessionPtr& session) {
    name_ = DOMUtil::getAttribute(element, mdName);
    // Registered under the file's md:id before any unit or edge is read.
    session->addSDFModel(this, DOMUtil::getAttribute(element, mdId), false, true);
    try {
        // The 64-bit attribute is truncated to 32 bits before the cast to the protection
        // enumeration.
        protection_ = static_cast<Protection_t>(
            static_cast<std::uint32_t>(DOMUtil::getUnsignedLongLongAttribute(element, "md:protected")));
    } catch (const util::Exception&) {
        // The writer leaves the attribute out for an unprotected program: only a value that does not read
        // is worth a warning.
        const bool present = DOMUtil::hasAttribute(element, util::XmlString("md:protected"));
        Log::singleton() << (present ? Log::Warning : Log::Verbose) << "No protected attribute found" << '\n';
        protection_ = Protection_None;
    }

    DOMElement* units = DOMUtil::getUniqueChildElementByName(element, mdUnits, true);
    // Units are variants that the project's devices offer: there is nothing to read them into
    // without a project.
    if (!project_)
        throw ProjectParserException(element, "The data-flow program " + quoted(name_) +
                                                  " cannot be read without a project");
    // From here on every graph change is inside one transaction. Any exception below ends it
    // through the guard, without rescheduling.
    UpdateGuard update(*this);
    const auto& variants = *project_->actorVariantRegistry();
    for (DOMElement* unit : DOMUtil::getChildElementsByName(units, mdUnit)) {
        const XmlString typeXmlId = DOMUtil::getAttribute(unit, mdType);
        // Types are looked up by XML id in the global type registry, while variants come from the
        // project's registry.
        const auto actorType = ActorTypeRegistry::singleton().getType(typeXmlId);
        if (!actorType)
            throw ActorTypeNotRegistered(typeXmlId.toStdString());
        const XmlString name = DOMUtil::getAttribute(unit, mdName);
        const XmlString deviceInstanceName = DOMUtil::getAttribute(unit, mdDeviceInstanceName);
        const XmlString variantName = DOMUtil::getAttribute(unit, mdVariantName);

        // The first variant, in ascending id order, that this program's device instance offers.
        std::shared_ptr<ActorVariantDescriptor> variant;
        device::model::DeviceInstance* topLevel = nullptr;
        // A linear scan of the whole registry for each unit. A candidate must belong to this
        // program, have the unit's type and variant name, and sit under a top-level device
        // instance with the stored name.
        for (auto it = variants.getByIdBegin(); it != variants.getByIdEnd(); ++it) {
            const auto& candidate = ActorVariantRegistry::valueFromIterator(it);
            if (!candidate || candidate->getModel() != this || candidate->getActorTypeId() != actorType->getId() ||
                candidate->getName() != variantName)
                continue;
            device::model::DeviceInstance* instance = candidate->getDeviceInstance();
            // A variant with no device instance compares as an empty name, so it matches only an
            // empty md:deviceInstanceName.
            device::model::DeviceInstance* top = instance ? instance->topLevelDeviceInstance() : nullptr;
            if ((top ? top->instanceName() : XmlString()) != deviceInstanceName)
                continue;
            variant = candidate;
            topLevel = top;
            // The first match in id order wins, even if later variants would also match.
            break;
        }
        if (!variant)
            throw ProjectParserException(unit, "Could not add unit with name " + name.toStdString() +
                                                   " (unable to resolve variant ID)");

        // The graph receives the top-level instance, not the variant's own instance. The
        // GraphElementAdded notification this raises does not reschedule, because an update is
        // pending.
        const auto actor = graph_->addVertex(actorType->getId(), name, topLevel, variant->getId());
        if (!actor)
            throw ProjectParserException(unit, "Could not add unit with name " + name.toStdString());

        const XmlString specializationId = DOMUtil::getAttribute(unit, mdUtspec);
        // An empty md:utspec means no specialization is applied to this unit.
        if (!specializationId.isEmpty()) {
            // Uses the document's ID lookup, so the specialization element can be anywhere in the
            // document, not only under this unit.
            DOMElement* specialization = unit->getOwnerDocument()->getElementById(specializationId.c_str());
            if (!specialization)
                throw ProjectParserException(unit, "Could not resolve specialization ID " +
                                                       specializationId.toStdString());
            try {
                applyActorTypeSpecialization(actor, specialization, unit, session);
            } catch (...) {
                Log::singleton() << Log::Error << "Error applying actor type specialization "
                                 << quoted(DOMUtil::getAttribute(specialization, mdId)) << " to actor "
                                 << quoted(name) << " of type " << quoted(typeXmlId) << "!" << '\n';
                throw;
            }
        }
        // Registered only after its specialization has succeeded; edges below find the unit by
        // this file id.
        session->addActor(actor.get(), DOMUtil::getAttribute(unit, mdId), false, true);
    }

    DOMElement* edges = DOMUtil::getUniqueChildElementByName(element, mdEdges, true);
    for (DOMElement* edge : DOMUtil::getChildElementsByName(edges, mdEdge)) {
        const XmlString edgeId = DOMUtil::getAttribute(edge, mdId);
        // Rates and delay are read as unsigned integers; a rate of 0 is refused by addEdge.
        const std::uint32_t production = DOMUtil::getUnsignedIntAttribute(edge, mdProd);
        const std::uint32_t consumption = DOMUtil::getUnsignedIntAttribute(edge, mdCons);
        const std::uint32_t delay = DOMUtil::getUnsignedIntAttribute(edge, mdDelay);
        // Both ends are resolved before the graph is touched, so a bad end adds no edge.
        const EdgeEnd from = readEdgeEnd(edge, edgeId, mdFrom, true, *session);
        const EdgeEnd to = readEdgeEnd(edge, edgeId, mdTo, false, *session);
        try {
            // Turns a rate error into a parser exception placed at this edge element, whose
            // message names the file's edge id.
            const auto id = [&] {
                try {
                    return graph_->addEdge(from.actor, to.actor, from.connector, to.connector, production,
                                           consumption, delay);
                } catch (const SDFInvalidEdgeRate& error) {
                    // A rate of 0 is named by the edge's id in the file, at its own line.
                    throw ProjectParserException(edge, "Data-flow program " + quoted(name_) + ": " +
                                                           error.messageNaming(quoted(edgeId)));
                }
            }();
            // Maps the graph's edge id to the file's id. refuseUnboundedPeriod relies on this
            // mapping to find the edge element again.
            session->addEdge(id, edgeId, false, true);
        } catch (...) {
            Log::singleton() << Log::Error << "Error adding edge " << quoted(edgeId) << "!" << '\n';
            throw;
        }
    }
    // The outermost end of the update schedules the program once, with every unit and edge in.
    update.close(true);
    // Runs after the transaction has closed and rescheduled, because it tests the resulting
    // schedule_.
    refuseUnboundedPeriod(edges, *session);
}

void Model::refuseUnboundedPeriod(DOMElement* edges, const lumgen::gen::session::SerializationIdSession& session) {
    // A graph that cannot be scheduled loads (the editor shows it to be mended), but one whose period
    // would fire its units or carry tokens beyond the scheduler's bounds only comes from a damaged or
    // hostile file: it is refused here, naming the edge, rather than left to a run.
    if (schedule_ || graph_->getGraph().numVertices() == 0)
        return;
    // Reached only when rescheduling left no schedule. A second scheduling run tells an overflow
    // apart from other failures.
    try {
        SDFValidScheduler().schedule(graph_);
    } catch (const SDFRepetitionCountOverflow& error) {
        // Compares each file id's mapped graph id with the one in the error. For example, if file
        // edge "e7" maps to the overflowing graph edge, the exception is placed at that md:edge
        // element.
        for (DOMElement* edge : DOMUtil::getChildElementsByName(edges, "md:edge")) {
            const XmlString edgeId = DOMUtil::getAttribute(edge, "md:id");
            if (session.getEdge(edgeId).toString() == error.edgeId())
                throw ProjectParserException(edge, "Data-flow program " + quoted(name_) + ": " +
                                                       error.messageNaming(quoted(edgeId)));
        }
        // When no edge element matches, the error is placed on the md:edges container instead.
        throw ProjectParserException(edges, "Data-flow program " + quoted(name_) + ": " + error.what());
    } catch (const util::Exception&) {
        // Logged by the rescheduling already.
    }
}

void Model::parseVarExprs(DOMElement* unit, const std::string& containerName, VarExprValues& values,
                          VarExprProperties* properties, std::set<std::string>* valued) {
    // The container is optional here (false) and is checked for null just below.
    DOMElement* container = DOMUtil::getUniqueChildElementByName(unit, XmlString(containerName), false);
    if (!container)
        return;
    for (DOMElement* expression : DOMUtil::getChildElementsByName(container, "md:varExpr")) {
        const std::string name = DOMUtil::getAttribute(expression, "md:varname").toStdString();
        if (properties) {
            // operator[] creates an entry even for an expression with no properties, so every name
            // read appears in the property map.
            auto& entry = (*properties)[name];
            for (DOMElement* property : DOMUtil::getChildElementsByName(expression, "md:varProperty"))
                entry.emplace(DOMUtil::getAttribute(property, "md:name").toStdString(),
                              DOMUtil::getAttribute(property, "md:value"));
        }
        values[name] = DOMUtil::getAttribute(expression, "md:value");
        // The set tells a missing md:value apart from an explicitly empty one; the values map
        // holds the empty text in both cases.
        if (valued && DOMUtil::hasAttribute(expression, "md:value"))
            valued->insert(name);
    }
}

void Model::applyActorTypeSpecialization(const std::shared_ptr<Actor>& actor, DOMElement* specialization,
                                         DOMElement* unit, const SessionPtr&) {
    VarExprValues inValues, outValues, stateValues;
    VarExprProperties inProperties, outProperties, stateProperties;
    parseVarExprs(unit, "md:inVarExprs", inValues, &inProperties);
    warnUnknown(*actor, inValues, [&](const std::string& name) { return actor->getInConnector(name) != nullptr; },
                "Input connector ",
                ". The connector's value and properties will probably not be initialized as expected. ");
    parseVarExprs(unit, "md:outVarExprs", outValues, &outProperties);
    warnUnknown(*actor, outValues, [&](const std::string& name) { return actor->getOutConnector(name) != nullptr; },
                "Output connector ", ". The connector's properties will probably not be initialized as expected. ");
    std::set<std::string> stateValued;
    // Only state expressions collect the valued set; an input value is applied whenever its name
    // is present.
    parseVarExprs(unit, "md:stateVarExprs", stateValues, &stateProperties, &stateValued);
    warnUnknown(*actor, stateValues,
                [&](const std::string& name) { return actor->getStateVariable(name) != nullptr; }, "State variable ",
                ". The variable's value and properties will probably not be initialized as expected. ");

    // The chosen types, for every connector and state variable typed by the named template.
    const auto actorType = ActorTypeRegistry::singleton().get(actor->getTypeId());
    // Each md:spec names a template and the type chosen for it. Deprecated type names are mapped
    // to current ones before the type is resolved through the unit's actor type.
    for (DOMElement* spec : DOMUtil::getChildElementsByName(specialization, "md:spec")) {
        const XmlString templateName = DOMUtil::getAttribute(spec, "md:type");
        const XmlString chosen = util::DeprecatedTypeMap::replaceDeprecatedType(DOMUtil::getAttribute(spec, "md:curr"));
        // A unit whose actor type is no longer registered cannot resolve any choice, so it throws
        // here.
        const TypePtr type = actorType ? actorType->getType(chosen) : TypePtr();
        if (!type)
            throw ProjectParserException(spec, "Unknown data type " + quoted(chosen) + " chosen for type template " +
                                                   quoted(templateName) + " of actor " + quoted(actor->getName()) +
                                                   "!");
        const TypeId typeId = type->getId(false);
        // Every connector and state variable is offered the choice; applyTypeSpecialization skips
        // those not typed by the named template.
        for (auto it = actor->getInConnectorsBegin(); it != actor->getInConnectorsEnd(); ++it)
            applyTypeSpecialization(it->second->getType(), templateName, typeId);
        for (auto it = actor->getOutConnectorsBegin(); it != actor->getOutConnectorsEnd(); ++it)
            applyTypeSpecialization(it->second->getType(), templateName, typeId);
        for (auto it = actor->getStateVariablesBegin(); it != actor->getStateVariablesEnd(); ++it)
            applyTypeSpecialization(it->second->getType(), templateName, typeId);
    }

    // Values made by the chosen types: of the inputs, and of the state variables that have one in
    // the file (older files give none). A text the type cannot read has been warned about; the
    // variable keeps its value. Outputs keep their values and take the properties only.
    const auto applyValue = [](lumgen::model::Variable& variable, const XmlString& text) {
        const Variant made = variable.getType()->createInstance(text);
        if (!made.isEmpty())
            variable.write(made);
    };
    // Types were chosen above before any value is made, so createInstance reads the text with the
    // specialized type.
    for (auto it = actor->getInConnectorsBegin(); it != actor->getInConnectorsEnd(); ++it) {
        Connector& connector = *it->second;
        const auto value = inValues.find(it->first);
        if (value != inValues.end())
            applyValue(connector, value->second);
        applyProperties(connector, &connector, inProperties);
    }
    for (auto it = actor->getStateVariablesBegin(); it != actor->getStateVariablesEnd(); ++it) {
        // count is used rather than the presence of a value, because stateValues also holds names
        // with no md:value, whose empty text must not be written.
        if (stateValued.count(it->first))
            applyValue(*it->second, stateValues[it->first]);
        applyProperties(*it->second, nullptr, stateProperties);
    }
    // Outputs get only their properties, with their connector passed so that visibility applies to
    // them.
    for (auto it = actor->getOutConnectorsBegin(); it != actor->getOutConnectorsEnd(); ++it)
        applyProperties(*it->second, it->second.get(), outProperties);
}

void Model::applyTypeSpecialization(const TypePtr& type, const XmlString& templateName, const TypeId& typeId) {
    // Only template types are changed; a concrete type is left as it is.
    auto* typeTemplate = dynamic_cast<TypeTemplate*>(type.get());
    // A connector typed by another template keeps its choice. For example, a spec for template T
    // changes only the members typed by T.
    if (!typeTemplate || typeTemplate->getXmlId(true) != templateName)
        return;
    // A template written without a choice names itself: there is nothing to choose.
    if (typeId == typeTemplate->getId(true))
        return;
    // Calling this again with another spec for the same template overwrites the earlier choice.
    typeTemplate->setCurrentSpecializationId(typeId);
}

// ---- names, protection, generators ----

void Model::setName(const XmlString& name) {
    Program::ScopedLock lock;
    // Every write of the name or the protection level happens under the program's exclusive lock.
    getExclusiveLock(lock);
    // Keeping its own name is no clash with itself.
    if (name != name_)
        name_ = project_ ? project_->generateUniqueSDFName(name) : name;
    // NameChanged is sent even when the name is unchanged.
    notify(roles::NameChanged, this, Variant(name_.toStdString()));
}

void Model::setProtection(Protection_t protection) {
    Program::ScopedLock lock;
    getExclusiveLock(lock);
    protection_ = protection;
    notify(roles::ProtectionChanged, this, Variant(protection_));
}

const std::string& Model::getIdentifier(lumgen::gen::session::SerializationIdSession& session) {
    // Keyed by the program's current name, not by the id it had in the file.
    return session.addSDFModel(this, name_, true, true);
}

void Model::acceptGenerator(lumutil::gen::Generator& generator) {
    auto* visitor = dynamic_cast<gen::SDFVisitor*>(&generator);
    if (!visitor)
        throw gen::NoSDFVisitor();
    // shared_from_this needs shared ownership, which both create functions give.
    visitor->visitModel(shared_from_this());
}

void Model::acceptStepGenerator(sim::SimulationStepGenerator& generator, bool readDevices, bool writeDevices) {
    generator.runCycle(shared_from_this(), readDevices, writeDevices);
}

// ---- scheduling and notifications ----

void Model::updateProgram() {
    // Called for each added or removed element and each delay change. During read it returns at
    // once for every unit and edge.
    if (!updatePending())
        reschedule();
}

void Model::reschedule() {
    Log::singleton() << Log::Note << "Re-scheduling " << quoted(name_) << '\n';
    try {
        schedule_ = SDFValidScheduler().schedule(graph_);
    } catch (const util::Exception& error) {
        Log::singleton() << Log::Error << "Re-scheduling " << quoted(name_) << " failed: " << error.what() << '\n';
    }
    // Both notifications are sent whether or not scheduling succeeded.
    notify(roles::ProgramChanged, this, Variant());
    notify(roles::ScheduleChanged, this, Variant(schedule_));
}

std::string Model::scheduleFailure() {
    // With no graph or no units there is nothing to report.
    if (!graph_ || graph_->getGraph().numVertices() == 0)
        return std::string();
    try {
        // A program without a schedule is scheduled again for the engine's reason.
        if (isEmpty()) {
            // Expected to throw with the reason. If it succeeds nonetheless, the generic text is
            // returned.
            SDFValidScheduler().schedule(graph_);
            return "it has no schedule.";
        }
        // A port allocation run acts as a trial of one period. It throws when the schedule no
        // longer fits the rates, and its session is discarded.
        gen::PortAllocationGenerator trial(gen::session::PortMappingSession::create(), 0);
        acceptGenerator(trial);
    } catch (const util::Exception& error) {
        return error.what();
    }
    return std::string();
}

// Payloads that are not a shared Actor pointer, such as edges, only lead to updateProgram.
void Model::on_notify(const roles::DataRole& role, roles::Observable* source, const Variant& payload) {
    switch (role) {
    case roles::GraphElementAdded:
        // Each added unit reports its type changes to this program.
        if (const auto* actor = payload.get<std::shared_ptr<Actor>>())
            (*actor)->registerObserver(roles::TypeChanged, this);
        updateProgram();
        return;
    case roles::GraphElementRemoved:
        if (const auto* actor = payload.get<std::shared_ptr<Actor>>())
            (*actor)->deregisterObserver(roles::TypeChanged, this);
        updateProgram();
        return;
    case roles::ActorNameRegistered:
        // Re-sent with this program as the source, followed by ProgramChanged.
        notify(roles::ActorNameRegistered, this, payload);
        notify(roles::ProgramChanged, this, Variant());
        return;
    case roles::EdgeDelayChanged:
        updateProgram();
        // Reschedules first, then forwards the change with the graph's original source.
        notify(roles::EdgeDelayChanged, source, payload);
        return;
    case roles::TypeChanged:
        notify(roles::ProgramChanged, this, Variant());
        return;
    default:
        return;
    }
}

void Model::announceExecutionSession(const Variant& payload) {
    // The program's own notification comes first, before any unit's.
    notify(roles::ExecutionSessionChanged, this, payload);
    // Told one by one after the program's own notification has let go of its lock: a unit's
    // notification may pass a change on to this program, which takes the program's lock under the
    // unit's.
    for (SDFGraph::Vertex vertex : graph_->getGraph().vertices()) {
        const auto& actor = vertex->bundle.actor;
        actor->notify(roles::ExecutionSessionChanged, actor.get(), payload);
    }
}

bool Model::usesDeviceInstance(const device::model::DeviceInstance* instance) const {
    // A linear scan that compares instance pointers, so a unit is found only by its exact
    // instance.
    for (SDFGraph::Vertex vertex : graph_->getGraph().vertices())
        if (vertex->bundle.actor->getDeviceInstance() == instance)
            return true;
    return false;
}

bool Model::hasActorNamed(const XmlString& name) const {
    // An exact name comparison that returns at the first unit found.
    for (SDFGraph::Vertex vertex : graph_->getGraph().vertices())
        if (vertex->bundle.actor->getName() == name)
            return true;
    return false;
}

} // namespace sdf
} // namespace lumgen
