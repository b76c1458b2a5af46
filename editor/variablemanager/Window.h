#pragma once

#include <QDockWidget>

namespace wirebench {
namespace variablemanager {

/// A dock-widget shell titled "Variable manager" for hosts that want the manager in a dock of their own
/// (they set a MainView as its widget). The chart page embeds the MainView directly.
class Window : public QDockWidget {
    Q_OBJECT

public:
    explicit Window(QWidget* parent);
    ~Window() override;

public slots:
    /// Sets the title in the current language.
    void translate();
};

} // namespace variablemanager
} // namespace wirebench
