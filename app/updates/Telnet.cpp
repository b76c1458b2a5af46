/*
 * Turns a command-line session on the robot into command strings and signals. The package scripts'
 * command lines are built with each word shell-quoted; install and remove leave out firmware
 * names. Received text passes through on_telnet_message, which writes it to the debug log and then
 * tests each line against independent rules, one signal per match. awaitingPassword_ is set at
 * login when sudo is used, and cleared by the first "Password:" line or by logout. A single-shot
 * timer started by startLoginTimer reports a failed login unless on_telnet_loggedIn stops it
 * first.
 */
#include <app/updates/Telnet.h>

#include <engine/model/GlobalVariable.h>

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTextStream>
#include <QTimer>

namespace vanview {

namespace {

// On the robot this prefix is followed by one space and then the version.
const char* const interpreterVersionPrefix = "VantroView Interpreter Version";

// The match is by prefix, so versioned firmware package names are covered too.
bool isFirmwarePackage(const QString& name) {
    return name.startsWith(QLatin1String("vantro-firmware")) || name.startsWith(QLatin1String("vantroarm-firmware"));
}

} // namespace

const QString Telnet::packagesFolder = QStringLiteral("/home/vantro/.packages");

// The time-out is read once, here, so a later change to the setting only affects new sessions. The
// variable pattern is "## ", a valid variable name, ";;", anything, and " ##".
Telnet::Telnet(QObject* parent, bool useSudo)
    : QObject(parent), loginTimer_(new QTimer(this)), useSudo_(useSudo),
      loginTimeout_(QSettings().value(QStringLiteral("telnet/loginTimeout"), 120000).toInt()),
      globalVariablePattern_(
          QStringLiteral("## %1;;.* ##")
              .arg(QString::fromStdString(lumgen::model::GlobalVariable::nameValidatorExpression)),
          Qt::CaseSensitive, QRegExp::RegExp) {
    // Registering the type lets interpreterVersionReceived also travel over queued connections.
    qRegisterMetaType<orvek::core::Version>();
    loginTimer_->setSingleShot(true);
    // Never before the time-out: a coarse timer may fire up to 5 % early.
    loginTimer_->setTimerType(Qt::PreciseTimer);
    connect(loginTimer_, &QTimer::timeout, this, &Telnet::on_timer_timeout);

    // If the folder cannot be created, or the file cannot be opened, debugStream_ stays null and
    // received text is not logged. Truncate empties the log for each new session.
    const QString folder = QFileInfo(debugLogPath()).absolutePath();
    QDir().mkpath(folder);
    if (QFileInfo(folder).isDir()) {
        debugFile_ = new QFile(debugLogPath(), this);
        if (debugFile_->open(QIODevice::WriteOnly | QIODevice::Truncate))
            debugStream_ = new QTextStream(debugFile_);
    }
}

// The stream is not a QObject child, so it is deleted here. This happens before the QObject base
// destroys debugFile_, the file it writes to.
Telnet::~Telnet() { delete debugStream_; }

QString Telnet::debugLogPath() {
    // arg(4) fills in the folder name "VantroView4".
    return QDir::homePath() + QStringLiteral("/Brandel/VantroView%1/telnet_debug.txt").arg(4);
}

// Calling it again restarts the full time-out.
void Telnet::startLoginTimer() { loginTimer_->start(loginTimeout_); }

void Telnet::sendCommand(const QString&) {}

QString Telnet::shellQuote(const QString& word) {
    // "my pkg" becomes 'my pkg', and it's becomes 'it'\''s'. The pattern needs at least one
    // character, so an empty word becomes '' and still counts as one argument.
    static const QRegExp plain(QStringLiteral("[A-Za-z0-9_.,+=:/@%-]+"));
    if (plain.exactMatch(word))
        return word;
    QString quoted = word;
    quoted.replace(QLatin1Char('\''), QStringLiteral("'\\''"));
    return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}

QString Telnet::packageCommand(const QString& script, const QStringList& names, bool skipFirmware) const {
    QString command = shellQuote(packagesFolder + QLatin1Char('/') + script);
    for (const QString& name : names)
        if (!skipFirmware || !isFirmwarePackage(name))
            command += QLatin1Char(' ') + shellQuote(name);
    return command;
}

// Unlike install and remove, the info command keeps firmware names.
QString Telnet::packageInfo(const QStringList& names) { return packageCommand(QStringLiteral("pkginfo.sh"), names, false); }

QString Telnet::packageInstall(const QStringList& names) {
    return packageCommand(QStringLiteral("pkginstall.sh"), names, true);
}

QString Telnet::packageRemove(const QStringList& names) {
    return packageCommand(QStringLiteral("pkgremove.sh"), names, true);
}

QString Telnet::startDaemons() { return packagesFolder + QStringLiteral("/start-vantro-daemons.sh"); }

void Telnet::on_telnet_connectionError(QAbstractSocket::SocketError) {}

// Stopping the timer keeps a late time-out from reporting a login that already succeeded.
void Telnet::on_telnet_loggedIn() {
    loginTimer_->stop();
    awaitingPassword_ = useSudo_;
    emit loggedIn();
}

void Telnet::on_telnet_loggedOut() {
    awaitingPassword_ = false;
    emit loggedOut();
}

void Telnet::on_telnet_loginFailed() { emit errorMessage(tr("Error: %1").arg(tr("Login failed"))); }

void Telnet::on_telnet_loginRequired() {}

// A time-out is reported exactly like a failed login.
void Telnet::on_timer_timeout() { on_telnet_loginFailed(); }

void Telnet::on_telnet_message(const QString& text) {
    if (debugStream_) {
        *debugStream_ << text;
        debugStream_->flush();
    }
    qDebug().noquote() << text;

    bool handled = false;
    // A line that held only "\r" is empty after the removal and is skipped.
    for (QString line : text.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        // A remote shell ends its lines with "\r\n"; the rules below see the line without it.
        line.remove(QLatin1Char('\r'));
        if (line.isEmpty())
            continue;
        // Only the first "Password:" after a sudo login is swallowed; later ones count as ordinary
        // output.
        if (awaitingPassword_ && line.startsWith(QLatin1String("Password:"))) {
            awaitingPassword_ = false;
            handled = true;
        }
        // The rules are not exclusive: a single line can raise several signals.
        if (line.contains(QLatin1String("pkginfo finished"))) {
            emit packageInfoFinished();
            handled = true;
        }
        if (line.contains(QLatin1String("pkginstall finished"))) {
            emit packageInstallFinished();
            handled = true;
        }
        if (line.contains(QLatin1String("pkgremove finished"))) {
            emit packageRemoveFinished();
            handled = true;
        }
        if (line.contains(QLatin1String("vantro-daemons started"))) {
            emit openvantro1Started();
            handled = true;
        }
        if (globalVariablePattern_.exactMatch(line)) {
            // "## <name>;;<value> ##", the whole line: a marker inside other output is no variable.
            const QStringList parts = line.mid(3, line.size() - 6).split(QStringLiteral(";;"));
            if (parts.size() == 2) {
                qDebug() << parts.at(0) << parts.at(1);
                emit globalVariableReceived(parts.at(0), parts.at(1));
                handled = true;
            }
        }
        // The version and interpreter-stop rules do not set handled, so the text still reaches
        // message unless another rule matched.
        if (line.startsWith(QLatin1String(interpreterVersionPrefix))) {
            const QString rest = QString(line).remove(QLatin1String(interpreterVersionPrefix) + QLatin1String(" "));
            const orvek::core::Version version(rest.toLatin1().toStdString());
            if (!version.isNull())
                emit interpreterVersionReceived(version);
        }
        if (line.contains(QLatin1String("Send SIG2 to lcdd.")))
            emit interpreterStopped();
    }
    // The whole text is forwarded, and only when none of its lines was handled. One handled line
    // keeps every other line of that text from message.
    if (!handled)
        emit message(text);
}

} // namespace vanview
