#pragma once

namespace lumgen {
namespace observer {

/// What a notification announces. A number means the same thing in every deliverable; the comment
/// of each role names the observable it is sent on and the payload it carries.
enum DataRole : int {
    ProgramAdded = 0,                ///< project; source the added program; empty
    ProgramRemoved = 1,              ///< project; source the removed data-flow program; empty
    ProgramInitialized = 2,          ///< project; source the initialised data-flow program; empty
    DeviceInstanceAdded = 3,         ///< project; source the project; the device instance
    DeviceInstanceRemoved = 4,       ///< project; source the project; the device instance
    DeviceConnected = 5,             ///< device instance; empty
    DeviceDisconnected = 6,          ///< device instance; empty
    DeviceMessage = 7,               ///< device instance; pair of plug-in role and value
    DeviceInstanceRenamed = 8,       ///< device instance; empty
    ActorVariantAdded = 9,           ///< device instance; id of the unit variant
    ActorVariantRemoved = 10,        ///< device instance; id of the unit variant
    ActorVariantChanged = 11,        ///< device instance; id of the unit variant
    ActorVariantUseCount = 12,       ///< top-level device instance; source the offering instance; int
    GlobalVariableAdded = 15,        ///< project; source the project; the global variable
    GlobalVariableRemoved = 16,      ///< project; source the project; the global variable
    VariableRenamed = 17,            ///< global variable (std::string), then project (the variable)
    ProgramChanged = 18,             ///< data-flow program; empty
    GraphElementAdded = 19,          ///< unit, then graph; the unit or the edge info
    GraphElementRemoved = 20,        ///< as GraphElementAdded
    ActorNameRegistered = 21,        ///< graph, re-sent by the data-flow program; the unit
    EdgeDelayChanged = 22,           ///< graph, re-sent by the data-flow program; the edge id
    ScheduleChanged = 23,            ///< data-flow program; the schedule
    DescriptionChanged = 24,         ///< connector type info; std::string
    ConnectorSideChanged = 25,       ///< connector type info; int
    ConnectorPositionChanged = 26,   ///< connector type info; unsigned int
    ConnectorVisibilityChanged = 27, ///< connector type info; bool
    ConnectorConnected = 28,         ///< connector; edge id
    ConnectorDisconnected = 29,      ///< connector; edge id
    ValueChanged = 30,               ///< variable (the value); project (the global variable)
    ValueWritten = 31,               ///< variable; the value written
    PropertyChanged = 32,            ///< variable; std::string property name (connector "visible": the value)
    TypeChanged = 33,                ///< type template (type id), variable (copied), project (global variable)
    ItemInsertedAfter = 34,          ///< sequence-chart item; source the inserted item; empty
    ItemInsertedBefore = 35,         ///< as ItemInsertedAfter
    ItemInserted = 36,               ///< sequence chart; the item
    ItemRemoved = 37,                ///< sequence chart; the item
    StepProgramRenamed = 38,         ///< step; the new name
    StepProgramChanged = 39,         ///< step; the data-flow program
    ConditionChanged = 40,           ///< transition; empty
    BranchAdded = 41,                ///< complex item; source the branch's first item; int index
    BranchRemoved = 42,              ///< complex item; source the removed item; empty
    JumpDestinationChanged = 43,     ///< jump; the destination item
    RootItemChanged = 44,            ///< sequence chart; source the new root item; empty
    StepEntered = 45,                ///< chart simulator; the step as program reference
    StepLeft = 46,                   ///< chart simulator; the step as program reference
    ProgramStarted = 47,             ///< simulator; the program
    ProgramFinished = 48,            ///< simulator; the program
    ExecutionSessionChanged = 49,    ///< run, project, devices, programs; the execution session or empty
    HistoryPolled = 50,              ///< execution session; empty
    VariableHistory = 51,            ///< variable (history and property buffers); project (the variable)
    ExecutionSessionRequested = 52,  ///< device instance or unit; the delegate
    ExecutionStateChanged = 53,      ///< execution state, re-sent by the run; the state
    NameChanged = 54,                ///< data-flow program, step or jump; std::string
    TypeRegistered = 55,             ///< registry; util::XmlString xml id of the type
    ProtectionChanged = 57           ///< program; lumgen::Protection_t
};

} // namespace observer
} // namespace lumgen
