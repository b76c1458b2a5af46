#pragma once

namespace orvek::cv {

/// Prepares the library; the programs call it once at start-up. Calling it again does nothing. The library works
/// without it as well: nothing of it depends on this call but OpenCV's thread use (see Init.cpp).
void init();

} // namespace orvek::cv
