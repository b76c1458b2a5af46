#pragma once

#include <cstdint>
#include <map>
#include <memory>

namespace lumgen {
namespace model {
class Program;
} // namespace model

namespace gen {
namespace session {

/// The state numbers of one program: every item asked for (a step, a schedule node, the project's
/// program reference) gets a number, the first 1, the next new one 2 and so on; asking again gives
/// the same number. Items are keys by identity; the session never dereferences them.
class StateSession {
public:
    using Number = std::uint32_t;

    static std::shared_ptr<StateSession> create();

    /// The item's number, given on the first request.
    Number getNumber(const void* item);
    /// The item that holds the number; null when none does.
    const void* getItem(Number number) const;
    /// Whether the item has a number.
    bool contains(const void* item) const { return numbers_.count(item) != 0; }
    /// The last number given (0 before the first).
    Number counter() const { return counter_; }

private:
    std::map<const void*, Number> numbers_;
    std::map<Number, const void*> items_;
    Number counter_ = 0;
};

/// The state sessions of a generation run, one per program and one for no program at all (the
/// null program), each made on its first request.
class SubprogramSession {
public:
    using StateSessionPtr = std::shared_ptr<StateSession>;
    using Map = std::map<const model::Program*, StateSessionPtr>;
    using const_iterator = Map::const_iterator;

    static std::shared_ptr<SubprogramSession> create();

    /// The program's state session (null: the session of no program).
    const StateSessionPtr& getStateSession(const model::Program* program);
    const_iterator begin() const { return sessions_.begin(); }
    const_iterator end() const { return sessions_.end(); }
    std::size_t size() const { return sessions_.size(); }

private:
    Map sessions_;
};

} // namespace session
} // namespace gen
} // namespace lumgen
