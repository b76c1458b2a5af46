/*
 * Builds FTP addresses for a robot, with the user and a password read from the settings or taken
 * from the default, and compares addresses by host only.
 */
#include <app/robottasks/Robot.h>

#include <QSettings>

namespace vanview::robot {

QString defaultFtpPassword() { return QStringLiteral("vantroft"); }

QString ftpPassword() { return QSettings().value(QLatin1String(ftpPasswordKey), defaultFtpPassword()).toString(); }

QString ftpClient() {
    return QSettings().value(QLatin1String(ftpClientKey), QLatin1String(defaultFtpClient)).toString();
}

QUrl ftpUrl(const QString& address, const QString& path) {
    QUrl url(QStringLiteral("ftp://%1").arg(address));
    url.setPath(path, QUrl::DecodedMode);
    url.setUserName(QLatin1String(user), QUrl::DecodedMode);
    url.setPassword(ftpPassword(), QUrl::DecodedMode);
    return url;
}

// For example " Robot.local:21 " becomes "//Robot.local:21" and gives "robot.local"; without the
// slashes, QUrl would read "Robot.local" as a scheme.
QString hostOf(const QString& address) {
    const QString text = address.trimmed();
    if (text.isEmpty())
        return QString();
    // Without a scheme the text is "host" or "host:port": read it as the authority of an address.
    const QUrl url = text.contains(QLatin1String("://")) ? QUrl(text) : QUrl(QStringLiteral("//") + text);
    return url.host().toLower();
}

bool sameHost(const QString& a, const QString& b) {
    const QString host = hostOf(a);
    // An empty host never matches, so two blank addresses count as different.
    return !host.isEmpty() && host == hostOf(b);
}

} // namespace vanview::robot
