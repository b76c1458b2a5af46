/*
 * Implements the step, which refers to a data-flow subprogram (or none) and carries its own time
 * slice. The step observes its subprogram for ProgramChanged and NameChanged, and on either it
 * re-sets the text of the transitions that follow it, so their conditions are parsed again; a
 * rename is also passed on as StepProgramRenamed. A step made by the first create also observes
 * the chart: when the chart inserts it, the step makes the chart its subprogram's parent and
 * follows that program, and removal undoes both. setSDFModel and setName change the step and
 * announce the change.
 */
#include <engine/sfc/SFCSimple.h>

#include <engine/gen/session/SerializationIdSession.h>
#include <engine/model/Project.h>
#include <engine/sdf/Model.h>
#include <engine/sfc/Model.h>
#include <engine/sfc/SFCAlternative.h>
#include <engine/sfc/SFCTransition.h>
#include <engine/sfc/gen/SFCVisitor.h>

#include <lumutil/DOMUtil.h>
#include <lumutil/Exception.h>
#include <lumutil/Log.h>

#include <xercesc/dom/DOMElement.hpp>

namespace lumgen {
namespace sfc {

using lumutil::Log;
using orvek::core::variant::Variant;
namespace roles = lumgen::observer;

SFCSimple::SFCSimple(Model* model, const util::XTime& timeSlice)
    : SFCItem(model), lumgen::model::ProgramRef(model, nullptr), timeSlice_(timeSlice) {}

SFCSimple::~SFCSimple() = default;

SFCItem::Ptr SFCSimple::create(Model* model, const util::XTime& timeSlice) {
    std::shared_ptr<SFCSimple> step(new SFCSimple(model, timeSlice));
    if (model) {
        // Example: in a chart with 3 steps this proposes "Step3", which the chart then makes
        // unique if another step already has that name.
        step->name_ = model->generateUniqueSimpleName("Step" + std::to_string(model->numSFCSimples()));
        model->registerObserver(roles::ItemInserted, step.get());
        model->registerObserver(roles::ItemRemoved, step.get());
    }
    return step;
}

SFCItem::Ptr SFCSimple::create(Model* model, const XERCES_CPP_NAMESPACE::DOMElement* element,
                               const std::shared_ptr<lumgen::gen::session::SerializationIdSession>& session,
                               const util::XTime& defaultTimeSlice) {
    using util::DOMUtil;
    using util::XmlString;
    std::shared_ptr<SFCSimple> step(new SFCSimple(model, defaultTimeSlice));
    // The name is taken as read and is not made unique.
    step->name_ = DOMUtil::getAttribute(element, XmlString("md:name"));

    std::shared_ptr<sdf::Model> program;
    const XmlString programId = DOMUtil::getAttribute(element, XmlString("md:sdfModel"));
    if (!programId.isEmpty()) {
        // Without a session, any non-empty id throws, just like an id the session cannot map; a
        // missing attribute only means the step has no subprogram.
        sdf::Model* found = session ? session->getSDFModel(programId) : nullptr;
        if (found)
            program = found->getPtr();
        if (!program)
            throw util::Exception("Unable to resolve data-flow program \"" + programId.toStdString() + "\" of step \"" +
                                  step->name_.toStdString() + "\"!" + Log::logFile(element).text);
    }

    if (const auto* timeSlice = DOMUtil::getUniqueChildElementByName(element, XmlString("md:timeslice"), false)) {
        const auto seconds = DOMUtil::getUnsignedLongLongAttribute(timeSlice, XmlString("md:sec"));
        const auto nanoseconds = DOMUtil::getUnsignedLongLongAttribute(timeSlice, XmlString("md:nsec"));
        // Example: md:sec="1" and md:nsec="500000000" give a slice of 1.5 s; the nanoseconds are
        // narrowed to 32 bits.
        step->timeSlice_ = util::XTime(seconds, static_cast<std::uint32_t>(nanoseconds));
    }

    // Unlike setSDFModel, this path neither makes the chart the program's parent nor adds the step
    // to the project; it only registers the two observers.
    if (program) {
        step->setProgramRef(program);
        program->registerObserver(roles::ProgramChanged, step.get());
        program->registerObserver(roles::NameChanged, step.get());
    }
    return step;
}

void SFCSimple::on_notify(const lumgen::observer::DataRole& role, lumgen::observer::Observable* source,
                          const orvek::core::variant::Variant& payload) {
    const std::shared_ptr<sdf::Model> program = getSDFModel();
    lumgen::observer::Observable* programObservable = program.get();
    switch (role) {
    case roles::NameChanged:
    case roles::ProgramChanged: {
        // Events from any source other than the current subprogram are ignored.
        if (!programObservable || source != programObservable)
            return;
        if (role == roles::NameChanged)
            notify(roles::StepProgramRenamed, this, payload);
        // Re-setting each condition's text empties its cached tree and announces ConditionChanged,
        // so the condition is parsed again against the changed interface.
        const auto transitions = getTransitionsBelow();
        // A step with no transition or alternative after it only logs an error.
        if (transitions.size() == 0) {
            Log::singleton() << Log::Error << "Unable to find transition condition for modified SFCSimple!" << '\n';
            return;
        }
        for (const auto& transition : transitions)
            transition->setExprStr(transition->getExprStr());
        return;
    }
    case roles::ItemInserted:
    case roles::ItemRemoved: {
        if (source != static_cast<lumgen::observer::Observable*>(getModel()))
            return;
        const auto* item = payload.get<SFCItem::Ptr>();
        // This counts only the chart's own events, only when the payload is this step, and only
        // when the step has a subprogram.
        if (!item || item->get() != static_cast<SFCItem*>(this) || !program)
            return;
        if (role == roles::ItemInserted) {
            // Insertion makes the chart a parent of the subprogram before following it; removal
            // stops following before dropping the parent, in reverse order.
            program->addParentProgram(getModel());
            program->registerObserver(roles::ProgramChanged, this);
        } else {
            program->deregisterObserver(roles::ProgramChanged, this);
            program->removeParentProgram(getModel());
        }
        return;
    }
    default:
        return;
    }
}

const std::string& SFCSimple::getIdentifier(lumgen::gen::session::SerializationIdSession& session) {
    // The session records the step under "simple_" plus its name escaped as a C identifier; a
    // rename changes the identifier at the next session.
    return session.addSFCItem(this, "simple_" + util::escapeCIdentifier(name_.toStdString()), true, true);
}

void SFCSimple::acceptGenerator(lumutil::gen::Generator& generator) {
    gen::asSFCVisitor(generator).visitSimple(std::static_pointer_cast<SFCSimple>(shared_from_this()));
}

void SFCSimple::setName(const util::XmlString& name) {
    lumgen::model::Program::ScopedLock lock;
    // The chart program's exclusive lock covers both the unique-name lookup and the store, so two
    // concurrent renames cannot pick the same free name.
    getSFCParentProgram()->getExclusiveLock(lock);
    name_ = getModel()->generateUniqueSimpleName(name);
    notify(roles::NameChanged, this, Variant(name_.toStdString()));
}

std::shared_ptr<sdf::Model> SFCSimple::getSDFModel() const {
    // This is empty when no program is set or when the referenced program is not a data-flow
    // program.
    return std::dynamic_pointer_cast<sdf::Model>(getProgramRef());
}

void SFCSimple::setSDFModel(const std::shared_ptr<sdf::Model>& program) {
    const auto self = std::static_pointer_cast<SFCSimple>(shared_from_this());
    Model* chart = getModel();
    const std::shared_ptr<sdf::Model> old = getSDFModel();
    // The old program is unhooked first, dropping its observers and its project entry before the
    // reference moves.
    if (old) {
        old->deregisterObserver(roles::ProgramChanged, this);
        old->deregisterObserver(roles::NameChanged, this);
        if (chart && chart->getProject())
            chart->getProject()->removeSFCSimple(old, self);
    }
    setProgramRef(program);
    // A program that another step of the chart still runs keeps the chart as its parent, so that
    // its lock goes on taking the chart's first.
    if (old && !(chart && chart->findSFCSimple(std::static_pointer_cast<lumgen::model::Program>(old))))
        old->removeParentProgram(chart);
    // The new program gets the observers, the chart as parent, and a project entry for this step.
    if (program) {
        program->registerObserver(roles::ProgramChanged, this);
        program->registerObserver(roles::NameChanged, this);
        program->addParentProgram(chart);
        if (chart)
            chart->addSFCSimpleToProject(self);
    }
    // This is announced even when the program is empty; transitions that parsed after this step
    // listen for it and re-parse.
    notify(roles::StepProgramChanged, this, Variant(program));
}

const util::XmlString& SFCSimple::getSDFName() const {
    const auto* program = dynamic_cast<const sdf::Model*>(getProgramRef().get());
    // A referenced program that is not a data-flow program counts as none.
    return program ? program->getName() : util::XmlString::null;
}

orvek::core::List<std::shared_ptr<SFCTransition>> SFCSimple::getTransitionsBelow() const {
    SFCItem::Ptr following = getNext();
    // Example: the last step inside a branch has no next item, so its parent's next item, such as
    // the transition after the enclosing construct, is used instead.
    if (!following && getParent())
        following = getParent()->getNext();
    // An alternative contributes all its transitions and a single transition gives a list of one;
    // anything else gives an empty list.
    if (auto alternative = std::dynamic_pointer_cast<SFCAlternative>(following))
        return alternative->getTransitions();
    orvek::core::List<std::shared_ptr<SFCTransition>> transitions;
    if (auto transition = std::dynamic_pointer_cast<SFCTransition>(following))
        transitions.push_back(transition);
    return transitions;
}

} // namespace sfc
} // namespace lumgen
