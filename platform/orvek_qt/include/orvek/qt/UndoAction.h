#pragma once

#include <QAction>
#include <QPointer>

class QUndoStack;

namespace orvek {
namespace qt {

/// The undo or the redo action of an undo stack. Triggering it undoes or redoes the stack's command
/// at the index; its text names that command ("&Undo %1", "&Redo %1", translated in this class's
/// context) and follows the stack and the current language. Its shortcuts are the platform's undo (redo)
/// keys, for redo together with Ctrl+Y.
///
/// Unlike QUndoStack's own actions it leaves enabling to its owner, who may refuse an undo or redo
/// that the stack would allow (and say why in the tool tip): it starts enabled exactly when the
/// stack can undo (redo) and is not enabled or disabled by the stack afterwards.
class UndoAction : public QAction {
    Q_OBJECT

public:
    enum Kind { Undo, Redo };

    /// The undo action of the stack, a child of `parent`.
    static QAction* createUndoAction(QUndoStack* stack, QObject* parent);
    /// The redo action of the stack, a child of `parent`.
    static QAction* createRedoAction(QUndoStack* stack, QObject* parent);

    UndoAction(Kind kind, QUndoStack* stack, QObject* parent);
    ~UndoAction() override;

    Kind kind() const { return kind_; }

public slots:
    /// Sets the text from the stack's current undo (redo) text in the current language.
    void translate();

private:
    void on_triggered();

    Kind kind_;
    QPointer<QUndoStack> stack_;
};

} // namespace qt
} // namespace orvek
