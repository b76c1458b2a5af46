#pragma once

#include <plugin/service/Service.h>

namespace plugin {
namespace debug {

/// The service a debugger offers. Its operations are defined together with the first debugger
/// plug-in; until then it is an abstract interface with nothing but its (pure) destructor.
class Debugging : public ::plugin::service::Service {
public:
    ~Debugging() override = 0;

protected:
    Debugging() = default;
    Debugging(const Debugging&) = default;
    Debugging& operator=(const Debugging&) = default;
};

} // namespace debug
} // namespace plugin
