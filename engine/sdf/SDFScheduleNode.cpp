/*
 * Builds schedule nodes through the two factories, hands them to SDF-aware generators, and keeps
 * the working counter that simulating walkers count down. An actor node takes its program from its
 * unit's model.
 */
#include <engine/sdf/SDFScheduleNode.h>

#include <engine/model/Exceptions.h>
#include <engine/sdf/Actor.h>
#include <engine/sdf/Model.h>
#include <engine/sdf/gen/SDFVisitor.h>

namespace lumgen {
namespace sdf {

SDFScheduleNode::SDFScheduleNode(lumgen::model::Program* program, std::shared_ptr<Actor> actor, std::uint32_t count)
    : ProgramRef(program, nullptr), actor_(std::move(actor)), count_(count), counter_(0) {}

SDFScheduleNode::~SDFScheduleNode() = default;

SDFScheduleNode::NodePtr SDFScheduleNode::create(lumgen::model::Program* program, std::uint32_t count) {
    // A list node has no actor; its children come later through addChild.
    return NodePtr(new SDFScheduleNode(program, nullptr, count));
}

SDFScheduleNode::NodePtr SDFScheduleNode::create(const std::shared_ptr<Actor>& actor, std::uint32_t count) {
    // With a null actor the node has neither program nor actor, so isActorNode is false.
    return NodePtr(new SDFScheduleNode(actor ? actor->getModel() : nullptr, actor, count));
}

void SDFScheduleNode::acceptGenerator(lumutil::gen::Generator& generator) {
    auto* visitor = dynamic_cast<gen::SDFVisitor*>(&generator);
    if (!visitor)
        throw gen::NoSDFVisitor();
    visitor->visitSDFScheduleNode(shared_from_this());
}

void SDFScheduleNode::decrementCounter() {
    // counter_ is unsigned, so decrementing 0 would wrap to the largest value instead of going
    // negative.
    if (counter_ == 0)
        throw NegativeScheduleCounter();
    --counter_;
}

} // namespace sdf
} // namespace lumgen
