/*
 * Builds and edits a sequence chart: a top-level chain of items linked by next and previous, in
 * which alternative and parallel items hold branches that are chains of their own. Loading from a
 * DOM element links and records items in parseSFCSequences, then flattens nested branchings of the
 * same kind, then resolves jumps. A failure during loading is undone through discard. Each step's
 * program is registered with the project and has the chart as parent program while a step of the
 * chart runs it; setRootItem, removeItem and the destructor keep that rule. Edits take the chart's
 * exclusive lock and notify observers.
 */
#include <engine/sfc/Model.h>

#include <engine/gen/session/SerializationIdSession.h>
#include <engine/model/Project.h>
#include <engine/sdf/Model.h>
#include <engine/sfc/SFCAlternative.h>
#include <engine/sfc/SFCJump.h>
#include <engine/sfc/SFCParallel.h>
#include <engine/sfc/SFCSimple.h>
#include <engine/sfc/SFCTransition.h>
#include <engine/sfc/gen/SFCVisitor.h>

#include <lumutil/DOMUtil.h>
#include <lumutil/Exception.h>
#include <lumutil/Log.h>

#include <xercesc/dom/DOMElement.hpp>

#include <functional>
#include <typeinfo>
#include <utility>

namespace lumgen {
namespace sfc {

using lumutil::Log;
using orvek::core::variant::Variant;
using util::DOMUtil;
using util::XmlString;
namespace roles = lumgen::observer;

namespace {

/// Calls the function for every item from the item on: the sequence in order, each branching
/// item before the items of its branches.
void forEachItem(const SFCItem::Ptr& item, const std::function<void(const SFCItem::Ptr&)>& function) {
    // Depth first: a branching's branches are walked completely before its successor in the chain,
    // so nested items come before later items of the outer sequence.
    for (SFCItem::Ptr current = item; current; current = current->getNext()) {
        function(current);
        if (auto complex = std::dynamic_pointer_cast<SFCComplex>(current))
            for (auto it = complex->getStartItemsBegin(); it != complex->getStartItemsEnd(); ++it)
                forEachItem(*it, function);
    }
}

/// The items of the sequence beginning at the item, in chain order.
std::vector<SFCItem::Ptr> chainFrom(const SFCItem::Ptr& item) {
    std::vector<SFCItem::Ptr> chain;
    for (SFCItem::Ptr current = item; current; current = current->getNext())
        chain.push_back(current);
    return chain;
}

} // namespace

Model::Model(lumgen::model::Project* project)
    : lumgen::model::SequenceChart(nullptr, 1), project_(project), protection_(Protection_None) {}

Model::~Model() {
    // Subprograms and parallel branchings may outlive the chart: they must not keep it as parent.
    forEachItem(rootItem_, [this](const SFCItem::Ptr& item) {
        if (auto step = std::dynamic_pointer_cast<SFCSimple>(item)) {
            if (const auto program = step->getProgramRef())
                program->removeParentProgram(this);
        } else if (auto parallel = std::dynamic_pointer_cast<SFCParallel>(item)) {
            parallel->removeParentProgram(this);
        }
    });
}

std::shared_ptr<Model> Model::create(lumgen::model::Project* project) {
    return std::shared_ptr<Model>(new Model(project));
}

std::shared_ptr<Model> Model::create(lumgen::model::Project* project, const XERCES_CPP_NAMESPACE::DOMElement* element,
                                     const std::shared_ptr<lumgen::gen::session::SerializationIdSession>& session,
                                     const util::XTime& defaultTimeSlice) {
    std::shared_ptr<Model> chart(new Model(project));
    // A caller's session lets ids be shared with other loads; without one, a fresh session serves
    // this chart alone.
    const auto ids = session ? session : lumgen::gen::session::SerializationIdSession::create();
    // Every item made so far, including one whose registration later throws, so that discard can
    // undo a partly built chart.
    std::vector<SFCItem::Ptr> created;
    try {
        ids->addSFCModel(chart.get(), DOMUtil::getAttribute(element, XmlString("md:id")), false, true);

        bool protectionRead = false;
        if (DOMUtil::hasAttribute(element, XmlString("md:protected"))) {
            // A value that does not parse leaves protection_ at Protection_None, set by the
            // constructor; the failure is only logged below.
            try {
                // The unsigned attribute value is narrowed to 32 bits before it becomes a
                // Protection_t.
                chart->protection_ = static_cast<Protection_t>(static_cast<std::uint32_t>(
                    DOMUtil::getUnsignedLongLongAttribute(element, XmlString("md:protected"))));
                protectionRead = true;
            } catch (const util::Exception&) {
            }
        }
        // The writer leaves the attribute out for an unprotected chart: only a value that does not read is
        // worth a warning.
        if (!protectionRead)
            Log::singleton() << (DOMUtil::hasAttribute(element, XmlString("md:protected")) ? Log::Warning : Log::Verbose)
                             << Log::logFile(element) << "No protected attribute found" << '\n';

        // The chart's items come from its single md:sfcSequence child.
        const auto* sequence = DOMUtil::getUniqueChildElementByName(element, XmlString("md:sfcSequence"), true);
        chart->parseSFCSequences(nullptr, sequence, ids, defaultTimeSlice, created);
        // Runs only once the whole tree is linked, because it checks whether each branch start has
        // a successor; the branchings it dissolves are kept alive in dissolved_.
        fixComplexItemsRec(chart->rootItem_, chart->dissolved_);
        chart->resolveJumpDestinations(chart->rootItem_, *ids);
    } catch (...) {
        chart->discard(created);
        throw;
    }
    return chart;
}

// Undoes in two passes what parsing set up. First, every step with a program drops the chart as
// parent and leaves the project; then every parallel item drops the chart as parent. Resetting the
// root drops the chart's hold on the chain.
void Model::discard(const std::vector<SFCItem::Ptr>& created) {
    for (const auto& item : created) {
        auto step = std::dynamic_pointer_cast<SFCSimple>(item);
        const auto program = step ? step->getProgramRef() : nullptr;
        if (!program)
            continue;
        program->removeParentProgram(this);
        if (project_)
            project_->removeSFCSimple(program, step);
    }
    for (const auto& item : created)
        if (auto parallel = std::dynamic_pointer_cast<SFCParallel>(item))
            parallel->removeParentProgram(this);
    rootItem_.reset();
}

// Reads one md:sfcSequence into a chain. owner is null for the top-level sequence; otherwise it is
// the branching whose new branch this chain starts. Items of this sequence get their ids before
// those of its branches, because branches are parsed only after the whole sequence is linked.
void Model::parseSFCSequences(const std::shared_ptr<SFCComplex>& owner,
                              const XERCES_CPP_NAMESPACE::DOMElement* sequence,
                              const std::shared_ptr<lumgen::gen::session::SerializationIdSession>& session,
                              const util::XTime& defaultTimeSlice, std::vector<SFCItem::Ptr>& created) {
    SFCItem::Ptr previous;
    bool first = true;
    // The branchings met in this sequence, with their elements, kept so that their branches are
    // parsed after the sequence is linked.
    std::vector<std::pair<std::shared_ptr<SFCComplex>, const XERCES_CPP_NAMESPACE::DOMElement*>> branchings;

    for (const auto* element : DOMUtil::getChildElements(sequence)) {
        const XmlString id = DOMUtil::getAttribute(element, XmlString("md:id"));
        const XmlString name = DOMUtil::getName(element);
        SFCItem::Ptr item;
        if (name == XmlString("md:sfcSimple")) {
            item = SFCSimple::create(this, element, session, defaultTimeSlice);
        } else if (name == XmlString("md:sfcTransition")) {
            item = SFCTransition::create(this, element, session);
        } else if (name == XmlString("md:sfcAlternative")) {
            item = SFCAlternative::create(this, element, session);
        } else if (name == XmlString("md:sfcParallel")) {
            item = SFCParallel::create(this, element, session);
        } else if (name == XmlString("md:sfcJump")) {
            item = SFCJump::create(this, element, session);
        } else {
            // Skipping it would join its neighbours into a sequence the chart never had.
            throw util::Exception("Unknown sequence-chart item \"" + name.toStdString() + "\"!" +
                                  Log::logFile(element).text);
        }
        // Recorded before the id is registered, so an item whose registration throws is still
        // undone by discard.
        created.push_back(item);
        if (auto complex = std::dynamic_pointer_cast<SFCComplex>(item))
            branchings.emplace_back(complex, element);

        session->addSFCItem(item.get(), id, false, true);
        if (previous)
            previous->insertAfter(item);
        previous = item;
        // Only the first item hooks the chain into its owner or the chart; the rest hang off it
        // through insertAfter.
        if (first) {
            if (owner)
                owner->appendBranch(item);
            else
                setRootItem(item);
            first = false;
        }
    }

    // Each md:sfcSequence child of a branching becomes one branch, in document order, parsed with
    // the branching as owner.
    for (const auto& [complex, element] : branchings)
        for (const auto* branch : DOMUtil::getChildElementsByName(element, XmlString("md:sfcSequence")))
            parseSFCSequences(complex, branch, session, defaultTimeSlice, created);
}

// Flattens a branching whose branch holds nothing but a branching of the same kind: the inner
// branches take that branch's place, in order. Example: an alternative with branches A,
// [alternative with B, C], D becomes one with A, B, C, D. Here i ends at 3, so D is checked next.
void Model::fixComplexItemsRec(const SFCItem::Ptr& item, std::vector<SFCItem::Ptr>& dissolved) {
    for (SFCItem::Ptr current = item; current; current = current->getNext()) {
        const auto outer = std::dynamic_pointer_cast<SFCComplex>(current);
        if (!outer)
            continue;
        for (unsigned i = 0; i < outer->getNumBranches();) {
            const SFCItem::Ptr start = outer->getStartItem(i);
            // The inner item is flattened first, so the branches moved into outer below are
            // already final and i can step past them.
            fixComplexItemsRec(start, dissolved);
            // typeid compares dynamic kinds, so an alternative inside a parallel stays. A branch
            // with more items after its start also stays.
            if (typeid(*start) != typeid(*outer) || start->getNext()) {
                ++i;
                continue;
            }
            const auto inner = std::static_pointer_cast<SFCComplex>(start);
            // Kept in dissolved so that the inner item lives on after it loses its place in the
            // tree.
            dissolved.push_back(inner);
            outer->removeBranch(static_cast<int>(i));
            while (inner->getNumBranches() > 0) {
                // Copied out before removeBranch, so every item of the chain is held by the vector
                // while it is relinked.
                const std::vector<SFCItem::Ptr> branch = chainFrom(inner->getStartItem(0));
                inner->removeBranch(0);
                // The collected items keep each other alive; they are linked anew one by one.
                for (std::size_t k = 1; k < branch.size(); ++k) {
                    branch[k]->setNext(nullptr);
                    branch[k]->setPrev(nullptr);
                }
                outer->insertBranch(branch.front(), static_cast<int>(i));
                ++i;
                for (std::size_t k = 1; k < branch.size(); ++k)
                    branch[k - 1]->insertAfter(branch[k]);
            }
        }
    }
}

// Walks the chart like forEachItem. It holds the chart's exclusive lock at each level of recursion
// and a parallel item's own lock while that item's branches are resolved.
void Model::resolveJumpDestinations(const SFCItem::Ptr& item, lumgen::gen::session::SerializationIdSession& session) {
    lumgen::model::Program::ScopedLock lock;
    getExclusiveLock(lock);
    for (SFCItem::Ptr current = item; current; current = current->getNext()) {
        if (auto complex = std::dynamic_pointer_cast<SFCComplex>(current)) {
            lumgen::model::Program::ScopedLock parallelLock;
            if (auto parallel = std::dynamic_pointer_cast<SFCParallel>(current))
                parallel->getExclusiveLock(parallelLock);
            for (auto it = complex->getStartItemsBegin(); it != complex->getStartItemsEnd(); ++it)
                resolveJumpDestinations(*it, session);
        } else if (typeid(*current) == typeid(SFCJump)) {
            std::static_pointer_cast<SFCJump>(current)->resolveJumpDestination(session);
        }
    }
}

void Model::updateProgram() {}

const std::string& Model::getIdentifier(lumgen::gen::session::SerializationIdSession& session) {
    return session.addSFCModel(this);
}

void Model::acceptGenerator(lumutil::gen::Generator& generator) {
    gen::asSFCVisitor(generator).visitModel(shared_from_this());
}

// The old root's program drops the chart as parent only when that root is a step. The new root,
// which may be null, goes through addSFCSimpleToProject, which ignores anything but a step with a
// program. Observers are notified while the lock is still held.
void Model::setRootItem(const SFCItem::Ptr& item) {
    lumgen::model::Program::ScopedLock lock;
    getExclusiveLock(lock);
    if (auto oldRoot = std::dynamic_pointer_cast<SFCSimple>(rootItem_))
        if (const auto program = oldRoot->getProgramRef())
            program->removeParentProgram(this);
    rootItem_ = item;
    addSFCSimpleToProject(item);
    notify(roles::RootItemChanged, item.get(), Variant());
}

void Model::setProtection(Protection_t protection) {
    lumgen::model::Program::ScopedLock lock;
    getExclusiveLock(lock);
    protection_ = protection;
    notify(roles::ProtectionChanged, this, Variant(protection));
}

// Only the top-level chain is searched: a step inside a branch is never the initial state, and a
// chart with no top-level step gives null.
Model::StepPtr Model::getInitialState() const {
    for (SFCItem::Ptr current = rootItem_; current; current = current->getNext())
        if (auto step = std::dynamic_pointer_cast<SFCSimple>(current))
            return step;
    return nullptr;
}

// Collects steps in chart order, with branch contents in place. With follow false, only the item
// itself is visited (all of its branches, if it is a branching), not its successors.
void Model::getSFCSimplesRec(const SFCItem::Ptr& item, std::vector<StepPtr>& steps, bool follow) {
    for (SFCItem::Ptr current = item; current; current = follow ? current->getNext() : nullptr) {
        if (auto step = std::dynamic_pointer_cast<SFCSimple>(current))
            steps.push_back(step);
        else if (auto complex = std::dynamic_pointer_cast<SFCComplex>(current))
            for (auto it = complex->getStartItemsBegin(); it != complex->getStartItemsEnd(); ++it)
                getSFCSimplesRec(*it, steps, true);
    }
}

std::vector<Model::StepPtr> Model::getSFCSimples() const {
    std::vector<StepPtr> steps;
    getSFCSimplesRec(rootItem_, steps, true);
    return steps;
}

// Returns the first non-empty message in depth-first order; the inner loop stops at the first
// branch that yields one.
std::string Model::unusableConditionMessage(const SFCItem::Ptr& item) {
    for (SFCItem::Ptr current = item; current; current = current->getNext()) {
        std::string message;
        if (auto transition = std::dynamic_pointer_cast<SFCTransition>(current))
            message = transition->unusableConditionMessage();
        else if (auto complex = std::dynamic_pointer_cast<SFCComplex>(current))
            for (auto it = complex->getStartItemsBegin(); it != complex->getStartItemsEnd() && message.empty(); ++it)
                message = unusableConditionMessage(*it);
        if (!message.empty())
            return message;
    }
    return std::string();
}

std::string Model::unusableConditionMessage() const { return unusableConditionMessage(rootItem_); }

std::uint32_t Model::numSFCSimples(const SFCItem::Ptr& item) {
    std::vector<StepPtr> steps;
    getSFCSimplesRec(item, steps, true);
    return static_cast<std::uint32_t>(steps.size());
}

std::uint32_t Model::numSFCSimples() const { return numSFCSimples(getInitialState()); }

// The first step in chart order whose name matches; names are compared as XmlString.
Model::StepPtr Model::findSFCSimpleRec(const SFCItem::Ptr& item, const XmlString& name) {
    std::vector<StepPtr> steps;
    getSFCSimplesRec(item, steps, true);
    for (const auto& step : steps)
        if (step->getName() == name)
            return step;
    return nullptr;
}

Model::StepPtr Model::findSFCSimpleRec(const SFCItem::Ptr& item, const lumgen::model::Program* program) {
    std::vector<StepPtr> steps;
    getSFCSimplesRec(item, steps, true);
    for (const auto& step : steps)
        if (step->getProgramRef().get() == program)
            return step;
    return nullptr;
}

Model::StepPtr Model::findSFCSimple(const std::string& name) const { return findSFCSimpleRec(rootItem_, XmlString(name)); }

Model::StepPtr Model::findSFCSimple(const std::shared_ptr<lumgen::model::Program>& program) const {
    return findSFCSimpleRec(rootItem_, program.get());
}

util::XmlString Model::generateUniqueSimpleName(const util::XmlString& base) const {
    // The id session's numbering rule, applied to the steps' names in chart order.
    const auto names = lumgen::gen::session::SerializationIdSession::create();
    for (const auto& step : getSFCSimples())
        names->addSFCItem(step.get(), step->getName(), false, false);
    // Registering base with no item makes the session return the name it would give base beside
    // the names already registered.
    return XmlString(names->addSFCItem(nullptr, base, false, false));
}

util::XmlString Model::generateUniqueSimpleName(const std::string& base) const {
    return generateUniqueSimpleName(XmlString(base));
}

// Only a step that runs a program is recorded: the program gets the chart as parent and, when the
// chart has a project, the project learns of the step.
void Model::addSFCSimpleToProject(const SFCItem::Ptr& item) {
    auto step = std::dynamic_pointer_cast<SFCSimple>(item);
    const auto program = step ? step->getProgramRef() : nullptr;
    if (!program)
        return;
    program->addParentProgram(this);
    if (project_)
        project_->addSFCSimple(program, step);
}

void Model::itemInserted(const SFCItem::Ptr& item) { notify(roles::ItemInserted, this, Variant(item)); }

// Unlinks an item together with its branches and withdraws their steps from the project. There are
// three cases: a branch's only item takes the branch with it, a branch's start hands its place to
// next, and otherwise prev and next are joined.
void Model::removeItem(const SFCItem::Ptr& removed) {
    // A copy: the caller may pass the root item by reference (getRootItem), which changes below.
    const SFCItem::Ptr item = removed;
    if (!item)
        return;
    lumgen::model::Program::ScopedLock lock;
    getExclusiveLock(lock);

    const SFCItem::Ptr prev = item->getPrev();
    const SFCItem::Ptr next = item->getNext();
    std::vector<StepPtr> steps;
    // follow is false: only the removed item and what its branches hold are collected, not the
    // items after it.
    getSFCSimplesRec(item, steps, false);
    const auto forget = [this, &steps] {
        if (!project_)
            return;
        for (const auto& step : steps)
            if (const auto program = step->getProgramRef())
                project_->removeSFCSimple(program, step);
    };
    // A program that no step of the chart runs any more must not keep the chart as its parent: it
    // may outlive the chart and would then lock a dead program. One that another step still runs
    // keeps it, so that its lock goes on taking the chart's first.
    const auto releasePrograms = [this, &steps] {
        for (const auto& step : steps)
            if (const auto program = step->getProgramRef()) {
                if (findSFCSimple(program))
                    program->addParentProgram(this);
                else
                    program->removeParentProgram(this);
            }
    };

    // An item whose prev is a branching that is also its parent starts one of that branching's
    // branches. An item that follows a branching in the same chain fails the parent test.
    auto* complex = dynamic_cast<SFCComplex*>(prev.get());
    if (complex && item->getParent() == prev.get()) {
        const int index = complex->getBranchIndex(item);
        if (!next) {
            // The only item of its branch: the branch goes with it.
            complex->removeBranch(index);
            forget();
            releasePrograms();
            return;
        }
        complex->removeBranchStartItem(index);
    } else if (prev) {
        prev->setNext(next);
    }
    if (next)
        next->setPrev(prev);
    // Removing the head of the top-level chain makes next the root. setRootItem also drops the old
    // root's program parent, which releasePrograms restores if another step still runs that
    // program.
    if (!prev && item == rootItem_)
        setRootItem(next);
    forget();
    // Cleared after relinking, so the removed item no longer points at its old neighbours.
    item->setNext(nullptr);
    item->setPrev(nullptr);
    notify(roles::ItemRemoved, this, Variant(item));
    // Runs last, so findSFCSimple sees the chart with the item already gone.
    releasePrograms();
}

} // namespace sfc
} // namespace lumgen
