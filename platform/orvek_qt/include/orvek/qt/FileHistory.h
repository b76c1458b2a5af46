#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

class QMenu;

namespace orvek {
namespace qt {

/// The process-wide list of recently used files and its menu ("Recent &Files"). The newest file is on
/// top; adding a file that is listed already moves it to the top; the list holds at most `capacity`
/// files. It is kept in the application settings store under "recentFiles", so it survives a restart.
/// Choosing an entry of the menu emits triggered with the entry's path.
///
/// Threads: GUI thread only.
class FileHistory : public QObject {
    Q_OBJECT

public:
    /// How many files the list keeps.
    static constexpr int capacity = 8;

    /// The one history, made on first use; its list is read from the settings then.
    static FileHistory& singleton();
    ~FileHistory() override;

    /// Puts the path on top of the list (moving it there when it is listed), drops the oldest beyond the
    /// capacity, stores the list and rebuilds the menu. An empty path is ignored.
    void add(const QString& path);
    /// The listed paths, newest first.
    QStringList files() const { return files_; }
    /// Empties the list (and its stored copy).
    void clear();
    /// Reads the list from the settings again (tests that change the settings store call it).
    void reload();

    /// The menu of the listed files; disabled while the list is empty. Owned by the history.
    QMenu* menu() const { return menu_; }

public slots:
    /// Sets the menu's title in the current language.
    void translate();

signals:
    /// An entry of the menu was chosen.
    void triggered(const QString& path);

private:
    FileHistory();
    void store() const;
    void rebuildMenu();

    QStringList files_;
    QMenu* menu_;
};

} // namespace qt
} // namespace orvek
