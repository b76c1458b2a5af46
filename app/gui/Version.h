#pragma once

#include <QString>

namespace vanview {

/// The version of the GUI program: 4.0.4.
constexpr int majorVersion = 4;
constexpr int minorVersion = 0;
constexpr int patchVersion = 4;

/// "4.0.4".
inline QString versionText() {
    return QStringLiteral("%1.%2.%3").arg(majorVersion).arg(minorVersion).arg(patchVersion);
}

/// What the splash and about screens show: "4.0.4 Build 20200424".
inline QString buildText() { return versionText() + QStringLiteral(" Build 20200424"); }

} // namespace vanview
