/*
 * Turns sequence charts into nested DOM elements by visiting their items. Each visit appends the
 * item's element to the current element, takes the item's id from the shared serialization
 * session, and then calls visitNext, which walks the successors so they become siblings in the
 * same sequence. Charts and branchings open a new sequence element and make it current. They clear
 * the walk flag so that the first item there starts its own walk, and afterwards they restore the
 * previous current element.
 */
#include <engine/gen/sfc/XMLGenerator.h>

#include <engine/gen/session/SerializationIdSession.h>
#include <engine/sdf/Model.h>
#include <engine/sfc/Model.h>
#include <engine/sfc/SFCAlternative.h>
#include <engine/sfc/SFCJump.h>
#include <engine/sfc/SFCParallel.h>
#include <engine/sfc/SFCSimple.h>
#include <engine/sfc/SFCTransition.h>

#include <xercesc/dom/DOMElement.hpp>

namespace lumgen {
namespace sfc {

using util::XmlString;

XMLGenerator::XMLGenerator(DOMElement* element,
                           const std::shared_ptr<lumgen::gen::session::SerializationIdSession>& session)
    : lumutil::gen::XMLGenerator(element), session_(session) {}

XMLGenerator::~XMLGenerator() = default;

namespace {

/// Sets a flag for the lifetime of the guard and restores its value afterwards.
class FlagGuard {
public:
    // The old value is saved before the new one is set, and the destructor restores it on any
    // exit, including an exception thrown by a visit.
    FlagGuard(bool& flag, bool value) : flag_(flag), saved_(flag) { flag_ = value; }
    ~FlagGuard() { flag_ = saved_; }
    FlagGuard(const FlagGuard&) = delete;
    FlagGuard& operator=(const FlagGuard&) = delete;

private:
    bool& flag_;
    bool saved_;
};

} // namespace

void XMLGenerator::visitNext(const SFCItem& item) {
    // Trace for A, then B, then C: A's call finds no walk under way, sets the flag and visits B
    // and C in its loop. The calls made by B and C return here, so the call depth does not grow
    // with the length of the sequence.
    if (walkingSequence_)
        return;
    const FlagGuard walking(walkingSequence_, true);
    for (SFCItem::Ptr next = item.getNext(); next; next = next->getNext())
        next->acceptGenerator(*this);
}

void XMLGenerator::visitModel(const std::shared_ptr<Model>& model) {
    // Saved so that later charts are appended under the same parent once this one is finished.
    DOMElement* const before = currentElement();
    DOMElement* chart = appendElement(XmlString("md:sfc"));
    setAttribute(chart, XmlString("md:id"), XmlString(model->getIdentifier(*session_)));
    // The protection is written as its integer value and left out for Protection_None.
    if (model->protection() != Protection_None)
        setAttribute(chart, XmlString("md:protected"), XmlString(static_cast<int>(model->protection())));
    setCurrentElement(appendElement(chart, XmlString("md:sfcSequence")));
    if (const SFCItem::Ptr root = model->getRootItem()) {
        // Cleared so that the root starts a walk of its own, even when this chart is visited
        // during another walk.
        const FlagGuard newSequence(walkingSequence_, false);
        root->acceptGenerator(*this);
    }
    setCurrentElement(before);
}

void XMLGenerator::visitSimple(const std::shared_ptr<SFCSimple>& simple) {
    DOMElement* step = appendElement(XmlString("md:sfcSimple"));
    setAttribute(step, XmlString("md:id"), XmlString(simple->getIdentifier(*session_)));
    if (const auto program = simple->getSDFModel())
        // The id under which the data-flow program's own element is written ("sdfmodel_" and its name).
        setAttribute(step, XmlString("md:sdfModel"),
                     XmlString(session_->addSDFModel(program.get(), program->getName(), true, true)));
    setAttribute(step, XmlString("md:name"), simple->getName());
    // The time slice becomes a child element, with seconds and nanoseconds in separate attributes.
    DOMElement* timeSlice = appendElement(step, XmlString("md:timeslice"));
    setAttribute(timeSlice, XmlString("md:sec"), XmlString(simple->getTimeSlice().getSeconds()));
    setAttribute(timeSlice, XmlString("md:nsec"), XmlString(simple->getTimeSlice().getNanoseconds()));
    visitNext(*simple);
}

void XMLGenerator::visitTransition(const std::shared_ptr<SFCTransition>& transition) {
    DOMElement* element = appendElement(XmlString("md:sfcTransition"));
    setAttribute(element, XmlString("md:id"), XmlString(transition->getIdentifier(*session_)));
    setAttribute(element, XmlString("md:guard"), transition->getExprStr());
    visitNext(*transition);
}

void XMLGenerator::visitJump(const std::shared_ptr<SFCJump>& jump) {
    DOMElement* element = appendElement(XmlString("md:sfcJump"));
    setAttribute(element, XmlString("md:id"), XmlString(jump->getIdentifier(*session_)));
    // A jump without a destination gets no md:dest attribute.
    if (const SFCItem::Ptr destination = jump->getJumpDestination())
        setAttribute(element, XmlString("md:dest"), XmlString(destination->getIdentifier(*session_)));
    visitNext(*jump);
}

void XMLGenerator::writeBranches(const XmlString& name, SFCComplex& complex) {
    DOMElement* element = appendElement(name);
    setAttribute(element, XmlString("md:id"), XmlString(complex.getIdentifier(*session_)));
    DOMElement* const before = currentElement();
    {
        const FlagGuard newSequence(walkingSequence_, false);
        // Each branch becomes its own md:sfcSequence child of the branching's element. A parallel
        // item with the branches S1 then T1, and S2, yields two sequences, and its successor is
        // written after it in the outer sequence.
        for (auto it = complex.getStartItemsBegin(); it != complex.getStartItemsEnd(); ++it) {
            setCurrentElement(appendElement(element, XmlString("md:sfcSequence")));
            (*it)->acceptGenerator(*this);
        }
    }
    // By now the guard has restored the outer walk flag, and the current element is reset here, so
    // the successors land beside the branching element instead of inside its last branch.
    setCurrentElement(before);
    visitNext(complex);
}

void XMLGenerator::visitParallel(const std::shared_ptr<SFCParallel>& parallel) {
    writeBranches(XmlString("md:sfcParallel"), *parallel);
}

void XMLGenerator::visitAlternative(const std::shared_ptr<SFCAlternative>& alternative) {
    writeBranches(XmlString("md:sfcAlternative"), *alternative);
}

} // namespace sfc
} // namespace lumgen
