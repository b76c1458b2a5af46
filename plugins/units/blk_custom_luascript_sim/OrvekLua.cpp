#include "OrvekLua.h"

#include <algorithm>
#include <cstdio>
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
// one of these functions, called in protected mode. That includes any allocation that may step the collector
// (pushing a string or a function, converting a number to text): the step may run a script's finalizers.

/// An argument of a call as a plain Lua value, made before the call so that pushing it makes no C++ object.
struct Argument {
    enum Kind { Number, Integer, Boolean, Text } kind = Integer;
    lua_Number number = 0;
    lua_Integer integer = 0;
    bool flag = false;
    const std::string* text = nullptr;

    static Argument ofNumber(lua_Number number) {
        Argument argument;
        argument.kind = Number;
        argument.number = number;
        return argument;
    }
    static Argument ofInteger(lua_Integer integer) {
        Argument argument;
        argument.integer = integer;
        return argument;
    }
    static Argument ofBoolean(bool flag) {
        Argument argument;
        argument.kind = Boolean;
        argument.flag = flag;
        return argument;
    }
    static Argument ofText(const std::string* text) {
        Argument argument;
        argument.kind = Text;
        argument.text = text;
        return argument;
    }
};

/// What a call hands the protected function that pushes the arguments and calls the script's function.
struct CallRequest {
    const char* name;
    const std::vector<Argument>* arguments;
};

/// The registry key of the protected call function, made with each state: pushing it again later takes no
/// allocation, so it cannot step the collector and run a script's finalizer unprotected.
char callKey;

/// Stack: a CallRequest. Pushing the name and the arguments allocates, which may step the collector and run
/// finalizers, and fetching the global may run an __index metamethod of the globals table; so it all happens
/// here, inside the protected call.
int callGlobal(lua_State* state) {
    const auto* request = static_cast<const CallRequest*>(lua_touserdata(state, 1));
    lua_settop(state, 0);
    luaL_checkstack(state, static_cast<int>(request->arguments->size()) + 1, "too many arguments");
    lua_getfield(state, LUA_GLOBALSINDEX, request->name);
    for (const Argument& argument : *request->arguments) {
        switch (argument.kind) {
        case Argument::Number:
            lua_pushnumber(state, argument.number);
            break;
        case Argument::Integer:
            lua_pushinteger(state, argument.integer);
            break;
        case Argument::Boolean:
            lua_pushboolean(state, argument.flag);
            break;
        case Argument::Text:
            lua_pushlstring(state, argument.text->data(), argument.text->size());
            break;
        }
    }
    lua_call(state, lua_gettop(state) - 1, LUA_MULTRET);
    return lua_gettop(state);
}

int openLibraries(lua_State* state) {
    luaL_openlibs(state);
    lua_pushlightuserdata(state, &callKey);
    lua_pushcfunction(state, callGlobal);
    lua_rawset(state, LUA_REGISTRYINDEX);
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

/// A value as the first typed read that matches its exact type, else as its text (kept in `texts`, which
/// has room reserved for it), else as 0.
Argument argumentOf(const Variant& value, std::vector<std::string>& texts) {
    if (const float* number = value.get<float>())
        return Argument::ofNumber(*number);
    if (const double* number = value.get<double>())
        return Argument::ofNumber(*number);
    if (const int* integer = value.get<int>())
        return Argument::ofInteger(*integer);
    if (const unsigned int* integer = value.get<unsigned int>())
        return Argument::ofInteger(static_cast<lua_Integer>(*integer));
    if (const char* integer = value.get<char>())
        return Argument::ofInteger(*integer);
    if (const unsigned char* integer = value.get<unsigned char>())
        return Argument::ofInteger(*integer);
    if (const short* integer = value.get<short>())
        return Argument::ofInteger(*integer);
    if (const unsigned short* integer = value.get<unsigned short>())
        return Argument::ofInteger(*integer);
    if (const long* integer = value.get<long>())
        return Argument::ofInteger(static_cast<lua_Integer>(*integer));
    if (const unsigned long* integer = value.get<unsigned long>())
        // Above the largest lua_Integer the integer would wrap to a negative number.
        return Argument::ofNumber(static_cast<lua_Number>(*integer));
    if (const signed char* integer = value.get<signed char>())
        return Argument::ofInteger(*integer);
    if (const bool* flag = value.get<bool>())
        return Argument::ofBoolean(*flag);
    if (const std::string* text = value.get<std::string>())
        return Argument::ofText(text);
    bool ok = false;
    std::string converted = value.toString(&ok);
    if (!ok)
        return Argument::ofInteger(0);
    texts.push_back(std::move(converted));
    return Argument::ofText(&texts.back());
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
    // Every argument as a plain value first; the texts stay where they are (room for all is reserved).
    std::vector<std::string> texts;
    texts.reserve(args.size());
    std::vector<Argument> arguments;
    arguments.reserve(args.size());
    for (const Variant& arg : args)
        arguments.push_back(argumentOf(arg, texts));
    const CallRequest request{name, &arguments};

    const int base = lua_gettop(state_);
    // Room for the function and its argument, and for the results that replace them.
    if (!lua_checkstack(state_, std::max(results, 0) + 2)) {
        if (throwOnError)
            throw Exception(LUA_ERRMEM, "stack overflow");
        return List<Variant>();
    }
    lua_pushlightuserdata(state_, &callKey);
    lua_rawget(state_, LUA_REGISTRYINDEX);
    lua_pushlightuserdata(state_, const_cast<CallRequest*>(&request));
    if (const int status = lua_pcall(state_, 1, results, 0)) {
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
    std::string message;
    if (lua_type(state_, -1) == LUA_TNUMBER) {
        // Lua's own conversion of a number would allocate its text outside protected mode, where a collector
        // step could run a failing finalizer; the same text is made here.
        char text[LUAI_MAXNUMBER2STR];
        lua_number2str(text, lua_tonumber(state_, -1));
        message = text;
    } else if (lua_type(state_, -1) == LUA_TSTRING) {
        std::size_t length = 0;
        const char* text = lua_tolstring(state_, -1, &length);
        message.assign(text, length);
    } else {
        // error() may raise any value; one that is neither a string nor a number has no text of its own.
        message = "(error object is a " + std::string(luaL_typename(state_, -1)) + " value)";
    }
    lua_settop(state_, -2);
    throw Exception(status, message);
}

void Lua::requireState() const {
    if (!state_)
        throw Exception(LUA_ERRRUN, "no Lua state");
}

} // namespace lua
} // namespace orvek
