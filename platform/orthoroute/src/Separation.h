#pragma once

#include <utility>
#include <vector>

namespace orthoroute::detail {

/// Places values on a line as near their wished places as separation constraints allow: each constraint keeps
/// one value at least a gap below another. Values that constraints push together move as one block, which sits
/// where its members' wishes balance (the weighted mean), so a block moves as little as it can.
///
/// The constraints must not form a cycle; the solution then holds every constraint. The same input always gives
/// the same solution.
class Separation {
public:
    /// Adds a value with its wished place and its weight (positive; a large weight holds a value nearly in
    /// place); its number.
    int add(double wished, double weight);
    /// Keeps value `lower` at least gap below value `upper`.
    void require(int lower, int upper, double gap);

    /// Places the values.
    void solve();

    int size() const { return int(wished_.size()); }
    double position(int value) const;
    /// The block of a value that constraints pushed together with others (a number below blocks()), or -1 for a
    /// value left alone at its wished place.
    int block(int value) const { return block_[value]; }
    int blocks() const { return int(blocks_.size()); }

private:
    struct Constraint {
        int lower;
        int upper;
        double gap;
    };
    struct Block {
        std::vector<int> members;
        double weight = 0.0;
        double weighted = 0.0;  ///< the sum of weight * (wish - offset) over the members
        double position = 0.0;
        /// A heap of the constraints from below on the members: (the place demanded, minus the number).
        std::vector<std::pair<double, int>> demands;
    };

    /// The place the constraint demands for its upper value's block.
    double demand(int constraint) const;
    /// The block of the value, made for it when it has none.
    int blockOf(int value);
    /// The constraint from below that the block breaks most, or -1.
    int mostBroken(int block);
    /// Joins the blocks of a constraint's two values, held at its gap; the joined block's number.
    int join(int lower, int upper, int constraint);

    std::vector<double> wished_;
    std::vector<double> weights_;
    std::vector<Constraint> constraints_;
    /// Per value v, the constraints that hold it above another: belowList_[belowStart_[v] .. belowStart_[v + 1]);
    /// and those that hold it below another, alike. Made by solve.
    std::vector<int> belowStart_, belowList_, aboveStart_, aboveList_;
    std::vector<Block> blocks_;
    std::vector<int> block_;      ///< of each value, -1 while it is alone
    std::vector<double> offset_;  ///< of each value from its block's position
};

} // namespace orthoroute::detail
