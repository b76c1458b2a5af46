#pragma once

#include <engine/sfc/SFCItem.h>

#include <lumutil/XmlString.h>

#include <xercesc/util/XercesDefs.hpp>

XERCES_CPP_NAMESPACE_BEGIN
class DOMElement;
XERCES_CPP_NAMESPACE_END

namespace lumgen {
namespace sfc {

/// A jump: execution continues at its destination step.
///
/// The jump observes its chart for ItemRemoved (37): when its destination leaves the chart it jumps
/// to its root step (getRootStep) instead. It observes its destination for NameChanged (54) and
/// sends NameChanged itself, so its observers learn the destination's new name. The destination is
/// held weakly: a jump back to an earlier step must not keep the chain alive that owns the jump.
class SFCJump : public SFCItem, public lumgen::observer::Observer {
public:
    /// A jump to the item.
    static SFCItem::Ptr create(Model* model, const SFCItem::Ptr& destination);
    /// A jump read from a file: it keeps the text of "md:dest" until the chart resolves it.
    static SFCItem::Ptr create(Model* model, const XERCES_CPP_NAMESPACE::DOMElement* element,
                               const std::shared_ptr<lumgen::gen::session::SerializationIdSession>& session);
    ~SFCJump() override;

    /// "sfcitem_jump", numbered.
    const std::string& getIdentifier(lumgen::gen::session::SerializationIdSession& session) override;
    /// Calls visitJump of a gen::SFCVisitor; any other generator: gen::NoSFCVisitor.
    void acceptGenerator(lumutil::gen::Generator& generator) override;
    void on_notify(const lumgen::observer::DataRole& role, lumgen::observer::Observable* source,
                   const orvek::core::variant::Variant& payload) override;

    SFCItem::Ptr getJumpDestination() const { return destination_.lock(); }
    /// Under the lock of the enclosing program: follows the new destination's name and announces
    /// JumpDestinationChanged (43) with the destination (possibly empty).
    void setJumpDestination(const SFCItem::Ptr& destination);
    /// Whether the chart holds a step of that name.
    bool isValidJumpDestination(const std::string& stepName) const;
    /// The text of "md:dest" as read; empty for jumps made in memory.
    const util::XmlString& getDestinationId() const { return destinationId_; }
    /// Makes the step registered under the read "md:dest" id the destination. An id that names no
    /// step is logged as an error and leaves the jump without destination.
    void resolveJumpDestination(lumgen::gen::session::SerializationIdSession& session);

private:
    explicit SFCJump(Model* model);

    std::weak_ptr<SFCItem> destination_;
    util::XmlString destinationId_;
    /// Where the jump was read from, for the message of an unresolvable destination.
    std::string position_;
};

} // namespace sfc
} // namespace lumgen
