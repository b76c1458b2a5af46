/*
 * Turns a project's board settings into the web-page header and writes the board's fixed web-page
 * source. WirelessSettings::of finds the board device instance and reads its wireless
 * configuration variables, keeping defaults for anything missing or unconvertible.
 * WebPagePrototypeGenerator turns those settings into preprocessor defines in its output file.
 * WebPageImplementationGenerator ignores the project and always emits the same page-building C
 * code.
 */
#include <engine/device/model/DeviceInstance.h>
#include <engine/device/model/DeviceType.h>
#include <engine/gen/WebPageGenerator.h>
#include <engine/model/Project.h>

#include <lumutil/gen/c/CString.h>

#include <ostream>

namespace lumgen {
namespace gen {

using lumutil::gen::c::stringLiteral;
using orvek::core::variant::Variant;

// Compared with each device type's XML id to find the board instance.
const char* const WirelessSettings::boardDeviceType = "LumKit Mini";

WirelessSettings WirelessSettings::of(const model::Project& project) {
    WirelessSettings settings;
    // Instances are walked in the project's order and the first match ends the loop, so later
    // board instances are ignored; a project without one returns the defaults unchanged.
    for (auto it = project.getDeviceInstancesBeginInOrder(); it != project.getDeviceInstancesEndInOrder(); ++it) {
        const auto& instance = model::Project::deviceInstanceFromIterator(it);
        // Instances or device types that are null are skipped rather than dereferenced.
        if (!instance || !instance->deviceType() ||
            instance->deviceType()->getXmlId() != util::XmlString(boardDeviceType))
            continue;
        // Shared by both lambdas and the mode read below; a field is only overwritten when ok is
        // true after its conversion.
        bool ok = false;
        const auto flag = [&](const char* name, bool& target) {
            const bool value = instance->readConfigVariable(name).toBool(&ok);
            if (ok)
                target = value;
        };
        const auto text = [&](const char* name, std::string& target) {
            const std::string value = instance->readConfigVariable(name).toString(&ok);
            if (ok)
                target = value;
        };
        flag("wlan_enable", settings.enabled);
        flag("wlan_use_dhcp", settings.useDhcp);
        text("wlan_ipaddress", settings.ipAddress);
        text("wlan_netmask", settings.netmask);
        text("wlan_ssid", settings.ssid);
        text("wlan_psk", settings.psk);
        // Any integer is stored here; only 0, 1 and 2 get a named mode when the header is written.
        const int mode = instance->readConfigVariable("wlan_wpamode").toInt(&ok);
        if (ok)
            settings.wpaMode = mode;
        break;
    }
    return settings;
}

void WebPagePrototypeGenerator::visitProject(const std::shared_ptr<model::Project>& project) {
    const WirelessSettings settings = WirelessSettings::of(*project);
    // Maps the stored number to the matching enumerator name, e.g. 1 gives "WLAN_WPA"; 3 or -1
    // fall to the default and give "UNDEFINED".
    const char* mode = "UNDEFINED";
    switch (settings.wpaMode) {
    case 0: mode = "WLAN_WPA2"; break;
    case 1: mode = "WLAN_WPA"; break;
    case 2: mode = "WLAN_NO_WPA"; break;
    default: break;
    }
    std::ostream& out = sourceFile();
    // The emitted enum numbers WLAN_WPA2, WLAN_WPA and WLAN_NO_WPA as 0, 1 and 2, the same values
    // the switch above maps, so WLAN_WPA_MODE names the enumerator for the stored number.
    out << "/* Web page */\n"
        << "enum\n{\nWLAN_WPA2=0\n,WLAN_WPA\n,WLAN_NO_WPA\n};\n\n"
        << "#define WLAN_ENABLED " << (settings.enabled ? "1" : "0") << '\n'
        << "#define WLAN_USE_DHCP " << (settings.useDhcp ? "1" : "0") << '\n'
        << "#define WLAN_IP_ADDRESS " << stringLiteral(settings.ipAddress) << '\n'
        << "#define WLAN_NETMASK " << stringLiteral(settings.netmask) << '\n'
        << "#define WLAN_SSID " << stringLiteral(settings.ssid) << '\n'
        << "#define WLAN_PSK " << stringLiteral(settings.psk) << '\n'
        << "#define WLAN_WPA_MODE " << mode << '\n';
}

// The project is not used, so every project gets byte-identical output; the generated page()
// zeroes a 1024-byte buffer and prints the header and footer into it, separated by a newline.
void WebPageImplementationGenerator::visitProject(const std::shared_ptr<model::Project>&) {
    sourceFile() << "extern int sprintf(char *out, const char *format, ...);\n"
                    "\n"
                    "/* Web page */\n"
                    "const char webpage_header[] = \"<!DOCTYPE HTML PUBLIC \\\"-//W3C//DTD HTML 4.01//EN\\\"\"\n"
                    "\"\\\"http://www.w3.org/TR/html4/strict.dtd\\\">\"\n"
                    "\"<html>\"\n"
                    "\"<head>\"\n"
                    "\"<title>LumKit Mini</title>\"\n"
                    "\"</head>\"\n"
                    "\"<body>\";\n"
                    "\n"
                    "const char webpage_footer[] = \"</body>\"\n"
                    "\"</html>\";\n"
                    "\n"
                    "#define webpage_size 1024\n"
                    "char webpage[webpage_size];\n"
                    "\n"
                    "const char* page( void )\n"
                    "{\n"
                    "  memset( webpage, 0, webpage_size);\n"
                    "  sprintf( webpage, \"%s\\n%s\", webpage_header, webpage_footer );\n"
                    "  \n"
                    "  return webpage;\n"
                    "}\n";
}

} // namespace gen
} // namespace lumgen
