#pragma once

#include <lumutil/Exception.h>

#include <memory>

namespace lumgen {
namespace sdf {

class Actor;
class ActorTypeSpecialization;
class Model;
class SDFGraph;
class SDFScheduleNode;

namespace gen {

/// The visitor interface of data-flow items: a unit calls visitActor, a unit-type specialisation
/// visitActorTypeSpecialization, a program visitModel, its graph visitSDFGraph and a schedule node
/// visitSDFScheduleNode. An item's acceptGenerator throws NoSDFVisitor for any other generator.
class SDFVisitor {
public:
    virtual void visitActor(const std::shared_ptr<Actor>& actor) = 0;
    virtual void visitActorTypeSpecialization(const std::shared_ptr<ActorTypeSpecialization>& specialization) = 0;
    virtual void visitModel(const std::shared_ptr<Model>& model) = 0;
    virtual void visitSDFGraph(const std::shared_ptr<SDFGraph>& graph) = 0;
    virtual void visitSDFScheduleNode(const std::shared_ptr<SDFScheduleNode>& node) = 0;
    virtual ~SDFVisitor();
};

/// Thrown by a data-flow item handed a generator that is not an SDFVisitor.
class NoSDFVisitor : public util::Exception {
public:
    NoSDFVisitor();
    NoSDFVisitor(const NoSDFVisitor&) = default;
    ~NoSDFVisitor() override;
};

} // namespace gen
} // namespace sdf
} // namespace lumgen
