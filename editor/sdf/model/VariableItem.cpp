/*
 * Model items over engine variables of a unit. VariableItem reads names, types and values from its
 * engine variable, and routes writes in three ways: type names through the unit's type lookup,
 * values into a running execution, and properties under the unit's exclusive lock. Engine
 * notifications may come from a run's thread; on_notify stores the run value, then has
 * handleNotification turn the notification into a data-changed announcement on the model's thread.
 * User edits through setValue and setProperty (debug properties) push commands on the model.
 * StateVariableItem binds all this to a state variable, adds its name and description, and also
 * writes values into the engine variable itself.
 */
#include <editor/sdf/model/VariableItem.h>

#include <editor/project/Project.h>
#include <editor/project/Texts.h>
#include <editor/sdf/ActorTypeRegistry.h>
#include <editor/sdf/model/ActorItem.h>
#include <editor/sdf/model/Model.h>
#include <editor/sdf/model/actions/DataActions.h>

#include <engine/model/Type.h>
#include <engine/model/Variable.h>
#include <engine/model/VariableType.h>
#include <engine/sdf/Actor.h>
#include <engine/sdf/Connector.h>

#include <orvek/core/variant/Converter.h>

#include <QCoreApplication>
#include <QStringList>
#include <QThread>

#include <mutex>

