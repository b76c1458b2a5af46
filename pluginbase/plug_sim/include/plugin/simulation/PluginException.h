#pragma once

#include <lumutil/Exception.h>

namespace plugin {
namespace simulation {

/// What a run-side plug-in throws when it fails; the message says why.
class PluginException : public util::Exception {
public:
    /// A null message counts as empty.
    explicit PluginException(const char* message);
    PluginException(const PluginException&) = default;
    ~PluginException() override;
};

} // namespace simulation
} // namespace plugin
