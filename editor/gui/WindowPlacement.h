#pragma once

// Where the editor's own windows (device dialogs, unit dialogs) open: owned by the program's main window, and
// wholly on the screen that shows what they belong to.

#include <QMargins>
#include <QPoint>
#include <QRect>

class QWidget;

namespace wirebench {
namespace gui {

/// The program's main window: the top-level widget named "MainWindow"; null without one.
QWidget* mainWindow();

/// The available geometry (without panels and task bars) of the screen that shows the global point; where no
/// screen shows it, of the main window's screen, or of the primary screen.
QRect availableGeometryAt(const QPoint& point);

/// The window's frame around its contents: the window system's when it has told it, otherwise room for a title
/// bar and thin borders, so that a window placed before its first showing keeps its title bar on the screen.
QMargins windowFrame(const QWidget& window);

/// Makes the window system keep the top-level window above the window of its parent widget (its transient
/// parent), as a window made before its parent's window had no such tie.
void keepAboveOwner(QWidget& window);

/// Gives a top-level window that nobody has given a size yet the size of its contents (its size hint), which its
/// first showing would give it, so that it is placed in the size it shows in. A window given a size (by the user,
/// a restored layout or a resize) keeps it.
void takeContentsSize(QWidget& window);

/// Puts the top-level window at `topLeft` (the top left corner of its frame) as far as the available geometry of
/// the screen that shows `anchor` allows: a window larger than that area is made smaller, and one that would
/// reach past an edge is moved back onto it, frame included. Nothing else changes.
void placeOnScreen(QWidget& window, const QPoint& topLeft, const QPoint& anchor);

} // namespace gui
} // namespace wirebench
