#pragma once

#include <editor/project/Owner.h>
#include <editor/project/Program.h>
#include <editor/sdf/model/DataRole.h>
#include <editor/sdf/model/ModelIndex.h>
#include <editor/sdf/model/ModelItem.h>

#include <engine/model/UniqueId.h>

#include <QByteArray>
#include <QMap>
#include <QObject>
#include <QPointF>
#include <QSet>
#include <QSize>
#include <QString>
#include <QVariant>

#include <array>
#include <map>
#include <memory>

class QUndoCommand;

XERCES_CPP_NAMESPACE_BEGIN
class DOMDocument;
class DOMNode;
XERCES_CPP_NAMESPACE_END

namespace lumgen {
class SDFedge;
namespace device {
namespace model {
class DeviceInstance;
} // namespace model
} // namespace device
namespace model {
class Project;
class Variable;
} // namespace model
namespace sdf {
class Actor;
class ActorType;
class ActorVariantDescriptor;
class Model;
} // namespace sdf
} // namespace lumgen

namespace wirebench {
namespace componentlibrary {
class Library;
} // namespace componentlibrary
namespace project {
class Device;
using DevicePtr = std::shared_ptr<Device>;
} // namespace project

namespace sdf {
namespace model {

class ActorItem;
class ConnectorItem;
class NetItem;
class TextItem;
struct DragActorDescriptor;

/// The engine part's edge elements of one project document ("md:sdfs/md:sdf/md:edges/md:edge" below the
/// document element) by their "md:id", gathered at the first layout that asks for them and kept for the
/// layouts of the document's other programs, so that reading a project's layouts walks its edges once.
class EngineEdges {
public:
    /// The edge elements of the document that holds the layout element (the same document at every call).
    const QMap<QString, const XERCES_CPP_NAMESPACE::DOMElement*>&
    of(const XERCES_CPP_NAMESPACE::DOMElement* layoutElement);

private:
    bool gathered_ = false;
    QMap<QString, const XERCES_CPP_NAMESPACE::DOMElement*> elements_;
};

/// The editor's model of one data-flow program (a subprogram of a project). It keeps the diagram as a
/// tree of items, each with a stable index:
///
///     root (RootKind)
///       units (UnitsKind)   - unit items: connectors (ConnectorsKind: inputs, outputs),
///                             state variables (StateVariablesKind)
///       nets (NetsKind)     - net items: lines (LinesKind) - line items
///       texts (TextsKind)   - text items
///
/// and answers and accepts the diagram's data roles (DataRole.h) through data and setData, item by
/// item; the null index names the model itself, which answers NameRole (the program's name) and
/// ProtectionRole, and every index answers GridRole (6.0) and AllItemsRole. Every change is announced
/// as dataChanged (and again as modelChanged with the model); the scene draws from these alone.
///
/// The structural operations (create, insert and remove units, nets and texts) change the items and
/// the engine program together; undo commands are built from them. A removed item lives on in its
/// command with its index and children, which leave the registry with it and come back with it, so that
/// undo puts back the same items; the registry (and AllItemsRole) holds exactly the attached items.
/// The model holds the layout as data (positions, sizes, display mode, the tab's view state).
///
/// Observes the engine program: ActorNameRegistered (21) gives NameRole of the unit, EdgeDelayChanged
/// (22) DelayChangedRole of the net's lines, NameChanged (54) and ProtectionChanged (57) NameRole and
/// ProtectionRole of the model. Every other engine change reaches it through the items.
///
/// Threads: GUI thread. An item's engine notification that arrives on another thread is handed to
/// the GUI thread first (announce and the items' observers); the scene and views only ever see the
/// model's signals on the GUI thread.
class Model : public project::Program {
    Q_OBJECT

public:
    using ItemPtr = ModelItem::Ptr;
    using EdgeId = util::UniqueId<lumgen::SDFedge>;
    using ActorTypeId = util::UniqueId<lumgen::sdf::ActorType>;
    using VariantId = util::UniqueId<lumgen::sdf::ActorVariantDescriptor>;
    /// Edge parameters by destination connector item (production, consumption or delay).
    using EdgeValues = QMap<ModelItem*, unsigned>;
    /// Production, consumption and delay of copied edges by destination connector item (the copy
    /// buffer's part; the same type as project::Project::LineParameters).
    using LineParameters = QMap<ItemPtr, std::array<unsigned, 3>>;

    /// The display modes of the diagram.
    enum DisplayMode { Plain = 0, ShowData = 1, ShowToolTips = 2 };

