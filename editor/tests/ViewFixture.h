#pragma once

// The fixture of the project view's tests: projects opened through the project manager with a view each, as
// the GUI program opens them (the subprogram tabs the file records, the current tab it names), answers to the
// name dialogs and the tab menu in place of a user, and the views and projects gone at the end.

#include "SystemFixture.h"

#include <editor/gui/RenameDialog.h>
#include <editor/views/View.h>

#include <engine/model/Project.h>
#include <engine/sdf/Model.h>

#include <orvek/qt/Menu.h>

#include <QAction>
#include <QContextMenuEvent>
#include <QDialogButtonBox>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QTabBar>

#include <memory>
#include <optional>

namespace editor_test {

/// Answers dialogs: a name dialog gets `name` and is accepted (or rejected without a name).
struct DialogAnswer {
    DialogAnswer() {
        previous = orvek::qt::setDialogRunner([this](QDialog& dialog) {
            auto* rename = qobject_cast<wirebench::gui::RenameDialog*>(&dialog);
            if (rename) {
                titles.append(rename->windowTitle());
                proposals.append(rename->name());
                if (!name.isNull())
                    rename->lineEdit()->setText(name);
                okEnabled.append(rename->buttonBox()->button(QDialogButtonBox::Ok)->isEnabled());
                // A user can only accept a name that OK takes.
                if (!okEnabled.last())
                    return QDialog::Rejected;
            }
            return name.isNull() ? QDialog::Rejected : QDialog::Accepted;
        });
    }
    ~DialogAnswer() { orvek::qt::setDialogRunner(previous); }
    QString name;
    QStringList titles;
    QStringList proposals;
    QList<bool> okEnabled;
    orvek::qt::DialogRunner previous;
};

/// Chooses the menu entry of that text (none: nothing), recording the entries offered.
struct MenuAnswer {
    explicit MenuAnswer(const QString& choice) : choice(choice) {
        previous = orvek::qt::setMenuRunner([this](QMenu& menu, const QPoint&) -> QAction* {
            offered.clear();
            QAction* chosen = nullptr;
            for (QAction* action : menu.actions()) {
                if (action->isSeparator())
                    continue;
                offered.append(action->text());
                if (action->text() == this->choice)
                    chosen = action;
            }
            if (chosen)
                chosen->trigger();
            return chosen;
        });
    }
    ~MenuAnswer() { orvek::qt::setMenuRunner(previous); }
    QString choice;
    QStringList offered;
    orvek::qt::MenuRunner previous;
};

class ViewFixture : public SystemFixture {
protected:
    using Project = wirebench::project::Project;
    using View = wirebench::project::View;

    /// Opens the project file with a view of its own, which becomes `project` and `view`; the project is the
    /// active one. With `holdPages` the view is shown and the tabs are raised while it holds its pages, as the GUI
    /// program opens a file, so that no page but the current one is made.
    void open(const QString& path, bool holdPages = false) {
        Project::TabMap tabs;
        int current = -1;
        project = manager().createProjectFromFile(QFileInfo(path), &tabs, &current);
        ASSERT_TRUE(project);
        view = new View(project);
        view->resize(640, 480);
        std::optional<View::PageHold> hold;
        if (holdPages) {
            view->show();
            hold.emplace(*view);
        }
        for (auto it = tabs.begin(); it != tabs.end(); ++it)
            view->on_raiseView(it.value(), true);
        if (current >= 0 && current < view->count())
            view->setCurrentIndex(current);
    }
    void TearDown() override {
        delete view.data();
        SystemFixture::TearDown();
    }

    QStringList tabTexts() const {
        QStringList texts;
        for (int i = 0; i < view->count(); ++i)
            texts.append(view->tabText(i));
        return texts;
    }
    /// The project's subprogram of that name; null when there is none.
    std::shared_ptr<lumgen::sdf::Model> program(const QString& name) const {
        const auto& engine = project->lumgenProject();
        const auto found = engine->findSDFModel(util::XmlString(name.toStdString()));
        return found == engine->getSDFModelsEnd() ? nullptr : std::dynamic_pointer_cast<lumgen::sdf::Model>(*found);
    }
    /// Opens the tab bar's menu on the tab.
    void contextMenu(int tab) {
        const QPoint inBar = view->tabBar()->tabRect(tab).center();
        const QPoint inView = view->tabBar()->mapTo(view, inBar);
        QContextMenuEvent event(QContextMenuEvent::Mouse, inView, view->mapToGlobal(inView));
        QCoreApplication::sendEvent(view, &event);
    }
    /// The icon of the tab as a picture, for comparisons.
    QImage icon(int tab) const { return view->tabIcon(tab).pixmap(16, 16).toImage(); }
    QImage image(const QIcon& icon) const { return icon.pixmap(16, 16).toImage(); }

    Project* project = nullptr;
    QPointer<View> view;
};

} // namespace editor_test
