#pragma once

#include <engine/sfc/SFCItem.h>
#include <engine/sfc/SFCSimple.h>

#include <lumutil/XmlString.h>

#include <xercesc/util/XercesDefs.hpp>

#include <cstdint>
#include <memory>
#include <mutex>
#include <set>
#include <string>

XERCES_CPP_NAMESPACE_BEGIN
class DOMElement;
XERCES_CPP_NAMESPACE_END

namespace lumgen {
namespace expr {
namespace model {
class BooleanExpression;
} // namespace model
} // namespace expr
namespace gen {
namespace session {
class CodegenSession;
} // namespace session
} // namespace gen

namespace sfc {

/// A transition: the text of a boolean condition, turned into an expression tree on demand.
///
/// The condition may name the output-interface variables of the data-flow programs of the steps
/// before the transition (first) and the project's global variables. The parsed tree is cached
/// until the text changes or something it depends on changes: a global variable added, removed or
/// renamed, a type changed (15, 16, 17, 33 from the project) or a preceding step's subprogram
/// exchanged (39 from the step).
class SFCTransition : public SFCItem, public lumgen::observer::Observer {
public:
    /// A new transition with the condition "false".
    static SFCItem::Ptr create(Model* model);
    /// A transition read from an "md:sfcTransition" element: the condition is "md:guard" (empty
    /// when missing), stored as it stands.
    static SFCItem::Ptr create(Model* model, const XERCES_CPP_NAMESPACE::DOMElement* element,
                               const std::shared_ptr<lumgen::gen::session::SerializationIdSession>& session);
    ~SFCTransition() override;

    /// "sfcitem_transition", numbered.
    const std::string& getIdentifier(lumgen::gen::session::SerializationIdSession& session) override;
    /// Calls visitTransition of a gen::SFCVisitor; any other generator: gen::NoSFCVisitor.
    void acceptGenerator(lumutil::gen::Generator& generator) override;
    void on_notify(const lumgen::observer::DataRole& role, lumgen::observer::Observable* source,
                   const orvek::core::variant::Variant& payload) override;

    util::XmlString getExprStr() const;
    /// Stores the text unchecked, empties the cached tree and announces ConditionChanged (40).
    void setExprStr(const util::XmlString& text);
    /// Sets the current text again.
    void refresh();
    /// The names of the condition's local scope: the output-interface variables of the programs of the steps
    /// before it, which hide global variables of the same names.
    std::set<std::string> getLocalNames() const;

    /// The condition's tree: the cached one, or the text parsed against the interface variables of
    /// the steps before the transition and the global variables. Empty (and not cached) when the
    /// transition follows nothing, when the text does not parse or type-check, and, without a
    /// session, when two preceding steps offer one output-interface name (logged as an error).
    /// With a code-generation session the scopes come from it, and an interface name declared with
    /// two types throws InterfaceTypeMismatchException.
    std::shared_ptr<expr::model::BooleanExpression> getExpr(lumgen::gen::session::CodegenSession* session);
    /// Empty when the condition can be evaluated, or when the transition follows nothing (it is never reached);
    /// else the one-line message that names the condition and the steps before the transition.
    std::string unusableConditionMessage();

private:
    explicit SFCTransition(Model* model);

    /// Follows the project's global variables and types.
    void init();
    /// The steps whose programs' output interfaces the condition sees.
    SFCSimpleSet getSFCSimples() const;
    static SFCSimpleSet findLastItems(const SFCItem::Ptr& item);
    static SFCSimpleSet findLastItems(const std::set<SFCItem::Ptr>& items);

    util::XmlString text_;
    std::shared_ptr<expr::model::BooleanExpression> expression_;
    /// Counts the changes of the text, so that a parse that a change overtook is not cached.
    std::uint64_t textVersion_ = 0;
    /// Guards the text and the cached tree: the run reads them on its thread while an editor may
    /// change or read them on another.
    mutable std::mutex mutex_;
};

} // namespace sfc
} // namespace lumgen
