#pragma once

#include <editor/sfc/model/DataRole.h>
#include <editor/sfc/model/ModelItem.h>
#include <editor/sfc/model/actions/Action.h>

#include <QString>
#include <QVariant>

namespace wirebench {
namespace sfc {
namespace model {
namespace actions {

/// Id 41: sets one data role of one chart item through the chart model, with the text its maker gives:
/// a step's name (8), subprogram (9) or time slice (10), a transition's condition (5), a jump's
/// destination (7). The item applies the value to its engine item by its own rule and the model
/// announces the role; no refresh follows.
///
/// Every redo first reads the item's present value, which undo writes back. An item no longer shown by
/// the model reads as an invalid value and takes nothing.
class SetData : public Action {
public:
    SetData(Model* model, const ModelItemPtr& item, const QVariant& value, DataRole role, const QString& text);

protected:
    void doRedo() override;
    void doUndo() override;

private:
    ModelItemPtr item_;
    QVariant value_;
    QVariant oldValue_;
    DataRole role_;
};

} // namespace actions
} // namespace model
} // namespace sfc
} // namespace wirebench
