#pragma once

// The engine's unit delegate first: inside lumgen::sdf, its namespace plugin hides the global one that
// the other engine headers name.
#include <engine/sdf/plugin/UnitDelegateImpl.h>

#include <editor/sdf/model/ModelItem.h>

#include <lumutil/Plugin.h>
#include <plugin/gui/Interface.h>
#include <plugin/gui/UnitCallback.h>
#include <plugin/gui/UnitWidget.h>

#include <QIcon>
#include <QMap>
#include <QPointF>
#include <QSize>
#include <QString>

#include <map>
#include <memory>
#include <string>
#include <utility>

namespace wirebench {
namespace sdf {
namespace model {

class VariableItem;

/// The item of a unit (function block) of a diagram (ItemKind UnitKind): its place and size, name and
/// display flags, the state of its unit dialog, and the items of its connectors (inputs, then outputs)
/// and state variables, which it builds when it is made.
///
/// It loads the editor plug-in of the unit type (the "dialog" library of the type's plug-in
/// description), makes that plug-in's widgets on demand, each on a delegate of its own over the engine
/// unit: the one widget of a kind that the unit shares (its dialog's), and widgets that no one else is
/// given (the face of its block on each diagram scene). It is the widgets' way back into the editor: as their
/// callback it reads the unit's values from the engine and turns writes of inputs and properties into
/// undoable edits of the diagram (through the connector items), groups them into undo macros and
/// gives texts, help, picture, language and files of the unit type.
///
/// Answers NameRole, NameShownRole, RenamableRole, DeviceNameRole, PositionRole, SizeRole,
/// DescriptionRole (empty), IconRole, DialogShownRole, DialogObjectNameRole, DialogLibraryRole,
/// PluginDirectoryRole, TypeXmlIdRole, TypeIdRole, HelpKeyRole, HasDialogRole, ConnectorsRole,
/// InputsRole, OutputsRole, StateVariablesRole and TemporaryRole. Accepts NameRole (renames, making
/// the name unique by numbering it), NameShownRole, PositionRole (snapped to the grid), SizeRole,
/// DialogShownRole (also tells the engine unit), DialogObjectNameRole, TemporaryRole and
/// ExecutionModeRole (passed to every widget).
///
/// Threads: GUI thread; the plug-in's widgets call back on it.
class ActorItem : public ModelItem,
                  public plugin::gui::UnitCallback,
                  public util::Plugin<plugin::gui::Interface, plugin::gui::UnitWidget, util::NoDestroy> {
    Q_OBJECT

public:
    using Variant = orvek::core::variant::Variant;
    using Names = QMap<std::string, ModelIndex>;

    /// The item of the engine unit, attached under the parent (the units container) after its
    /// containers, connectors and state variables. A renamable unit without a name gets its variant's
    /// display name.
    static std::shared_ptr<ActorItem> create(Model* model, ModelItem* parent,
                                             const std::shared_ptr<lumgen::sdf::Actor>& unit, const QPointF& position,
                                             const QSize& size, bool nameShown, bool temporary);
    /// Deletes the widgets with their delegates; the plug-in base then ends the interface (deinit).
    ~ActorItem() override;

    const std::shared_ptr<lumgen::sdf::Actor>& unit() const { return unit_; }
    const Ptr& connectorsItem() const { return connectorsItem_; }
    const Ptr& stateVariablesItem() const { return stateVariablesItem_; }
    /// The items by variable name; a name the unit lacks gives a fresh index, which names no item.
    const Names& inputsByName() const { return inputsByName_; }
    const Names& outputsByName() const { return outputsByName_; }
    const Names& stateVariablesByName() const { return stateVariablesByName_; }

    /// The plug-in widget of the kind that the unit shares (its dialog shows the "dialog" one): the one
    /// made before, or with `create` a new one; null without plug-in, without `create`, or when the
    /// plug-in serves no such widget (a later call asks again). Whoever places the widget owns it; its
    /// destruction ends its entry.
    QWidget* widget(const std::string& kind, bool create);
    /// A new plug-in widget of the kind that is given to no one else: the caller places it and deletes
    /// it (a block embeds one on each diagram scene, so that two scenes over one diagram never share a
    /// widget). Null without plug-in or when the plug-in serves no such widget.
    ///
    /// Every widget made here or by widget() is told languages and execution modes while it lives, and
    /// one that is still there when the item goes is deleted with it (its delegate goes with the item).
    QWidget* newWidget(const std::string& kind);
    /// Detaches every connector item, the connectors container, every state-variable item and the
    /// state-variables container (the unit item itself stays): the end of a drag preview.
    void unregisterChildren();

    QVariant data(DataRole role) const override;
    void setData(const QVariant& value, DataRole role) override;
    /// "md:unit" with the place, size, the unit's serialisation id and the name display, and the object
    /// name of the unit's dialog when it has one.
    void writeXml(XERCES_CPP_NAMESPACE::DOMElement* parent, const SessionPtr& session) const override;

    /// Where the model's removeActor found the engine unit in the graph's vertex order; insertActor
    /// takes it back (-1 after, and for a unit that was never removed).
    void setVertexPlace(long place) { vertexPlace_ = place; }
    long takeVertexPlace() { return std::exchange(vertexPlace_, -1); }

    /// Nothing to make: widgets are made by widget().
    void loadPlugin() override {}

    // ---- plugin::gui::UnitCallback ----
    // Reads go to the engine unit. Writes of inputs and properties go to the connector and state-variable
    // items (undoable where they are recorded); writes of outputs and state variables change nothing.
    // A name the unit lacks is warned about in the log. Configuration variables are passed to the
    // engine unit, which has none.
    Variant readInput(const char* name) const override;
    void writeInput(const char* name, const Variant& value) override;
    Variant getInputProperty(const char* name, const char* property) const override;
    bool setInputProperty(const char* name, const char* property, const Variant& value) override;
    Variant readOutput(const char* name) const override;
    void writeOutput(const char* name, const Variant& value) override;
    Variant getOutputProperty(const char* name, const char* property) const override;
    bool setOutputProperty(const char* name, const char* property, const Variant& value) override;
    Variant readStateVariable(const char* name) const override;
    void writeStateVariable(const char* name, const Variant& value) override;
    Variant getStateVariableProperty(const char* name, const char* property) const override;
    bool setStateVariableProperty(const char* name, const char* property, const Variant& value) override;
    Variant readConfigVariable(const char* name) const override;
    void writeConfigVariable(const char* name, const Variant& value) override;
    Variant getConfigVariableProperty(const char* name, const char* property) const override;
    bool setConfigVariableProperty(const char* name, const char* property, const Variant& value) override;
    /// Opens an undo macro named by `name`, or "Unit <name>: plugin transaction" when that is empty.
    void beginTransaction(const QString& name) override;
    /// Closes it.
    void endTransaction() override;
    void setValueChangedAsync() override {}
    /// Translated by the unit variant's catalogue.
    QString trans(const QString& text) const override;
    /// The help action of "<help key>/dialog[/<topic>]"; null before the help system starts.
    QAction* helpAction(const QString& topic) const override;
    /// The block picture.
    QIcon icon() const override;
    QString currentLanguage() const override;
    /// The directory of the unit type's plug-in description.
    QString basePath() const override;

public slots:
    /// Has every widget set its texts again.
    void translate();
    /// Forgets the entry of a widget destroyed elsewhere.
    void on_widgetDestroyed(QObject* widget);

private:
    /// One widget with the delegate made for it; `shared` for the one of its kind that widget() gives.
    struct Entry {
        plugin::gui::UnitWidget* widget = nullptr;
        std::unique_ptr<lumgen::sdf::plugin::UnitDelegateImpl> delegate;
        bool shared = false;
    };

    ActorItem(Model* model, ModelItem* parent, const std::shared_ptr<lumgen::sdf::Actor>& unit, const QPointF& position,
              const QSize& size, bool nameShown, bool temporary);
    /// Builds the containers and the variable items (construction steps after the plug-in).
    void buildChildren();
    /// A new widget of the kind with its entry; null without plug-in or when the plug-in makes none.
    QWidget* makeWidget(const std::string& kind, bool shared);
    /// Renames to the name, or to the variant's display name when it is empty, numbering it until the
    /// engine accepts it.
    void rename(const QString& name);
    QString unitName() const;
    /// The item of the name in the table; null when the unit has no variable of that name.
    VariableItem* variableItem(const Names& names, const char* name) const;
    /// A plug-in's write of a value or a property to the item of the name; a name the unit lacks is
    /// warned about, naming the kind of variable ("input connector", ...).
    void writeVariable(const Names& names, const char* kind, const char* name, const Variant& value);
    bool setVariableProperty(const Names& names, const char* kind, const char* name, const char* property,
                             const Variant& value);

    /// The widgets made and not yet destroyed, by kind.
    std::multimap<std::string, Entry> widgets_;
    QPointF position_;
    QSize size_;
    std::shared_ptr<lumgen::sdf::Actor> unit_;
    Ptr connectorsItem_;
    Names inputsByName_;
    Names outputsByName_;
    Ptr stateVariablesItem_;
    Names stateVariablesByName_;
    QString dialogObjectName_;
    bool nameShown_;
    bool dialogShown_;
    bool renamable_;
    bool temporary_;
    long vertexPlace_ = -1;
};

} // namespace model
} // namespace sdf
} // namespace wirebench
