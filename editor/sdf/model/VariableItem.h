#pragma once

#include <editor/project/Variable.h>
#include <editor/sdf/model/ModelItem.h>

#include <orvek/core/variant/Variant.h>

#include <memory>
#include <string>

namespace lumgen {
namespace sdf {
class Actor;
class StateVariable;
} // namespace sdf
} // namespace lumgen

namespace wirebench {
namespace sdf {
namespace model {

class ActorItem;

/// The common part of the items of a unit's connectors and state variables: an item of the diagram
/// that is also an editor variable over one engine variable of the unit (which owns it).
///
/// Answers NameRole, TypeNameRole, TypeNamesRole, TypeSelectableRole, ValueRole and RunValueRole (the
/// current value: the engine's while editing, the run's during a run), ValueTextRole and OwnerUnitRole.
/// Accepts TypeNameRole (chooses the specialisation of a template type by name; one the variable's
/// connections cannot take leaves the old one, silently), ValueRole (during a run: into the run) and
/// PropertyRole (sets the engine property under the unit's exclusive lock); ValueTextRole is accepted
/// and ignored.
///
/// Turns the engine variable's ValueChanged (30), PropertyChanged (32), TypeChanged (33, of its type)
/// and VariableHistory (51) into ValueRole, PropertyRole, TypeNameRole and RunValueRole.
///
/// Threads: engine notifications may arrive on another thread (a run's); they are handed to the
/// GUI thread (queued, through the model) before anything is announced or changed. Reading values
/// holds the project's execution mutex.
class VariableItem : public ModelItem, public project::Variable {
public:
    using Variant = orvek::core::variant::Variant;

    ~VariableItem() override;

    /// The owning unit's item (the parent's parent).
    ActorItem* unitItem() const;
    /// The engine property of that name.
    virtual Variant property(const std::string& name) const;
    /// A property recorded for undo (isDebugProperty) is pushed as a SetProperty command; any other is
    /// set at once through PropertyRole. Answers true.
    virtual bool setProperty(const std::string& name, const Variant& value);

    QVariant data(DataRole role) const override;
    void setData(const QVariant& value, DataRole role) override;

    /// Hands the notification to handleNotification on the GUI thread.
    void on_notify(const lumgen::observer::DataRole& role, lumgen::observer::Observable* source,
                   const Variant& payload) override;
    /// While editable, a value with another version stamp than the current one is pushed as a SetData
    /// of ValueRole ("Set value of ..."); a copy of the current value pushes nothing.
    void setValue(const Variant& value) override;
    /// The model's project.
    project::Owner* project() const override;

protected:
    VariableItem(Model* model, ModelItem* parent, int kind, lumgen::model::Variable* variable);

    /// What an engine notification announces; runs on the GUI thread.
    virtual void handleNotification(lumgen::observer::DataRole role, const Variant& payload);
    /// The unit that owns the variable.
    virtual std::shared_ptr<lumgen::sdf::Actor> engineUnit() const = 0;
};

/// The item of a state variable of a unit (ItemKind StateVariableKind). Also answers DescriptionRole
/// (the translated description). Every write holds the unit's exclusive lock. State variables are
/// editable, as the settings of a unit that its dialog keeps there (a control panel's step counters):
/// a value goes into the engine variable, and during a run also into the run.
class StateVariableItem : public VariableItem {
public:
    /// The item attached under the unit's state-variables container.
    static std::shared_ptr<StateVariableItem> create(Model* model, ModelItem* parent,
                                                     const std::shared_ptr<lumgen::sdf::StateVariable>& variable);
    ~StateVariableItem() override;

    QVariant data(DataRole role) const override;
    void setData(const QVariant& value, DataRole role) override;
    bool isEditable() const override { return true; }

protected:
    std::shared_ptr<lumgen::sdf::Actor> engineUnit() const override;

private:
    StateVariableItem(Model* model, ModelItem* parent, const std::shared_ptr<lumgen::sdf::StateVariable>& variable);

    std::shared_ptr<lumgen::sdf::StateVariable> stateVariable_;
};

} // namespace model
} // namespace sdf
} // namespace wirebench
