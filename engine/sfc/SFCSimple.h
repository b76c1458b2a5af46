#pragma once

#include <engine/model/Program.h>
#include <engine/sfc/SFCItem.h>

#include <lumutil/XTime.h>
#include <lumutil/XmlString.h>
#include <orvek/core/List.h>

#include <xercesc/util/XercesDefs.hpp>

#include <memory>
#include <set>

XERCES_CPP_NAMESPACE_BEGIN
class DOMElement;
XERCES_CPP_NAMESPACE_END

namespace lumgen {
namespace sdf {
class Model;
} // namespace sdf

namespace sfc {

class SFCTransition;

/// A step: while it is active the run cycles its data-flow subprogram (which it may lack) with its
/// own time slice. As a program reference its referring program is the chart.
///
/// The step follows its subprogram's changes (ProgramChanged 18, NameChanged 54) and makes the
/// transitions after it parse their conditions again; it announces a renamed subprogram
/// (StepProgramRenamed 38), another subprogram (StepProgramChanged 39) and its own new name
/// (NameChanged 54).
class SFCSimple : public lumgen::observer::Observer, public SFCItem, public lumgen::model::ProgramRef {
public:
    /// A new step without subprogram, named "Step" and the chart's number of steps, made unique.
    /// It follows the chart's ItemInserted (36) and ItemRemoved (37).
    static SFCItem::Ptr create(Model* model, const util::XTime& timeSlice);
    /// A step read from an "md:sfcSimple" element: its subprogram is the data-flow program that the
    /// session knows under "md:sdfModel", its name "md:name" as it stands, its time slice
    /// "md:timeslice" or else the default. An "md:sdfModel" id that names no data-flow program read
    /// before throws util::Exception, so no step silently loses its program.
    static SFCItem::Ptr create(Model* model, const XERCES_CPP_NAMESPACE::DOMElement* element,
                               const std::shared_ptr<lumgen::gen::session::SerializationIdSession>& session,
                               const util::XTime& defaultTimeSlice);
    ~SFCSimple() override;

    void on_notify(const lumgen::observer::DataRole& role, lumgen::observer::Observable* source,
                   const orvek::core::variant::Variant& payload) override;
    /// "sfcitem_simple_" followed by the name in identifier form, numbered when taken.
    const std::string& getIdentifier(lumgen::gen::session::SerializationIdSession& session) override;
    /// Calls visitSimple of a gen::SFCVisitor; any other generator: gen::NoSFCVisitor.
    void acceptGenerator(lumutil::gen::Generator& generator) override;

    const util::XmlString& getName() const { return name_; }
    /// Stores what the chart makes unique of the name (this step counts under its current name) and
    /// announces NameChanged (54) with the name as std::string.
    void setName(const util::XmlString& name);

    std::shared_ptr<sdf::Model> getSDFModel() const;
    /// Replaces the subprogram (empty: none) and announces StepProgramChanged (39).
    void setSDFModel(const std::shared_ptr<sdf::Model>& program);
    /// The subprogram's name; util::XmlString::null without subprogram.
    const util::XmlString& getSDFName() const;

    const util::XTime& getTimeSlice() const { return timeSlice_; }
    void setTimeSlice(const util::XTime& timeSlice) { timeSlice_ = timeSlice; }

private:
    SFCSimple(Model* model, const util::XTime& timeSlice);

    /// The transitions that follow the step: the next item (or the next item of its parent), when
    /// it is a transition or an alternative branching.
    orvek::core::List<std::shared_ptr<SFCTransition>> getTransitionsBelow() const;
    void followProgram(lumgen::model::Program& program);
    void unfollowProgram(lumgen::model::Program& program);

    util::XmlString name_;
    util::XTime timeSlice_;
};

/// Steps in the order of the objects' identity.
using SFCSimpleSet = std::set<std::shared_ptr<SFCSimple>>;

} // namespace sfc
} // namespace lumgen
