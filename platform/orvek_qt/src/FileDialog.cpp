/*
 * Wraps Qt's static file dialogs behind two replaceable runners: one answers multi-file open
 * questions, the other answers single-path questions (open, save, directory) tagged with a
 * FileQuestion. Each public function asks the installed runner when one is set and falls back to
 * QFileDialog otherwise. The setters install a runner and return the old one for restoring.
 */
#include <orvek/qt/FileDialog.h>

#include <QFileDialog>

namespace orvek {
namespace qt {

namespace {

OpenFilesRunner& currentOpenFilesRunner() {
    static OpenFilesRunner runner;
    return runner;
}

FileNameRunner& currentFileNameRunner() {
    static FileNameRunner runner;
    return runner;
}

// Shared path of the single-path questions: the runner gets the question kind, so one function can
// stand in for all three dialogs.
QString ask(FileQuestion question, QWidget* parent, const QString& caption, const QString& directory,
            const QString& filter) {
    if (const FileNameRunner& runner = currentFileNameRunner())
        return runner(question, parent, caption, directory, filter);
    switch (question) {
    case FileQuestion::OpenFile:
        return QFileDialog::getOpenFileName(parent, caption, directory, filter);
    case FileQuestion::SaveFile:
        return QFileDialog::getSaveFileName(parent, caption, directory, filter);
    case FileQuestion::Directory:
        // The filter is not used for directories; ShowDirsOnly limits the dialog to folders.
        return QFileDialog::getExistingDirectory(parent, caption, directory, QFileDialog::ShowDirsOnly);
    }
    // Reached only for a value outside the enumerators; it answers with an empty path, as a
    // cancelled dialog does.
    return QString();
}

} // namespace

QStringList getOpenFileNames(QWidget* parent, const QString& caption, const QString& directory,
                             const QString& filter) {
    if (const OpenFilesRunner& runner = currentOpenFilesRunner())
        return runner(parent, caption, directory, filter);
    return QFileDialog::getOpenFileNames(parent, caption, directory, filter);
}

OpenFilesRunner setOpenFilesRunner(OpenFilesRunner runner) {
    OpenFilesRunner previous = std::move(currentOpenFilesRunner());
    currentOpenFilesRunner() = std::move(runner);
    return previous;
}

QString getOpenFileName(QWidget* parent, const QString& caption, const QString& directory, const QString& filter) {
    return ask(FileQuestion::OpenFile, parent, caption, directory, filter);
}

QString getSaveFileName(QWidget* parent, const QString& caption, const QString& directory, const QString& filter) {
    return ask(FileQuestion::SaveFile, parent, caption, directory, filter);
}

// With a runner installed, the question goes to it as SaveFile and *selectedFilter is left
// untouched; only the real dialog writes it.
QString getSaveFileName(QWidget* parent, const QString& caption, const QString& directory, const QString& filter,
                        QString* selectedFilter) {
    if (const FileNameRunner& runner = currentFileNameRunner())
        return runner(FileQuestion::SaveFile, parent, caption, directory, filter);
    return QFileDialog::getSaveFileName(parent, caption, directory, filter, selectedFilter);
}

QString getExistingDirectory(QWidget* parent, const QString& caption, const QString& directory) {
    return ask(FileQuestion::Directory, parent, caption, directory, QString());
}

FileNameRunner setFileNameRunner(FileNameRunner runner) {
    FileNameRunner previous = std::move(currentFileNameRunner());
    currentFileNameRunner() = std::move(runner);
    return previous;
}

} // namespace qt
} // namespace orvek
