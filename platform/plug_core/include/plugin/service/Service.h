#pragma once

namespace plugin {
namespace service {

/// Marker base of the service interfaces a plug-in can offer.
class Service {
public:
    virtual ~Service();
};

} // namespace service
} // namespace plugin
