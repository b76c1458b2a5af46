#pragma once

// The Lua 5.1 state holder of the script unit, and the exception of its failures.

#include <orvek/core/Exception.h>
#include <orvek/core/List.h>
#include <orvek/core/variant/Variant.h>

#include <lua.hpp>

#include <string>

namespace orvek {
namespace lua {

/// A failed Lua operation: Lua's status code (LUA_ERRRUN, LUA_ERRSYNTAX, LUA_ERRMEM, ...) and its message.
class Exception : public orvek::core::Exception {
public:
    Exception(int status, const std::string& message);
    Exception(const Exception&) = default;
    ~Exception() override;

    int getStatus() const { return status_; }

private:
    int status_;
};

/// Owns one Lua state (none until the first reset). Every operation that can fail throws Exception with
/// Lua's status and message. No Lua error escapes as a panic: whatever may run a script's code or its
/// metamethods runs in protected mode.
class Lua {
public:
    Lua() = default;
    Lua(const Lua&) = delete;
    Lua& operator=(const Lua&) = delete;
    /// Closes the state.
    virtual ~Lua();

    /// Closes the current state and opens a new one with the standard libraries.
    void reset();
    /// Stores `function` as the global `name`, with `object` as its one upvalue (a light userdata).
    void registerFunction(lua_CFunction function, const char* name, void* object);
    /// Compiles `text` and leaves the chunk on the stack.
    void loadString(const std::string& text);
    /// Runs the chunk on the stack, dropping its results.
    void run();
    /// Calls the global function `name` with the arguments and returns `results` values, converted to Variants
    /// (numbers and numeric strings to double, booleans to bool, other strings to std::string, the rest empty).
    /// A failure throws when `throwOnError` is set and yields an empty list otherwise.
    orvek::core::List<orvek::core::Variant> call(const char* name, const orvek::core::List<orvek::core::Variant>& args,
                                                 int results, bool throwOnError);

protected:
    lua_State* state() const { return state_; }

private:
    /// Pops the error message on top of the stack and throws it with `status`.
    [[noreturn]] void throwError(int status);
    /// Throws Exception when there is no state.
    void requireState() const;

    lua_State* state_ = nullptr;
};

} // namespace lua
} // namespace orvek
