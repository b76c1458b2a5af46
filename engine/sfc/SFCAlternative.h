#pragma once

#include <engine/sfc/SFCItem.h>

#include <orvek/core/List.h>

#include <xercesc/util/XercesDefs.hpp>

XERCES_CPP_NAMESPACE_BEGIN
class DOMElement;
XERCES_CPP_NAMESPACE_END

namespace lumgen {
namespace sfc {

class SFCTransition;

/// An alternative branching: exactly one of its branches runs, the first whose opening transition
/// holds.
class SFCAlternative : public SFCComplex {
public:
    static SFCItem::Ptr create(Model* model);
    /// For the file reader; the element's attributes and branches are read by the chart.
    static SFCItem::Ptr create(Model* model, const XERCES_CPP_NAMESPACE::DOMElement* element,
                               const std::shared_ptr<lumgen::gen::session::SerializationIdSession>& session);
    ~SFCAlternative() override;

    /// "sfcitem_alternative", numbered.
    const std::string& getIdentifier(lumgen::gen::session::SerializationIdSession& session) override;
    /// Calls visitAlternative of a gen::SFCVisitor; any other generator: gen::NoSFCVisitor.
    void acceptGenerator(lumutil::gen::Generator& generator) override;

    /// The transition opening each branch, in branch order; an alternative opening a branch
    /// contributes its own transitions, any other start item nothing.
    orvek::core::List<std::shared_ptr<SFCTransition>> getTransitions() const;

private:
    explicit SFCAlternative(Model* model);
};

} // namespace sfc
} // namespace lumgen
