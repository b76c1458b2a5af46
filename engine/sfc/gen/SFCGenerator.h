#pragma once

// The C files of a sequence chart, P "sfc.h" and P "sfc.c" in the folder "sfc": every step and jump
// becomes parameterless callbacks, and one dispatcher runs the chart, each call running the current
// item's callback, which returns the callback to run next (0 when the chart has ended).

#include <engine/sfc/gen/SFCVisitor.h>

#include <lumutil/gen/PathGenerator.h>
#include <lumutil/gen/c/CFile.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

namespace lumgen {
namespace gen {
namespace session {
class CMakeSession;
class CodegenSession;
} // namespace session
} // namespace gen

namespace sfc {

class SFCComplex;
class SFCItem;

namespace gen {

/// The three callbacks of an item: a start callback (entering the item), a step callback (one cycle
/// of a step) and a stop callback (leaving a step that runs a data-flow program).
enum CallbackKind { StartCallback = 0, StepCallback = 1, StopCallback = 2 };

/// P, "start", "step" or "stop", "_" and the item's identifier. Without item: a warning ("Unable to
/// generate item callback reference, because the given item is invalid!") and the empty text.
std::string callbackReference(const std::shared_ptr<SFCItem>& item, CallbackKind kind,
                              lumgen::gen::session::CodegenSession& session);
/// "void" (stop) or "lm_sfc_itemCallback_t", a blank, the reference and " (void)". Without item: a
/// warning and the empty text.
std::string callbackSignature(const std::shared_ptr<SFCItem>& item, CallbackKind kind,
                              lumgen::gen::session::CodegenSession& session);
/// "(lm_sfc_itemCallback_t)&" and the reference of a start or step callback. Without item: a warning
/// ("... The generated program may terminate unexpectedly.") and "0".
std::string callbackPointer(const std::shared_ptr<SFCItem>& item, CallbackKind kind,
                            lumgen::gen::session::CodegenSession& session);

/// Writes the files of the chart that accepts it below "sfc" of the tree's folder, registers them
/// with the empty group and makes the chart include the header. The header is written by an
/// SFCPrototypeGenerator, the source by an SFCImplementationGenerator; when one of them throws, both
/// files are given up (nothing half-written stays) and the exception passes on. Its visits of items
/// do nothing.
class SFCGenerator : public lumutil::gen::PathGenerator, public SFCVisitor {
public:
    SFCGenerator(const std::filesystem::path& root, std::shared_ptr<lumgen::gen::session::CMakeSession> cmake,
                 std::shared_ptr<lumgen::gen::session::CodegenSession> session);
    ~SFCGenerator() override;

    void visitModel(const std::shared_ptr<Model>& model) override;
    void visitSimple(const std::shared_ptr<SFCSimple>& simple) override;
    void visitTransition(const std::shared_ptr<SFCTransition>& transition) override;
    void visitJump(const std::shared_ptr<SFCJump>& jump) override;
    void visitParallel(const std::shared_ptr<SFCParallel>& parallel) override;
    void visitAlternative(const std::shared_ptr<SFCAlternative>& alternative) override;

private:
    std::shared_ptr<lumgen::gen::session::CMakeSession> cmake_;
    std::shared_ptr<lumgen::gen::session::CodegenSession> session_;
};

/// Declares the chart's dispatcher P "sfc_step" and the callbacks of its items in the header: for a
/// step its start and step callbacks (and its stop callback when it runs a data-flow program), for a
/// jump its start callback, in the order of the items, branches in order.
class SFCPrototypeGenerator : public lumutil::gen::c::CHeaderFileGenerator, public SFCVisitor {
public:
    SFCPrototypeGenerator(std::shared_ptr<lumutil::gen::c::CHeaderFile> file,
                          std::shared_ptr<lumgen::gen::session::CodegenSession> session);
    ~SFCPrototypeGenerator() override;

    void visitModel(const std::shared_ptr<Model>& model) override;
    void visitSimple(const std::shared_ptr<SFCSimple>& simple) override;
    void visitTransition(const std::shared_ptr<SFCTransition>& transition) override;
    void visitJump(const std::shared_ptr<SFCJump>& jump) override;
    void visitParallel(const std::shared_ptr<SFCParallel>& parallel) override;
    void visitAlternative(const std::shared_ptr<SFCAlternative>& alternative) override;

private:
    void visitBranches(SFCComplex& branching);

