#pragma once

// The C files of one data-flow program below "sdf/<program>": the instance files of each
// unit-type specialisation it uses, and "sdf.c" and "sdf.h" with the port buffers and the start,
// step and stop functions.

#include <engine/sdf/gen/SDFFileGenerator.h>

#include <lumutil/gen/PathGenerator.h>

#include <memory>

namespace lumgen {
namespace gen {
namespace session {
class CMakeSession;
} // namespace session
} // namespace gen

namespace sdf {

/// Allocates the program's ports (with the session's service level as the allocation's mode) and
/// defines one C variable per port in "sdf.c": the port's C type, P and its identifier, " [n]" for a
/// port of n > 1 slots, and " = " and its value's text when it has one (between braces for a port
/// of several slots; never for text). Throws what the allocation throws (PortBufferUnderrun,
/// SDFInconsistentGraph) before anything is written.
class PortAllocImplementationGenerator : public SDFSourceGenerator {
public:
    using SDFSourceGenerator::SDFSourceGenerator;
    void visitModel(const std::shared_ptr<Model>& model) override;
};

/// Declares the program's ports in "sdf.h" ("extern", type, name, "[]" for several slots).
class PortAllocPrototypeGenerator : public SDFHeaderGenerator {
public:
    using SDFHeaderGenerator::SDFHeaderGenerator;
    void visitModel(const std::shared_ptr<Model>& model) override;
    void visitSDFGraph(const std::shared_ptr<SDFGraph>& graph) override;
};

namespace gen {

/// Writes the files of each data-flow program that accepts it, below "sdf/<program identifier>" of
/// the tree's folder, registering them under the program's identifier in the CMake session. An
/// empty program (no schedule) is logged as a note and still gets its files.
class SDFGenerator : public lumutil::gen::PathGenerator, public SDFVisitor {
public:
    SDFGenerator(const std::filesystem::path& root, std::shared_ptr<lumgen::gen::session::CMakeSession> cmake,
                 std::shared_ptr<lumgen::gen::session::CodegenSession> session);
    ~SDFGenerator() override;

    void visitActor(const std::shared_ptr<Actor>& actor) override;
    void visitActorTypeSpecialization(const std::shared_ptr<ActorTypeSpecialization>& specialization) override;
    void visitModel(const std::shared_ptr<Model>& model) override;
    void visitSDFGraph(const std::shared_ptr<SDFGraph>& graph) override;
    void visitSDFScheduleNode(const std::shared_ptr<SDFScheduleNode>& node) override;

private:
    std::shared_ptr<lumgen::gen::session::CMakeSession> cmake_;
    std::shared_ptr<lumgen::gen::session::CodegenSession> session_;
};

} // namespace gen
} // namespace sdf
} // namespace lumgen
