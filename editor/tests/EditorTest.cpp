/*
 * Sets up what the editor tests share: one lazily built QApplication whose HOME and QSettings
 * paths point into a single static temporary folder, helpers that write files and pictures,
 * screenshots that are saved only when VANVIEW_SCREENSHOT_DIR is set, and a scan of unit.xml
 * declarations. MessageCapture swaps in a process-wide message handler through two file-level
 * variables. While a capture exists, debug and warning messages go to it and every other message
 * goes to the handler it replaced.
 */
#include "EditorTest.h"

#include <orvek/qt/translation/Manager.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QDirIterator>
#include <QRegularExpression>
#include <QScreen>
#include <QSettings>
#include <QWidget>

namespace editor_test {

namespace {

QTemporaryDir& sandboxDir() {
    // A function-local static, so it lives until the program exits and sandbox() and application()
    // use the same folder.
    static QTemporaryDir dir;
    return dir;
}

// Set and reset by the MessageCapture constructor and destructor; captureMessage reads both.
MessageCapture* activeCapture = nullptr;
QtMessageHandler previousHandler = nullptr;

void captureMessage(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (activeCapture && (type == QtDebugMsg || type == QtWarningMsg))
        activeCapture->add(message);
    else if (previousHandler)
        previousHandler(type, context, message);
}

} // namespace

QString sandbox() { return sandboxDir().path(); }

QApplication& application() {
    static int argc = 1;
    static char name[] = "editor_test";
    static char* argv[] = {name, nullptr};
    // Runs once. HOME and the settings paths must be redirected before the QApplication exists, so
    // that nothing reads the user's own files.
    static QApplication* app = [] {
        // Nothing of a test reaches the user's home or settings.
        QDir().mkpath(sandbox() + "/home");
        qputenv("HOME", QFile::encodeName(sandbox() + "/home"));
        // Both scopes and both formats land in the same folder, so clearSettings() reaches
        // whatever a test stored.
        for (const QSettings::Scope scope : {QSettings::UserScope, QSettings::SystemScope}) {
            QSettings::setPath(QSettings::NativeFormat, scope, sandbox() + "/settings");
            QSettings::setPath(QSettings::IniFormat, scope, sandbox() + "/settings");
        }
        auto* made = new QApplication(argc, argv);
        QApplication::setOrganizationName("Orvek GmbH");
        QApplication::setApplicationName("Vantro View 4");
        return made;
    }();
    return *app;
}

// QSettings() takes the organisation and application names, so application() must have run first.
void clearSettings() { QSettings().clear(); }

bool speakGerman() {
    auto& translations = orvek::qt::translation::Manager::singleton();
    if (!translations.load(
            QFileInfo(qEnvironmentVariable("VANVIEW_SOURCE_DIR") + "/vanview2/translations/translations.xml")))
        return false;
    translations.setLanguage("de");
    return true;
}

void screenshot(QWidget& widget, const QString& name) {
    if (!qEnvironmentVariable("VANVIEW_SCREENSHOT_DIR").isEmpty())
        screenshot(widget.grab().toImage(), name);
}

void screenshot(const QImage& picture, const QString& name) {
    const QString folder = qEnvironmentVariable("VANVIEW_SCREENSHOT_DIR");
    if (folder.isEmpty())
        return;
    QDir().mkpath(folder);
    picture.save(QDir(folder).filePath(name + QStringLiteral(".png")));
}

void screenshotAbove(QWidget& below, QWidget& above, const QString& name) {
    if (qEnvironmentVariable("VANVIEW_SCREENSHOT_DIR").isEmpty())
        return;
    // Each widget is placed at its offset from the screen's origin. For example, a screen at
    // (1920,0) and a widget at (2000,100) draw it at (80,100).
    const QRect screen = below.screen()->geometry();
    QImage picture(screen.size(), QImage::Format_RGB32);
    picture.fill(QColor(90, 110, 130));
    QPainter painter(&picture);
    painter.drawPixmap(below.geometry().topLeft() - screen.topLeft(), below.grab());
    painter.drawPixmap(above.geometry().topLeft() - screen.topLeft(), above.grab());
    painter.end();
    screenshot(picture, name);
}

TempFolder::TempFolder() = default;

QString TempFolder::write(const QString& name, const QByteArray& content) const {
    const QString file = path(name);
    QDir().mkpath(QFileInfo(file).absolutePath());
    QFile out(file);
    // A file that cannot be opened is skipped silently, and its path is still returned.
    if (out.open(QIODevice::WriteOnly))
        out.write(content);
    return file;
}

QString TempFolder::writeImage(const QString& name, const QImage& image) const {
    const QString file = path(name);
    QDir().mkpath(QFileInfo(file).absolutePath());
    image.save(file, "PNG");
    return file;
}

QImage solid(int width, int height, const QColor& colour) {
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(colour);
    return image;
}

QByteArray contentOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

MessageCapture::MessageCapture() {
    // Set before the handler is installed, so the first message already finds the capture.
    activeCapture = this;
    previousHandler = qInstallMessageHandler(captureMessage);
}

MessageCapture::~MessageCapture() {
    qInstallMessageHandler(previousHandler);
    activeCapture = nullptr;
}

QStringList declaredUnitTypes(const QString& folder) {
    // Matches only when unit:id is the first attribute after the element name, and captures its
    // value.
    static const QRegularExpression declaration(R"re(<unit:unittype\s+unit:id="([^"]+)")re");
    QStringList ids;
    QDirIterator files(folder, {"unit.xml"}, QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        QFile file(files.next());
        if (!file.open(QIODevice::ReadOnly))
            continue;
        auto matches = declaration.globalMatch(QString::fromUtf8(file.readAll()));
        while (matches.hasNext())
            ids << matches.next().captured(1);
    }
    // Duplicate ids are kept, so a type declared twice appears twice.
    ids.sort();
    return ids;
}

} // namespace editor_test
