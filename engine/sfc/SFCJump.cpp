/*
 * Implements the jump item, which holds a weak link to its destination step. The destination is
 * either set directly or, for a jump read from a file, looked up later by resolveJumpDestination
 * from the stored "md:dest" id in the serialization session. setJumpDestination moves the
 * NameChanged subscription from the old destination to the new one under the chart program's
 * exclusive lock, then announces JumpDestinationChanged. on_notify points the jump at the root
 * step when the chart removes its destination, and passes the destination's renames on as its own
 * NameChanged.
 */
#include <engine/sfc/SFCJump.h>

#include <engine/gen/session/SerializationIdSession.h>
#include <engine/sfc/Model.h>
#include <engine/sfc/SFCSimple.h>
#include <engine/sfc/gen/SFCVisitor.h>

#include <lumutil/DOMUtil.h>
#include <lumutil/Log.h>

#include <xercesc/dom/DOMElement.hpp>

namespace lumgen {
namespace sfc {

using lumutil::Log;
using orvek::core::variant::Variant;
namespace roles = lumgen::observer;

// Only a jump built with a chart hears the chart's ItemRemoved; with a null model, removing the
// destination never retargets the jump.
SFCJump::SFCJump(Model* model) : SFCItem(model) {
    if (model)
        model->registerObserver(roles::ItemRemoved, this);
}

SFCJump::~SFCJump() = default;

SFCItem::Ptr SFCJump::create(Model* model, const SFCItem::Ptr& destination) {
    std::shared_ptr<SFCJump> jump(new SFCJump(model));
    // The destination is set once the shared_ptr exists, because setJumpDestination registers this
    // jump as an observer and notifies with it.
    jump->setJumpDestination(destination);
    return jump;
}

SFCItem::Ptr SFCJump::create(Model* model, const XERCES_CPP_NAMESPACE::DOMElement* element,
                             const std::shared_ptr<lumgen::gen::session::SerializationIdSession>&) {
    std::shared_ptr<SFCJump> jump(new SFCJump(model));
    if (element) {
        // The id is only stored here and becomes a destination when resolveJumpDestination runs
        // with a session that knows it; position_ keeps the element's file position for that
        // method's error message.
        jump->destinationId_ = util::DOMUtil::getAttribute(element, util::XmlString("md:dest"));
        jump->position_ = Log::logFile(element).text;
    }
    return jump;
}

const std::string& SFCJump::getIdentifier(lumgen::gen::session::SerializationIdSession& session) {
    return session.addSFCItem(this, std::string("jump"), true, true);
}

void SFCJump::acceptGenerator(lumutil::gen::Generator& generator) {
    gen::asSFCVisitor(generator).visitJump(std::static_pointer_cast<SFCJump>(shared_from_this()));
}

void SFCJump::setJumpDestination(const SFCItem::Ptr& destination) {
    lumgen::model::Program::ScopedLock lock;
    // The exclusive lock spans the observer swap and the store, so another writer cannot
    // interleave with them; an expired old destination needs no deregistration.
    getSFCParentProgram()->getExclusiveLock(lock);
    if (const SFCItem::Ptr old = destination_.lock())
        old->deregisterObserver(roles::NameChanged, this);
    destination_ = destination;
    if (destination)
        destination->registerObserver(roles::NameChanged, this);
    // The payload is the new destination, which is empty when the jump is cleared.
    notify(roles::JumpDestinationChanged, this, Variant(destination));
}

void SFCJump::on_notify(const lumgen::observer::DataRole& role, lumgen::observer::Observable* source,
                        const orvek::core::variant::Variant& payload) {
    const SFCItem::Ptr destination = destination_.lock();
    // An unset or expired destination ignores both roles, so a jump without a destination is never
    // moved to the root step.
    if (!destination)
        return;
    if (role == roles::ItemRemoved) {
        const auto* removed = payload.get<SFCItem::Ptr>();
        // Example: the chart removes step S, which this jump targets, and sends ItemRemoved with S
        // as payload; the match points the jump at getRootStep(), which also moves the NameChanged
        // subscription there.
        if (removed && *removed == destination)
            setJumpDestination(getRootStep());
    } else if (role == roles::NameChanged && source == destination.get()) {
        // Only renames of the current destination are forwarded, and the payload passes through
        // unchanged.
        notify(roles::NameChanged, this, payload);
    }
}

bool SFCJump::isValidJumpDestination(const std::string& stepName) const {
    // This is false without a chart; otherwise the chart's lookup of a step by name decides.
    return getModel() && getModel()->findSFCSimple(stepName) != nullptr;
}

void SFCJump::resolveJumpDestination(lumgen::gen::session::SerializationIdSession& session) {
    if (destinationId_.isEmpty())
        return;
    SFCItem* found = session.getSFCItem(destinationId_);
    // Only a step of this chart is a destination; anything else cannot be resolved.
    auto* step = dynamic_cast<SFCSimple*>(found);
    // A step of another chart is rejected too; the error names the file position and the id, and
    // the jump's destination is left as it was.
    if (!step || step->getModel() != getModel()) {
        Log::singleton() << Log::Error << Log::FilePosition{position_} << "Unable to resolve jump destination \""
                         << destinationId_ << "\"!" << '\n';
        return;
    }
    setJumpDestination(step->shared_from_this());
}

} // namespace sfc
} // namespace lumgen