    using SessionPtr = ModelItem::SessionPtr;

    /// The model of a program of the project, with an empty layout.
    static std::shared_ptr<Model> create(const std::shared_ptr<lumgen::sdf::Model>& program,
                                         project::Project* project);
    /// The model of a program read from its layout element "md:sdf" of a project file, whose ids the
    /// session resolves: the display mode ("md:showData", "md:showToolTips"; both missing: plain), the
    /// remembered view state ("md:sdfViewLayout"), an item per "md:unit", a net per "md:edge" found in
    /// "md:net" (also nested in "md:point") and a text per "md:text". A unit or an edge whose id names
    /// nothing of the program, and an edge whose connectors the unit items lack, is logged as a warning
    /// and left out. Throws util::Exception naming the place in the file for a missing "md:units",
    /// "md:nets" or "md:texts" and for a unit or text without whole-number "md:x" and "md:y".
    /// The edges that the nets name are looked up in `edges` when given (shared by the programs of one
    /// document), otherwise gathered for this program alone.
    static std::shared_ptr<Model> create(const std::shared_ptr<lumgen::sdf::Model>& program,
                                         const XERCES_CPP_NAMESPACE::DOMElement* element, project::Project* project,
                                         const SessionPtr& session, EngineEdges* edges = nullptr);
    ~Model() override;

    /// The engine program.
    const std::shared_ptr<lumgen::sdf::Model>& engine() const { return engine_; }
    /// The project of the engine program.
    lumgen::model::Project* engineProject() const;
    /// The component library of the diagram: filled when the model is made, it follows the devices the
    /// project adds and removes. Owned by the model.
    componentlibrary::Library* library() const { return library_; }
    /// Tells each unit's engine unit that it joins (GraphElementAdded 19) or leaves (GraphElementRemoved
    /// 20) the project, in unit order.
    void attachActors(bool attach);

    // ---- items and roles ----
    /// The value of the role of the item; see the class comment for the model's own and every
    /// index's roles. Invalid for an index with no attached item.
    QVariant data(const ModelIndex& index, DataRole role) const;
    /// Hands the value to the attached item (none: nothing is stored), then announces the role for
    /// the index in every case.
    void setData(const ModelIndex& index, const QVariant& value, DataRole role);
    /// The attached item of the index; empty when none is attached.
    ItemPtr item(const ModelIndex& index) const;
    const ItemPtr& rootItem() const { return root_; }
    const ItemPtr& unitsItem() const { return units_; }
    const ItemPtr& netsItem() const { return nets_; }
    const ItemPtr& textsItem() const { return texts_; }
    /// The position snapped to the diagram's grid.
    QPointF snap(const QPointF& position) const;

    int displayMode() const { return displayMode_; }
    void setDisplayMode(int mode) { displayMode_ = mode; }
    const QByteArray& viewState() const { return viewState_; }
    void setViewState(const QByteArray& state) { viewState_ = state; }

    /// Appends the program's layout element "md:sdf" to "md:sdfs" of a project file, naming the program,
    /// units and edges by the session's ids (the ones the engine's part of the same document uses):
    /// "md:tab" when `tab` is 0 or more, "md:active" when `active`, the display mode, the view state in
    /// hexadecimal (a non-empty one also becomes the remembered one), then every unit, net and text in
    /// the order of their containers.
    void saveLayout(XERCES_CPP_NAMESPACE::DOMElement* sdfs, const SessionPtr& session, const QByteArray& viewState,
                    int tab, bool active);

    // ---- undo ----
    /// Opens an undo macro of the project around an update of the engine program.
    void beginUndoMacro(const QString& text);
    /// Closes it; when the last macro opened here closes, announces MacrosClosedRole on the model.
    void endUndoMacro(bool update);
    /// Pushes the command on the project's undo stack (Owner::push), which runs its first redo; false
    /// when it was not pushed.
    bool push(QUndoCommand* command);
    /// How many undo macros opened here are open now; 0 when none is.
    int undoMacroDepth() const { return macroDepth_; }

