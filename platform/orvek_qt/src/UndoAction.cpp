/*
 * A QAction that undoes or redoes on a QUndoStack, labelled "Undo" or "Redo" plus the stack's
 * current command text, and retranslated on every language change. The constructor sets the
 * initial enabled state, the shortcuts and the connections. Triggering goes through on_triggered,
 * which calls the stack's undo or redo.
 */
#include <orvek/qt/UndoAction.h>

#include <orvek/qt/translation/Manager.h>

#include <QKeySequence>
#include <QUndoStack>

namespace orvek {
namespace qt {

QAction* UndoAction::createUndoAction(QUndoStack* stack, QObject* parent) { return new UndoAction(Undo, stack, parent); }

QAction* UndoAction::createRedoAction(QUndoStack* stack, QObject* parent) { return new UndoAction(Redo, stack, parent); }

UndoAction::UndoAction(Kind kind, QUndoStack* stack, QObject* parent) : QAction(parent), kind_(kind), stack_(stack) {
    // A null stack gives a disabled action whose triggers do nothing.
    setEnabled(stack && (kind == Undo ? stack->canUndo() : stack->canRedo()));
    if (stack) {
        // A new command text on the stack relabels the action through translate.
        connect(stack, kind == Undo ? &QUndoStack::undoTextChanged : &QUndoStack::redoTextChanged, this,
                &UndoAction::translate);
    }
    // The platform's keys, and Ctrl+Y for redo wherever the platform's own list lacks it.
    QList<QKeySequence> keys = QKeySequence::keyBindings(kind == Undo ? QKeySequence::Undo : QKeySequence::Redo);
    if (kind == Redo && !keys.contains(QKeySequence(Qt::CTRL | Qt::Key_Y)))
        keys.append(QKeySequence(Qt::CTRL | Qt::Key_Y));
    setShortcuts(keys);
    connect(this, &QAction::triggered, this, &UndoAction::on_triggered);
    connect(&translation::Manager::singleton(), &translation::Manager::languageChanged, this, &UndoAction::translate);
    translate();
}

UndoAction::~UndoAction() = default;

void UndoAction::translate() {
    // With undo text "Move" the label becomes "&Undo Move"; with no text, or no stack, it is plain
    // "&Undo".
    const QString command = stack_ ? (kind_ == Undo ? stack_->undoText() : stack_->redoText()) : QString();
    if (kind_ == Undo)
        setText(command.isEmpty() ? tr("&Undo") : tr("&Undo %1").arg(command));
    else
        setText(command.isEmpty() ? tr("&Redo") : tr("&Redo %1").arg(command));
}

void UndoAction::on_triggered() {
    // A disabled action is refused even when it is triggered from code.
    if (!stack_ || !isEnabled())
        return;
    if (kind_ == Undo)
        stack_->undo();
    else
        stack_->redo();
}

} // namespace qt
} // namespace orvek
