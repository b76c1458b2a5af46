/*
 * A flat tab-closing button that swaps between two pixmaps as the mouse enters and leaves, carries
 * a Ctrl+Shift+W shortcut and keeps its tool tip in the current language.
 */
#include <editor/views/ViewCloseButton.h>

#include <orvek/qt/translation/Manager.h>

#include <QIcon>
#include <QKeySequence>

namespace wirebench {
namespace project {

ViewCloseButton::ViewCloseButton(QWidget* parent)
    : QPushButton(parent), normal_(QStringLiteral(":/wirebench_lib/icons/close.png")),
      hover_(QStringLiteral(":/wirebench_lib/icons/close_mouseover.png")) {
    setFlat(true);
    setIcon(QIcon(normal_));
    setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_W));
    // The tool tip is retranslated on each language switch; the direct call below sets it once for
    // the language already active.
    connect(&orvek::qt::translation::Manager::singleton(), &orvek::qt::translation::Manager::languageChanged, this,
            &ViewCloseButton::translate);
    translate();
}

ViewCloseButton::~ViewCloseButton() = default;

void ViewCloseButton::translate() { setToolTip(tr("Close tab (Ctrl+Shift+W)")); }

void ViewCloseButton::enterEvent(QEvent* event) {
    setIcon(QIcon(hover_));
    QPushButton::enterEvent(event);
}

void ViewCloseButton::leaveEvent(QEvent* event) {
    setIcon(QIcon(normal_));
    QPushButton::leaveEvent(event);
}

} // namespace project
} // namespace wirebench
