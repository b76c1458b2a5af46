#pragma once

namespace wirebench {
namespace project {
namespace actions {

/// The command ids of the editor's undo commands, one per command class (the two rename commands of
/// subprograms and devices share 4). Every command passes its id to actions::Action; the project's
/// permission rule and the merging of diagram commands look at it. 24, 30 and 40 are not used.
namespace ids {

// Project commands (namespace wirebench::project::actions).
constexpr int BeginUndoMacro = 0;
constexpr int EndUndoMacro = 1;
constexpr int AddSDFModel = 2;
constexpr int RemoveSDFModel = 3;
constexpr int RenameSDFModel = 4;
constexpr int RenameDeviceInstance = 4;
constexpr int ApplyProjectSettings = 5;
constexpr int AddDeviceInstance = 6;
constexpr int RemoveDeviceInstance = 7;
constexpr int SetDeviceVariableValue = 8;
constexpr int SetDeviceVariableProperty = 9;
constexpr int AddDeviceDynamicActorVariant = 10;
constexpr int RemoveDeviceDynamicActorVariant = 11;
constexpr int SetDeviceDynamicActorVariantDisplayName = 12;
constexpr int AddDeviceDynamicVariable = 13;
constexpr int RemoveDeviceDynamicVariable = 14;
constexpr int RenameDeviceDynamicVariable = 15;
constexpr int AddGlobalVariable = 16;
constexpr int RemoveGlobalVariable = 17;
constexpr int RenameGlobalVariable = 18;
constexpr int SetVariableType = 19;
constexpr int SetGlobalVariableValue = 20;

// Data-flow diagram commands (namespace wirebench::sdf::model::actions).
constexpr int AddActor = 21;
constexpr int AddNet = 22;
constexpr int AddText = 23;
constexpr int Move = 25;
constexpr int Resize = 26;
constexpr int RemoveActor = 27;
constexpr int RemoveNet = 28;
constexpr int RemoveText = 29;
constexpr int SetData = 31;
constexpr int SetProperty = 32;
constexpr int AddDelay = 33;
constexpr int RemoveDelay = 34;

// Sequence-chart commands (namespace wirebench::sfc::model::actions).
constexpr int InsertAlternativeBranch = 35;
constexpr int InsertParallelBranch = 36;
constexpr int InsertStepTransition = 37;
constexpr int InsertJump = 38;
constexpr int RemoveItem = 39;
constexpr int SfcSetData = 41;

} // namespace ids
} // namespace actions
} // namespace project
} // namespace wirebench
