#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

namespace orvek {
namespace qt {

/// Asks the user for files to open with Qt's open-files dialog (caption, start directory or file, filter) and gives
/// the chosen paths, none when the user cancels. Every such question of the editor's plug-ins goes through here, so
/// that tests can answer instead of a user.
QStringList getOpenFileNames(QWidget* parent, const QString& caption, const QString& directory,
                             const QString& filter);

/// What getOpenFileNames does; the default runs QFileDialog::getOpenFileNames.
using OpenFilesRunner = std::function<QStringList(QWidget* parent, const QString& caption, const QString& directory,
                                                  const QString& filter)>;
/// Replaces what getOpenFileNames does (an empty runner restores the default) and gives the previous runner.
OpenFilesRunner setOpenFilesRunner(OpenFilesRunner runner);

/// The questions for one name that the plug-ins ask.
enum class FileQuestion {
    OpenFile,  ///< an existing file to read (QFileDialog::getOpenFileName)
    SaveFile,  ///< a file to write, new or existing (QFileDialog::getSaveFileName)
    Directory  ///< an existing folder, folders only shown (QFileDialog::getExistingDirectory)
};

/// Asks the user for a file to read (caption, start directory or file, filter); empty when the user cancels.
QString getOpenFileName(QWidget* parent, const QString& caption, const QString& directory, const QString& filter);
/// Asks the user for a file to write; empty when the user cancels.
QString getSaveFileName(QWidget* parent, const QString& caption, const QString& directory, const QString& filter);
/// The same with a filter (one of `filter`'s ";;"-separated parts) preselected from `selectedFilter`, which
/// receives the filter the user selected; a replaced question (setFileNameRunner) leaves it as it was.
QString getSaveFileName(QWidget* parent, const QString& caption, const QString& directory, const QString& filter,
                        QString* selectedFilter);
/// Asks the user for an existing folder, showing folders only; empty when the user cancels.
QString getExistingDirectory(QWidget* parent, const QString& caption, const QString& directory);

/// What the three questions for one name do (the filter is empty for a folder); the default runs Qt's file dialog.
using FileNameRunner = std::function<QString(FileQuestion question, QWidget* parent, const QString& caption,
                                             const QString& directory, const QString& filter)>;
/// Replaces what the questions for one name do (an empty runner restores the default) and gives the previous one.
FileNameRunner setFileNameRunner(FileNameRunner runner);

} // namespace qt
} // namespace orvek
