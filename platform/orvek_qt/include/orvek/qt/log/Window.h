#pragma once

#include <QDockWidget>
#include <QPointer>

class QAction;

namespace orvek {
namespace qt {
namespace log {

class View;

/// The messages window: a dock widget (object name "MessagesWindow", so that a main window's saved
/// state restores it) holding a View of the process-wide Log. The toggle action given at construction
/// (checkable) shows and hides the window, and follows it when it is shown or hidden by other means
/// (its close button, a restored state).
///
/// Threads: GUI thread only.
class Window : public QDockWidget {
    Q_OBJECT

public:
    /// A window over Log::singleton() (init must have run); `toggle` is not owned and may be null.
    Window(QAction* toggle, QWidget* parent);
    ~Window() override;

    View* view() const { return view_; }

public slots:
    /// Sets the window title ("Messages") in the current language.
    void translate();

private:
    View* view_;
    QPointer<QAction> toggle_;
};

} // namespace log
} // namespace qt
} // namespace orvek
