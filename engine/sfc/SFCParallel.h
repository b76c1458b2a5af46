#pragma once

#include <engine/model/Program.h>
#include <engine/sfc/SFCItem.h>

#include <xercesc/util/XercesDefs.hpp>

XERCES_CPP_NAMESPACE_BEGIN
class DOMElement;
XERCES_CPP_NAMESPACE_END

namespace lumgen {
namespace sfc {

/// A parallel branching: all its branches run. It is a program of its own whose parent program is
/// the chart, so its lock guards the items of its branches and takes the chart's lock first.
class SFCParallel : public lumgen::model::Program, public SFCComplex {
public:
    static SFCItem::Ptr create(Model* model);
    /// For the file reader; the element's attributes and branches are read by the chart.
    static SFCItem::Ptr create(Model* model, const XERCES_CPP_NAMESPACE::DOMElement* element,
                               const std::shared_ptr<lumgen::gen::session::SerializationIdSession>& session);
    ~SFCParallel() override;

    /// Does nothing: a parallel branching has nothing to recompute.
    void updateProgram() override;

    /// "sfcitem_parallel", numbered.
    const std::string& getIdentifier(lumgen::gen::session::SerializationIdSession& session) override;
    /// Calls visitParallel of a gen::SFCVisitor; any other generator: gen::NoSFCVisitor.
    void acceptGenerator(lumutil::gen::Generator& generator) override;

private:
    explicit SFCParallel(Model* model);
};

} // namespace sfc
} // namespace lumgen
