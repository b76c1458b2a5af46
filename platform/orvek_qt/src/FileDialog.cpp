#include <orvek/qt/FileDialog.h>

#include <QFileDialog>

namespace orvek {
namespace qt {

namespace {

OpenFilesRunner& currentRunner() {
    static OpenFilesRunner runner;
    return runner;
}

} // namespace

QStringList getOpenFileNames(QWidget* parent, const QString& caption, const QString& directory,
                             const QString& filter) {
    if (const OpenFilesRunner& runner = currentRunner())
        return runner(parent, caption, directory, filter);
    return QFileDialog::getOpenFileNames(parent, caption, directory, filter);
}

OpenFilesRunner setOpenFilesRunner(OpenFilesRunner runner) {
    OpenFilesRunner previous = std::move(currentRunner());
    currentRunner() = std::move(runner);
    return previous;
}

} // namespace qt
} // namespace orvek