    // ---- units ----
    /// Makes an engine unit of the type and variant of the instance, under the program's exclusive
    /// lock, and its item; empty when the engine makes none.
    std::shared_ptr<ActorItem> createActor(const ActorTypeId& type, const QPointF& position, const QSize& size,
                                           lumgen::device::model::DeviceInstance* instance, const VariantId& variant,
                                           bool temporary);
    /// A new attached item for an engine unit that is in the graph already.
    std::shared_ptr<ActorItem> createActorItem(const std::shared_ptr<lumgen::sdf::Actor>& unit, const QPointF& position,
                                               const QSize& size, bool nameShown, bool temporary);
    /// Puts the unit's engine unit back into the graph and attaches the item again, both where
    /// removeActor took them from (at the ends for a unit it never removed).
    void insertActor(const ItemPtr& unit);
    /// Closes the unit's dialog (DialogShownRole false), detaches the item and takes the engine unit,
    /// with its edges, out of the graph, noting the places of both. The item lives on in the caller.
    void removeActor(const ItemPtr& unit);

    // ---- nets ----
    /// Joins the output connector to the input connector with a new edge (1, 1, 0) and makes its net;
    /// empty, with nothing changed, when the engine refuses the edge.
    std::shared_ptr<NetItem> connect(const ItemPtr& source, const ItemPtr& destination);
    /// The net, with its line, of an engine edge that exists already.
    std::shared_ptr<NetItem> createNet(const ItemPtr& source, const ItemPtr& destination, const EdgeId& edge);
    /// A new line under the lines item, listed by both connectors.
    ItemPtr createLine(const ItemPtr& linesItem, const ModelIndex& start, const ModelIndex& end);
    /// Puts a removed net back: its edges with the given parameters under their former ids at the
    /// places removeNet took them from (in the reverse order), then the net and its lines. When the
    /// engine refuses an edge the net stays detached (the edges added before stay in the graph).
    void insertNet(const ItemPtr& net, const EdgeValues& production, const EdgeValues& consumption,
                   const EdgeValues& delay);
    /// Takes the net's edges out of the graph, noting their places, and detaches the net with its lines.
    void removeNet(const ItemPtr& net);

    // ---- texts ----
    std::shared_ptr<TextItem> createText(const QPointF& position, const QString& text);
    void insertText(const ItemPtr& text);
    void removeText(const ItemPtr& text);

    // ---- queries ----
    /// Whether the two connectors have different directions.
    bool isConnectable(const ModelIndex& a, const ModelIndex& b) const;
    /// The engine graph's answer whether the first connector (an output) may feed the second (an input)
    /// of their units, as far as directions and types go; the order is kept. False unless both are
    /// connector items. The scene asks it before it pushes "Add net".
    bool isCompatible(const ItemPtr& first, const ItemPtr& second) const;
    /// The engine graph's answer whether the unit may bear the name.
    bool isUniqueActorName(const QString& name, const ModelIndex& unit) const;

    // ---- copy and paste ----
    /// Fills the project's copy buffer with the items of this diagram under the indexes (in the order
    /// in which the items were made; indexes without item are passed over): the units, the nets with
    /// the production, consumption and delay of each of their edges by destination connector, and the
    /// texts. This diagram's paste count starts again at 0.
    void copy(const QSet<ModelIndex>& units, const QSet<ModelIndex>& nets, const QSet<ModelIndex>& texts);
    /// Pastes the buffer one paste step (72, 72) further away from the copied places than the last
    /// paste into this diagram since its last copy (pasteItems with the incremented paste count).
    ModelIndexList paste();
    /// Pastes the buffer so that its anchor, the copied unit or text with the smallest x (then y),
    /// lands on the point; the paste count stays. Nothing without copied units and texts.
    ModelIndexList paste(const QPointF& point);
    /// How many copied units cannot be placed in this diagram: their variant has no counterpart for
    /// this program, or its device has no quantity left for it.
    int countNonInsertableActors() const;
    /// Pastes the buffer moved by count × step as one undo macro "Paste" of AddText, AddActor and
    /// AddNet commands: texts, then the units whose variant this program has (with the copied name made
    /// unique, values, types and properties), then the copied nets whose source and destination were
    /// pasted (with their production, consumption and delay). The indexes of the new texts, units and
    /// the lines of the nets leaving the new units; empty, with no macro, when the buffer holds no unit
    /// and no text.
    ModelIndexList pasteItems(const QPointF& step, int count);
    int pasteCount() const { return pasteCount_; }

    // ---- the drag preview of a unit from the component library ----
    /// Makes a temporary unit of the descriptor's variant at the position; false (nothing made) for a
    /// descriptor without unit type or when the engine makes no unit.
    bool actorDragEnter(const DragActorDescriptor& descriptor, const QPointF& position);
    void actorDragMove(const QPointF& position);
    /// Takes the temporary unit out again; temporaryActorDone(false).
    void actorDragLeave();
    /// Pushes AddActor for a new item over the temporary unit's engine unit and drops the temporary
    /// item; temporaryActorDone(true).
    void actorDropped(const QPointF& position);

