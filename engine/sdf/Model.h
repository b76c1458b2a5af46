#pragma once

#include <engine/model/Observer.h>
#include <engine/model/ProjectProgram.h>
#include <engine/model/Protection.h>
#include <engine/model/Type.h>

#include <lumutil/SharedForThisEnabled.h>
#include <lumutil/XmlString.h>
#include <lumutil/gen/CGeneratable.h>

#include <xercesc/util/XercesDefs.hpp>

#include <map>
#include <memory>
#include <set>
#include <string>

XERCES_CPP_NAMESPACE_BEGIN
class DOMElement;
XERCES_CPP_NAMESPACE_END

namespace lumgen {
namespace model {
class Project;
} // namespace model
namespace gen {
namespace session {
class SerializationIdSession;
} // namespace session
} // namespace gen

namespace sdf {

class Actor;
class SDFGraph;
class SDFScheduleNode;

namespace sim {
class SimulationStepGenerator;
} // namespace sim

/// A data-flow program of a project: a program (no parent, one-unit semaphore) that owns one
/// data-flow graph and its current static schedule, and carries a name and a protection level.
///
/// The program keeps its schedule up to date: every change of its graph outside an update
/// transaction (beginUpdate ... endUpdate), or the outermost endUpdate(true) of one, reschedules it.
/// A reschedule logs "Re-scheduling "<name>"", keeps the previous schedule when the graph has none
/// (and logs the reason as an error), and notifies ProgramChanged (18) and ScheduleChanged (23, the
/// stored schedule) on the program.
///
/// The program re-sends ActorNameRegistered (21, then 18) and EdgeDelayChanged (22) of its graph,
/// sends 18 when a connector type of one of its units changes (33), announces a run's session
/// (ExecutionSessionChanged 49) on itself and then on its units, and announces renames
/// (NameChanged 54) and protection changes (ProtectionChanged 57).
///
/// Lock order: the program's observable lock comes after those of its graph, its units and their
/// connectors and state variables, since the program passes their changes on as its own while
/// their locks are held. Nothing that holds the program's lock reaches for a unit's.
class Model : public lumgen::model::DataFlowProgram,
              public lumgen::observer::Observer,
              public util::SharedForThisEnabled<Model>,
              public lumutil::gen::c::CGeneratable,
              public lumgen::model::Interfaceable {
public:
    using SessionPtr = std::shared_ptr<lumgen::gen::session::SerializationIdSession>;
    using SchedulePtr = std::shared_ptr<SDFScheduleNode>;
    /// Name to text, as read from a container of md:varExpr elements.
    using VarExprValues = std::map<std::string, util::XmlString>;
    /// Name to property name to text.
    using VarExprProperties = std::map<std::string, std::map<std::string, util::XmlString>>;

    /// A new empty program of the project; the name is first made unique among the project's
    /// data-flow programs. The program is announced to the project (ProgramInitialized 2), not
    /// added to it.
    static std::shared_ptr<Model> create(lumgen::model::Project* project, const util::XmlString& name);
    /// The program read from an md:sdf element, its program, units and edges registered in the id
    /// session under the file's ids; scheduled once, after all units and edges are in. Throws
    /// ActorTypeNotRegistered, ProjectParserException and the exceptions of the graph; the failing
    /// unit or edge is logged first where the format says so. A program that cannot be scheduled
    /// is read (its rescheduling logs why), unless one period of it would go beyond the bounds of
    /// SDFValidScheduler: that is a ProjectParserException naming the edge.
    static std::shared_ptr<Model> create(lumgen::model::Project* project, XERCES_CPP_NAMESPACE::DOMElement* element,
                                         const SessionPtr& session);
    ~Model() override;

    const util::XmlString& getName() const override { return name_; }
    /// Under the exclusive lock: stores the name made unique among the project's other data-flow
    /// programs and notifies NameChanged (54) with it as std::string.
    void setName(const util::XmlString& name);
    lumgen::model::Project* getProject() const { return project_; }
    const std::shared_ptr<SDFGraph>& getSDFGraph() const { return graph_; }
    /// The current schedule; empty until a graph with units was scheduled.
    const SchedulePtr& getSchedule() const { return schedule_; }
    bool isEmpty() const { return schedule_ == nullptr; }
    /// Why one period of the program cannot run: the engine's reason ("The graph is inconsistent.", ...)
    /// when it has units but no schedule, or keeps a schedule that no longer fits its rates ("A read was
    /// performed on an empty buffer."); empty when it can run or has no units. A run and the code
    /// generators refuse such a program. Walks one period of the schedule on token counters of its own.
    std::string scheduleFailure();
    Protection_t protection() const { return protection_; }
    /// Under the exclusive lock: stores the level and notifies ProtectionChanged (57).
    void setProtection(Protection_t protection);

    /// "sdfmodel_" and the name in identifier form, as the session first gave it.
    virtual const std::string& getIdentifier(lumgen::gen::session::SerializationIdSession& session);
    /// Calls visitModel of a gen::SDFVisitor; any other generator: gen::NoSDFVisitor.
    void acceptGenerator(lumutil::gen::Generator& generator) override;
    /// One cycle of this program by the step generator, reading and writing the devices as asked
    /// (a sequence chart's parallel branches share the device passes among them).
    void acceptStepGenerator(sim::SimulationStepGenerator& generator, bool readDevices, bool writeDevices);
    /// Reschedules unless an update transaction is open.
    void updateProgram() override;
    void on_notify(const lumgen::observer::DataRole& role, lumgen::observer::Observable* source,
                   const orvek::core::variant::Variant& payload) override;

    /// ExecutionSessionChanged (49) on the program, then on each unit of the graph.
    void announceExecutionSession(const orvek::core::variant::Variant& payload) override;
    /// Whether a unit of the graph belongs to the device instance.
    bool usesDeviceInstance(const device::model::DeviceInstance* instance) const override;
    /// Whether a unit of the graph bears the name.
    bool hasActorNamed(const util::XmlString& name) const override;

    /// Applies a unit's stored state while a program is read: the chosen types of the md:utspec
    /// element, then the input values, the state variables' values where they are given (a dialog
    /// keeps a unit's settings there) and the "visible" and "debug" properties of the md:unit
    /// element's containers. Names the unit lacks are warned about and skipped.
    static void applyActorTypeSpecialization(const std::shared_ptr<Actor>& actor,
                                             XERCES_CPP_NAMESPACE::DOMElement* specialization,
                                             XERCES_CPP_NAMESPACE::DOMElement* unit, const SessionPtr& session);
    /// Reads the md:varExpr children of the named child of the unit element: the value of a name
    /// (the last one wins; the empty text when it has no md:value), when a property map is given its
    /// md:varProperty entries (the first of each property name wins), and when a set is given the
    /// names whose md:value is there. A missing container leaves them as they are.
    static void parseVarExprs(XERCES_CPP_NAMESPACE::DOMElement* unit, const std::string& containerName,
                              VarExprValues& values, VarExprProperties* properties,
                              std::set<std::string>* valued = nullptr);

private:
    Model(lumgen::model::Project* project, const util::XmlString& name);

    void init();
    void reschedule();
    /// Makes the type id the current choice of a type template whose own name is the given one.
    static void applyTypeSpecialization(const lumgen::model::TypePtr& type, const util::XmlString& templateName,
                                        const lumgen::model::TypeId& typeId);
    /// Reads the units and edges of an md:sdf element into the graph (inside an update).
    void read(XERCES_CPP_NAMESPACE::DOMElement* element, const SessionPtr& session);
    /// Throws ProjectParserException, naming the edge, when a period of the program just read would go
    /// beyond the scheduler's bounds (SDFValidScheduler).
    void refuseUnboundedPeriod(XERCES_CPP_NAMESPACE::DOMElement* edges,
                               const lumgen::gen::session::SerializationIdSession& session);

    util::XmlString name_;
    Protection_t protection_;
    std::shared_ptr<SDFGraph> graph_;
    SchedulePtr schedule_;
    lumgen::model::Project* project_;
};

} // namespace sdf
} // namespace lumgen
