#pragma once

// The chart model as text: what wb_dump_sfc prints and what the chart tests compare.

#include <QString>

namespace wirebench {
namespace sfc {
namespace model {
class Model;
} // namespace model
} // namespace sfc
} // namespace wirebench

namespace wirebench {
namespace sfc {
namespace tools {

/// One line per item that the chart model shows from its initial step, in the order its refresh
/// announces them (depth first, successors in order):
///
///     <id> <type> row=<row> col=<column> width=<width> span=<row span> bar=<display width>
///         pred=[<ids>] succ=[<ids>] [closes=[<ids>] | opens=[<ids>]] [<text>]
///
/// (on one line) with the types initial, step, transition, popen, pclose, aopen, aclose and jump; the
/// text is a step's name, a transition's condition in double quotes, or "-> " and a jump's
/// destination. With `renumber` the items are numbered in that order from 1 (a linked item that is
/// not shown keeps its id behind a "?"), so two models of one chart compare equal when their graphs
/// and placements are equal.
QString dumpChart(const model::Model& model, bool renumber);

} // namespace tools
} // namespace sfc
} // namespace wirebench
