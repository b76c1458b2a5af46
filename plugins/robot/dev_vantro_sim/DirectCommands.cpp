// The robot device's direct commands: the requests of its editor pages and of the program upload, outside the run
// cycle.

#include "Vantro.h"

#include <vantro/SimulationDirectExecRole.h>

#include <orvek/smartsoft/JobContainer.h>
#include <orvek/vantro/api2/Defaults.h>

#include <cstdint>
#include <string>

namespace vantro {

using orvek::core::Variant;

namespace {

/// The first piece of the address between its ":" (empty pieces left out); empty when there is none.
std::string hostPart(const std::string& address) {
    std::size_t begin = address.find_first_not_of(':');
    if (begin == std::string::npos)
        return std::string();
    return address.substr(begin, address.find(':', begin) - begin);
}

} // namespace

Variant Vantro::simulationDirectExec(const Variant& command, const Variant& argument) {
    const auto* role = command.get<SimulationDirectExecRole>();
    switch (role ? static_cast<int>(*role) : 0) {
    case SimulationDirectExecRole_LaserRangeFinder:
    case SimulationDirectExecRole_Proboa:
        return Variant(0);
    case SimulationDirectExecRole_ConnectionState:
        return Variant(static_cast<int>(connectionState_));
    case SimulationDirectExecRole_ToggleTorque:
        grappler_.toggleTorque();
        return Variant();
    case SimulationDirectExecRole_StorePosition:
        grappler_.storeCurrentPosition();
        return Variant();
    case SimulationDirectExecRole_PowerLine0:
    case SimulationDirectExecRole_PowerLine1:
    case SimulationDirectExecRole_PowerLine2:
        grappler_.setPowerEnabled(static_cast<unsigned int>(*role - SimulationDirectExecRole_PowerLine0),
                                  argument.toBool());
        return Variant();
    case SimulationDirectExecRole_ClearChargerError: {
        const int index = argument.toInt();
        if (index >= 0 && static_cast<std::size_t>(index) < chargers_.size())
            chargers_[static_cast<std::size_t>(index)]->clearError();
        return Variant();
    }
    case SimulationDirectExecRole_JobList:
        return Variant(factory4_.jobList());
    default: {
        // The robot's host; a robot that takes program uploads elsewhere than on its web server's port (the
        // simulated robot takes them on its protocol's port) named that port when it accepted the session.
        const std::string host = hostPart(com_.address());
        const std::uint16_t port = com_.uploadPort();
        return Variant(port == orvek::vantro::api2::defaultUploadPort || host.empty()
                           ? host
                           : host + ":" + std::to_string(port));
    }
    }
}

} // namespace vantro
