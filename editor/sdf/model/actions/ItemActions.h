#pragma once

#include <editor/sdf/model/actions/Action.h>

#include <QPointF>
#include <QString>

namespace wirebench {
namespace sdf {
namespace model {
namespace actions {

/// Id 21: adds a unit ("Add unit "%1" to "%2"."). Redo puts the unit's engine unit back into the
/// graph and attaches the item, unless the item is attached already (a dropped unit is in the model
/// before its command is pushed); undo takes it out again.
class AddActor : public Action {
public:
    AddActor(Model* model, const ModelItem::Ptr& unit);

protected:
    void doRedo() override;
    void doUndo() override;
};

/// Id 27: removes a unit with its edges ("Remove "%1" from "%2"."); undo puts the same item back.
class RemoveActor : public Action {
public:
    RemoveActor(Model* model, const ModelItem::Ptr& unit);

protected:
    void doRedo() override;
    void doUndo() override;
};

/// Id 23: adds a comment text ("Add text "%1" to "%2"."). The first redo makes the item; later redos
/// attach that same item again.
class AddText : public Action {
public:
    AddText(Model* model, const QString& text, const QPointF& position);

protected:
    void doRedo() override;
    void doUndo() override;

private:
    QPointF position_;
    QString text_;
};

/// Id 29: removes a comment text ("Remove text "%1" from "%2"."); undo attaches the same item again.
class RemoveText : public Action {
public:
    RemoveText(Model* model, const ModelItem::Ptr& text);

protected:
    void doRedo() override;
    void doUndo() override;
};

} // namespace actions
} // namespace model
} // namespace sdf
} // namespace wirebench