namespace wirebench {
namespace sdf {
namespace model {

namespace roles = lumgen::observer;
using orvek::core::variant::Variant;

// ---- variable items ----

VariableItem::VariableItem(Model* model, ModelItem* parent, int kind, lumgen::model::Variable* variable)
    : ModelItem(model, parent, kind), project::Variable(variable) {}

VariableItem::~VariableItem() = default;

ActorItem* VariableItem::unitItem() const {
    // The parent is a container, and that container's parent is the unit. With no parent the
    // answer is null.
    return parentItem() ? static_cast<ActorItem*>(parentItem()->parentItem()) : nullptr;
}

Variant VariableItem::property(const std::string& name) const { return engineVariable()->getProperty(name); }

bool VariableItem::setProperty(const std::string& name, const Variant& value) {
    // Debug properties go through the model as a pushed SetProperty command. Any other property is
    // packed as a VariableProperty of name and value and handed to the model's setData with
    // PropertyRole.
    if (isDebugProperty(name))
        model()->push(new actions::SetProperty(model(), self(), name, value));
    else
        model()->setData(index(), QVariant::fromValue(VariableProperty{name, value}), PropertyRole);
    // The answer is true whichever path was taken.
    return true;
}

project::Owner* VariableItem::project() const { return model()->project(); }

QVariant VariableItem::data(DataRole role) const {
    lumgen::model::Variable* variable = engineVariable();
    switch (role) {
    case NameRole:
        return QString::fromStdString(variable->getVarName());
    case TypeNameRole:
        return typeName();
    case TypeNamesRole: {
        QStringList names;
        const auto type = variable->getType();
        const auto unit = engineUnit();
        // The list is empty when there is no type or no unit. Specialisations the unit cannot
        // resolve are left out, and the rest are listed by their XML id.
        if (type && unit)
            for (auto it = type->getSpecializationsBegin(); it != type->getSpecializationsEnd(); ++it)
                if (const auto specialization = unit->getType(*it))
                    names.append(project::toQString(specialization->getXmlId(false)));
        return names;
    }
    case TypeSelectableRole:
        // In debug mode the type cannot be chosen, even when the variable itself allows it.
        return variable->canSelectType() && project()->getMode() != project::Owner::Mode_Debug;
    case ValueRole:
    case RunValueRole:
        // Both roles answer the same value(). RunValueRole stays separate so that VariableHistory
        // can announce it on its own.
        return QVariant::fromValue(value());
    case ValueTextRole: {
        // After a run its last values stay in sight until the project is edited or run again.
        const Variant converted =
            orvek::core::variant::Converter::singleton().convert(shownValue(), typeName().toStdString());
        // shownValue is converted to the variable's type name. A conversion that comes back empty
        // gives an empty text.
        return converted.isEmpty() ? QString() : QString::fromStdString(converted.toString());
    }
    case OwnerUnitRole:
        return unitItem() ? QVariant::fromValue(unitItem()->index()) : QVariant();
    default:
        return ModelItem::data(role);
    }
}

void VariableItem::setData(const QVariant& value, DataRole role) {
    switch (role) {
    case TypeNameRole:
        // A name the unit does not know leaves the choice as it is.
        if (const auto unit = engineUnit())
            chooseType(unit->getType(project::toXmlString(value.toString())));
        return;
    case ValueRole: {
        project::Owner* owner = project();
        // The execution mutex is held while the mode and the execution are read and the write is
        // made. In edit mode nothing is written here.
        std::lock_guard<std::recursive_mutex> lock(owner->getExecutionMutex());
        if (owner->getMode() != project::Owner::Mode_Edit)
            if (project::ExecutionAccess* execution = owner->getExecution())
                execution->write(engineVariable(), toVariant(value), nullptr);
        return;
    }
    case PropertyRole: {
        // The lock is taken only when a unit exists. Without a unit, the property is set without
        // it.
        lumgen::model::Program::ScopedLock lock;
        if (const auto unit = engineUnit())
            unit->getExclusiveLock(lock);
        const VariableProperty property = toVariableProperty(value);
        engineVariable()->setProperty(property.name, property.value);
        return;
    }
    default:
        return;
    }
}

void VariableItem::on_notify(const lumgen::observer::DataRole& role, lumgen::observer::Observable*,
                             const Variant& payload) {
    // Also the last poll of a run, which comes when the project edits again: a left step's units keep
    // the values of their last cycle, so every history a poll delivers is a value of the run.
    keepRunValue(role, payload);
    // On the model's thread the notification is handled at once.
    if (QThread::currentThread() == model()->thread()) {
        handleNotification(role, payload);
        return;
    }
    // Another thread (a run's): nothing is announced or changed before the GUI thread has it.
    const std::weak_ptr<ModelItem> item = self();
    // With the model as context object, Qt drops the queued call if the model is destroyed first.
    QMetaObject::invokeMethod(
        model(),
        [item, role, payload] {
            if (const auto alive = item.lock())
                static_cast<VariableItem*>(alive.get())->handleNotification(role, payload);
        },
        Qt::QueuedConnection);
}

void VariableItem::handleNotification(lumgen::observer::DataRole role, const Variant&) {
    switch (role) {
    case roles::ValueChanged:
        emitDataChanged(ValueRole);
        break;
    case roles::PropertyChanged:
        emitDataChanged(PropertyRole);
        break;
    case roles::TypeChanged:
        emitDataChanged(TypeNameRole);
        break;
    case roles::VariableHistory:
        emitDataChanged(RunValueRole);
        break;
    // Other engine roles announce nothing.
    default:
        break;
    }
}

void VariableItem::setValue(const Variant& newValue) {
    if (!isEditable())
        return;
    // Re-submitting the current value (a copy keeps its stamp) is no change.
    if (newValue.getId() == value().getId())
        return;
    // The command text names the variable, the new value as text, and the diagram (the model
    // root's NameRole).
    const QString text = QCoreApplication::translate("wirebench::sdf::model::VariableItem",
                                                     "Set value of \"%1\" to \"%2\" in \"%3\".")
                             .arg(data(NameRole).toString())
                             .arg(QString::fromStdString(newValue.toString()))
                             .arg(model()->data(ModelIndex::null(), NameRole).toString());
    // The value reaches setData with ValueRole only when the model applies the pushed command.
    model()->push(new actions::SetData(model(), self(), QVariant::fromValue(newValue), ValueRole, text));
}

// ---- state variables ----

StateVariableItem::StateVariableItem(Model* model, ModelItem* parent,
                                     const std::shared_ptr<lumgen::sdf::StateVariable>& variable)
    : VariableItem(model, parent, StateVariableKind, variable.get()), stateVariable_(variable) {}

StateVariableItem::~StateVariableItem() = default;

std::shared_ptr<StateVariableItem> StateVariableItem::create(
    Model* model, ModelItem* parent, const std::shared_ptr<lumgen::sdf::StateVariable>& variable) {
    return attachNew(new StateVariableItem(model, parent, variable));
}

// The unit is the state variable's actor. Callers here check it, since it can be empty.
std::shared_ptr<lumgen::sdf::Actor> StateVariableItem::engineUnit() const { return stateVariable_->getActor(); }

QVariant StateVariableItem::data(DataRole role) const {
    if (role == NameRole)
        return QString::fromStdString(stateVariable_->getVarName());
    // The description comes from the variable's type and is translated by the unit's type id. With
    // no unit the untranslated text is returned, and an empty one when the type has no
    // description.
    if (role == DescriptionRole) {
        const auto unit = engineUnit();
        const auto& description = stateVariable_->getVarType()->description();
        const QString text = description ? project::toQString(description->description()) : QString();
        return unit ? ActorTypeRegistry::singleton().translate(unit->getTypeId(), text) : text;
    }
    return VariableItem::data(role);
}

void StateVariableItem::setData(const QVariant& value, DataRole role) {
    // The unit's lock is held across the base setData and the engine write below, so both happen
    // under it.
    lumgen::model::Program::ScopedLock lock;
    if (const auto unit = engineUnit())
        unit->getExclusiveLock(lock);
    VariableItem::setData(value, role);
    // Only for ValueRole, and in any mode, the value also goes into the engine variable, after the
    // base class has written it into the run if one is active.
    if (role == ValueRole)
        engineVariable()->write(toVariant(value));
}

} // namespace model
} // namespace sdf
} // namespace wirebench
