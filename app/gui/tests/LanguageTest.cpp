// The languages of the main window, chosen in Extras > Language as a user does: the language the start
// selected is ticked; in German the menus, the tab of the main program, the messages window, the library's
// groups and the buttons show the catalogue's German texts; back in English every one of them is English
// again. What counts as German is read from the shipped catalogues themselves. Help > Contents opens the
// pages of the language chosen in the menu, not those of the language stored when the program last ended.

#include "GuiTest.h"

#include <app/gui/Menus.h>

#include <editor/Actions.h>
#include <editor/HelpSystem.h>
#include <editor/componentlibrary/LibraryWidget.h>
#include <editor/componentlibrary/TreeView.h>
#include <editor/views/ProgramPages.h>

#include <orvek/qt/log/Window.h>
#include <orvek/qt/translation/Manager.h>
#include <orvek/qt/translation/Menu.h>

#include <QAbstractButton>
#include <QAction>
#include <QDirIterator>
#include <QFile>
#include <QLineEdit>
#include <QMenuBar>
#include <QSet>
#include <QSettings>
#include <QUrl>
#include <QXmlStreamReader>

#include <functional>

using gui_test::WindowFixture;

namespace {

/// The German texts of every shipped catalogue (user interface, global, unit types, device types) that
/// differ from their English source, and those English sources.
struct Catalogue {
    QSet<QString> german;
    QSet<QString> translatedEnglish;
    QHash<QString, QString> germanOf;
};

Catalogue readShippedCatalogues() {
    Catalogue catalogue;
    QDirIterator files(qEnvironmentVariable("VANVIEW_SOURCE_DIR") + "/vanview2", {"*.xml"}, QDir::Files,
                       QDirIterator::Subdirectories);
    while (files.hasNext()) {
        QFile file(files.next());
        if (!file.open(QIODevice::ReadOnly))
            continue;
        QXmlStreamReader xml(&file);
        QString source;
        while (!xml.atEnd()) {
            xml.readNext();
            if (!xml.isStartElement())
                continue;
            if (xml.qualifiedName() == QLatin1String("tr:source")) {
                source = xml.readElementText();
            } else if (xml.qualifiedName() == QLatin1String("tr:translation") &&
                       xml.attributes().value("tr:lang") == QLatin1String("de")) {
                const QString german = xml.readElementText();
                if (!german.isEmpty() && german != source) {
                    catalogue.german.insert(german);
                    catalogue.translatedEnglish.insert(source);
                    catalogue.germanOf.insert(source, german);
                }
            }
        }
    }
    return catalogue;
}

class LanguageTest : public WindowFixture {
protected:
    void TearDown() override {
        orvek::qt::translation::Manager::singleton().setLanguage("en");
        WindowFixture::TearDown();
    }

    orvek::qt::translation::Menu* languageMenu() const {
        return window->menus()->findChild<orvek::qt::translation::Menu*>();
    }

    /// Chooses a language in Extras > Language as a user does.
    void choose(const QString& fullName) {
        for (QAction* action : languageMenu()->actions())
            if (action->text() == fullName)
                action->trigger();
        editor_test::keepProcessing(std::chrono::milliseconds(20));
    }

    QString ticked() const {
        QStringList checked;
        for (QAction* action : languageMenu()->actions())
            if (action->isChecked())
                checked << action->text();
        return checked.join(", ");
    }

    void addMenu(QMenu* menu, QStringList& texts) const {
        // The menus that fill themselves when they open are opened.
        QMetaObject::invokeMethod(menu, "aboutToShow");
        texts << "menu " + menu->title();
        for (QAction* action : menu->actions()) {
            if (action->isSeparator())
                continue;
            if (action->menu() && action->menu() != languageMenu())
                addMenu(action->menu(), texts);
            else if (!action->menu())
                texts << "entry " + action->text();
        }
    }

