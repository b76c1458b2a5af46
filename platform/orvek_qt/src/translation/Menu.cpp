/*
 * Builds a language menu from the translation manager's list of language codes, with one checkable
 * action per code in an exclusive group. The menu is rebuilt each time the manager reports a
 * language change. Choosing an action asks the manager, through a queued call, to switch to that
 * action's code.
 */
#include <orvek/qt/translation/Menu.h>

#include <orvek/qt/translation/Manager.h>

#include <QAction>
#include <QActionGroup>

namespace orvek {
namespace qt {
namespace translation {

Menu::Menu(QWidget* parent) : QMenu(parent), group_(new QActionGroup(this)) {
    group_->setExclusive(true);
    connect(&Manager::singleton(), &Manager::languageChanged, this, &Menu::translate);
    translate();
}

Menu::~Menu() = default;

void Menu::translate() {
    setTitle(tr("&Language"));
    // Deleting the old actions takes them out of the menu and the group before the list is
    // refilled, so a rebuild never leaves duplicate entries.
    for (QAction* action : group_->actions())
        delete action;
    Manager& manager = Manager::singleton();
    const QStringList codes = manager.languages();
    const QStringList names = manager.fullNames();
    for (int i = 0; i < codes.size(); ++i) {
        const QString code = codes.at(i);
        // A code with no matching full name shows the code itself, for example a third code when
        // only two names are listed.
        QAction* action = new QAction(i < names.size() ? names.at(i) : code, group_);
        action->setCheckable(true);
        action->setChecked(code == manager.currentLanguage());
        action->setData(code);
        // Queued: the change rebuilds this menu, which deletes the action being triggered.
        connect(action, &QAction::triggered, this,
                [code] { Manager::singleton().setLanguage(code); }, Qt::QueuedConnection);
        addAction(action);
    }
}

} // namespace translation
} // namespace qt
} // namespace orvek
