#include "UpdatesTest.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

namespace updates_test {

namespace {

QTemporaryDir& sandbox() {
    static QTemporaryDir dir;
    return dir;
}

} // namespace

QString home() { return sandbox().path() + QStringLiteral("/home"); }

QApplication& application() {
    static int argc = 1;
    static char name[] = "updates_test";
    static char* argv[] = {name, nullptr};
    static QApplication* app = [] {
        // Nothing of a test reaches the user's home or settings.
        QDir().mkpath(home());
        qputenv("HOME", QFile::encodeName(home()));
        for (const QSettings::Scope scope : {QSettings::UserScope, QSettings::SystemScope}) {
            QSettings::setPath(QSettings::NativeFormat, scope, sandbox().path() + "/settings");
            QSettings::setPath(QSettings::IniFormat, scope, sandbox().path() + "/settings");
        }
        auto* made = new QApplication(argc, argv);
        QApplication::setOrganizationName("Orvek GmbH");
        QApplication::setApplicationName("Vantro View 4");
        // The platform plug-in is loaded now; no further plug-in is: the network's bearer plug-ins would reach the
        // system's D-Bus from a thread of their own, which the tests' requests to 127.0.0.1 do not need.
        QApplication::setLibraryPaths({});
        return made;
    }();
    return *app;
}

BoxRecorder::BoxRecorder() {
    previous_ = orvek::qt::MessageBox::setHandler([this](const orvek::qt::MessageBox::Request& request) {
        boxes_.append(request);
        return orvek::qt::MessageBox::defaultAnswer(request);
    });
}

BoxRecorder::~BoxRecorder() { orvek::qt::MessageBox::setHandler(std::move(previous_)); }

bool processEventsUntil(const std::function<bool()>& done, int milliseconds) {
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < milliseconds)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
}

} // namespace updates_test
