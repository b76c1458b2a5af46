#include "OrvekLua.h"

#include <vector>

namespace orvek {
namespace lua {

using orvek::core::List;
using orvek::core::Variant;

Exception::Exception(int status, const std::string& message) : orvek::core::Exception(message), status_(status) {}

Exception::~Exception() = default;

namespace {

// Lua raises errors with longjmp; outside a protected call that ends in the panic handler, which ends the
// process. So everything that may raise more than a memory error, or run a script's metamethods, goes through
// one of these functions, called in protected mode.

int openLibraries(lua_State* state) {
    luaL_openlibs(state);
    return 0;
}

struct Registration {
    lua_CFunction function;
    const char* name;
    void* object;
};

int registerGlobal(lua_State* state) {
    const auto* registration = static_cast<const Registration*>(lua_touserdata(state, 1));
    lua_pushlightuserdata(state, registration->object);
    lua_pushcclosure(state, registration->function, 1);
    lua_setfield(state, LUA_GLOBALSINDEX, registration->name);
    return 0;
}

/// Stack: the function's global name, then its arguments. Fetching the global may run an __index metamethod
/// of the globals table, so it happens here, inside the protected call, not before it.
int callGlobal(lua_State* state) {
    lua_getfield(state, LUA_GLOBALSINDEX, lua_tostring(state, 1));
    lua_replace(state, 1);
    lua_call(state, lua_gettop(state) - 1, LUA_MULTRET);
    return lua_gettop(state);
}

/// Pushes a value as the first typed read that matches its exact type, else as its text, else as 0.
void pushArgument(lua_State* state, const Variant& value) {
    if (const float* number = value.get<float>())
        lua_pushnumber(state, *number);
    else if (const double* number = value.get<double>())
        lua_pushnumber(state, *number);
    else if (const int* integer = value.get<int>())
        lua_pushinteger(state, *integer);
    else if (const unsigned int* integer = value.get<unsigned int>())
        lua_pushinteger(state, static_cast<lua_Integer>(*integer));
    else if (const char* integer = value.get<char>())
        lua_pushinteger(state, *integer);
    else if (const unsigned char* integer = value.get<unsigned char>())
        lua_pushinteger(state, *integer);
    else if (const short* integer = value.get<short>())
        lua_pushinteger(state, *integer);
    else if (const unsigned short* integer = value.get<unsigned short>())
        lua_pushinteger(state, *integer);
    else if (const long* integer = value.get<long>())
        lua_pushinteger(state, static_cast<lua_Integer>(*integer));
    else if (const unsigned long* integer = value.get<unsigned long>())
        // Above the largest lua_Integer the integer push would wrap to a negative number.
        lua_pushnumber(state, static_cast<lua_Number>(*integer));
    else if (const signed char* integer = value.get<signed char>())
        lua_pushinteger(state, *integer);
    else if (const bool* flag = value.get<bool>())
        lua_pushboolean(state, *flag);
    else if (const std::string* text = value.get<std::string>())
        lua_pushlstring(state, text->data(), text->size());
    else {
        bool ok = false;
        const std::string converted = value.toString(&ok);
        if (ok)
            lua_pushlstring(state, converted.data(), converted.size());
        else
            lua_pushinteger(state, 0);
    }
}

/// The value on top of the stack as a Variant.
Variant topValue(lua_State* state) {
    if (lua_isnumber(state, -1))
        return Variant::fromDouble(lua_tonumber(state, -1));
    if (lua_type(state, -1) == LUA_TBOOLEAN)
        return Variant::fromBool(lua_toboolean(state, -1) != 0);
    if (lua_isstring(state, -1)) {
        std::size_t length = 0;
        const char* text = lua_tolstring(state, -1, &length);
        return Variant::fromStdString(std::string(text, length));
    }
    return Variant();
}

} // namespace

Lua::~Lua() {
    if (state_)
        lua_close(state_);
}

void Lua::reset() {
    if (state_) {
        lua_close(state_);
        state_ = nullptr;
    }
    state_ = luaL_newstate();
    if (!state_)
        throw Exception(LUA_ERRMEM, "not enough memory");
    if (const int status = lua_cpcall(state_, openLibraries, nullptr))
        throwError(status);
}

void Lua::registerFunction(lua_CFunction function, const char* name, void* object) {
    requireState();
    Registration registration{function, name, object};
    if (const int status = lua_cpcall(state_, registerGlobal, &registration))
        throwError(status);
}

void Lua::loadString(const std::string& text) {
    requireState();
    if (const int status = luaL_loadstring(state_, text.c_str()))
        throwError(status);
}

void Lua::run() {
    requireState();
    const int base = lua_gettop(state_) - 1; // below the chunk
    if (const int status = lua_pcall(state_, 0, LUA_MULTRET, 0))
        throwError(status);
    lua_settop(state_, base);
}

List<Variant> Lua::call(const char* name, const List<Variant>& args, int results, bool throwOnError) {
    requireState();
    const int base = lua_gettop(state_);
    if (!lua_checkstack(state_, static_cast<int>(args.size()) + 2)) {
        if (throwOnError)
            throw Exception(LUA_ERRMEM, "stack overflow");
        return List<Variant>();
    }
    lua_pushcfunction(state_, callGlobal);
    lua_pushstring(state_, name);
    for (const Variant& arg : args)
        pushArgument(state_, arg);
    if (const int status = lua_pcall(state_, static_cast<int>(args.size()) + 1, results, 0)) {
        if (throwOnError)
            throwError(status);
        lua_settop(state_, -2);
        return List<Variant>();
    }
    // Lua has padded or cut the results to the requested count; take them from the top down.
    std::vector<Variant> values(static_cast<std::size_t>(lua_gettop(state_) - base));
    for (auto value = values.rbegin(); value != values.rend(); ++value) {
        *value = topValue(state_);
        lua_settop(state_, -2);
    }
    return List<Variant>(std::move(values));
}

void Lua::throwError(int status) {
    std::size_t length = 0;
    const char* text = lua_tolstring(state_, -1, &length);
    // error() may raise any value; one that is neither a string nor a number has no text of its own.
    const std::string message = text ? std::string(text, length)
                                     : "(error object is a " + std::string(luaL_typename(state_, -1)) + " value)";
    lua_settop(state_, -2);
    throw Exception(status, message);
}

void Lua::requireState() const {
    if (!state_)
        throw Exception(LUA_ERRRUN, "no Lua state");
}

} // namespace lua
} // namespace orvek
