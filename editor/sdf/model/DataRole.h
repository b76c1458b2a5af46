#pragma once

#include <QMetaType>

namespace wirebench {
namespace sdf {
namespace model {

/// What a diagram model's data, setData and dataChanged are about. The numbers are what the views,
/// the scene, the unit dialog and the commands pass; which items answer, accept and announce which
/// role is said where each item answers it (Model.h lists the model's own).
enum DataRole : int {
    IndexRole = 0,             ///< the item's own index (ModelIndex)
    KindRole = 1,              ///< the item's kind (int, ItemKind)
    AttachedRole = 2,          ///< announced: the item was attached
    DetachedRole = 3,          ///< announced: the item was detached
    NameRole = 4,              ///< name (QString): diagram, unit, variable; a line's edge id
    NameShownRole = 5,         ///< the unit's name is shown on its block (bool)
    RenamableRole = 6,         ///< the unit may be renamed (bool)
    DeviceNameRole = 7,        ///< display name of the unit's device (QString, or invalid)
    PositionRole = 8,          ///< position in scene coordinates (QPointF)
    SizeRole = 9,              ///< size of a unit block (QSize)
    GridRole = 10,             ///< grid spacing (double)
    TextRole = 11,             ///< text of a comment text (QString)
    DescriptionRole = 12,      ///< tool-tip text (QString)
    IconRole = 13,             ///< the unit's block picture (QPixmap)
    DialogShownRole = 14,      ///< the unit's dialog is shown (bool)
    DialogObjectNameRole = 15, ///< object name of the unit's dialog window (QString)
    DialogLibraryRole = 16,    ///< library of the unit type's "dialog" plug-in (QString)
    PluginDirectoryRole = 17,  ///< directory of the unit type's plug-in description (QString)
    TypeXmlIdRole = 18,        ///< XML id of the unit type (QString)
    TypeIdRole = 19,           ///< type id of the unit (uint)
    ConnectorTextsRole = 20,   ///< announced: a connector's texts changed
    HelpKeyRole = 21,          ///< the unit's help key: type XML id, "|", variant name (QString)
    HasDialogRole = 22,        ///< the unit's plug-in offers a "dialog" widget (bool)
    MacrosClosedRole = 24,     ///< announced on the model: its last open undo macro closed
    LineAttachedRole = 25,     ///< a line was attached (ModelIndex of the line)
    LineDetachedRole = 26,     ///< a line was detached (ModelIndex of the line)
    LayoutIndexRole = 27,      ///< the connector's index on its side (uint)
    DirectionRole = 28,        ///< the connector's direction: 0 input, 1 output (int)
    SideRole = 29,             ///< the side of the block the connector is drawn on (int)
    LinesRole = 30,            ///< the lines attached to a connector (QList<ModelIndex>)
    LineCountRole = 31,        ///< the number of lines attached to a connector (int)
    ValueShownRole = 32,       ///< the connector's value is shown beside it (bool)
    TypeMismatchRole = 33,     ///< the input's type differs from its net's source's (bool)
    NetLinesRole = 34,         ///< the lines of a net (QList<ModelIndex>)
    LineStartRole = 35,        ///< the item at the source side of a line (ModelIndex)
    LineEndRole = 36,          ///< the item at the destination side of a line (ModelIndex)
    GeometryRole = 37,         ///< a line from its start's to its end's position (QLineF)
    DelayChangedRole = 38,     ///< announced: the delay of the line's edge changed
    LineNetRole = 39,          ///< the net of a line (ModelIndex)
    NetSourceRole = 40,        ///< the source connector of a net (ModelIndex)
    CarriesAllRole = 41,       ///< the line reaches every destination of its net (bool)
    ConnectorsRole = 42,       ///< all connectors of a unit, inputs then outputs (QList<ModelIndex>)
    InputsRole = 43,           ///< the unit's inputs (QList<ModelIndex>)
    OutputsRole = 44,          ///< the unit's outputs (QList<ModelIndex>)
    StateVariablesRole = 45,   ///< the unit's state variables (QList<ModelIndex>)
    TemporaryRole = 46,        ///< the unit is a drag preview or a paste in progress (bool)
    AllItemsRole = 47,         ///< every attached item (QList<ModelIndex>)
    TypeNameRole = 48,         ///< XML id of the variable's type (QString)
    TypeNamesRole = 49,        ///< the type names the variable may take (QStringList)
    TypeSelectableRole = 50,   ///< the variable's type can be chosen now (bool)
    ValueRole = 51,            ///< value (QVariant holding an orvek::core::variant::Variant)
    RunValueRole = 52,         ///< value reported by the run (as ValueRole)
    ValueTextRole = 53,        ///< value as text in the variable's type (QString)
    PropertyRole = 54,         ///< a property of the variable (VariableProperty)
    DisplayedRole = 55,        ///< the connector is displayed on its block (bool)
    OwnerUnitRole = 56,        ///< the unit that owns the variable (ModelIndex)
    ExecutionModeRole = 57,    ///< the project's execution mode (int)
    ProtectionRole = 58        ///< the diagram's protection: 0 none, 1 read-only, 2 hidden (int)
};

/// The kinds of diagram items (DataRole KindRole).
enum ItemKind : int {
    UnitKind = 1,
    ConnectorKind = 2,
    NetKind = 3,
    LineKind = 4,
    StateVariableKind = 5,
    TextKind = 6,
    UnitsKind = 7,          ///< the container of the units
    NetsKind = 8,           ///< the container of the nets
    RootKind = 9,           ///< the root: units, nets and texts containers
    ConnectorsKind = 10,    ///< the connectors of a unit: inputs, then outputs
    LinesKind = 11,         ///< the lines of a net
    StateVariablesKind = 12,///< the state variables of a unit
    TextsKind = 13          ///< the container of the comment texts
};

} // namespace model
} // namespace sdf
} // namespace wirebench

Q_DECLARE_METATYPE(wirebench::sdf::model::DataRole)
