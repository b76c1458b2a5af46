#pragma once

// Where a branch of the chart ends: what the jump insertion needs to know about the branch that holds
// an item.

#include <editor/sfc/model/ModelItem.h>

namespace wirebench {
namespace sfc {
namespace model {

/// The branch that holds the item: walking back from the item (past nested branchings, from their close
/// bar to their open bar) to the open bar whose successor begins the branch. Gives that open bar, the
/// close bar that ends the branch (the open bar's close bar for the item's branching, else its
/// closeItem) and the position of the branch among the open bar's successors (their number when it is
/// none of them). False, leaving the outputs as they were, for an item of the top-level sequence and
/// when the walk finds no open bar.
bool enclosingBranch(ModelItem* item, OpenItem** open, CloseItem** close, int* position);

/// The item after which a jump goes at the end of the item's branch: the chart item of the branch's
/// last engine item, among the predecessors of the close bar that ends the branch. Empty when the
/// branch has no enclosing branch, already ends in a jump, or when no other branch of the close bar
/// goes on without a jump (every other branch would end in a jump).
ModelItemPtr findBranchEnd(ModelItem* item);

} // namespace model
} // namespace sfc
} // namespace wirebench
