#pragma once

#include <functional>

class QAction;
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

} // namespace qt
} // namespace orvek
