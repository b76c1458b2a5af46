#pragma once

// A sequence chart as text, for comparing the trees of charts in tests.

#include <engine/sfc/SFCAlternative.h>
#include <engine/sfc/SFCJump.h>
#include <engine/sfc/SFCParallel.h>
#include <engine/sfc/SFCSimple.h>
#include <engine/sfc/SFCTransition.h>

#include <memory>
#include <sstream>
#include <string>

namespace lumgen {
namespace test {

/// The tree from the item on as text: steps with program and time slice, transitions with their
/// guard, jumps with their destination, branchings with their branches.
inline std::string describe(const sfc::SFCItem::Ptr& item) {
    std::ostringstream out;
    for (sfc::SFCItem::Ptr current = item; current; current = current->getNext()) {
        if (current != item)
            out << ' ';
        if (auto step = std::dynamic_pointer_cast<sfc::SFCSimple>(current)) {
            out << "S(" << step->getName() << ',' << step->getSDFName() << ',' << step->getTimeSlice().getSeconds()
                << '.' << step->getTimeSlice().getNanoseconds() << ')';
        } else if (auto transition = std::dynamic_pointer_cast<sfc::SFCTransition>(current)) {
            out << "T(" << transition->getExprStr() << ')';
        } else if (auto jump = std::dynamic_pointer_cast<sfc::SFCJump>(current)) {
            auto destination = std::dynamic_pointer_cast<sfc::SFCSimple>(jump->getJumpDestination());
            out << "J(" << (destination ? destination->getName().toStdString() : "-") << ')';
        } else if (auto complex = std::dynamic_pointer_cast<sfc::SFCComplex>(current)) {
            out << (std::dynamic_pointer_cast<sfc::SFCParallel>(current) ? "P[" : "A[");
            for (auto it = complex->getStartItemsBegin(); it != complex->getStartItemsEnd(); ++it)
                out << (it == complex->getStartItemsBegin() ? "" : " | ") << describe(*it);
            out << ']';
        }
    }
    return out.str();
}

} // namespace test
} // namespace lumgen
