/*
 * Editor-side chart items for steps, the initial step, transitions and jumps, each wrapping one
 * engine item and mapping the model's data roles onto it. Reads go through data() and writes
 * through setData() into the engine item. Engine notifications arrive in on_notify, which
 * re-announces the matching role so views update. Layout comes from column(), width() and
 * rowSpan(), which look at the first predecessor or successor to tell whether the item sits under
 * a branching bar and how wide the rest of its branch is. TransitionItem also keeps the last
 * reported condition text, so a repeated report re-announces only the validity verdict.
 */
#include <editor/sfc/model/StepItems.h>

#include <editor/project/Texts.h>
#include <editor/sfc/model/BranchItems.h>
#include <editor/sfc/model/Model.h>

#include <engine/model/Project.h>
#include <engine/sdf/Model.h>
#include <engine/sfc/Model.h>
#include <engine/sfc/SFCJump.h>
#include <engine/sfc/SFCParallel.h>
#include <engine/sfc/SFCSimple.h>
#include <engine/sfc/SFCTransition.h>

#include <lumutil/Log.h>
#include <lumutil/XTime.h>

#include <QStringList>

namespace wirebench {
namespace sfc {
namespace model {

namespace roles = lumgen::observer;
using orvek::core::variant::Variant;
using project::toQString;
using project::toXmlString;

namespace {

/// Whether the item's engine branching is the first element of its branch.
bool startsItsBranch(const ModelItem* item) {
    // A missing engine item or a missing parent gives false; otherwise the item starts a branch
    // exactly when its predecessor pointer is its parent branching.
    const auto& engine = item->sfcItem();
    return engine && engine->getParent() && engine->getPrev().get() == engine->getParent();
}

/// The width of the rest of the item's branch, from its first successor up to the close bar that ends
/// the branching around it.
int restOfBranchWidth(ModelItem* item) {
    // The measure starts at the first successor, not at the item itself, and runs up to the close
    // bar that findEnclosingClose finds around the item.
    return maxWidthUpTo(item->firstSuccessor().get(), findEnclosingClose(item), 1);
}

} // namespace

// ---- StepItem ----

StepItem::StepItem(Model* model, int type, const SFCItemPtr& step) : ModelItem(model, type, step) {}

ModelItemPtr StepItem::create(Model* model, const SFCItemPtr& step) {
    // Both factories use the one private constructor and differ only in the type tag, StepType or
    // InitialStepType.
    return adoptNew(new StepItem(model, StepType, step));
}

ModelItemPtr StepItem::createInitial(Model* model, const SFCItemPtr& root) {
    return adoptNew(new StepItem(model, InitialStepType, root));
}

// Roles not handled here go to ModelItem; the two program roles both announce SubprogramRole,
// because the shown value is the program's name either way.
void StepItem::on_notify(const lumgen::observer::DataRole& role, lumgen::observer::Observable* source,
                         const Variant& payload) {
    switch (role) {
    case roles::StepProgramRenamed:
    case roles::StepProgramChanged:
        emitDataChanged(SubprogramRole);
        return;
    case roles::NameChanged:
        // NameChanged may also reach the step from another observed source; only the step's own
        // engine item is announced, and reports from other sources are dropped without reaching
        // ModelItem.
        if (source == static_cast<lumgen::observer::Observable*>(sfcItem().get()))
            emitDataChanged(NameRole);
        return;
    default:
        ModelItem::on_notify(role, source, payload);
    }
}

void StepItem::setData(const QVariant& value, DataRole role) {
    // Over an engine item that is not an SFCSimple, every role, including NameRole, is left to
    // ModelItem.
    auto* step = dynamic_cast<lumgen::sfc::SFCSimple*>(sfcItem().get());
    if (!step) {
        ModelItem::setData(value, role);
        return;
    }
    switch (role) {
    case NameRole:
        step->setName(toXmlString(value.toString()));
        return;
    case SubprogramRole: {
        std::shared_ptr<lumgen::sdf::Model> program;
        // The program stays null when the step has no model, the model has no project, or no
        // data-flow program has that name. Setting null then leaves the step without a program, so
        // an empty or unknown name clears it.
        if (auto* project = step->getModel() ? step->getModel()->getProject() : nullptr) {
            const auto found = project->findSDFModel(toXmlString(value.toString()));
            if (found != project->getSDFModelsEnd())
                program = std::dynamic_pointer_cast<lumgen::sdf::Model>(lumgen::model::Project::sdfModelFromIterator(found));
        }
        // The engine step keeps the programs' parent charts right (a program another step still
        // runs keeps the chart).
        step->setSDFModel(program);
        return;
    }
    case TimeSliceRole:
        // The value is read as seconds; a value that is not numeric gives 0 seconds.
        step->setTimeSlice(util::XTime(value.toDouble()));
        return;
    default:
        ModelItem::setData(value, role);
    }
}

QVariant StepItem::data(DataRole role) const {
    const auto* step = dynamic_cast<const lumgen::sfc::SFCSimple*>(sfcItem().get());
    if (!step)
        return ModelItem::data(role);
    switch (role) {
    case NameRole:
        return toQString(step->getName());
    case SubprogramRole:
        return toQString(step->getSDFName());
    case TimeSliceRole:
        // Returned in seconds, the same unit setData expects.
        return step->getTimeSlice().toSeconds();
    default:
        return ModelItem::data(role);
    }
}

int StepItem::column() const {
    // A step under a parallel open bar takes its column from the bar, which lays out the branches
    // side by side.
    ModelItem* first = firstPredecessor();
    if (first && first->type() == ParallelOpenType)
        return static_cast<OpenItem*>(first)->branchColumn(this);
    return plainColumn();
}

int StepItem::width() const {
    ModelItem* first = firstPredecessor();
    // An item with no predecessor or no successor is one column wide. For example, the last item
    // of a sequence is never widened.
    if (!first || !firstSuccessor())
        return 1;
    // Widening happens in two cases: the step opens a parallel branch, or it follows an
    // alternative close bar that itself starts an enclosing branch.
    if (first->type() == ParallelOpenType || (first->type() == AlternativeCloseType && startsItsBranch(first)))
        return restOfBranchWidth(const_cast<StepItem*>(this));
    return 1;
}

// ---- TransitionItem ----

TransitionItem::TransitionItem(Model* model, const SFCItemPtr& transition)
    : ModelItem(model, TransitionType, transition), valid_(true) {
    // The text is recorded at construction, so a first engine report with an unchanged text
    // announces only the verdict.
    if (const auto* engine = dynamic_cast<lumgen::sfc::SFCTransition*>(transition.get()))
        reportedText_ = engine->getExprStr().toStdString();
}

ModelItemPtr TransitionItem::create(Model* model, const SFCItemPtr& transition) {
    auto* item = new TransitionItem(model, transition);
    // The verdict is computed before the item is handed over, replacing the true that valid_
    // starts with.
    item->setData(item->parses(), ConditionValidRole);
    return adoptNew(item);
}

bool TransitionItem::parses() const {
    auto* transition = dynamic_cast<lumgen::sfc::SFCTransition*>(sfcItem().get());
    return transition && transition->getExpr(nullptr) != nullptr;
}

void TransitionItem::on_notify(const lumgen::observer::DataRole& role, lumgen::observer::Observable* source,
                               const Variant& payload) {
    if (role == roles::ConditionChanged) {
        // A text changed by whatever road (an in-place edit, undo, a renamed global variable that it names) is
        // shown anew; the verdict follows every report.
        auto* transition = dynamic_cast<lumgen::sfc::SFCTransition*>(sfcItem().get());
        // Without an engine transition, the text counts as empty.
        const std::string text = transition ? transition->getExprStr().toStdString() : std::string();
        if (text != reportedText_) {
            reportedText_ = text;
            emitDataChanged(ConditionRole);
        }
        // The verdict is recomputed on every report, even when the text is unchanged, because a
        // re-parse can change the verdict alone.
        model()->setData(id(), parses(), ConditionValidRole);
        return;
    }
    ModelItem::on_notify(role, source, payload);
}

void TransitionItem::setData(const QVariant& value, DataRole role) {
    auto* transition = dynamic_cast<lumgen::sfc::SFCTransition*>(sfcItem().get());
    switch (role) {
    case ConditionRole: {
        if (!transition)
            return;
        // The text is kept aside only for the error message below.
        const std::string text = value.toString().toStdString();
        transition->setExprStr(toXmlString(value.toString()));
        // A text that does not parse is stored all the same; only the flag and the log entry
        // differ.
        if (parses()) {
            setData(true, ConditionValidRole);
        } else {
            lumutil::Log::singleton() << lumutil::Log::Error << "Syntax error in transition condition " << '"' << text
                                      << '"' << "!" << '\n';
            setData(false, ConditionValidRole);
        }
        return;
    }
    case ConditionValidRole:
        // This role only stores the flag it is given; it does not consult the engine.
        valid_ = value.toBool();
        emitDataChanged(ConditionValidRole);
        return;
    default:
        ModelItem::setData(value, role);
    }
}

QVariant TransitionItem::data(DataRole role) const {
    switch (role) {
    case ConditionRole: {
        auto* transition = dynamic_cast<lumgen::sfc::SFCTransition*>(sfcItem().get());
        // A null variant comes back when the engine item is not a transition.
        return transition ? toQString(transition->getExprStr()) : QVariant();
    }
    case ConditionValidRole:
        return valid_;
    default:
        return ModelItem::data(role);
    }
}

int TransitionItem::column() const {
    ModelItem* first = firstPredecessor();
    if (first && first->type() == AlternativeOpenType)
        return static_cast<OpenItem*>(first)->branchColumn(this);
    return plainColumn();
}

int TransitionItem::rowSpan() const {
    const ModelItemPtr next = firstSuccessor();
    // A span of 0 is returned when the next item is a parallel open bar or an alternative close
    // bar; any other successor, or none, gives 1.
    return next && (next->type() == ParallelOpenType || next->type() == AlternativeCloseType) ? 0 : 1;
}

int TransitionItem::width() const {
    ModelItem* first = firstPredecessor();
    if (!first)
        return 1;
    // This is the mirror of StepItem::width, with the bar types swapped: an alternative open bar,
    // or a parallel close bar that starts an enclosing branch.
    if (first->type() == AlternativeOpenType || (first->type() == ParallelCloseType && startsItsBranch(first)))
        return restOfBranchWidth(const_cast<TransitionItem*>(this));
    return 1;
}

// ---- JumpItem ----

JumpItem::JumpItem(Model* model, const SFCItemPtr& jump) : ModelItem(model, JumpType, jump) {}

ModelItemPtr JumpItem::create(Model* model, const SFCItemPtr& jump) { return adoptNew(new JumpItem(model, jump)); }

void JumpItem::on_notify(const lumgen::observer::DataRole& role, lumgen::observer::Observable* source,
                         const Variant& payload) {
    switch (role) {
    case roles::JumpDestinationChanged:
        emitDataChanged(JumpDestinationRole);
        return;
    case roles::NameChanged:
        // Unlike StepItem, the source is not checked, since the name the jump shows is its
        // destination's name.
        emitDataChanged(NameRole);
        return;
    default:
        ModelItem::on_notify(role, source, payload);
    }
}

QString JumpItem::destinationName() const {
    const auto* jump = dynamic_cast<const lumgen::sfc::SFCJump*>(sfcItem().get());
    const auto destination =
        jump ? std::dynamic_pointer_cast<lumgen::sfc::SFCSimple>(jump->getJumpDestination()) : nullptr;
    // No destination, or a destination that is not a simple step, shows as "TERMINATE".
    return destination ? QString::fromUtf8(destination->getName().toStdString().c_str())
                       : QStringLiteral("TERMINATE");
}

QVariant JumpItem::data(DataRole role) const {
    switch (role) {
    case JumpDestinationRole:
    case NameRole:
        return destinationName();
    case JumpDestinationsRole: {
        // The jump's parallel branching and branch index are found first. Only steps with the same
        // parallel and the same index are offered; for example, a jump in branch 1 of a branching
        // P lists exactly the steps in branch 1 of P.
        int branch = -1;
        const auto parallel = sfcItem()->getSFCParentParallel(&branch);
        QStringList names;
        for (const auto& entry : model()->items()) {
            const ModelItemPtr& step = entry.second;
            if (step->type() != InitialStepType && step->type() != StepType)
                continue;
            int stepBranch = -1;
            const auto stepParallel = step->sfcItem()->getSFCParentParallel(&stepBranch);
            if (stepParallel == parallel && stepBranch == branch)
                names.append(model()->data(step->id(), NameRole).toString());
        }
        // "TERMINATE" is offered only when the jump lies outside every parallel branching.
        if (!parallel)
            names.append(QStringLiteral("TERMINATE"));
        return names;
    }
    default:
        return ModelItem::data(role);
    }
}

void JumpItem::setData(const QVariant& value, DataRole role) {
    auto* jump = dynamic_cast<lumgen::sfc::SFCJump*>(sfcItem().get());
    if (role != JumpDestinationRole || !jump) {
        ModelItem::setData(value, role);
        return;
    }
    const std::string name = value.toString().toStdString();
    SFCItemPtr destination;
    // An empty name, or a jump without a model, leaves the destination null; setting null removes
    // the destination, which then reads as "TERMINATE".
    if (!name.empty() && jump->getModel())
        destination = jump->getModel()->findSFCSimple(name);
    jump->setJumpDestination(destination);
}

int JumpItem::rowSpan() const {
    const ModelItemPtr next = firstSuccessor();
    // The jump spans 2 rows when the next item is a parallel close bar; otherwise 1.
    return next && next->type() == ParallelCloseType ? 2 : 1;
}

bool JumpItem::isValidDestination(const QString& name) const {
    const auto* jump = dynamic_cast<const lumgen::sfc::SFCJump*>(sfcItem().get());
    // A missing engine jump gives false for every name.
    return jump && jump->isValidJumpDestination(name.toStdString());
}

} // namespace model
} // namespace sfc
} // namespace wirebench
