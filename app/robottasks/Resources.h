#pragma once

namespace vanview {

/// Registers the icons of the robot task pages (":/images/...") and of the package table; safe to call
/// more than once. Every page calls it before it loads an icon.
void initRobotTaskResources();

} // namespace vanview
