// The main window's import and export commands and the application-wide edit commands.
#include <app/gui/MainWindow.h>

#include <editor/Actions.h>
#include <editor/project/Manager.h>
#include <editor/project/Project.h>
#include <editor/views/View.h>
#include <editor/views/import/DeviceMappingDialog.h>
#include <editor/views/import/SdfDialog.h>

#include <orvek/qt/FileDialog.h>
#include <orvek/qt/Menu.h>
#include <orvek/qt/MessageBox.h>
#include <orvek/qt/log/Log.h>
#include <orvek/qt/log/View.h>
#include <orvek/qt/log/Window.h>

#include <QApplication>
#include <QClipboard>
#include <QFileInfo>
#include <QImageWriter>
#include <QSettings>

namespace vanview {

namespace {

// Filters for a single program: PDF, PostScript, and one image entry listing every format
// QImageWriter can write, in the form "Image (*.png *.jpg)".
QStringList programFilters() {
    QString pictures = MainWindow::tr("Image") + QStringLiteral(" (");
    for (const QByteArray& format : QImageWriter::supportedImageFormats())
        pictures += QStringLiteral("*.") + QString::fromLatin1(format) + QStringLiteral(" ");
    // Drops the space after the last pattern; with no formats at all it removes the space before
    // "(" instead.
    pictures.chop(1);
    pictures += QStringLiteral(")");
    return {MainWindow::tr("PDF document (*.pdf)"), MainWindow::tr("PostScript document (*.ps)"), pictures};
}

// The whole-project export offers only the two document formats.
QStringList projectFilters() {
    return {MainWindow::tr("PDF document (*.pdf)"), MainWindow::tr("PostScript document (*.ps)")};
}

// Last export folder; before the first export, the project open folder.
QString exportDirectory() {
    const QSettings settings;
    return settings.value("Export/saveDirectory", settings.value(MainWindow::loadDirectoryKey)).toString();
}

/// The file chosen for an export (empty when cancelled); remembers the filter and the directory.
QString chooseExportFile(MainWindow& window, const QStringList& filters, const char* filterKey,
                         const QString& proposal) {
    // Stored as an index into the list; an out-of-range index, for example 2 for the two-entry
    // project list, falls back to the first filter.
    int stored = QSettings().value(filterKey, 0).toInt();
    if (stored < 0 || stored >= filters.size())
        stored = 0;
    QString selected = filters.at(stored);
    const QString name = orvek::qt::getSaveFileName(&window, MainWindow::tr("Specify file name"), proposal,
                                                    filters.join(QStringLiteral(";;")), &selected);
    if (name.isEmpty())
        return QString();
    QSettings settings;
    // indexOf gives -1 when the returned text is not in the list, and the range check above turns
    // that into 0 next time.
    settings.setValue(filterKey, filters.indexOf(selected));
    // One folder key shared by program and project exports.
    settings.setValue("Export/saveDirectory", QFileInfo(name).absolutePath());
    return name;
}

/// The base name of the active project's file (no directory, no suffixes); empty without a file.
QString projectBaseName() {
    wirebench::project::Project* project = activeProject();
    // baseName cuts at the first dot, so "a.b.tbpx" gives "a".
    return project ? project->fileInfo().baseName() : QString();
}

/// The messages window's text view when it has the keyboard focus.
orvek::qt::log::View* focusedLogView(MainWindow& window) {
    QWidget* focus = QApplication::focusWidget();
    // Only the messages window's own view counts. Focus on any other widget routes the edit
    // commands to the editor's actions.
    orvek::qt::log::View* view = window.messagesWindow() ? window.messagesWindow()->view() : nullptr;
    return view && focus == view ? view : nullptr;
}

} // namespace

void MainWindow::on_exportProgramAction_triggered() {
    wirebench::project::View* view = programView();
    if (!activeProject() || !view)
        return;
    // Proposal of the form "<folder>/<project>_<tab title>", for example "/data/proj_Main".
    QString proposal = exportDirectory() + QStringLiteral("/");
    if (!projectBaseName().isEmpty())
        proposal += projectBaseName() + QStringLiteral("_");
    proposal += view->tabText(view->currentIndex());
    const QString name = chooseExportFile(*this, programFilters(), "Export/programSelectedFilter", proposal);
    if (name.isEmpty())
        return;
    // The suffix picks the writer: .pdf and .ps go to the document export, and every other name
    // goes to the image export.
    if (name.endsWith(QLatin1String(".pdf")) || name.endsWith(QLatin1String(".ps")))
        view->exportProgramToPdfPs(name);
    else
        view->exportProgramToImage(name);
}

void MainWindow::on_exportProjectAction_triggered() {
    wirebench::project::View* view = programView();
    if (!activeProject() || !view)
        return;
    QString proposal = exportDirectory();
    // Proposal of the form "<folder>/<project>", or just the folder when the project has no file.
    if (!projectBaseName().isEmpty())
        proposal += QStringLiteral("/") + projectBaseName();
    const QString name = chooseExportFile(*this, projectFilters(), "Export/projectSelectedFilter", proposal);
    if (!name.isEmpty())
        view->exportProjectToPdfPs(name);
}

void MainWindow::on_importSdfAction_triggered() {
    wirebench::project::Project* project = activeProject();
    if (!project)
        return;
    const QSettings settings;
    // Imports start from their own remembered folder, falling back to the project open folder.
    const QString start = settings.value("importLoadDirectory", settings.value(loadDirectoryKey)).toString();
    const QString path = orvek::qt::getOpenFileName(this, tr("Choose Project"), start, projectOpenFilter(*this));
    if (path.isEmpty())
        return;
    // The folder of the chosen file, where the next import begins.
    QSettings().setValue("importLoadDirectory", QFileInfo(path).absolutePath());

    QMap<QString, QStringList> programs;
    QMap<QString, QString> devices;
    // Fills programs and devices from the other file; false means that file could not be read.
    if (!project->getSDFsAndDevs(QFileInfo(path), &programs, &devices)) {
        orvek::qt::MessageBox::information(this, tr("Invalid project"), tr("The specified project could not be loaded."));
        return;
    }
    // The file's devices are mapped onto this project's first; cancelling either dialog imports nothing.
    QMap<QString, QString> mapping;
    // A file without devices skips the mapping dialog and imports with an empty mapping.
    if (!devices.isEmpty()) {
        wirebench::project::import::DeviceMappingDialog mappingDialog(devices, project, this);
        if (orvek::qt::execDialog(mappingDialog) != QDialog::Accepted)
            return;
        mapping = mappingDialog.getMapping();
    }
    wirebench::project::import::SdfDialog programDialog(programs, devices, mapping, this);
    // The active project is checked again after the modal dialog, so the import goes only into the
    // project it was prepared for.
    if (orvek::qt::execDialog(programDialog) == QDialog::Accepted && activeProject() == project)
        project->importSDFsIntoProject(QFileInfo(path), programDialog.getSelection(), mapping);
}

void MainWindow::on_copyGlobalAction_triggered() {
    // Copies from the messages view when it has focus; otherwise triggers the editor's copy
    // action.
    if (orvek::qt::log::View* log = focusedLogView(*this))
        log->copy();
    else
        wirebench::Actions::singleton().copyAction->trigger();
}

void MainWindow::on_selectAllGlobalAction_triggered() {
    // Same routing as copy: the focused messages view first, otherwise the editor's select-all
    // action.
    if (orvek::qt::log::View* log = focusedLogView(*this))
        log->selectAll();
    else
        wirebench::Actions::singleton().selectAllAction->trigger();
}

void MainWindow::on_clearSelectionGlobalAction_triggered() {
    // Works on a copy of the text cursor and sets it back, because the view's selection changes
    // only when its cursor is set.
    if (orvek::qt::log::View* log = focusedLogView(*this)) {
        QTextCursor cursor = log->textCursor();
        cursor.clearSelection();
        log->setTextCursor(cursor);
    } else {
        wirebench::Actions::singleton().clearSelectionAction->trigger();
    }
}

} // namespace vanview
