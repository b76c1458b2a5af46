#pragma once

// The pieces of the file units' dialogs that name files and folders.

#include <QStyle>

class QLineEdit;
class QToolButton;
class QWidget;

namespace fileunitsui {

/// Gives the field a completer over the file system: folders and files, or folders only; drives are offered, the
/// entries for a folder itself and its parent are not, and letter case is ignored.
void addPathCompleter(QLineEdit* field, bool withFiles);

/// A tool button showing the style's standard icon, with the object name.
QToolButton* iconButton(QWidget* parent, QStyle::StandardPixmap icon, const QString& objectName);

/// The path a file or folder name of a unit's input stands for, as the run side takes it: an absolute name as it is,
/// a relative one below the folder of the project that last ran (plugin::simulation::projectDirectory) when there
/// is one, else as given.
QString resolved(const QString& name);

/// The first of the user's home folders; empty when there is none.
QString homeFolder();

/// Hands a folder to the desktop's viewer: the one the name stands for (see resolved) when the name is not empty and
/// that folder exists, otherwise the user's picture folder (nothing when there is none).
void openFolder(const QString& name);

} // namespace fileunitsui
