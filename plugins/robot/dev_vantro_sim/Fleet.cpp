/*
 * Turns the fleet manager's JSON robot-state reports and job-list messages into state variables,
 * and turns command maps from an output into text commands for the manager. The two message events
 * run on the pumping thread and swap their results into members under `mutex_`. `start`, `read`
 * and `write` then publish or send those results on the execution thread. The connection clock set
 * by `startConnectionClock` decides when `write` may send. Every device value is written after the
 * lock is released, so no write happens while `mutex_` is held.
 */
#include "Fleet.h"

#include <QByteArray>
#include <QDebug>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace vantro {

using orvek::core::Variant;

MyFactory4::MyFactory4(plugin::simulation::DeviceDelegate& delegate)
    : SubDevice(delegate), jobList_(new orvek::smartsoft::JobContainerData) {}

void MyFactory4::startConnectionClock() {
    std::lock_guard<std::mutex> lock(mutex_);
    connectedSince_ = std::chrono::steady_clock::now();
}

void MyFactory4::resetConnection() {
    std::lock_guard<std::mutex> lock(mutex_);
    connectedSince_.reset();
    idle_.clear();
    busy_.clear();
    error_.clear();
}

// Measured on the steady clock, so a change of the wall clock neither stretches nor shortens the
// one-second wait in `write`.
std::optional<std::chrono::steady_clock::duration> MyFactory4::connectedFor() const {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!connectedSince_)
        return std::nullopt;
    return std::chrono::steady_clock::now() - *connectedSince_;
}

orvek::smartsoft::JobList MyFactory4::jobList() const {
    std::lock_guard<std::mutex> lock(mutex_);
    // Copies the handle under the lock, so the caller gets the list as it stood even if a job-list
    // message arrives next.
    return jobList_;
}

void MyFactory4::fleetStateEvent(const char* data, unsigned int size) {
    QJsonParseError error{};
    const QJsonDocument document =
        QJsonDocument::fromJson(QByteArray(data ? data : "", data ? static_cast<int>(size) : 0), &error);
    QSet<int> idle, busy, failed;
    // A failed parse still falls through to the swap, so an unreadable report empties all three
    // sets rather than keeping the old ones.
    if (error.error != QJsonParseError::NoError) {
        qDebug() << error.errorString();
    } else {
        for (const QJsonValue& element : document.object().value(QStringLiteral("DATA")).toArray()) {
            const QJsonObject robot = element.toObject();
            // A robot without an "id" counts as id 0; an id listed twice with two states lands in
            // both sets, and any other state is ignored.
            const int id = robot.value(QStringLiteral("id")).toInt();
            const QString state = robot.value(QStringLiteral("state")).toString().toLower();
            if (state == QLatin1String("idle"))
                idle.insert(id);
            else if (state == QLatin1String("busy"))
                busy.insert(id);
            else if (state == QLatin1String("error"))
                failed.insert(id);
        }
    }
    // The sets are built before the lock and only moved in here, so the execution thread waits as
    // briefly as possible.
    std::lock_guard<std::mutex> lock(mutex_);
    idle_ = std::move(idle);
    busy_ = std::move(busy);
    error_ = std::move(failed);
}

void MyFactory4::jobListEvent(const char* data, unsigned int size) {
    orvek::smartsoft::JobList published;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Through the non-const handle: a list that a reader still holds is copied first.
        jobList_->container.load(QByteArray(data ? data : "", data ? static_cast<int>(size) : 0));
        // The handle is taken inside the lock but published outside it, keeping `mutex_` free
        // while the value is written.
        published = jobList_;
    }
    writeStateVariable("smartsoft_joblist", Variant(std::move(published)));
}

void MyFactory4::start() {
    // Forgetting the last map lets a command still waiting in the output from the previous run be
    // sent again in this run.
    lastCommand_.clear();
    writeStateVariable("smartsoft_joblist", Variant(jobList()));
}

void MyFactory4::read() {
    // The sets are copied under the lock and written after it, so a state report arriving mid-pass
    // cannot tear the three apart.
    QSet<int> idle, busy, failed;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        idle = idle_;
        busy = busy_;
        failed = error_;
    }
    writeStateVariable("smartsoft_idle", Variant(std::move(idle)));
    writeStateVariable("smartsoft_busy", Variant(std::move(busy)));
    writeStateVariable("smartsoft_error", Variant(std::move(failed)));
}

QString MyFactory4::commandText(const QVariantMap& command) {
    const QString name = command.value(QStringLiteral("COMMAND")).toString();
    // A missing "ROBOTID" or "JOBID" becomes 0 in the text.
    const QString robot = QString::number(command.value(QStringLiteral("ROBOTID")).toInt());
    const QString job = QString::number(command.value(QStringLiteral("JOBID")).toUInt());
    const QString action = command.value(QStringLiteral("ACTION")).toString();
    const QString one = QStringLiteral("1");
    // One substitution pass, so that a text argument holding "%1" is sent as it is.
    if (name == QLatin1String("GotoPosition"))
        return QStringLiteral("PushJob GotoPosition %1 %2 %3 %4")
            .arg(job, one, robot, QString::number(command.value(QStringLiteral("POSITIONID")).toInt()));
    if (name == QLatin1String("BatteryChargerDocking"))
        return QStringLiteral("PushJob BatteryChargerDocking %1 %2 %3 %4").arg(job, one, robot, action);
    if (name == QLatin1String("CellbayDocking"))
        return QStringLiteral("PushJob CellbayDocking %1 %2 %3 %4 %5")
            .arg(job, one, robot, action, QString::number(command.value(QStringLiteral("TOBELT")).toInt()));
    if (name == QLatin1String("RobotGripper"))
        return QStringLiteral("PushJob RobotGripper %1 %2 %3 %4").arg(job, one, robot, action);
    if (name == QLatin1String("EndJob"))
        return QStringLiteral("%1 %2").arg(name, job);
    if (name == QLatin1String("EndTask") || name == QLatin1String("ClearError"))
        return QStringLiteral("%1 %2").arg(name, robot);
    // One argument fills both %1, so robot 4 gives "EndTask 4\nAbortJobAndClearError 4", two lines
    // in a single message.
    if (name == QLatin1String("AbortJobAndClearError"))
        return QStringLiteral("EndTask %1\nAbortJobAndClearError %1").arg(robot);
    // An empty result is still sent by `write`, and its map is remembered like any other.
    return QString();
}

void MyFactory4::write() {
    const std::optional<std::chrono::steady_clock::duration> connected = connectedFor();
    // Returning before the output is read leaves a pending command in place, so it is sent in the
    // first pass after the second has passed.
    if (!connected || *connected < std::chrono::milliseconds(1000))
        return;
    const Variant value = readOutput("smartsoft_pushcommand");
    const auto* command = value.get<QVariantMap>();
    // Repeating the very same map sends nothing; sending the same job again needs a map that
    // differs in some key.
    if (!command || *command == lastCommand_)
        return;
    lastCommand_ = *command;
    sendMessage(commandText(*command).toLatin1().constData());
}

} // namespace vantro
