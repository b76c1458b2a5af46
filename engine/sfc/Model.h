#pragma once

#include <engine/model/ProjectProgram.h>
#include <engine/model/Protection.h>
#include <engine/sfc/SFCItem.h>

#include <lumutil/SharedForThisEnabled.h>
#include <lumutil/XTime.h>
#include <lumutil/XmlString.h>
#include <lumutil/gen/CGeneratable.h>

#include <xercesc/util/XercesDefs.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

XERCES_CPP_NAMESPACE_BEGIN
class DOMElement;
XERCES_CPP_NAMESPACE_END

namespace lumgen {
namespace model {
class Project;
} // namespace model

namespace sfc {

class SFCComplex;
class SFCSimple;

/// A sequence chart: a program of a project that owns a tree of items beginning at its root item.
///
/// Every step's subprogram and every parallel branching of the chart has the chart among its
/// parent programs, so locking either locks the chart first. The chart announces inserted and
/// removed items (ItemInserted 36, ItemRemoved 37, payload the item), a new root item
/// (RootItemChanged 44, source the item) and a new protection (ProtectionChanged 57).
class Model : public lumgen::model::SequenceChart,
              public util::SharedForThisEnabled<Model>,
              public lumutil::gen::c::CGeneratable {
public:
    using StepPtr = std::shared_ptr<SFCSimple>;

    /// A new empty chart of the project (no root item, not protected); not added to the project.
    static std::shared_ptr<Model> create(lumgen::model::Project* project);
    /// Reads a chart from its "md:sfc" element: registers the chart and its items under their
    /// "md:id" in the session, resolves the steps' subprograms through it (so the data-flow
    /// programs must have been read first), normalises nested branchings and resolves the jumps.
    /// Steps without "md:timeslice" get the default time slice. A malformed element throws
    /// util::Exception naming its position; the project then keeps nothing of the chart.
    static std::shared_ptr<Model> create(lumgen::model::Project* project,
                                         const XERCES_CPP_NAMESPACE::DOMElement* element,
                                         const std::shared_ptr<lumgen::gen::session::SerializationIdSession>& session,
                                         const util::XTime& defaultTimeSlice);
    /// Drops the chart from the parent programs of its steps' subprograms.
    ~Model() override;

    /// Does nothing: a chart has nothing to recompute.
    void updateProgram() override;
    /// "sfcmodel_" followed by a running number of the session.
    virtual const std::string& getIdentifier(lumgen::gen::session::SerializationIdSession& session);
    /// Calls visitModel of a gen::SFCVisitor; any other generator: gen::NoSFCVisitor.
    void acceptGenerator(lumutil::gen::Generator& generator) override;

    lumgen::model::Project* getProject() const { return project_; }
    const SFCItem::Ptr& getRootItem() const { return rootItem_; }
    /// Under the chart's lock: the item (may be empty) becomes the root item, without relinking;
    /// announces RootItemChanged (44).
    void setRootItem(const SFCItem::Ptr& item);
    Protection_t protection() const { return protection_; }
    /// Under the chart's lock; announces ProtectionChanged (57) with the value.
    void setProtection(Protection_t protection);

    /// The first step along the root sequence (branchings are not entered); empty when none.
    StepPtr getInitialState() const;
    /// The steps from the initial step on: those of the root sequence and of the branchings after it.
    std::uint32_t numSFCSimples() const;
    /// The first step in chart order bearing exactly that name; empty when none does.
    StepPtr findSFCSimple(const std::string& name) const;
    /// The first step in chart order running the program; empty when none does.
    StepPtr findSFCSimple(const std::shared_ptr<lumgen::model::Program>& program) const;
    /// The base when no step bears it, else the base followed by a number that makes it free.
    util::XmlString generateUniqueSimpleName(const util::XmlString& base) const;
    util::XmlString generateUniqueSimpleName(const std::string& base) const;
    /// Every step of the chart in chart order.
    std::vector<StepPtr> getSFCSimples() const;
    /// Empty when every condition of the chart can be evaluated; else the message of the first, in chart
    /// order, that cannot (SFCTransition::unusableConditionMessage).
    std::string unusableConditionMessage() const;

    /// For a step with a subprogram: the chart becomes a parent program of the subprogram and the
    /// project records the step under it. Other items are left alone.
    void addSFCSimpleToProject(const SFCItem::Ptr& item);
    /// Announces ItemInserted (36) with the item.
    void itemInserted(const SFCItem::Ptr& item);
    /// Takes the item (with everything inside it) out of the chart and repairs the links around
    /// it; the project forgets its steps. Announces ItemRemoved (37), or, for the only item of a
    /// branch, the branch's removal (42 on the branching item). Removing the root item makes its
    /// successor the root item.
    void removeItem(const SFCItem::Ptr& item);

private:
    explicit Model(lumgen::model::Project* project);

    /// Reads the items of a sequence, for the root sequence (owner empty) or a branch of the owner.
    void parseSFCSequences(const std::shared_ptr<SFCComplex>& owner, const XERCES_CPP_NAMESPACE::DOMElement* sequence,
                           const std::shared_ptr<lumgen::gen::session::SerializationIdSession>& session,
                           const util::XTime& defaultTimeSlice, std::vector<SFCItem::Ptr>& created);
    /// Dissolves a branching alone in a branch of a branching of the same class into the outer one;
    /// the dissolved branchings are appended to `dissolved`.
    static void fixComplexItemsRec(const SFCItem::Ptr& item, std::vector<SFCItem::Ptr>& dissolved);
    void resolveJumpDestinations(const SFCItem::Ptr& item, lumgen::gen::session::SerializationIdSession& session);
    /// Undoes what a failed read did to the project and the subprograms.
    void discard(const std::vector<SFCItem::Ptr>& created);

    static void getSFCSimplesRec(const SFCItem::Ptr& item, std::vector<StepPtr>& steps, bool follow);
    static std::string unusableConditionMessage(const SFCItem::Ptr& item);
    static std::uint32_t numSFCSimples(const SFCItem::Ptr& item);
    static StepPtr findSFCSimpleRec(const SFCItem::Ptr& item, const util::XmlString& name);
    static StepPtr findSFCSimpleRec(const SFCItem::Ptr& item, const lumgen::model::Program* program);

    lumgen::model::Project* project_;
    SFCItem::Ptr rootItem_;
    Protection_t protection_;
    /// The branchings that reading dissolved. The load's id session still maps their ids to them,
    /// and the charts read after this one look ids up in it, so they must not be freed (nor their
    /// addresses given to other items) before the chart goes.
    std::vector<SFCItem::Ptr> dissolved_;
};

} // namespace sfc
} // namespace lumgen
