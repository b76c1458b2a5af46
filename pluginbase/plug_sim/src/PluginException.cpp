/*
 * Passes the message to util::Exception, turning a null message into an empty string.
 */
#include <plugin/simulation/PluginException.h>

#include <string>

namespace plugin {
namespace simulation {

PluginException::PluginException(const char* message)
    : util::Exception(message ? std::string(message) : std::string()) {}

PluginException::~PluginException() = default;

} // namespace simulation
} // namespace plugin
