#pragma once

#include <lumutil/Exception.h>
#include <plugin/simulation/PluginException.h>

#include <cxxabi.h>

#include <exception>
#include <string>

namespace lumgen {
namespace sim {

/// Calls into a run-side plug-in (a unit's or a device's). The engine's exceptions (the plug-in's
/// PluginException among them) pass unchanged; anything else becomes a PluginException, so that a
/// plug-in failing with an exception of its own kind ends the run as a plug-in failure instead of
/// leaving the run's thread. An exception that is no std::exception is named after the plug-in's
/// owner, which `owner()` tells only then: "Unknown exception in the plugin of <owner>!", for
/// example `actor "Gain"`.
template <class Owner, class Call>
void callPlugin(Owner&& owner, Call&& call) {
    try {
        call();
    } catch (const abi::__forced_unwind&) {
        throw;
    } catch (const util::Exception&) {
        throw;
    } catch (const std::exception& error) {
        throw ::plugin::simulation::PluginException(error.what());
    } catch (...) {
        throw ::plugin::simulation::PluginException(("Unknown exception in the plugin of " + std::string(owner()) + "!").c_str());
    }
}

} // namespace sim
} // namespace lumgen
