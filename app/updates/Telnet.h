#pragma once

#include <orvek/core/Version.h>

#include <QAbstractSocket>
#include <QMetaType>
#include <QObject>
#include <QRegExp>
#include <QString>
#include <QStringList>

class QFile;
class QTextStream;
class QTimer;

namespace vanview {

/// The GUI program's model of a command-line session on the robot's own computer. It composes the
/// robot-side command lines of the software package tools and recognises the lines that the robot's
/// package scripts, its service start script and its interpreter print, turning them into signals.
///
/// It holds no transport: it opens no connection and sends nothing. A transport calls the on_telnet_*
/// slots (on_telnet_message with every piece of received text), sends the command lines that the
/// command operations return, and emits promptReceived when the remote shell prompt arrives.
/// Package names go into the command lines quoted for the shell.
///
/// Every received text is written unchanged to the debug log "Brandel/VantroView4/telnet_debug.txt"
/// below the home directory (emptied when a session starts); a folder or file that cannot be written
/// only disables the log.
///
/// Threads: GUI thread only; all slots run from the event loop.
class Telnet : public QObject {
    Q_OBJECT
public:
    /// The folder of the robot's package tools.
    static const QString packagesFolder;

    /// With `useSudo` the first line starting "Password:" after a login is consumed silently.
    Telnet(QObject* parent, bool useSudo);
    ~Telnet() override;

    /// Starts the login supervision: without a reported login, errorMessage follows after the
    /// setting "telnet/loginTimeout" (milliseconds, default 120000), never earlier.
    void startLoginTimer();
    /// Hands a command line to the transport; without a transport nothing is sent.
    void sendCommand(const QString& command);

    /// The command line listing the given packages.
    QString packageInfo(const QStringList& names);
    /// The command line installing the given packages; firmware packages ("vantro-firmware...",
    /// "vantroarm-firmware...") are left out, they are installed on the robot itself.
    QString packageInstall(const QStringList& names);
    /// The command line removing the given packages, firmware packages left out.
    QString packageRemove(const QStringList& names);
    /// The command line starting the robot's services.
    QString startDaemons();

    /// A word as one argument for the robot's shell: unchanged when it holds only letters, digits and
    /// "_.,+-=:/@%", otherwise in single quotes (an embedded quote written as '\'').
    static QString shellQuote(const QString& word);

    /// The path of the debug log below the current home directory.
    static QString debugLogPath();

signals:
    void packageInfoFinished();
    void packageInstallFinished();
    void packageRemoveFinished();
    /// Emitted by a transport when the remote shell prompt arrives; never by the session itself.
    void promptReceived();
    void errorMessage(const QString& text);
    void openvantro1Started();
    void globalVariableReceived(const QString& name, const QString& value);
    /// A received text that held no line the session handled.
    void message(const QString& text);
    void loggedIn();
    void loggedOut();
    void interpreterVersionReceived(const orvek::core::Version& version);
    void interpreterStopped();

public slots:
    void on_telnet_connectionError(QAbstractSocket::SocketError error);
    void on_telnet_loggedIn();
    void on_telnet_loggedOut();
    void on_telnet_loginFailed();
    void on_telnet_loginRequired();
    /// Logs a received text and parses it line by line (carriage returns removed).
    void on_telnet_message(const QString& text);
    void on_timer_timeout();

private:
    QString packageCommand(const QString& script, const QStringList& names, bool skipFirmware) const;

    QTimer* loginTimer_;
    const bool useSudo_;
    bool awaitingPassword_ = false;
    int loginTimeout_;
    QRegExp globalVariablePattern_;
    QFile* debugFile_ = nullptr;
    QTextStream* debugStream_ = nullptr;
};

} // namespace vanview

Q_DECLARE_METATYPE(orvek::core::Version)