    std::shared_ptr<lumgen::gen::session::CodegenSession> session_;
};

/// Defines the dispatcher and the callbacks in the source.
///
/// The dispatcher starts with the initial step's start callback (the first step along the root
/// sequence; without one "Unable to determine initial SFC state!" is logged and the file holds no
/// chart code). A step's start callback starts its data-flow program with the step's time slice (in
/// microseconds) and runs the step callback; its stop callback stops the program. A step callback
/// runs one cycle of the program, then tests the conditions that may end the step in order: the
/// first that holds stops the program and returns the start callback of the item that follows;
/// when none holds it returns itself. At the debugging level the start and stop callbacks announce
/// the step's state number.
///
/// Which conditions end a step:
/// - a transition that follows it: its condition;
/// - an alternative branching that follows it: the conditions of the transitions that begin its
///   branches, in branch order;
/// - otherwise the transition that follows when the chart runs on from it (at the end of a branch,
///   the transition after the branching); a step that nothing follows ends after one cycle and ends
///   the chart, and a step followed by a step or jump goes on to it after one cycle.
/// A jump's start callback runs its destination's start callback.
///
/// Charts the generator cannot express make the chart visit throw util::Exception: a parallel
/// branching ("Code generation for SFCParallel items is currently not supported"); two alternative
/// branchings in succession ("Two alternative branches in succession are not yet supported!"); a
/// parallel before an alternative ("Parallel branches after alternative branches are not yet
/// supported!"); a branch that does not begin with a transition ("Internal error in SFC structure:
/// expected condition as first element in branch #N after SDF model "M"!"); an alternative branching
/// that does not follow a step; two transitions in succession; a transition followed directly by a
/// branching item; a jump that does not lead to a step; a condition that does not parse ("Unable to
/// parse Boolean expression of transition after SFC item "S"!", for an alternative "... of
/// condition for alternative branch #N after SFC item "S"!", followed by the reason when a name is
/// unknown or of the wrong type); and a condition naming a variable that generated code cannot read
/// (the message names the condition, the step before it and the variable).
class SFCImplementationGenerator : public lumutil::gen::c::CSourceFileGenerator, public SFCVisitor {
public:
    SFCImplementationGenerator(std::shared_ptr<lumutil::gen::c::CSourceFile> file,
                               std::shared_ptr<lumgen::gen::session::CodegenSession> session);
    ~SFCImplementationGenerator() override;

    void visitModel(const std::shared_ptr<Model>& model) override;
    void visitSimple(const std::shared_ptr<SFCSimple>& simple) override;
    void visitTransition(const std::shared_ptr<SFCTransition>& transition) override;
    void visitJump(const std::shared_ptr<SFCJump>& jump) override;
    void visitParallel(const std::shared_ptr<SFCParallel>& parallel) override;
    void visitAlternative(const std::shared_ptr<SFCAlternative>& alternative) override;

private:
    /// One condition of a step callback: the transition, what names the condition in messages
    /// ("transition after SFC item "S"", "condition for alternative branch #N after SFC item "S""),
    /// and the item that runs when it holds (empty: the chart ends).
    struct Exit {
        std::shared_ptr<SFCTransition> transition;
        std::string place;
        std::shared_ptr<SFCItem> successor;
    };

    void visitBranches(SFCComplex& branching);
    /// The step callback of the step with its exits (none: the step goes on to `next` after one
    /// cycle, 0 for the end of the chart).
    void writeStepCallback(const std::shared_ptr<SFCSimple>& step, const std::vector<Exit>& exits,
                           const std::shared_ptr<SFCItem>& next);
    /// The C text of the exit's condition.
    std::string conditionText(const Exit& exit);
    /// The item that runs when the transition holds; refuses what cannot follow a transition.
    std::shared_ptr<SFCItem> successorOfTransition(const std::shared_ptr<SFCTransition>& transition,
                                                   const std::shared_ptr<SFCSimple>& step);

    std::shared_ptr<lumgen::gen::session::CodegenSession> session_;
    std::shared_ptr<Model> chart_;
    std::set<const SFCItem*> written_;
};

} // namespace gen
} // namespace sfc
} // namespace lumgen
