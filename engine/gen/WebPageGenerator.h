#pragma once

#include <engine/gen/ProjectFileGenerator.h>

#include <cstdint>
#include <string>

namespace lumgen {
namespace gen {

/// The wireless-network settings of a project's board device (the first device instance of the
/// type "LumKit Mini"), with their defaults for a project without one.
struct WirelessSettings {
    static const char* const boardDeviceType; ///< "LumKit Mini"

    bool enabled = false;
    bool useDhcp = false;
    std::string ipAddress;
    std::string netmask;
    std::string ssid;
    std::string psk;
    std::int32_t wpaMode = 0;

    /// Read from the configuration variables "wlan_enable", "wlan_use_dhcp", "wlan_ipaddress",
    /// "wlan_netmask", "wlan_ssid", "wlan_psk" and "wlan_wpamode"; a value that does not convert
    /// keeps its default.
    static WirelessSettings of(const model::Project& project);
};

/// The web-page header of the board: the wireless-network settings as preprocessor defines. The
/// four texts (address, netmask, network name, pre-shared key) are written as escaped C string
/// literals, so that no setting can break or add to the generated source.
class WebPagePrototypeGenerator : public ProjectHeaderGenerator {
public:
    using ProjectHeaderGenerator::ProjectHeaderGenerator;
    void visitProject(const std::shared_ptr<model::Project>& project) override;
};

/// The web-page source of the board: a fixed HTML page that the function page returns. It does not
/// depend on the project.
class WebPageImplementationGenerator : public ProjectSourceGenerator {
public:
    using ProjectSourceGenerator::ProjectSourceGenerator;
    void visitProject(const std::shared_ptr<model::Project>& project) override;
};

} // namespace gen
} // namespace lumgen