    // ---- for the items ----
    /// Announces a change: dataChanged at once on the model's thread, queued from any other thread.
    void announce(const ModelIndex& index, DataRole role);

signals:
    void dataChanged(wirebench::sdf::model::ModelIndex index, wirebench::sdf::model::DataRole role);
    void modelChanged(wirebench::sdf::model::Model* model, wirebench::sdf::model::ModelIndex index,
                      wirebench::sdf::model::DataRole role);
    /// The drag preview ended; true when it was dropped.
    void temporaryActorDone(bool inserted);
    /// A unit that reads or writes a global variable came into or left the diagram.
    void globalVariableRefsChanged();

public slots:
    /// After a run (mode 1): every connector and state variable announces ValueRole, without bringing
    /// the program's tab to the front.
    void on_project_modeChanged(wirebench::project::Owner::Mode_t mode);
    /// The last run's values went out of sight (an edit): every connector and state variable announces
    /// ValueRole, as after a run.
    void on_project_lastRunValuesShownChanged(bool shown);
    /// Hands the project's execution mode to every unit (ExecutionModeRole).
    void on_project_executionModeChanged();
    /// Every unit of the device announces DeviceNameRole.
    void on_deviceNameChanged(wirebench::project::DevicePtr device);
    /// Emits modelChanged.
    void on_data_changed(wirebench::sdf::model::ModelIndex index, wirebench::sdf::model::DataRole role);

public:
    void on_notify(const lumgen::observer::DataRole& role, lumgen::observer::Observable* source,
                   const orvek::core::variant::Variant& payload) override;

private:
    friend class ModelItem;

    Model(const std::shared_ptr<lumgen::sdf::Model>& program, project::Project* project);
    void init();
    /// The reading parts of the layout constructor (ModelLayout.cpp): the display mode before init,
    /// the rest after it.
    void readDisplayMode(const XERCES_CPP_NAMESPACE::DOMElement* element);
    void readLayout(const XERCES_CPP_NAMESPACE::DOMElement* element, const SessionPtr& session, EngineEdges& edges);
    /// Reads one node of a "md:net" subtree: an "md:edge" becomes a net over the engine edge of that id,
    /// "md:net" and "md:point" are walked, everything else is skipped.
    void readNet(const XERCES_CPP_NAMESPACE::DOMNode* node, const SessionPtr& session,
                 const QMap<lumgen::sdf::Actor*, ModelIndex>& units,
                 const QMap<QString, const XERCES_CPP_NAMESPACE::DOMElement*>& edges);

    /// The item side of attach and detach (ModelItem::attach, ModelItem::detach).
    void attach(ModelItem& item);
    void detach(ModelItem& item);
    /// Enters the item's descendants (those in its children lists, to any depth) into the registry, or
    /// takes them out of it.
    void registerDescendants(const ModelItem& item, bool attached);
    /// The units in the order of the units container.
    QList<ActorItem*> unitItems() const;
    /// Detaches the temporary unit's connectors and state variables with their containers, and the
    /// unit itself when it is attached, and forgets it.
    void dropTemporaryActor();
    /// Whether the unit is a reader or writer of a global variable.
    static bool isGlobalVariableUnit(const ItemPtr& unit);
    /// Pastes one copied net: an AddNet with its copied parameters from the new unit's counterpart of its
    /// source to the new counterpart of its first line's destination; nothing when either has none.
    void pasteNet(const ItemPtr& net, const ItemPtr& firstLine, const QMap<ModelIndex, ModelIndex>& connectors,
                  const LineParameters& rates);
    /// Carries a copied variable's value, chosen type and properties over to the new unit's variable.
    static void copyVariable(const std::shared_ptr<lumgen::model::Variable>& source,
                             const std::shared_ptr<lumgen::model::Variable>& target,
                             const std::shared_ptr<lumgen::sdf::Actor>& unit);

    ItemPtr root_;
    ItemPtr units_;
    ItemPtr nets_;
    ItemPtr texts_;
    std::map<ModelIndex, ItemPtr> registry_;
    std::shared_ptr<ActorItem> temporaryActor_;
    double grid_;
    std::shared_ptr<lumgen::sdf::Model> engine_;
    QByteArray viewState_;
    int displayMode_;
    int macroDepth_;
    int pasteCount_ = 0;
    componentlibrary::Library* library_ = nullptr;
};

using ModelPtr = std::shared_ptr<Model>;

} // namespace model
} // namespace sdf
} // namespace wirebench
