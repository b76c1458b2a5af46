/*
 * Helpers from which the file units' dialogs build their rows for files and folders. resolved
 * turns a relative name into a path below the folder of the project that ran last, and openFolder
 * and both dialogs' browse buttons go through it, so the folder a dialog opens or starts in is the
 * one the run side would use.
 */
#include <fileunits_ui/FileRow.h>

#include <imagefiles/ImageFiles.h>

#include <plugin/simulation/ProjectDirectory.h>

#include <orvek/qt/Desktop.h>

#include <QCompleter>
#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QStandardPaths>
#include <QToolButton>
#include <QUrl>

namespace fileunitsui {

void addPathCompleter(QLineEdit* field, bool withFiles) {
    auto* model = new QFileSystemModel(field);
    // Drives, NoDot and NoDotDot hold in both cases; in the folders-only case AllDirs keeps
    // folders listed whatever name filter is set.
    QDir::Filters filters = QDir::Drives | QDir::NoDot | QDir::NoDotDot;
    filters |= withFiles ? QDir::Dirs | QDir::Files : QDir::Dirs | QDir::AllDirs;
    model->setFilter(filters);
    model->setRootPath(QString());
    auto* completer = new QCompleter(model, field);
    completer->setCaseSensitivity(Qt::CaseInsensitive);
    field->setCompleter(completer);
}

QToolButton* iconButton(QWidget* parent, QStyle::StandardPixmap icon, const QString& objectName) {
    auto* button = new QToolButton(parent);
    button->setObjectName(objectName);
    button->setIcon(button->style()->standardIcon(icon));
    return button;
}

QString resolved(const QString& name) {
    // e.g. 'log.csv' with the project folder '/work' gives '/work/log.csv'; with no project folder
    // it stays 'log.csv'.
    if (name.isEmpty() || QDir::isAbsolutePath(name))
        return name;
    const QString project = QString::fromStdString(plugin::simulation::projectDirectory());
    return project.isEmpty() ? name : QDir(project).filePath(name);
}

QString homeFolder() {
    const QStringList folders = QStandardPaths::standardLocations(QStandardPaths::HomeLocation);
    return folders.isEmpty() ? QString() : folders.first();
}

void openFolder(const QString& name) {
    const QFileInfo folder(resolved(name));
    QString path;
    if (!name.isEmpty() && folder.isDir())
        path = folder.absoluteFilePath();
    else if (!imagefiles::pictureFolder().isEmpty())
        path = QFileInfo(imagefiles::pictureFolder()).absoluteFilePath();
    if (!path.isEmpty())
        orvek::qt::openUrl(QUrl::fromLocalFile(path));
}

} // namespace fileunitsui
