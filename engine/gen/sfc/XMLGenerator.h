#pragma once

#include <engine/sfc/gen/SFCVisitor.h>

#include <lumutil/gen/XMLGenerator.h>

#include <memory>

namespace lumgen {
namespace gen {
namespace session {
class SerializationIdSession;
} // namespace session
} // namespace gen

namespace sfc {

class SFCComplex;
class SFCItem;

/// Writes sequence charts into a project file's DOM tree: each chart that accepts the writer
/// becomes an "md:sfc" element below the element the writer was made on ("md:sfcs"), with its
/// items nested as the chart nests them. Ids come from the session of the save, so jumps and steps
/// refer to the ids under which their destinations and data-flow programs are written.
class XMLGenerator : public lumutil::gen::XMLGenerator, public gen::SFCVisitor {
public:
    XMLGenerator(DOMElement* element, const std::shared_ptr<lumgen::gen::session::SerializationIdSession>& session);
    ~XMLGenerator() override;

    void visitModel(const std::shared_ptr<Model>& model) override;
    void visitSimple(const std::shared_ptr<SFCSimple>& simple) override;
    void visitTransition(const std::shared_ptr<SFCTransition>& transition) override;
    void visitJump(const std::shared_ptr<SFCJump>& jump) override;
    void visitParallel(const std::shared_ptr<SFCParallel>& parallel) override;
    void visitAlternative(const std::shared_ptr<SFCAlternative>& alternative) override;

private:
    /// Appends the element of a branching with one "md:sfcSequence" per branch.
    void writeBranches(const util::XmlString& name, SFCComplex& complex);
    /// Lets the item's successors accept the writer, one after the other. The first item written
    /// of a sequence walks it; the items it reaches leave the rest to that walk, so a long sequence
    /// does not nest one call per item.
    void visitNext(const SFCItem& item);

    std::shared_ptr<lumgen::gen::session::SerializationIdSession> session_;
    /// Whether a walk along the current sequence is under way.
    bool walkingSequence_ = false;
};

} // namespace sfc
} // namespace lumgen
