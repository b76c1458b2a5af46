#pragma once

#include <QString>
#include <QUrl>

namespace vanview::robot {

/// The device type ids by which the GUI program recognises devices.
inline const char* const vantroType = "Orvek GmbH Vantro";
inline const char* const localCameraType = "Orvek GmbH Local Camera";
inline const char* const joystickType = "Orvek GmbH Joystick";
inline const char* const opcClientType = "Orvek GmbH OPC Client";
inline const char* const genericType = "Generic";

/// The robot user's home directory and login name.
inline const char* const home = "/home/vantro";
inline const char* const user = "vantro";

/// The settings key of the password of the robot user's FTP service, and its value when the setting is
/// absent. The password is never logged or shown.
inline const char* const ftpPasswordKey = "vantro/ftpPassword";
QString defaultFtpPassword();
/// The password from the settings.
QString ftpPassword();

/// The settings key of the FTP client program that the task page starts, and the program when the
/// setting is absent (looked up on the PATH).
inline const char* const ftpClientKey = "vantro/ftpClient";
inline const char* const defaultFtpClient = "filezilla";
/// The program from the settings.
QString ftpClient();

/// The FTP address of a path on the robot at `address`: user name the robot user, password from the
/// settings; path, user name and password set as decoded text.
QUrl ftpUrl(const QString& address, const QString& path);

/// The host named by a robot address, with or without scheme ("ftp://robot:21/x", "robot:9720", "robot"),
/// in lower case; empty when the text names none.
QString hostOf(const QString& address);
/// Whether two robot addresses name the same host (an address without host matches none).
bool sameHost(const QString& a, const QString& b);

} // namespace vanview::robot
