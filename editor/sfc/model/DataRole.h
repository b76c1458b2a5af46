#pragma once

#include <QMetaType>

namespace wirebench {
namespace sfc {
namespace model {

/// The id of a chart item: drawn from one process-wide counter when the item is made and kept for its
/// life, so ids are never reused, also across chart models. 0 is never an item's id: it names the
/// chart model itself (modelIndex).
using ModelIndex = unsigned int;

/// The id under which the chart model as a whole answers data and setData.
constexpr ModelIndex modelIndex = 0;

/// What a chart model's data, setData and dataChanged are about. The numbers are what the scene, the
/// graphics items, the editors and the commands pass. "Announced" roles carry no value: the model
/// emits them to say that something happened to the item.
enum DataRole : int {
    TypeRole = 0,              ///< the item's type (int, ItemType)
    ColumnRole = 1,            ///< grid column (int)
    RowRole = 2,               ///< grid row (int)
    PredecessorsRole = 3,      ///< ids of the predecessors in predecessor order (QVariantList of uint)
    SuccessorsRole = 4,        ///< ids of the successors in successor order (QVariantList of uint)
    ConditionRole = 5,         ///< a transition's condition text (QString)
    ConditionValidRole = 6,    ///< the transition's condition text parses (bool)
    JumpDestinationRole = 7,   ///< a jump's destination: the step's name or "TERMINATE" (QString)
    NameRole = 8,              ///< a step's name, a jump's destination, the chart's "Main program" (QString)
    SubprogramRole = 9,        ///< the name of a step's data-flow program, empty without (QString)
    TimeSliceRole = 10,        ///< a step's time slice in seconds (double)
    ItemAddedRole = 11,        ///< announced: the item is shown
    ItemRemovedRole = 12,      ///< announced: the item is no longer shown
    ActiveRole = 13,           ///< the step is executing (bool)
    PositionChangedRole = 14,  ///< announced: the item's place on the grid may have changed
    DisplayWidthRole = 15,     ///< width in columns as drawn; a bar's length (int)
    DisplayRowSpanRole = 16,   ///< rows the item takes as drawn (int)
    JumpDestinationsRole = 17, ///< the destinations a jump may be given (QStringList)
    ProtectionRole = 18        ///< the chart's protection: 0 none, 1 read-only, 2 hidden (int)
};

/// The types of chart items (TypeRole).
enum ItemType : int {
    InitialStepType = 0,
    StepType = 1,
    TransitionType = 2,
    ParallelOpenType = 3,
    ParallelCloseType = 4,
    AlternativeOpenType = 5,
    AlternativeCloseType = 6,
    JumpType = 7
};

/// Whether the type is the open bar or the close bar of a branching.
inline bool isOpenType(int type) { return type == ParallelOpenType || type == AlternativeOpenType; }
inline bool isCloseType(int type) { return type == ParallelCloseType || type == AlternativeCloseType; }

/// Registers the chart's types that travel in queued signals (ModelIndex, DataRole). Runs once,
/// whoever calls first.
void registerMetaTypes();

} // namespace model
} // namespace sfc
} // namespace wirebench

Q_DECLARE_METATYPE(wirebench::sfc::model::DataRole)
