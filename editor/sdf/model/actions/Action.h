#pragma once

#include <editor/project/actions/Action.h>
#include <editor/sdf/model/ModelItem.h>

namespace wirebench {
namespace sdf {
namespace model {
namespace actions {

/// The base of the diagram's undo commands: a project command (project::actions::Action) on one
/// diagram model and, for most commands, one item of it.
///
/// A command never touches a scene: it calls the model's operations, and the model announces what
/// changed. It holds its item by a shared pointer, so that an item it takes out of the model lives on
/// in it and undo puts back the same item under the same index.
///
/// Ids: 21 AddActor, 22 AddNet, 23 AddText, 25 Move, 26 Resize, 27 RemoveActor, 28 RemoveNet,
/// 29 RemoveText, 31 SetData, 32 SetProperty, 33 AddDelay, 34 RemoveDelay. Their texts are translated
/// once, when the command is made, in the context of the command's class.
class Action : public project::actions::Action {
public:
    Action(Model* model, const ModelItem::Ptr& item, int id, bool mergeable);
    ~Action() override;

    Model* model() const { return model_; }
    const ModelItem::Ptr& item() const { return item_; }

protected:
    void setItem(const ModelItem::Ptr& item) { item_ = item; }
    /// The diagram's name, for the texts.
    QString diagramName() const;
    /// The item's name, for the texts.
    static QString nameOf(const ModelItem::Ptr& item);

private:
    Model* model_;   // the project that owns the stack holds the model, so it outlives the command
    ModelItem::Ptr item_;
};

} // namespace actions
} // namespace model
} // namespace sdf
} // namespace wirebench
