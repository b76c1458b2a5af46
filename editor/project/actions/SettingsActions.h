#pragma once

#include <editor/project/actions/Action.h>

#include <lumutil/KeyValue.h>

namespace wirebench {
namespace project {
namespace actions {

/// Id 5: applies new project settings ("Apply project settings."). Redo keeps a copy of the whole tree,
/// then merges the new settings in: each key of the new tree, in its order, gets its value (made when
/// absent), and its children are merged the same way; keys the new tree lacks keep their values. Undo
/// puts the copy back (keys the merge added disappear).
///
/// The tree to change is held by reference: whoever pushes the command keeps it alive as long as the
/// undo stack (the engine project's settings do).
class ApplyProjectSettings : public Action {
public:
    ApplyProjectSettings(const util::KeyValue& settings, util::KeyValue& target);

    /// Merges `from` into `into` as redo does.
    static void applyNewValues(const util::KeyValue& from, util::KeyValue& into);

protected:
    void doRedo() override;
    void doUndo() override;

private:
    util::KeyValue settings_;
    util::KeyValue old_;
    util::KeyValue& target_;
};

} // namespace actions
} // namespace project
} // namespace wirebench
