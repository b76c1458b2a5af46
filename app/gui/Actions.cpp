/*
 * Builds the process-wide action set once, on first use, and keeps its texts in the current
 * language. The constructor creates the tool bar toggle and the three task actions and sets which
 * of them can be checked. It then connects the translation manager's language change to translate
 * and calls translate once itself.
 */
#include <app/gui/Actions.h>

#include <orvek/qt/translation/Manager.h>

#include <QAction>
#include <QActionGroup>

namespace vanview {

Actions& Actions::singleton() {
    // A function-local static, so it is created on the first call only, and later calls return the
    // same object.
    static Actions* actions = new Actions(); // never deleted before exit: menus and bars refer to it
    return *actions;
}

Actions::Actions()
    : group(new QActionGroup(this)), showToolbar(new QAction(this)),
      uploadCurProj(new QAction(QIcon(QStringLiteral(":/images/application_go.png")), QString(), group)),
      updateVantro(new QAction(QIcon(QStringLiteral(":/images/refresh.png")), QString(), group)),
      startFilezilla(new QAction(QIcon(QStringLiteral(":/images/filezilla.png")), QString(), group)) {
    // Optional: unchecking the checked task action leads back to the program view.
    group->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
    // Stays uncheckable, so it takes no part in the group's exclusion of the two checkable task
    // actions.
    startFilezilla->setCheckable(false);
    showToolbar->setCheckable(true);
    showToolbar->setChecked(true);
    uploadCurProj->setCheckable(true);
    updateVantro->setCheckable(true);
    connect(&orvek::qt::translation::Manager::singleton(), &orvek::qt::translation::Manager::languageChanged, this,
            &Actions::translate);
    // Called directly so the actions have texts from the start, not only after the first language
    // change.
    translate();
}

Actions::~Actions() = default;

void Actions::translate() {
    showToolbar->setText(tr("Toolbar"));
    uploadCurProj->setText(tr("Upload project"));
    uploadCurProj->setToolTip(tr("Upload current project to Vantro"));
    updateVantro->setText(tr("Software update"));
    updateVantro->setToolTip(tr("Update software installed on Vantro"));
    startFilezilla->setText(tr("Filezilla FTP Client"));
    startFilezilla->setToolTip(tr("Start a preconfigured version of Filezilla FTP client"));
}

} // namespace vanview
