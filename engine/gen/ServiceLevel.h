#pragma once

namespace lumgen {
namespace gen {

/// The remote access that a generated program offers.
enum ServiceLevel : int {
    /// No service-interface and no debugging code.
    NoService = 0,
    /// The variables of the service-interface units are reachable ("SERVICE_ENABLE").
    ServiceInterface = 1,
    /// Every allocated variable is reachable and the programs announce their states ("DEBUG_ENABLE").
    Debugging = 2,
};

} // namespace gen
} // namespace lumgen
