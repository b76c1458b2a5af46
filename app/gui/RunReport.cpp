#include <app/gui/RunReport.h>

#include <editor/project/GlobalVariable.h>
#include <editor/project/Project.h>
#include <editor/project/ValueText.h>

#include <engine/model/DataRole.h>
#include <engine/model/Variable.h>
#include <engine/sim/session/VariableSession.h>

#include <orvek/qt/log/Log.h>
#include <plugin/gui/VariableHistoryBuffer.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QMap>
#include <QTimer>

#include <memory>
#include <mutex>

namespace vanview {

namespace {

/// How long a run may take to begin before the hook gives up.
constexpr qint64 neverStartedMs = 5000;
/// How long after its end the run's last values are awaited.
constexpr int lastDeliveryMs = 200;

/// The last value of each global variable that a run delivered (the polled histories, the last poll
/// when the run ends included), as text.
///
/// Threads: the histories are delivered on the thread that polls them (the GUI thread, or the run's
/// thread as it ends), under the variable's lock; the texts are guarded by the mutex.
class RunValues : public lumgen::observer::Observer {
public:
    explicit RunValues(const wirebench::project::Project& project) {
        for (const wirebench::project::GlobalVariablePtr& variable : project.globalVariables()) {
            names_[variable->engineVariable()] = variable->name();
            types_[variable->engineVariable()] = variable->typeName().toStdString();
            variable->engineVariable()->registerObserver(lumgen::observer::VariableHistory, this);
        }
    }

    void on_notify(const lumgen::observer::DataRole&, lumgen::observer::Observable* source,
                   const orvek::core::variant::Variant& payload) override {
        const auto* history = payload.get<lumgen::sim::session::HistoryPayload>();
        const auto* variable = dynamic_cast<lumgen::model::Variable*>(source);
        if (!history || !history->first || history->first->empty() || !variable || !names_.contains(variable))
            return;
        const QString text = wirebench::project::valueText(history->first->last(), types_.value(variable));
        std::lock_guard<std::mutex> lock(mutex_);
        texts_[names_.value(variable)] = text;
    }

    /// The last delivered text of the variable; the null text when the run delivered none.
    QString text(const QString& name) const {
        std::lock_guard<std::mutex> lock(mutex_);
        return texts_.value(name);
    }

private:
    QMap<const lumgen::model::Variable*, QString> names_;
    QMap<const lumgen::model::Variable*, std::string> types_;
    mutable std::mutex mutex_;
    QMap<QString, QString> texts_;
};

QString report(const wirebench::project::Project& project, const RunValues& run) {
    QString text;
    for (const wirebench::project::GlobalVariablePtr& variable : project.globalVariables()) {
        const QString value = run.text(variable->name());
        text += QStringLiteral("value %1=%2\n").arg(variable->name(), value.isNull() ? variable->valueText() : value);
    }
    if (orvek::qt::log::Log* log = orvek::qt::log::Log::instance())
        for (const QString& line : log->entries().split('\n', Qt::SkipEmptyParts))
            text += QStringLiteral("log ") + line + '\n';
    return text;
}

} // namespace

void exitAfterRun(wirebench::project::Project& project) {
    const QString path = qEnvironmentVariable("VANVIEW_EXIT_AFTER_RUN");
    if (path.isEmpty())
        return;
    // Polled: a run announces its states on its own thread, and a start that fails announces nothing.
    auto* timer = new QTimer(&project);
    auto clock = std::make_shared<QElapsedTimer>();
    clock->start();
    auto values = std::make_shared<RunValues>(project);
    auto started = std::make_shared<bool>(false);
    QObject::connect(timer, &QTimer::timeout, &project, [&project, timer, clock, values, started, path] {
        const bool running = project.execution() != nullptr && project.getMode() == wirebench::project::Owner::Mode_Run;
        *started = *started || running;
        const bool ended = *started && !running;
        const bool neverStarted = !*started && clock->elapsed() > neverStartedMs;
        if (!ended && !neverStarted)
            return;
        timer->stop();
        // The editor's refresh (every 40 ms) delivers what the run wrote last before this goes off.
        QTimer::singleShot(lastDeliveryMs, &project, [&project, values, path, ended] {
            QFile file(path);
            if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
                file.write(report(project, *values).toUtf8());
            QCoreApplication::exit(ended ? 0 : 2);
        });
    });
    timer->start(50);
}

} // namespace vanview
