/*
 * Runs context menus and modal dialogs through replaceable functions: execMenu and execDialog call
 * the installed MenuRunner or DialogRunner when one is set, and otherwise QMenu::exec or
 * QDialog::exec. Each setter installs a runner and returns the previous one, so a caller can
 * restore it afterwards.
 */
#include <orvek/qt/Menu.h>

#include <QDialog>
#include <QMenu>

namespace orvek {
namespace qt {

namespace {

MenuRunner& currentMenuRunner() {
    static MenuRunner runner;
    return runner;
}

DialogRunner& currentDialogRunner() {
    static DialogRunner runner;
    return runner;
}

} // namespace

QAction* execMenu(QMenu& menu, const QPoint& globalPosition) {
    if (const MenuRunner& runner = currentMenuRunner())
        return runner(menu, globalPosition);
    return menu.exec(globalPosition);
}

MenuRunner setMenuRunner(MenuRunner runner) {
    MenuRunner previous = std::move(currentMenuRunner());
    currentMenuRunner() = std::move(runner);
    return previous;
}

int execDialog(QDialog& dialog) {
    if (const DialogRunner& runner = currentDialogRunner())
        return runner(dialog);
    return dialog.exec();
}

DialogRunner setDialogRunner(DialogRunner runner) {
    DialogRunner previous = std::move(currentDialogRunner());
    currentDialogRunner() = std::move(runner);
    return previous;
}

} // namespace qt
} // namespace orvek
