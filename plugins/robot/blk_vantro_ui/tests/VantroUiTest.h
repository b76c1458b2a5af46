#pragma once

// What the tests of the robot units' dialogs share: the module under test, which the fake editor loads by name.

namespace vantrouitest {

inline const char* const library = "blk_vantro_ui";

} // namespace vantrouitest
