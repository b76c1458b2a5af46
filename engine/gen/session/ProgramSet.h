#pragma once

#include <cstddef>
#include <memory>
#include <set>
#include <vector>

namespace lumgen {
namespace model {
class Program;
} // namespace model

namespace gen {
namespace session {

/// The programs that a generation run generates (sequence charts, parallel branchings, data-flow
/// programs and units), each once, in the order of their first insertion. Membership is by the
/// identity of the program object.
class ProgramSet {
public:
    using ProgramPtr = std::shared_ptr<model::Program>;
    using const_iterator = std::vector<ProgramPtr>::const_iterator;

    static std::shared_ptr<ProgramSet> create();

    /// Appends the program unless it is held (an empty pointer is ignored); true when appended.
    bool insert(const ProgramPtr& program);
    bool contains(const model::Program* program) const { return members_.count(program) != 0; }
    bool contains(const ProgramPtr& program) const { return contains(program.get()); }

    /// In the order of insertion.
    const_iterator begin() const { return ordered_.begin(); }
    const_iterator end() const { return ordered_.end(); }
    std::size_t size() const { return ordered_.size(); }
    bool empty() const { return ordered_.empty(); }

private:
    std::set<const model::Program*> members_;
    std::vector<ProgramPtr> ordered_;
};

} // namespace session
} // namespace gen
} // namespace lumgen
