#pragma once

#include <engine/model/Program.h>

#include <lumutil/SharedForThisEnabled.h>
#include <lumutil/gen/Generator.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace lumgen {
namespace sdf {

class Actor;

/// One node of a static looped schedule: an actor node fires its unit `count` times in a row; a
/// list node runs its children, in order, `count` times. A node with count 0 does nothing.
///
/// The node refers to the data-flow program it belongs to. A finished schedule is not changed by
/// its users, except for the working counter, which walkers that simulate the schedule set to the
/// count and take firings off with decrementCounter.
class SDFScheduleNode : public lumutil::gen::Generatable,
                        public util::SharedForThisEnabled<SDFScheduleNode>,
                        public lumgen::model::ProgramRef {
public:
    using NodePtr = std::shared_ptr<SDFScheduleNode>;
    using Children = std::vector<NodePtr>;

    /// A list node of the program, without children.
    static NodePtr create(lumgen::model::Program* program, std::uint32_t count);
    /// An actor node; its program is the unit's data-flow program.
    static NodePtr create(const std::shared_ptr<Actor>& actor, std::uint32_t count);
    ~SDFScheduleNode() override;
    SDFScheduleNode(const SDFScheduleNode&) = delete;
    SDFScheduleNode& operator=(const SDFScheduleNode&) = delete;

    /// Calls visitSDFScheduleNode of a gen::SDFVisitor; any other generator: gen::NoSDFVisitor.
    void acceptGenerator(lumutil::gen::Generator& generator) override;

    /// The unit an actor node fires; empty in a list node.
    const std::shared_ptr<Actor>& getActor() const { return actor_; }
    bool isActorNode() const { return actor_ != nullptr; }
    std::uint32_t getCount() const { return count_; }

    std::uint32_t getCounter() const { return counter_; }
    void setCounter(std::uint32_t counter) { counter_ = counter; }
    /// Sets the working counter to the count.
    void resetCounter() { counter_ = count_; }
    /// NegativeScheduleCounter when the counter is 0; otherwise one less.
    void decrementCounter();

    const Children& getChildren() const { return children_; }
    /// Appends a child to a list node (used while a schedule is built).
    void addChild(NodePtr child) { children_.push_back(std::move(child)); }
    void reserveChildren(std::size_t count) { children_.reserve(count); }

private:
    SDFScheduleNode(lumgen::model::Program* program, std::shared_ptr<Actor> actor, std::uint32_t count);

    std::shared_ptr<Actor> actor_;
    std::uint32_t count_;
    std::uint32_t counter_;
    Children children_;
};

} // namespace sdf
} // namespace lumgen
