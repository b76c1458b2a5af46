/*
 * Keeps the recently used files in QSettings, newest first and at most `capacity` of them, and
 * mirrors them in a "Recent Files" menu whose entries emit triggered with their path. Each change
 * (add, clear) stores the list and rebuilds the menu; reload reads it back from the settings.
 */
#include <orvek/qt/FileHistory.h>

#include <orvek/qt/translation/Manager.h>

#include <QAction>
#include <QDir>
#include <QMenu>
#include <QSettings>

namespace orvek {
namespace qt {

namespace {
const char* const settingsKey = "recentFiles";
} // namespace

FileHistory& FileHistory::singleton() {
    static FileHistory history;
    return history;
}

FileHistory::FileHistory() : menu_(new QMenu()) {
    connect(&translation::Manager::singleton(), &translation::Manager::languageChanged, this,
            &FileHistory::translate);
    translate();
    reload();
}

FileHistory::~FileHistory() { delete menu_; }

void FileHistory::add(const QString& path) {
    if (path.isEmpty())
        return;
    // A path already listed moves to the front instead of appearing twice: [a, b, c] plus b gives
    // [b, a, c].
    files_.removeAll(path);
    files_.prepend(path);
    while (files_.size() > capacity)
        files_.removeLast();
    store();
    rebuildMenu();
}

void FileHistory::clear() {
    files_.clear();
    store();
    rebuildMenu();
}

void FileHistory::reload() {
    // Empty entries are dropped and the list is cut to capacity before the menu is rebuilt; the
    // settings are not written back here.
    files_ = QSettings().value(settingsKey).toStringList();
    files_.removeAll(QString());
    while (files_.size() > capacity)
        files_.removeLast();
    rebuildMenu();
}

void FileHistory::translate() { menu_->setTitle(tr("Recent &Files")); }

void FileHistory::store() const { QSettings().setValue(settingsKey, files_); }

void FileHistory::rebuildMenu() {
    menu_->clear();
    for (int i = 0; i < files_.size(); ++i) {
        const QString path = files_.at(i);
        // "&1" .. "&8" give the entries their keys; a "&" in the path is shown as written.
        QAction* action = menu_->addAction(QStringLiteral("&%1 %2").arg(i + 1).arg(
            QString(QDir::toNativeSeparators(path)).replace('&', QStringLiteral("&&"))));
        action->setData(path);
        connect(action, &QAction::triggered, this, [this, path] { emit triggered(path); });
    }
    menu_->setEnabled(!files_.isEmpty());
}

} // namespace qt
} // namespace orvek
