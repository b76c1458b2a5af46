/*
 * Redo snapshots the whole target tree and then merges the new settings in recursively through
 * applyNewValues. Undo assigns the snapshot back, so anything else written into the target after
 * the redo is replaced as well.
 */
#include <editor/project/actions/SettingsActions.h>

#include <editor/project/actions/CommandIds.h>

#include <QCoreApplication>

namespace wirebench {
namespace project {
namespace actions {

ApplyProjectSettings::ApplyProjectSettings(const util::KeyValue& settings, util::KeyValue& target)
    : Action(ids::ApplyProjectSettings, false), settings_(settings), target_(target) {
    setText(QCoreApplication::translate("wirebench::project::actions::ApplyProjectSettings", "Apply project settings."));
}

void ApplyProjectSettings::applyNewValues(const util::KeyValue& from, util::KeyValue& into) {
    for (auto it = from.entries().begin(); it != from.entries().end(); ++it) {
        const std::string& key = it->first;
        const util::KeyValue::Entry& entry = it->second;
        // A key that carries only children gets no value of its own; getChildren supplies the
        // subtree to merge into.
        if (entry.hasValue())
            into.setValue(key, entry.value());
        if (entry.child())
            applyNewValues(*entry.child(), into.getChildren(key));
    }
}

void ApplyProjectSettings::doRedo() {
    // The copy is retaken on every redo, so a redo after an undo snapshots the tree as it is at
    // that moment.
    old_ = target_;
    applyNewValues(settings_, target_);
}

void ApplyProjectSettings::doUndo() { target_ = old_; }

} // namespace actions
} // namespace project
} // namespace wirebench
