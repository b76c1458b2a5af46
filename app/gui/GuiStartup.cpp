/*
 * Handles the GUI program's startup steps: reading the command line, the usage box, filling the
 * application settings store and the user directory, and the autostart. initSettings writes the
 * "userdir" key that setupUserDirectory reads, so it must run first. autostart uses one AutoStart
 * watcher per device. The device's connection reports set the watcher's state under its mutex,
 * while the GUI thread polls that state between event processing.
 */
#include <app/gui/GuiStartup.h>

#include <app/gui/Version.h>

#include <editor/project/Project.h>

#include <engine/device/model/DeviceInstance.h>
#include <engine/model/DataRole.h>

#include <orvek/core/Time.h>
#include <orvek/qt/MessageBox.h>

#include <startup/Startup.h>

#include <QCoreApplication>
#include <QFileInfo>
#include <QSettings>

namespace vanview {

namespace {
// Keys taken over from the settings file; the same three keys get defaults when the file is
// missing.
const char* const copiedKeys[] = {"packages_dir", "pkgtools", "userdir"};
} // namespace

QString applicationName() { return QStringLiteral("Vantro View %1").arg(majorVersion); }

int readCommandLine(const QStringList& arguments, CommandLine* commandLine) {
    CommandLine result;
    // Every argument is checked, the program's own path included; a later project argument
    // replaces an earlier one.
    for (const QString& argument : arguments) {
        if (argument.endsWith(QLatin1String(".tbp2")) || argument.endsWith(QLatin1String(".tbpx"))) {
            if (!QFileInfo::exists(argument)) {
                orvek::qt::MessageBox::critical(
                    nullptr, applicationName() + QStringLiteral(" startup error"),
                    QObject::tr("Project file\n\n%1\n\ngiven at the command line does not exist.").arg(argument));
                // Stops at the first missing project file and leaves commandLine untouched.
                return 1;
            }
            result.projectPath = argument;
        } else if (argument == QLatin1String("/autostart")) {
            result.autostart = true;
        }
    }
    // Checked after the loop, so the order of "/autostart" and the project argument does not
    // matter.
    if (result.autostart && result.projectPath.isEmpty()) {
        showUsage();
        return 1;
    }
    *commandLine = result;
    return 0;
}

void showUsage() {
    const QString text = applicationName() + QStringLiteral(" ") + versionText() + QStringLiteral("\n\n") +
                         QStringLiteral("Usage: \n") +
                         QStringLiteral("vanview%1 [OPTIONS] [PROJECT] \n\n").arg(majorVersion) +
                         QStringLiteral("Options:\n") +
                         QStringLiteral("/autostart      Only in conjunction with a valid tbp2 project file\n") +
                         QStringLiteral("                Connect all devices. Then start the main program.\n");
    orvek::qt::MessageBox::information(nullptr, applicationName() + QStringLiteral(" command line arguments"), text,
                                       QMessageBox::Ok);
}

void initSettings(const QString& settingsFile) {
    QSettings store;
    if (QFileInfo::exists(settingsFile)) {
        const QSettings file(settingsFile, QSettings::IniFormat);
        for (const char* key : copiedKeys)
            store.setValue(key, file.value(key));
        // When the file exists, no defaults are written, even for keys the file leaves out.
        return;
    }
    // Defaults are relative to the executable's folder; for example, /opt/app/bin gives
    // /opt/app/bin/../user for "userdir".
    const QString programDirectory = QCoreApplication::applicationDirPath();
    store.setValue("packages_dir", programDirectory + QStringLiteral("/../packages/"));
    store.setValue("pkgtools", programDirectory + QStringLiteral("/../packages/pkgtools.tar"));
    store.setValue("userdir", programDirectory + QStringLiteral("/../user"));
}

void setupUserDirectory() {
    // Reads the store at call time, so the value is there only if initSettings ran before.
    lumlab::startup::fillUserDirectory(QSettings().value("userdir").toString().toStdString());
}

// ---- autostart ----

AutoStart::AutoStart(const std::shared_ptr<lumgen::device::model::DeviceInstance>& device) : device_(device) {}

// The base destructor deregisters the observer.
AutoStart::~AutoStart() { device_.reset(); }

AutoStart::State AutoStart::state() const {
    // Locked because on_notify may write the state from the device's connection thread.
    std::lock_guard<std::mutex> lock(mutex_);
    return state_;
}

void AutoStart::on_notify(const lumgen::observer::DataRole& role, lumgen::observer::Observable*,
                          const orvek::core::variant::Variant&) {
    std::lock_guard<std::mutex> lock(mutex_);
    // Reports of other roles leave the state alone. A later report overrides an earlier one, so a
    // disconnect after a connect reads as Failed.
    if (role == lumgen::observer::DeviceConnected)
        state_ = Connected;
    else if (role == lumgen::observer::DeviceDisconnected)
        state_ = Failed;
}

bool autostart(wirebench::project::Project& project, int timeoutMs) {
    constexpr int stepMs = 50;
    // Stays true only while no device with an instance fails.
    bool allConnected = true;
    for (const wirebench::project::DevicePtr& device : project.devices()) {
        const auto instance = device->deviceInstance();
        // Devices without an instance are skipped and count as neither success nor failure.
        if (!instance)
            continue;
        bool connected = true;
        if (instance->deviceType() && instance->connection()) {
            // Lives only for this device's attempt, so no stale watcher receives reports from it
            // later.
            AutoStart watcher(instance);
            // Registered before connect is called, so a report that arrives during the call is not
            // lost.
            instance->registerObserver(lumgen::observer::DeviceConnected, &watcher);
            instance->registerObserver(lumgen::observer::DeviceDisconnected, &watcher);
            // A refused request is followed by no report: it counts as failed at once.
            if (!instance->connect()) {
                connected = false;
            } else {
                // Polls in 50 ms steps while processing events; with the default 10000 ms that is
                // at most 200 rounds. Time spent in processEvents is not counted, so the real wait
                // can be longer.
                for (int waited = 0; watcher.state() == AutoStart::Waiting && waited < timeoutMs; waited += stepMs) {
                    QCoreApplication::processEvents();
                    orvek::core::msleep(stepMs);
                }
                // A state still Waiting after the timeout counts as failed.
                connected = watcher.state() == AutoStart::Connected;
            }
        }
        // Each failing device shows its own box, and the loop goes on with the remaining devices.
        if (!connected) {
            allConnected = false;
            orvek::qt::MessageBox::warning(nullptr, QObject::tr("Error connecting"),
                                           QObject::tr("Failed to connect to device \"%1\".").arg(device->name()));
        }
    }
    // Programs start only when no device failed.
    if (allConnected)
        project.on_startAll();
    return allConnected;
}

} // namespace vanview