    /// What the window shows in words: menu titles and entries, tab titles, the messages window's title, the
    /// library's groups with their rows (devices and the units they offer) and every button's text.
    QStringList shownTexts() const {
        QStringList texts;
        for (QAction* action : window->menus()->actions())
            addMenu(action->menu(), texts);
        for (int tab = 0; tab < window->programView()->count(); ++tab)
            texts << "tab " + window->programView()->tabText(tab);
        texts << "dock " + window->messagesWindow()->windowTitle();
        auto* page = qobject_cast<wirebench::project::SDFView*>(window->programView()->widget(1));
        const QAbstractItemModel* library = page->library()->treeView()->model();
        std::function<void(const QModelIndex&)> addRows = [&](const QModelIndex& parent) {
            for (int child = 0; child < library->rowCount(parent); ++child) {
                const QModelIndex row = library->index(child, 0, parent);
                texts << "row " + row.data().toString();
                addRows(row);
            }
        };
        for (int row = 0; row < library->rowCount(); ++row) {
            const QModelIndex group = library->index(row, 0);
            texts << "group " + group.data().toString();
            addRows(group);
        }
        for (const QAbstractButton* button : window->findChildren<QAbstractButton*>())
            if (!button->text().isEmpty())
                texts << "button " + button->text();
        return texts;
    }

    static QString textOf(const QString& shown) { return shown.section(' ', 1); }
};

TEST_F(LanguageTest, TheLanguageTheStartChoseIsTicked) {
    ASSERT_TRUE(languageMenu());
    EXPECT_EQ(ticked(), "English");
    choose("Deutsch");
    EXPECT_EQ(ticked(), "Deutsch");
    choose("English");
    EXPECT_EQ(ticked(), "English");
}

TEST_F(LanguageTest, GermanShowsTheCataloguesTextsAndEnglishComesBackWhole) {
    const Catalogue catalogue = readShippedCatalogues();
    ASSERT_FALSE(catalogue.german.isEmpty());
    // A global variable, so that the variables' group has rows.
    gui_test::DialogAnswers dialogs;
    dialogs.fill = [](QDialog& dialog) {
        if (auto* name = dialog.findChild<QLineEdit*>())
            name->setText("speed");
    };
    active()->addGlobalVariableAction()->trigger();
    const QStringList english = shownTexts();

    // German, and a new project made in German.
    gui_test::BoxRecorder boxes;
    boxes.answers = {QMessageBox::Discard};
    choose("Deutsch");
    wirebench::Actions::singleton().newProjectAction->trigger();
    active()->addGlobalVariableAction()->trigger();
    const QStringList german = shownTexts();
    QStringList stillEnglish;
    for (const QString& shown : german)
        if (catalogue.translatedEnglish.contains(textOf(shown)))
            stillEnglish << shown;
    EXPECT_TRUE(stillEnglish.isEmpty()) << stillEnglish.join("\n").toStdString();
    // The words a user meets first are all in the catalogue.
    for (const char* expected : {"menu &Datei", "menu &Bearbeiten", "menu &Ansicht", "menu &Hilfe",
                                 "tab Hauptprogramm", "dock Meldungen", "group Variablen"})
        EXPECT_TRUE(german.contains(expected)) << expected << "\n" << german.join("\n").toStdString();

    choose("English");
    const QStringList back = shownTexts();
    QStringList stillGerman;
    for (const QString& shown : back)
        if (catalogue.german.contains(textOf(shown)) && !catalogue.translatedEnglish.contains(textOf(shown)))
            stillGerman << shown;
    EXPECT_TRUE(stillGerman.isEmpty()) << stillGerman.join("\n").toStdString();
    EXPECT_EQ(back, english);
}

TEST_F(LanguageTest, HelpContentsOpensThePagesOfTheLanguageChosenInThisSession) {
    QStringList opened;
    wirebench::setHelpOpener([&](const QUrl& page) {
        opened << page.toLocalFile();
        return true;
    });
    struct RestoreOpener {
        ~RestoreOpener() { wirebench::setHelpOpener(nullptr); }
    } restore;
    gui_test::BoxRecorder boxes;
    const QString stored = QSettings().value("language").toString();
    const QString help = QFileInfo(QSettings().value("helpdir").toString()).absoluteFilePath();
    for (const char* language : {"Deutsch", "English"}) {
        choose(language);
        // Help > Contents, as the help menu (the last one) offers it.
        QAction* contents = wirebench::Actions::singleton().helpContentsAction;
        ASSERT_TRUE(window->menus()->actions().last()->menu()->actions().contains(contents));
        contents->trigger();
    }
    EXPECT_EQ(opened, (QStringList{help + "/de/index.html", help + "/en/index.html"}));
    EXPECT_EQ(QSettings().value("language").toString(), stored) << "stored only when the program ends";
    EXPECT_TRUE(boxes.boxes.isEmpty()) << boxes.boxes.join("\n").toStdString();
}

} // namespace
