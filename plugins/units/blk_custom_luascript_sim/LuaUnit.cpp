/*
 * Runs a user's Lua script as a unit. The script input is split at a marker into a global part and
 * a body, which are composed into one chunk defining step(in1..in20) that returns out1..out20, and
 * that chunk is loaded into the unit's interpreter. Each cycle, step passes all inputs and
 * compares their stamps with the last ones. It reloads when usejit flips or scriptChanged is set,
 * then calls the Lua step and writes its results to the outputs in order. Lua errors with a known
 * status come back as plugin exceptions, with line numbers mapped to the user's text through the
 * line-feed counts kept at load.
 */
#include "LuaUnit.h"

#include <plugin/simulation/PluginException.h>

#include <algorithm>
#include <array>
#include <exception>
#include <utility>

namespace luascript {

using orvek::core::List;
using orvek::core::Variant;
using plugin::simulation::PluginException;

// Marks where the global part of the script input ends and the step body begins; the marker itself
// goes into neither part.
const char* const separator = "__SEPARATOR__";
// Written to luaOutput after each load; a later print from the script replaces it.
const char* const loadedMessage = "Lua successfully loaded the script.";

namespace {

/// "<prefix>1" to "<prefix>20".
std::array<std::string, portCount> numbered(const char* prefix) {
    std::array<std::string, portCount> names;
    for (int i = 0; i < portCount; ++i)
        names[static_cast<std::size_t>(i)] = prefix + std::to_string(i + 1);
    return names;
}

const std::array<std::string, portCount>& inputNames() {
    // Built once on first use, so the c_str pointers passed to readInput and writeOutput stay
    // valid for the program's life.
    static const auto names = numbered("in");
    return names;
}

const std::array<std::string, portCount>& outputNames() {
    static const auto names = numbered("out");
    return names;
}

/// ", " between the numbered names.
std::string joined(const std::array<std::string, portCount>& names) {
    std::string text;
    for (const std::string& name : names)
        text += (text.empty() ? "" : ", ") + name;
    return text;
}

std::size_t lineFeeds(const std::string& text) {
    return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
}

/// The start of an error message by Lua's status; none for a status that is not reported.
const char* prefixOf(int status) {
    switch (status) {
    case LUA_ERRRUN:
        return "Runtime error in Lua ";
    case LUA_ERRSYNTAX:
        return "Syntax error in Lua ";
    case LUA_ERRMEM:
        return "Memory allocation error in Lua ";
    default:
        return nullptr;
    }
}

/// Lua's message with its place in the composed script turned into the place in the user's text: the global
/// part (g line feeds) starts on line 1 and the header of `step` is line g + 3; the body (s line feeds)
/// starts on line g + 25, and the three lines after it close `step`. Lines of the user's own text are named;
/// lines the unit added are not. A message without a line of the chunk is kept whole.
std::string placed(const std::string& message, std::size_t g, std::size_t s) {
    const std::string whole = "script: " + message;
    // The guard keeps the size minus the marker length from wrapping below zero.
    static const std::string chunkNameEnd = "...\"]";
    if (message.size() < chunkNameEnd.size())
        return whole;
    const auto chunk = message.rfind(chunkNameEnd, message.size() - chunkNameEnd.size());
    if (chunk == std::string::npos)
        return whole;
    const auto first = message.find(':', chunk);
    if (first == std::string::npos)
        return whole;
    const auto second = message.find(':', first + 1);
    if (second == std::string::npos)
        return whole;
    const std::string number = message.substr(first + 1, second - first - 1);
    // At most nine digits, so stol cannot overflow a long.
    if (number.empty() || number.size() > 9 || !std::all_of(number.begin(), number.end(), [](char c) {
            return c >= '0' && c <= '9';
        }))
        return whole;
    const long line = std::stol(number);
    const std::string rest = message.substr(second + 1);
    const long globalLines = static_cast<long>(g);
    if (line <= globalLines + 3) {
        const std::string where = line <= globalLines + 1 ? " Line " + std::to_string(line) + ":" : "";
        return "global variables:" + where + rest;
    }
    const long bodyLine = line - globalLines - 24;
    if (bodyLine >= 1 && bodyLine <= static_cast<long>(s) + 4) {
        const std::string where = bodyLine <= static_cast<long>(s) + 1 ? " Line " + std::to_string(bodyLine) + ":" : "";
        return "step function:" + where + rest;
    }
    return whole;
}

} // namespace

ScriptParts split(const std::string& script) {
    // Without the marker, the script text is dropped and a default-constructed ScriptParts comes
    // back.
    const auto at = script.find(separator);
    if (at == std::string::npos)
        return ScriptParts();
    return ScriptParts{script.substr(0, at), script.substr(at + std::char_traits<char>::length(separator))};
}

std::string compose(const ScriptParts& parts) {
    // This layout fixes the offsets that placed uses: any line added or removed here must move
    // those numbers too.
    std::string script = parts.global + "\n";
    script += "\n";
    script += "function step( " + joined(inputNames()) + " )\n";
    // Each output starts as 0, so a body that leaves one unset still returns a number for it.
    for (const std::string& output : outputNames())
        script += "\t" + output + " = 0;\n";
    script += "\n";
    script += parts.body + "\n";
    script += "\n";
    script += "\treturn " + joined(outputNames()) + ";\n";
    script += "end;";
    return script;
}

Lua::Lua(plugin::simulation::UnitDelegate& delegate) : Unit(delegate, plugin::simulation::UnitBehavior_EveryCycle) {
    // Remembered so that step can tell when the switch flips.
    usejit_ = readInput("usejit").toBool();
    try {
        loadScript();
    } catch (const orvek::lua::Exception& error) {
        // report throws for syntax, runtime and memory errors, so the unit is not built then;
        // other statuses are dropped and the loaded message still follows.
        report(error);
    }
    writeStateVariable("luaOutput", Variant(std::string(loadedMessage)));
}

Lua::~Lua() = default;

void Lua::start() {
    // Forgetting the stamps makes every input with a non-null stamp count as new in the first
    // cycle, so a deterministic script runs then.
    std::fill(std::begin(stamps_), std::end(stamps_), orvek::core::variant::Id::null);
    writeStateVariable("running", Variant(true));
    try {
        // Each run gets a fresh interpreter state, with the global part run again.
        reload();
    } catch (const orvek::lua::Exception& error) {
        report(error);
    }
}

void Lua::stop() { writeStateVariable("running", Variant(false)); }

void Lua::step() {
    bool changed = false;
    List<Variant> args;
    args.reserve(portCount);
    for (std::size_t i = 0; i < inputNames().size(); ++i) {
        Variant value = readInput(inputNames()[i].c_str());
        const auto stamp = value.getId();
        if (stamp != stamps_[i]) {
            changed = true;
            stamps_[i] = stamp;
        }
        args.append(std::move(value));
    }

    // There is one interpreter only: a change of the switch still gives the script a fresh state.
    const bool usejit = readInput("usejit").toBool();
    if (usejit != usejit_) {
        usejit_ = usejit;
        try {
            reload();
        } catch (const orvek::lua::Exception& error) {
            report(error);
        }
        changed = true;
    }

    // The flag is cleared before loading, so a failing load is not retried every cycle; the new
    // step is then called even where deterministic would skip it.
    if (readStateVariable("scriptChanged").toBool()) {
        writeStateVariable("scriptChanged", Variant(false));
        try {
            loadScript();
        } catch (const orvek::lua::Exception& error) {
            report(error);
        }
        writeStateVariable("luaOutput", Variant(std::string(loadedMessage)));
        callStep(args);
        return;
    }
    // With deterministic set and no new input stamp, step is skipped and no output is written.
    if (!changed && readInput("deterministic").toBool())
        return;
    callStep(args);
}

void Lua::loadScript() {
    const ScriptParts parts = split(readInput("script").toString());
    composed_ = compose(parts);
    // Kept for report, which maps Lua's line numbers with them.
    globalLineFeeds_ = lineFeeds(parts.global);
    bodyLineFeeds_ = lineFeeds(parts.body);
    reload();
}

void Lua::reload() {
    reset();
    // print is registered after reset and before run, so the global part can already call it; this
    // is the upvalue that print reads back.
    registerFunction(&Lua::print, "print", this);
    loadString(composed_);
    run();
}

void Lua::callStep(const List<Variant>& args) {
    List<Variant> results;
    try {
        results = call("step", args, portCount, true);
    } catch (const orvek::lua::Exception& error) {
        report(error);
        return;
    }
    std::size_t output = 0;
    for (const Variant& result : results) {
        // Results go to out1, out2 and so on in order; any beyond the last output are not written.
        if (output == outputNames().size())
            break;
        writeOutput(outputNames()[output++].c_str(), result);
    }
}

void Lua::report(const orvek::lua::Exception& error) const {
    const char* prefix = prefixOf(error.getStatus());
    // Statuses without a prefix are ignored, and the caller goes on as if nothing had failed.
    if (!prefix)
        return;
    const std::string message = prefix + placed(error.getMessage(), globalLineFeeds_, bodyLineFeeds_);
    throw PluginException(message.c_str());
}

int Lua::print(lua_State* state) {
    auto* unit = static_cast<Lua*>(lua_touserdata(state, lua_upvalueindex(1)));
    const int count = lua_gettop(state);
    // Numbers become strings now, while a memory error can still unwind: no C++ object lives yet.
    for (int i = 1; i <= count; ++i)
        if (lua_type(state, i) == LUA_TNUMBER)
            lua_tolstring(state, i, nullptr);

    bool failed = false;
    {
        std::string failure;
        try {
            std::string text = "Lua output: ";
            for (int i = 1; i <= count; ++i) {
                // nil arguments are skipped and the others are joined with nothing between them;
                // values without a string form give null and add nothing.
                if (lua_type(state, i) == LUA_TNIL)
                    continue;
                std::size_t length = 0;
                if (const char* argument = lua_tolstring(state, i, &length))
                    text.append(argument, length);
            }
            unit->writeStateVariable("luaOutput", Variant(text));
        } catch (const std::exception& error) {
            failed = true;
            failure = error.what();
        } catch (...) {
            failed = true;
            failure = "print failed";
        }
        // No exception may cross Lua's frames: the failure becomes a Lua error of the script.
        if (failed)
            lua_pushlstring(state, failure.data(), failure.size());
    }
    // failure lived in the block above, so it is destroyed before lua_error leaves this frame
    // without returning.
    return failed ? lua_error(state) : 0;
}

} // namespace luascript
