/*
 * An alternative branching item. Both factories build an empty item on a chart, getIdentifier
 * registers it with the session under "alternative", acceptGenerator hands it to the generator's
 * SFC visitor, and getTransitions gathers the transitions that open its branches.
 */
#include <engine/sfc/SFCAlternative.h>

#include <engine/gen/session/SerializationIdSession.h>
#include <engine/sfc/SFCTransition.h>
#include <engine/sfc/gen/SFCVisitor.h>

#include <typeinfo>

namespace lumgen {
namespace sfc {

SFCAlternative::SFCAlternative(Model* model) : SFCComplex(model) {}

SFCAlternative::~SFCAlternative() = default;

SFCItem::Ptr SFCAlternative::create(Model* model) { return SFCItem::Ptr(new SFCAlternative(model)); }

// Both arguments go unused, so reading an element yields the same empty item as create(model).
SFCItem::Ptr SFCAlternative::create(Model* model, const XERCES_CPP_NAMESPACE::DOMElement*,
                                    const std::shared_ptr<lumgen::gen::session::SerializationIdSession>&) {
    return create(model);
}

const std::string& SFCAlternative::getIdentifier(lumgen::gen::session::SerializationIdSession& session) {
    return session.addSFCItem(this, std::string("alternative"), true, true);
}

void SFCAlternative::acceptGenerator(lumutil::gen::Generator& generator) {
    gen::asSFCVisitor(generator).visitAlternative(std::static_pointer_cast<SFCAlternative>(shared_from_this()));
}

orvek::core::List<std::shared_ptr<SFCTransition>> SFCAlternative::getTransitions() const {
    orvek::core::List<std::shared_ptr<SFCTransition>> transitions;
    for (auto it = getStartItemsBegin(); it != getStartItemsEnd(); ++it) {
        const SFCItem::Ptr& start = *it;
        if (!start)
            continue;
        // The comparison is on the exact dynamic type, so an item of a class derived from
        // SFCTransition or SFCAlternative adds nothing.
        if (typeid(*start) == typeid(SFCTransition)) {
            transitions.push_back(std::static_pointer_cast<SFCTransition>(start));
        } else if (typeid(*start) == typeid(SFCAlternative)) {
            // A nested alternative is flattened in place: branches opened by T1, by an alternative
            // over T2 and T3, and by a step give T1, T2, T3.
            for (const auto& transition : static_cast<const SFCAlternative&>(*start).getTransitions())
                transitions.push_back(transition);
        }
    }
    return transitions;
}

} // namespace sfc
} // namespace lumgen
