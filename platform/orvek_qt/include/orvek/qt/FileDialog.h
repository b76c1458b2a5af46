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

} // namespace qt
} // namespace orvek
