/*
 * Sets the dock's title when it is built and again on each language change the translation manager
 * signals, so the title follows the current language.
 */
#include <editor/variablemanager/Window.h>

#include <orvek/qt/translation/Manager.h>

namespace wirebench {
namespace variablemanager {

Window::Window(QWidget* parent) : QDockWidget(parent) {
    connect(&orvek::qt::translation::Manager::singleton(), &orvek::qt::translation::Manager::languageChanged, this,
            &Window::translate);
    translate();
}

Window::~Window() = default;

void Window::translate() { setWindowTitle(tr("Variable manager")); }

} // namespace variablemanager
} // namespace wirebench
