#pragma once

namespace orvek::core {

// Sleeps the calling thread for the given number of milliseconds.
void msleep(unsigned int milliseconds);

} // namespace orvek::core
