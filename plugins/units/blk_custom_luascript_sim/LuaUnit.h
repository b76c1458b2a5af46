#pragma once

// The Lua script unit: its outputs are computed by a script of the user's, made of a global part that runs
// once whenever the script is loaded and the body of a function `step(in1, ..., in20)` that runs on the
// unit's cycles and assigns `out1` to `out20`.

#include "OrvekLua.h"

#include <plugin/simulation/Unit.h>

#include <orvek/core/variant/Id.h>

#include <cstddef>
#include <string>

namespace luascript {

/// The number of inputs "in1".. and of outputs "out1"...
constexpr int portCount = 20;

/// The text that parts the global part of a script from the body of its step function.
extern const char* const separator;
/// What "luaOutput" says after every load of the script from the input "script".
extern const char* const loadedMessage;

/// A script's two parts. Only the first separator counts; a text without one has two empty parts.
struct ScriptParts {
    std::string global;
    std::string body;
};
ScriptParts split(const std::string& script);

/// The chunk handed to Lua: the global part, then `step` with the twenty outputs reset to 0, the body,
/// and the return of the twenty outputs.
std::string compose(const ScriptParts& parts);

class Lua : public plugin::simulation::Unit, public orvek::lua::Lua {
public:
    /// Loads the script of the input "script". A Lua failure throws PluginException.
    explicit Lua(plugin::simulation::UnitDelegate& delegate);
    ~Lua() override;

    void start() override;
    void stop() override;
    void step() override;

private:
    /// Reads "script", composes it, and runs it in a new state.
    void loadScript();
    /// A new state with "print" replaced, running the composed script.
    void reload();
    /// Computes the outputs from the arguments.
    void callStep(const orvek::core::List<orvek::core::Variant>& args);
    /// Throws PluginException for a failure of the script, with the place in the user's text it came from.
    void report(const orvek::lua::Exception& error) const;

    /// The function behind the script's global "print": writes its arguments to "luaOutput".
    static int print(lua_State* state);

    bool usejit_ = false;
    std::string composed_;
    orvek::core::variant::Id stamps_[portCount];
    /// Line feeds in the global part and in the body of the composed script, to place Lua's line numbers.
    std::size_t globalLineFeeds_ = 0;
    std::size_t bodyLineFeeds_ = 0;
};

} // namespace luascript
