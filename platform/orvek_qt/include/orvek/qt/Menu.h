#pragma once

#include <functional>

class QAction;
class QDialog;
class QMenu;
class QPoint;

namespace orvek {
namespace qt {

/// Runs a menu's modal loop at a global position and gives the chosen action (null: none). Every
/// context menu of the system opens through here, so that tests can choose instead of a user.
QAction* execMenu(QMenu& menu, const QPoint& globalPosition);

/// What execMenu does; the default runs QMenu::exec.
using MenuRunner = std::function<QAction*(QMenu& menu, const QPoint& globalPosition)>;
/// Replaces what execMenu does (an empty runner restores the default) and gives the previous runner.
MenuRunner setMenuRunner(MenuRunner runner);

/// Runs a dialog's modal loop and gives its result (QDialog::Accepted or Rejected). Every modal dialog
/// of the editor opens through here, so that tests can fill in and answer a dialog instead of a user.
int execDialog(QDialog& dialog);

/// What execDialog does; the default runs QDialog::exec.
using DialogRunner = std::function<int(QDialog& dialog)>;
/// Replaces what execDialog does (an empty runner restores the default) and gives the previous runner.
DialogRunner setDialogRunner(DialogRunner runner);

} // namespace qt
} // namespace orvek
