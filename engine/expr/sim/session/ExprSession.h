#pragma once

#include <orvek/core/variant/Variant.h>

#include <deque>
#include <memory>

namespace lumgen {
namespace expr {
namespace sim {
namespace session {

/// The evaluation state of one test of a condition: a stack of arithmetic values and a stack of
/// truth values. Every node of the tree pushes its one result; a composite node pops its operands'
/// results. Made fresh for every test and used on one thread.
class ExprSession {
public:
    using Variant = orvek::core::variant::Variant;
    using Stack = std::deque<Variant>;

    static std::shared_ptr<ExprSession> create();

    void pushArith(Variant value) { arith_.push_back(std::move(value)); }
    void pushBool(Variant value) { bool_.push_back(std::move(value)); }
    /// The top value, removed. An empty stack means the tree was not a whole expression:
    /// util::Exception.
    Variant popArith();
    Variant popBool();

    const Stack& arithStack() const { return arith_; }
    const Stack& boolStack() const { return bool_; }

private:
    ExprSession() = default;

    Stack arith_;
    Stack bool_;
};

} // namespace session
} // namespace sim
} // namespace expr
} // namespace lumgen
