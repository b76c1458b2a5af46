/*
 * Pops values from the session's two stacks. An empty stack throws util::Exception naming which
 * stack was empty. Sessions are made only through create, since the constructor is private.
 */
#include <engine/expr/sim/session/ExprSession.h>

#include <lumutil/Exception.h>

namespace lumgen {
namespace expr {
namespace sim {
namespace session {

namespace {

ExprSession::Variant pop(ExprSession::Stack& stack, const char* which) {
    if (stack.empty())
        throw util::Exception(std::string("Condition evaluation found no ") + which + " operand");
    // The value is moved out before pop_back, because back() refers to the element being
    // destroyed.
    ExprSession::Variant value = std::move(stack.back());
    stack.pop_back();
    return value;
}

} // namespace

std::shared_ptr<ExprSession> ExprSession::create() { return std::shared_ptr<ExprSession>(new ExprSession()); }

ExprSession::Variant ExprSession::popArith() { return pop(arith_, "arithmetic"); }

ExprSession::Variant ExprSession::popBool() { return pop(bool_, "boolean"); }

} // namespace session
} // namespace sim
} // namespace expr
} // namespace lumgen
