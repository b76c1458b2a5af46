/*
 * Implements the commands that change data of an item already in the diagram. SetData and Move
 * write one role, Resize writes size and position together, and SetProperty writes one named
 * property of a variable. Before each write, a redo reads the current value through the model
 * (SetData only once), and undo writes that value back. Every change goes through Model::setData.
 * Move and Resize fold a later mergeable command of their own class into themselves through
 * mergesInto. They take over its target values and keep their own starting point.
 */
#include <editor/sdf/model/actions/DataActions.h>

#include <editor/project/actions/CommandIds.h>
#include <editor/sdf/model/Model.h>
#include <editor/sdf/model/VariableItem.h>

#include <QCoreApplication>

#include <typeinfo>

namespace wirebench {
namespace sdf {
namespace model {
namespace actions {

namespace ids = project::actions::ids;

namespace {

/// Whether the incoming command may merge into the one on top: a mergeable command of the same class.
bool mergesInto(const QUndoCommand* top, const QUndoCommand* other) {
    // Only commands derived from the project command carry a merge flag. Anything else yields
    // null, and the merge is refused.
    const auto* incoming = dynamic_cast<const project::actions::Action*>(other);
    // typeid compares the dynamic classes, so a Resize never merges into a Move even though both
    // are actions.
    return incoming && incoming->isMergeable() && typeid(*incoming) == typeid(*top);
}

} // namespace

// ---- SetData ----

SetData::SetData(Model* model, const ModelItem::Ptr& item, const QVariant& value, DataRole role, const QString& text)
    : Action(model, item, ids::SetData, false), value_(value), oldValueKnown_(false), role_(role) {
    setText(text);
}

// A null oldValue counts as not given, so this constructor then behaves like the first one and the
// redo reads the old value from the model.
SetData::SetData(Model* model, const ModelItem::Ptr& item, const QVariant& value, const QVariant& oldValue,
                 DataRole role, const QString& text)
    : Action(model, item, ids::SetData, false), value_(value), oldValue_(oldValue), oldValueKnown_(!oldValue.isNull()),
      role_(role) {
    setText(text);
}

// Sets no text, so the command built on it sets its own text after this base is made.
SetData::SetData(Model* model, const ModelItem::Ptr& item, const QVariant& value, DataRole role, int id, bool mergeable)
    : Action(model, item, id, mergeable), value_(value), oldValueKnown_(false), role_(role) {}

void SetData::doRedo() {
    // The old value is read only once. Redos after an undo keep the value from before the first
    // redo, and so does a merged Move whose value_ has been replaced.
    if (!oldValueKnown_) {
        oldValue_ = model()->data(item()->index(), role_);
        oldValueKnown_ = true;
    }
    // The write goes through the model, which announces the change; the command never touches
    // scene items.
    model()->setData(item()->index(), value_, role_);
}

// Writes back the given or first-read value under the same role.
void SetData::doUndo() { model()->setData(item()->index(), oldValue_, role_); }

// ---- Move ----

Move::Move(Model* model, const ModelItem::Ptr& item, const QPointF& position, bool mergeable)
    : SetData(model, item, model->snap(position), PositionRole, ids::Move, mergeable) {
    // The text shows the unsnapped coordinates that were asked for, while value_ holds
    // model->snap(position) from the base constructor.
    setText(QCoreApplication::translate("wirebench::sdf::model::actions::Move", "Move \"%1\" to (%2, %3) in \"%4\".")
                .arg(nameOf(item))
                .arg(position.x())
                .arg(position.y())
                .arg(diagramName()));
}

// Takes over only the newer target position. oldValue_ stays as it is, so one undo returns to
// where the first move started.
bool Move::mergeWith(const QUndoCommand* other) {
    if (!mergesInto(this, other))
        return false;
    // The static_cast is sound because mergesInto has checked that the incoming command's dynamic
    // class equals this one's.
    value_ = static_cast<const Move*>(other)->value_;
    return true;
}

// ---- Resize ----

Resize::Resize(Model* model, const ModelItem::Ptr& item, const QSize& size, const QPointF& position)
    : Action(model, item, ids::Resize, false), position_(position), size_(size) {
    setText(QCoreApplication::translate("wirebench::sdf::model::actions::Resize", "Resize \"%1\" to (%2, %3) in \"%4\".")
                .arg(nameOf(item))
                .arg(size.width())
                .arg(size.height())
                .arg(diagramName()));
}

// Unlike SetData, the old size and position are read on every redo, so they always hold the state
// just before that redo.
void Resize::doRedo() {
    oldPosition_ = model()->data(item()->index(), PositionRole).toPointF();
    oldSize_ = model()->data(item()->index(), SizeRole).toSize();
    // Size is written first, then position, and undo keeps the same order.
    model()->setData(item()->index(), size_, SizeRole);
    model()->setData(item()->index(), position_, PositionRole);
}

void Resize::doUndo() {
    model()->setData(item()->index(), oldSize_, SizeRole);
    model()->setData(item()->index(), oldPosition_, PositionRole);
}

bool Resize::mergeWith(const QUndoCommand* other) {
    if (!mergesInto(this, other))
        return false;
    // The cast relies on the class check in mergesInto; both the newer size and the newer position
    // replace this command's targets.
    const auto* resize = static_cast<const Resize*>(other);
    size_ = resize->size_;
    position_ = resize->position_;
    return true;
}

// ---- SetProperty ----

SetProperty::SetProperty(Model* model, const ModelItem::Ptr& variable, const std::string& name,
                         const orvek::core::variant::Variant& value)
    : Action(model, variable, ids::SetProperty, false), name_(name), value_(value) {
    setText(QCoreApplication::translate("wirebench::sdf::model::actions::SetProperty",
                                        "Set property \"%1\" of \"%2\" to \"%3\" in \"%4\".")
                .arg(QString::fromStdString(name))
                .arg(nameOf(variable))
                .arg(QString::fromStdString(value.toString()))
                .arg(diagramName()));
}

// The old value is read from the variable before the write, on every redo.
void SetProperty::doRedo() {
    if (const auto* variable = dynamic_cast<const VariableItem*>(item().get()))
        oldValue_ = variable->property(name_);
    // The property name and value travel together as one VariableProperty wrapped in a QVariant
    // under PropertyRole.
    model()->setData(item()->index(), QVariant::fromValue(VariableProperty{name_, value_}), PropertyRole);
}

void SetProperty::doUndo() {
    // Writes the saved value back under the same property name.
    model()->setData(item()->index(), QVariant::fromValue(VariableProperty{name_, oldValue_}), PropertyRole);
}

} // namespace actions
} // namespace model
} // namespace sdf
} // namespace wirebench
