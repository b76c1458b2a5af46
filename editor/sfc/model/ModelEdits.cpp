// The engine edits that the chart model offers its commands (a step with a transition; a jump at the
// end of a branch), the branch-end search behind the jump, the time slice of new steps and the chart's
// layout entry.

#include <editor/sfc/model/BranchEnd.h>
#include <editor/sfc/model/BranchItems.h>
#include <editor/sfc/model/Model.h>

#include <engine/gen/session/SerializationIdSession.h>
#include <engine/sfc/Model.h>
#include <engine/sfc/SFCItem.h>
#include <engine/sfc/SFCJump.h>
#include <engine/sfc/SFCSimple.h>
#include <engine/sfc/SFCTransition.h>

#include <lumutil/Log.h>
#include <lumutil/XTime.h>
#include <lumutil/gen/XMLGenerator.h>

#include <QSettings>

#include <set>

namespace wirebench {
namespace sfc {
namespace model {

using lumgen::sfc::SFCComplex;
using lumgen::sfc::SFCItem;

// Builds the engine edits behind the chart model's insert commands: a step paired with a
// transition, placed so that steps and transitions keep alternating, and a jump at the end of a
// branch. Each insert first creates the engine items and then passes them to a link method that
// only wires the given items into the engine chart, so creating and linking are separate calls.
// The jump's place is found by walking the graph up to the enclosing open bar and reading the
// predecessors of the matching close bar. New steps take their time slice from the application
// settings; when the setting is missing, unreadable or not positive, they get 0.01 seconds. The
// layout entry records the engine model's session id and whether the chart is active.
util::XTime defaultTimeSlice() {
    bool ok = false;
    const double seconds = QSettings().value("Models/SDF/DefaultTimeSlice").toDouble(&ok);
    return util::XTime(ok && seconds > 0.0 ? seconds : 0.01);
}

// ---- step and transition ----

void Model::insertStepTransition(const ModelItemPtr& selected, bool before, SFCItemPtr& step,
                                 SFCItemPtr& transition) {
    // Both pointers go back to the caller even when linkStepTransition returns early on a missing
    // selection.
    step = lumgen::sfc::SFCSimple::create(sfcModel_.get(), defaultTimeSlice());
    transition = lumgen::sfc::SFCTransition::create(sfcModel_.get());
    linkStepTransition(selected, before, step, transition);
}

void Model::linkStepTransition(const ModelItemPtr& selected, bool before, const SFCItemPtr& step,
                               const SFCItemPtr& transition) {
    if (!selected || !step || !transition)
        return;
    SFCItemPtr item = selected->sfcItem();
    if (before) {
        // Before a transition the pair goes in front of the step that precedes it. In front of the
        // first item of a branch the engine makes the step the branch's new start.
        const SFCItemPtr previous = item->getPrev();
        // This is true only when the previous item is a branching other than the item's own
        // parent, that is, when the item stands right behind that branching.
        const bool behindBranching = dynamic_cast<SFCComplex*>(previous.get()) && item->getParent() != previous.get();
        // For a selected transition after a plain item, the pair goes before that item, which is
        // the step the transition follows. The result reads: new step, new transition, old step,
        // selected transition.
        if (!dynamic_cast<SFCComplex*>(previous.get()) && selected->type() == TransitionType && previous)
            item = previous;
        item->insertBefore(step);
        if (behindBranching && selected->type() == TransitionType) {
            // A transition behind a branching's close bar: the new step stands right before it and the new
            // transition before the step, so that steps and transitions keep alternating.
            step->insertBefore(transition);
            return;
        }
        // This gives new step, new transition, then item, so a selected step is preceded by a
        // step–transition pair and alternation holds.
        step->insertAfter(transition);
        return;
    }
    // After a step, the pair belongs behind the transition that follows it. After a transition, it
    // goes right behind the selection.
    if (selected->type() != TransitionType) {
        const SFCItemPtr next = item->getNext();
        // When the step has nothing or a branching after it, the transition comes first: selected
        // step, new transition, new step.
        if (!next || dynamic_cast<SFCComplex*>(next.get())) {
            item->insertAfter(transition);
            transition->insertAfter(step);
            return;
        }
        item = next;
    }
    // This gives item, new step, new transition. For a selected step, item is now the transition
    // that followed it.
    item->insertAfter(step);
    step->insertAfter(transition);
}

// ---- jump ----

bool enclosingBranch(ModelItem* item, OpenItem** open, CloseItem** close, int* position) {
    if (!item || !item->sfcItem())
        return false;
    // A top-level item has no parent and so no enclosing branch.
    const SFCItem* parent = item->sfcItem()->getParent();
    if (!parent)
        return false;
    std::set<const ModelItem*> met;
    // met ends the walk with false if it reaches an item a second time.
    for (ModelItem* x = item; x && met.insert(x).second;) {
        ModelItem* predecessor = x->firstPredecessor();
        if (!predecessor)
            return false;
        // The first open bar reached is the branching whose branch holds the item. The close bar
        // is the one paired with the engine parent, or else the bar's own close item.
        if (OpenItem* bar = predecessor->asOpen()) {
            const int index = bar->indexOfSuccessor(x);
            *position = index < 0 ? bar->successors().size() : index;
            *open = bar;
            CloseItem* end = bar->closeFor(parent);
            *close = end ? end : bar->closeItem();
            return true;
        }
        // A close bar ends a nested branching, so the walk jumps to its open bar to skip the
        // branching's inside. If that open bar stands for the item's own parent, the walk resumes
        // at its first successor, and the next round meets the open bar from branch 0.
        if (CloseItem* bar = predecessor->asClose()) {
            if (bar->opens().isEmpty())
                return false;
            x = bar->opens().first();
            if (x->sfcItem().get() == parent)
                x = x->firstSuccessor().get();
        } else {
            x = predecessor;
        }
    }
    return false;
}

ModelItemPtr findBranchEnd(ModelItem* item) {
    OpenItem* open = nullptr;
    CloseItem* close = nullptr;
    int position = 0;
    if (!enclosingBranch(item, &open, &close, &position) || !close)
        return nullptr;
    // last is the final engine item of the item's own sequence. A branch that already ends in a
    // jump takes no second one.
    SFCItemPtr last = item->sfcItem();
    while (last->getNext())
        last = last->getNext();
    if (dynamic_cast<lumgen::sfc::SFCJump*>(last.get()))
        return nullptr;
    // goingOn counts the branches that reach the close bar without a jump. Example: with branches
    // ending in a step, a transition and a jump, goingOn is 2, so the step or transition end may
    // take a jump. With only one branch going on, the result is empty. end must also be one of
    // this close bar's predecessors.
    int goingOn = 0;
    ModelItem* end = nullptr;
    for (ModelItem* predecessor : close->predecessors()) {
        if (predecessor->type() != JumpType)
            ++goingOn;
        if (predecessor->sfcItem() == last)
            end = predecessor;
    }
    return goingOn > 1 && end ? end->ptr() : nullptr;
}

void Model::insertJump(const ModelItemPtr& selected, SFCItemPtr& transition, SFCItemPtr& jump,
                       ModelItemPtr& branchEnd) {
    // On failure the error is logged, and transition and jump stay as passed in.
    branchEnd = findBranchEnd(selected.get());
    if (!branchEnd) {
        lumutil::Log::singleton() << lumutil::Log::Error
                                  << "No jump can be inserted at the end of this branch: it has no end that takes one!"
                                  << '\n';
        return;
    }
    // A step end needs a transition between it and the jump; a transition end takes the jump
    // directly.
    if (branchEnd->type() == StepType)
        transition = lumgen::sfc::SFCTransition::create(sfcModel_.get());
    jump = lumgen::sfc::SFCJump::create(sfcModel_.get(), branchEnd->sfcItem()->getRootStep());
    linkJump(selected, jump, transition, branchEnd);
}

void Model::linkJump(const ModelItemPtr&, const SFCItemPtr& jump, const SFCItemPtr& transition,
                     const ModelItemPtr& branchEnd) {
    if (!branchEnd || !jump)
        return;
    // With a transition the order is end, transition, jump; otherwise it is end, jump.
    if (transition) {
        branchEnd->sfcItem()->insertAfter(transition);
        transition->insertAfter(jump);
    } else {
        branchEnd->sfcItem()->insertAfter(jump);
    }
}

// ---- layout ----

void Model::saveLayout(XERCES_CPP_NAMESPACE::DOMElement* parent, const SessionPtr& session, bool active) const {
    // Appends one md:sfc element under parent that names the engine model by its session id.
    // md:active is written only for the active chart and is left out otherwise.
    const lumutil::gen::XMLGenerator writer(parent);
    XERCES_CPP_NAMESPACE::DOMElement* element = writer.appendElement(parent, util::XmlString("md:sfc"));
    writer.setAttribute(element, util::XmlString("md:sfcmodel"),
                        util::XmlString(session->getSFCModelId(sfcModel_.get())));
    if (active)
        writer.setAttribute(element, util::XmlString("md:active"), util::XmlString("true"));
}

} // namespace model
} // namespace sfc
} // namespace wirebench
