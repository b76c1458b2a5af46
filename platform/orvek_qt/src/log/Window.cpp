#include <orvek/qt/log/Window.h>

#include <orvek/qt/log/Log.h>
#include <orvek/qt/log/View.h>
#include <orvek/qt/translation/Manager.h>

#include <QAction>

namespace orvek {
namespace qt {
namespace log {

Window::Window(QAction* toggle, QWidget* parent)
    : QDockWidget(parent), view_(new View(Log::instance(), this)), toggle_(toggle) {
    setObjectName(QStringLiteral("MessagesWindow"));
    setWidget(view_);
    if (toggle) {
        toggle->setCheckable(true);
        toggle->setChecked(isVisible());
        connect(toggle, &QAction::toggled, this, &QWidget::setVisible);
        connect(this, &QDockWidget::visibilityChanged, this, [this](bool) {
            // visibilityChanged also reports a tab of a dock area going to the back; the window's own
            // hidden state is what the action shows.
            if (toggle_)
                toggle_->setChecked(!isHidden());
        });
    }
    connect(&translation::Manager::singleton(), &translation::Manager::languageChanged, this, &Window::translate);
    translate();
}

Window::~Window() = default;

void Window::translate() { setWindowTitle(tr("Messages")); }

} // namespace log
} // namespace qt
} // namespace orvek
