#pragma once

#include <editor/sdf/model/DataRole.h>
#include <editor/sdf/model/actions/Action.h>

#include <orvek/core/variant/Variant.h>

#include <QPointF>
#include <QSize>
#include <QString>
#include <QVariant>

#include <string>

namespace wirebench {
namespace sdf {
namespace model {
namespace actions {

/// Id 31: sets one role of an item through the model, with the text its pusher gives. Unless the pusher
/// gives it, the old value is read at the first redo; undo writes it back.
class SetData : public Action {
public:
    SetData(Model* model, const ModelItem::Ptr& item, const QVariant& value, DataRole role, const QString& text);
    SetData(Model* model, const ModelItem::Ptr& item, const QVariant& value, const QVariant& oldValue, DataRole role,
            const QString& text);

protected:
    /// Without text, with the id and merge flag of a command built on it.
    SetData(Model* model, const ModelItem::Ptr& item, const QVariant& value, DataRole role, int id, bool mergeable);

    void doRedo() override;
    void doUndo() override;

    QVariant value_;
    QVariant oldValue_;
    /// Whether oldValue_ holds the old value (given, or read at the first redo).
    bool oldValueKnown_;
    DataRole role_;
};

/// Id 25: moves a unit or text to a position snapped to the grid ("Move "%1" to (%2, %3) in "%4"." with
/// the position asked for). A mergeable Move pushed right after one merges into it: one undo returns to
/// where the first one started.
class Move : public SetData {
public:
    Move(Model* model, const ModelItem::Ptr& item, const QPointF& position, bool mergeable);

    bool mergeWith(const QUndoCommand* other) override;
};

/// Id 26: gives a unit a new size and position ("Resize "%1" to (%2, %3) in "%4"."); redo writes the
/// size before the position, undo restores both in the same order. Merges as Move does.
class Resize : public Action {
public:
    Resize(Model* model, const ModelItem::Ptr& item, const QSize& size, const QPointF& position);

    bool mergeWith(const QUndoCommand* other) override;

protected:
    void doRedo() override;
    void doUndo() override;

private:
    QPointF oldPosition_;
    QPointF position_;
    QSize oldSize_;
    QSize size_;
};

/// Id 32: sets a property of a variable item ("Set property "%1" of "%2" to "%3" in "%4"."). Redo reads
/// the old value first; undo writes it back.
class SetProperty : public Action {
public:
    SetProperty(Model* model, const ModelItem::Ptr& variable, const std::string& name,
                const orvek::core::variant::Variant& value);

protected:
    void doRedo() override;
    void doUndo() override;

private:
    std::string name_;
    orvek::core::variant::Variant value_;
    orvek::core::variant::Variant oldValue_;
};

} // namespace actions
} // namespace model
} // namespace sdf
} // namespace wirebench
