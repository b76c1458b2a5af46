#pragma once

#include <engine/model/Observer.h>
#include <engine/model/Program.h>
#include <engine/model/ProjectProgram.h>
#include <engine/model/ProjectSettings.h>
#include <engine/model/Type.h>

#include <lumutil/ExecutionMode.h>
#include <lumutil/SharedForThisEnabled.h>
#include <lumutil/XTime.h>
#include <lumutil/XmlString.h>
#include <lumutil/gen/CGeneratable.h>
#include <lumutil/unordered_set.h>
#include <orvek/core/List.h>
#include <orvek/core/Map.h>
#include <orvek/core/variant/Variant.h>

#include <xercesc/util/XercesDefs.hpp>

#include <map>
#include <memory>
#include <string>
#include <utility>

XERCES_CPP_NAMESPACE_BEGIN
class DOMElement;
XERCES_CPP_NAMESPACE_END

namespace lumgen {

namespace device {
namespace model {
class DeviceInstance;
} // namespace model
} // namespace device
namespace gen {
namespace session {
class RemoteSession;
class SerializationIdSession;
} // namespace session
} // namespace gen
namespace sdf {
class ActorVariantRegistry;
} // namespace sdf
namespace sfc {
class SFCSimple;
} // namespace sfc

namespace model {

class GlobalVariable;

/// The root of everything a user edits and runs: settings, execution mode, global variables,
/// device instances, data-flow programs and sequence charts. It is a program reference whose
/// referenced program is the main sequence chart (the one added last).
///
/// Programs and device instances are kept and visited in the order in which they were added.
/// Observers learn of added and removed programs (ProgramAdded 0, ProgramRemoved 1), device
/// instances (DeviceInstanceAdded 3, DeviceInstanceRemoved 4) and global variables
/// (GlobalVariableAdded 15, GlobalVariableRemoved 16); the project passes on the renames (17),
/// value changes (30), type changes (33) and run histories (51) of its global variables with the
/// variable as payload, and forwards a run's ExecutionSessionChanged (49) to its device instances
/// that have a plug-in connection and to its data-flow programs.
///
/// The containers have no lock: the project is changed on one thread (the editor's or the
/// interpreter's main thread).
class Project : public util::SharedForThisEnabled<Project>,
                public lumutil::gen::c::CGeneratable,
                public lumgen::observer::Observable,
                public lumgen::observer::Observer,
                public ProgramRef {
public:
    using DeviceInstancePtr = std::shared_ptr<device::model::DeviceInstance>;
    using DataFlowProgramPtr = std::shared_ptr<DataFlowProgram>;
    using SequenceChartPtr = std::shared_ptr<SequenceChart>;
    using StepPtr = std::shared_ptr<sfc::SFCSimple>;
    using SessionPtr = std::shared_ptr<gen::session::SerializationIdSession>;

    /// Device instances in the order in which they were added.
    using DeviceInstances = util::unordered_set<DeviceInstancePtr>;
    using const_device_iterator = DeviceInstances::const_iterator;
    /// Data-flow programs and sequence charts in the order in which they were added.
    using SDFModels = util::unordered_set<DataFlowProgramPtr>;
    using const_sdf_iterator = SDFModels::const_iterator;
    using SFCModels = util::unordered_set<SequenceChartPtr>;
    using const_sfc_iterator = SFCModels::const_iterator;
    /// The steps that run one data-flow program, in the order in which they were recorded.
    using SFCSimples = util::unordered_set<StepPtr>;
    /// Global variables by name (byte order).
    using GlobalVariables = std::map<std::string, std::shared_ptr<GlobalVariable>>;
    using const_global_variable_iterator = GlobalVariables::const_iterator;

    // Bit flags of the code-generation options.
    static constexpr int CodegenNoCompile = 1;
    static constexpr int CodegenNoUpload = 2;
    static constexpr int CodegenNoClean = 4;
    static constexpr int CodegenDebug = 8;
    static constexpr int CodegenIgnoreProgramId = 16;

    static const std::string EXECUTIONMODE;                ///< "executionMode", in the group "generic"
    static const std::string EXECUTIONMODE_SIMULATION;     ///< "simulation"
    static const std::string EXECUTIONMODE_INTERPRETATION; ///< "interpretation"
    static const std::string EXECUTIONMODE_CODEGENERATION; ///< "codeGeneration"

    /// A new project: empty settings except "generic"/"executionMode" = "simulation", no programs,
    /// no global variables, and the device instance "Variables" as its only device instance.
    static std::shared_ptr<Project> create();
    /// Reads the project of a project file from its md:model element: the settings, the global
    /// variables, the devices (embedded device types, then instances), the data-flow programs and
    /// the sequence charts, in that order; the Variables device comes after the file's instances
    /// and the last chart becomes the main program. Every program reader gets the session; the
    /// charts' steps without a time slice of their own get `defaultTimeSlice`.
    ///
    /// Problems that the format tolerates (an instance of an unknown device type, a dynamic unit of
    /// an unknown unit type, ...) are logged with their file position and skipped. Anything else
    /// (a missing md:device, md:sdfs or md:sfcs, a type that is not in the type list, an error of a
    /// program reader) ends the load with the exception that reported it; the registries are then
    /// left as they were (embedded device types registered by this load are removed again) and
    /// the devices connected by the load are disconnected.
    static std::shared_ptr<Project> create(XERCES_CPP_NAMESPACE::DOMElement* root, const SessionPtr& session,
                                           const util::XTime& defaultTimeSlice);
    ~Project() override;
    Project(const Project&) = delete;
    Project& operator=(const Project&) = delete;

    // ---- accessors; no setter notifies ----
    const std::shared_ptr<ProjectSettings>& settings() const { return settings_; }
    lumutil::ExecutionMode_t executionMode() const { return executionMode_; }
    /// Stores the mode and writes its text into "generic"/"executionMode": "interpretation" for 1,
    /// "codeGeneration" for 2, "simulation" for every other value.
    void setExecutionMode(lumutil::ExecutionMode_t mode);
    const std::string& filename() const { return filename_; }
    void setFilename(const std::string& filename) { filename_ = filename; }
    const std::shared_ptr<gen::session::RemoteSession>& remoteSession() const { return remoteSession_; }
    void setRemoteSession(const std::shared_ptr<gen::session::RemoteSession>& session) { remoteSession_ = session; }
    /// The unit variants that the project's devices offer and their copies bound to its programs.
    const std::shared_ptr<sdf::ActorVariantRegistry>& actorVariantRegistry() const { return actorVariantRegistry_; }
    /// The device instance through which programs read and write global variables.
    const DeviceInstancePtr& variableDevice() const { return variableDevice_; }
    /// The top-level settings value "password"; empty when it is not set.
    std::string password() const;
    void setPassword(const std::string& password);

    // ---- device instances ----
    /// Adds an instance not held yet: initialises it (and connects it when its type says so),
    /// registers it for ProgramInitialized (2) and notifies DeviceInstanceAdded (3).
    void addDeviceInstance(const DeviceInstancePtr& instance);
    /// False, with nothing changed, while a unit of a data-flow program belongs to the instance.
    /// Otherwise disconnects it, removes it when held, notifies DeviceInstanceRemoved (4) and
    /// returns true.
    bool removeDeviceInstance(const DeviceInstancePtr& instance);
    /// The instance's place in the order of device instances; -1 when the project does not hold it.
    long indexOfDeviceInstance(const DeviceInstancePtr& instance) const;
    /// addDeviceInstance that puts the instance at that place of the order (the end when the place
    /// lies beyond it): a removed instance goes back where indexOfDeviceInstance found it.
    void reinsertDeviceInstance(const DeviceInstancePtr& instance, std::size_t place);
    unsigned getDeviceInstancesCount() const { return static_cast<unsigned>(deviceInstances_.size()); }
    /// Both pairs walk the device instances in the order in which they were added.
    const_device_iterator getDeviceInstancesBegin() const { return deviceInstances_.begin(); }
    const_device_iterator getDeviceInstancesEnd() const { return deviceInstances_.end(); }
    const_device_iterator getDeviceInstancesBeginInOrder() const { return deviceInstances_.begin(); }
    const_device_iterator getDeviceInstancesEndInOrder() const { return deviceInstances_.end(); }
    static const DeviceInstancePtr& deviceInstanceFromIterator(const const_device_iterator& it) { return *it; }
    /// Whether the project holds the instance and a unit of one of its data-flow programs belongs
    /// to it.
    bool isDeviceInstanceReferenced(const DeviceInstancePtr& instance) const;
    /// The name when no device instance bears it, otherwise the name followed by " (2)", " (3)",
    /// ... whichever is free first.
    util::XmlString generateUniqueDeviceInstanceName(const util::XmlString& name) const;

    // ---- global variables ----
    /// Makes a read-write variable of the type under the name and adds it; nothing happens for an
    /// empty name or one that a global variable has already.
    void addGlobalVariable(const std::string& name, const TypePtr& type);
    /// Files the variable under its name, replacing one filed there.
    void addGlobalVariable(const std::shared_ptr<GlobalVariable>& variable);
    /// False for an empty or unknown name.
    bool removeGlobalVariable(const std::string& name);
    /// Removes the variable filed under the variable's name; false when there is none.
    bool removeGlobalVariable(const std::shared_ptr<GlobalVariable>& variable);
    std::shared_ptr<GlobalVariable> globalVariableByName(const std::string& name) const;
    unsigned getGlobalVariableCount() const { return static_cast<unsigned>(globalVariables_.size()); }
    const_global_variable_iterator getGlobalVariablesBegin() const { return globalVariables_.begin(); }
    const_global_variable_iterator getGlobalVariablesEnd() const { return globalVariables_.end(); }
    static const std::shared_ptr<GlobalVariable>& globalVariableFromIterator(const const_global_variable_iterator& it) {
        return it->second;
    }
    static const std::string& globalVariableNameFromIterator(const const_global_variable_iterator& it) {
        return it->first;
    }
    /// Whether a unit of a data-flow program carries the variable's name.
    bool isGlobalVariableReferenced(const std::shared_ptr<GlobalVariable>& variable) const;

    // ---- programs ----
    /// Adds the program; notifies ProgramAdded (0) when it was not held yet.
    void addSDFModel(const DataFlowProgramPtr& program);
    /// Removes the program and its step set; notifies ProgramRemoved (1) when it was held.
    void removeSDFModel(const DataFlowProgramPtr& program);
    /// The program's place in the order of data-flow programs; -1 when the project does not hold it.
    long indexOfSDFModel(const DataFlowProgramPtr& program) const;
    /// addSDFModel that puts the program at that place of the order (the end when the place lies
    /// beyond it): a removed program goes back where indexOfSDFModel found it.
    void reinsertSDFModel(const DataFlowProgramPtr& program, std::size_t place);
    /// The first data-flow program of that exact name, or getSDFModelsEnd().
    const_sdf_iterator findSDFModel(const util::XmlString& name) const;
    unsigned getSDFModelCount() const { return static_cast<unsigned>(sdfModels_.size()); }
    const_sdf_iterator getSDFModelsBegin() const { return sdfModels_.begin(); }
    const_sdf_iterator getSDFModelsEnd() const { return sdfModels_.end(); }
    static const DataFlowProgramPtr& sdfModelFromIterator(const const_sdf_iterator& it) { return *it; }
    /// The name when no data-flow program bears it, otherwise the name followed directly by the
    /// first free number from 2 on.
    util::XmlString generateUniqueSDFName(const util::XmlString& name) const;

    // ---- taking data-flow programs over from another project file ----
    /// Program name to the device instances its units use (each once, in the order of first use;
    /// instances of unregistered types and of the type "Generic" left out).
    using ProgramDevices = orvek::core::Map<util::XmlString, orvek::core::List<util::XmlString>>;
    /// Device-instance name to device type id.
    using DeviceTypeIds = orvek::core::Map<util::XmlString, util::XmlString>;
    /// Names of data-flow programs.
    using ProgramNames = orvek::core::List<util::XmlString>;
    /// Device-instance name in the other file to device-instance name in this project.
    using DeviceMapping = orvek::core::Map<util::XmlString, util::XmlString>;
    /// Global-variable name to its type name and default value.
    using UsedVariables =
        orvek::core::Map<util::XmlString, std::pair<util::XmlString, orvek::core::variant::Variant>>;

    /// What the md:model element of another project file offers: its data-flow programs with the
    /// device instances they use, and the device instances with their type ids (without the
    /// instances of the types "Generic" and "MyFuncBlocks"). Both maps are cleared first; with a
    /// null map nothing happens. The session is not used.
    static void getSDFsAndDevs(XERCES_CPP_NAMESPACE::DOMElement* root, ProgramDevices* programs,
                               DeviceTypeIds* devices, const SessionPtr& session);
    /// The global variables that the units of the named programs of the other file read or write,
    /// with the type names and default values that file gives them.
    static UsedVariables getUsedVars(XERCES_CPP_NAMESPACE::DOMElement* root, const ProgramNames& programs);
    /// Reads the named data-flow programs of the other file into this project, in document order,
    /// after renaming the device instances of their units in that document as the mapping says;
    /// each program gets a name unique in this project and is added. A reader error ends the
    /// import; the programs imported before it stay.
    void importSDFsIntoProject(XERCES_CPP_NAMESPACE::DOMElement* root, const ProgramNames& programs,
                               const DeviceMapping& devices, const SessionPtr& session);

    /// Makes the chart the main program and adds it; notifies ProgramAdded (0) when it was not held.
    void addSFCModel(const SequenceChartPtr& chart);
    unsigned getSFCModelCount() const { return static_cast<unsigned>(sfcModels_.size()); }
    const_sfc_iterator getSFCModelsBegin() const { return sfcModels_.begin(); }
    const_sfc_iterator getSFCModelsEnd() const { return sfcModels_.end(); }
    static const SequenceChartPtr& sfcModelFromIterator(const const_sfc_iterator& it) { return *it; }

    /// Records that the step runs the data-flow program (a null step is ignored).
    void addSFCSimple(const std::shared_ptr<Program>& program, const StepPtr& step);
    /// Forgets the step for the program; the program's entry goes with its last step.
    void removeSFCSimple(const std::shared_ptr<Program>& program, const StepPtr& step);
    /// The steps that run the program (an empty entry is made for a program that has none).
    const SFCSimples& getSFCSimples(const std::shared_ptr<Program>& program);

    // ---- generators and observers ----
    /// Calls visitProject of a lumgen::gen::ProjectVisitor; throws gen::NoProjectVisitor for any
    /// other generator.
    void acceptGenerator(lumutil::gen::Generator& generator) override;
    void on_notify(const lumgen::observer::DataRole& role, lumgen::observer::Observable* source,
                   const orvek::core::variant::Variant& payload) override;

private:
    friend class ProjectFile;

    Project();

    /// The reader behind create(root, ...). `failedAt`, when given, receives the innermost element
    /// that was being read when the load failed (for messages that lack a file position).
    static std::shared_ptr<Project> read(XERCES_CPP_NAMESPACE::DOMElement* root, const SessionPtr& session,
                                         const util::XTime& defaultTimeSlice,
                                         const XERCES_CPP_NAMESPACE::DOMElement** failedAt);
    /// Reads an md:instance element: logs and skips an instance of an unregistered device type.
    void loadDeviceInstance(XERCES_CPP_NAMESPACE::DOMElement* element);
    /// Reads the child elements of that name of a dynamic-variable container into the instance as
    /// dynamic inputs (kind 0) or outputs (kind 1).
    static void loadDeviceInstanceDynamicVariables(const DeviceInstancePtr& instance,
                                                   XERCES_CPP_NAMESPACE::DOMElement* container, int kind,
                                                   const util::XmlString& childName);

    void observeGlobalVariable(GlobalVariable& variable);
    void stopObservingGlobalVariable(GlobalVariable& variable);
    /// Removes the entry (none: false), stops observing its variable and notifies its removal.
    bool eraseGlobalVariable(GlobalVariables::iterator entry);
    /// The run's session announcement goes to the eligible device instances, then to the programs.
    void forwardExecutionSession(const orvek::core::variant::Variant& payload);

    std::shared_ptr<ProjectSettings> settings_;
    std::shared_ptr<sdf::ActorVariantRegistry> actorVariantRegistry_;
    std::shared_ptr<gen::session::RemoteSession> remoteSession_;
    std::string filename_;
    lumutil::ExecutionMode_t executionMode_;
    SDFModels sdfModels_;
    SFCModels sfcModels_;
    std::map<std::shared_ptr<Program>, SFCSimples> stepSets_;
    DeviceInstances deviceInstances_;
    DeviceInstancePtr variableDevice_;
    GlobalVariables globalVariables_;
};

} // namespace model
} // namespace lumgen
