// Translation catalogues: the loader reads a catalogue file of its own and the translation part of a unit
// or device-type file, and reports faults with file, line and column; catalogues answer in the current
// language and merge; the manager reads the language list, finds the catalogues of the user interface in
// its search paths and serves them to Qt's translation functions.

#include "Application.h"

#include <orvek/qt/translation/Container.h>
#include <orvek/qt/translation/Loader.h>
#include <orvek/qt/translation/Manager.h>

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>

using orvek::qt::translation::Container;
using orvek::qt::translation::Loader;
using orvek::qt::translation::Manager;

namespace {

// Fixture for the translation tests: each test gets its own temporary directory and begins with
// the manager's language set to "de", so catalogues answer in German unless a test switches the
// language.
class TranslationTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The shared test application is set up before the manager or Qt's translation functions
        // are used.
        orvek_qt_test::application();
        ASSERT_TRUE(dir_.isValid());
        // The manager is a singleton, so its language outlives a test; TearDown sets it back to
        // the null text so that no test inherits another's language.
        Manager::singleton().setLanguage("de");
    }
    void TearDown() override { Manager::singleton().setLanguage(QString()); }

    // Writes the bytes to a file under the temporary directory, first making any folders the name
    // holds (as in "a.unit/unit.xml"), and returns the full path. A file that does not open fails
    // the test without stopping it, and the path is still returned.
    QString write(const QString& name, const QByteArray& content) {
        const QString path = dir_.filePath(name);
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
        return path;
    }

    QTemporaryDir dir_;
};

// A catalogue of its own: two messages without a context, one with two languages, and one in the
// context "wirebench::Actions". Entities such as &amp; arrive decoded, so the texts are looked up
// as "Output & more" and "&New".
const QByteArray globalCatalogue = R"(<?xml version="1.0" encoding="UTF-8"?>
<tr:translations xmlns:tr="http://vanview.invalid/schema/translation">
  <tr:message>
    <tr:source>Input</tr:source>
    <tr:translation tr:lang="de">Eingang</tr:translation>
    <tr:translation tr:lang="fr">Entrée</tr:translation>
  </tr:message>
  <tr:message><tr:source>Output &amp; more</tr:source><tr:translation tr:lang="de">Ausgang &amp; mehr</tr:translation></tr:message>
  <tr:context tr:name="wirebench::Actions">
    <tr:message>
      <tr:source>&amp;New</tr:source>
      <tr:translation tr:lang="de">&amp;Neu</tr:translation>
    </tr:message>
  </tr:context>
</tr:translations>
)";

TEST_F(TranslationTest, ACatalogueFileOfItsOwnReadsWithItsContextsAndLanguages) {
    Loader loader;
    ASSERT_TRUE(loader.load(write("global.xml", globalCatalogue))) << loader.currentError().toStdString();
    EXPECT_TRUE(loader.currentError().isEmpty());
    const auto container = loader.container();
    ASSERT_TRUE(container);

    EXPECT_TRUE(container->contains("Input"));
    EXPECT_EQ(container->tr("Input", true), "Eingang");
    EXPECT_EQ(container->tr("Output & more", true), "Ausgang & mehr");
    EXPECT_EQ(container->translate(QString(), "Input", "fr"), QString::fromUtf8("Entrée"));
    // Texts of a context are not texts without context.
    EXPECT_FALSE(container->contains("&New"));
    EXPECT_EQ(container->translate("wirebench::Actions", "&New", "de"), "&Neu");
    EXPECT_EQ(container->languages(), QStringList({"de", "fr"}));
    // The size counts translations, not messages: "Input" has two, "Output & more" one and "&New"
    // one, which makes 4.
    EXPECT_EQ(container->size(), 4);
}

TEST_F(TranslationTest, TheTranslationPartOfAUnitFileIsFoundAmongTheDocumentElementsChildren) {
    const QByteArray unitFile = R"(<unit:unitdescription xmlns:unit="u">
  <unit:unittypes><unit:unittype unit:id="x"><unit:guiinfo/></unit:unittype></unit:unittypes>
  <tr:translations>
    <tr:message><tr:source>Lua script</tr:source><tr:translation tr:lang="de">Lua-Skript</tr:translation></tr:message>
  </tr:translations>
</unit:unitdescription>)";
    Loader loader;
    // The path looks like a unit folder; the loader skips unit:unittypes and reads only the
    // tr:translations child of the document element.
    ASSERT_TRUE(loader.load(write("a.unit/unit.xml", unitFile))) << loader.currentError().toStdString();
    EXPECT_EQ(loader.container()->tr("Lua script"), "Lua-Skript");
    EXPECT_EQ(loader.container()->size(), 1);
}

TEST_F(TranslationTest, AFileWithoutCatalogueLoadsAsAnEmptyCatalogue) {
    Loader loader;
    // A file with no translations part still loads: the container exists and is empty, rather than
    // missing.
    ASSERT_TRUE(loader.load(write("plain.xml", "<dev:device dev:id=\"Generic\"><dev:inputs/></dev:device>")));
    ASSERT_TRUE(loader.container());
    EXPECT_TRUE(loader.container()->isEmpty());
}

TEST_F(TranslationTest, FaultsAreReportedWithFileLineAndColumnAndLeaveNoCatalogue) {
    struct Case {
        const char* name;
        QByteArray content;
        QString expected; // the end of the error text, after the path
    };
    // Each column is the one where the offending tag ends: "<tr:message>" is 12 characters, the
    // indented one ends at 14, and in "nolang" the tags before and including "<tr:translation>"
    // add up to 12 + 11 + 1 + 12 + 16 = 52.
    const Case cases[] = {
        {"unclosed", "<tr:translations>\n<tr:message>", ":2:12: Premature end of document."},
        {"nosource", "<tr:translations>\n  <tr:message><tr:translation tr:lang=\"de\">x</tr:translation></tr:message>\n</tr:translations>",
         ":2:14: <tr:message> without <tr:source>"},
        {"nolang", "<tr:translations>\n<tr:message><tr:source>a</tr:source><tr:translation>x</tr:translation></tr:message></tr:translations>",
         ":2:52: <tr:translation> without tr:lang"},
        {"unknown", "<tr:translations>\n<tr:mesage/></tr:translations>", ":2:12: unexpected element <tr:mesage>"},
    };
    for (const Case& c : cases) {
        const QString path = write(QString(c.name) + ".xml", c.content);
        Loader loader;
        EXPECT_FALSE(loader.load(path)) << c.name;
        EXPECT_EQ(loader.currentError(), "Error in translation file " + path + c.expected) << c.name;
        // A failed load leaves the loader with no container at all, not an empty one.
        EXPECT_FALSE(loader.container()) << c.name;
    }

    Loader loader;
    const QString missing = dir_.filePath("missing.xml");
    EXPECT_FALSE(loader.load(missing));
    // Only the start of the message is checked, because after the quoted path comes the reason the
    // file could not be read.
    EXPECT_TRUE(loader.currentError().startsWith("Cannot read translation file \"" + missing + "\": "));
}

TEST_F(TranslationTest, CataloguesAnswerInTheCurrentLanguageAndFallBackToTheText) {
    Container container;
    container.insert(QString(), "Input", "de", "Eingang");
    EXPECT_TRUE(container.contains("Input"));

    // The container answers in the manager's current language, so switching to "en" hides the "de"
    // translation that is stored.
    Manager::singleton().setLanguage("en");
    EXPECT_FALSE(container.contains("Input"));
    EXPECT_EQ(container.tr("Input", true), "Input");
    // Without the fallback flag an untranslated text gives the null text, which tells it apart
    // from a translation that is empty.
    EXPECT_TRUE(container.tr("Input", false).isNull());
    EXPECT_EQ(container.tr("Unknown", true), "Unknown");
}

TEST_F(TranslationTest, MergingKeepsTheTranslationsACatalogueHasAndTakesTheOthers) {
    Container top;
    top.insert(QString(), "Motor", "de", "Motor (oben)");
    Container sub;
    sub.insert(QString(), "Motor", "de", "Motor (unten)");
    sub.insert(QString(), "Motor", "fr", "Moteur");
    sub.insert(QString(), "Speed", "de", "Geschwindigkeit");

    // The merge keeps top's own "de" text for "Motor" and takes sub's "fr" text for it and its
    // "Speed", so top ends with 3 translations.
    top.add(sub);
    EXPECT_EQ(top.tr("Motor"), "Motor (oben)");
    EXPECT_EQ(top.translate(QString(), "Motor", "fr"), "Moteur");
    EXPECT_EQ(top.tr("Speed"), "Geschwindigkeit");
    EXPECT_EQ(top.size(), 3);
}

TEST_F(TranslationTest, TheManagerServesTheCataloguesOfItsLanguageListToQt) {
    // The list's own folder is searched first, then the search paths in order.
    write("list/translations.xml", R"(<tr:languages>
  <tr:language tr:code="en" tr:name="English"/>
  <tr:language tr:code="de" tr:name="Deutsch"/>
  <tr:catalogue tr:file="first.xml"/>
  <tr:catalogue tr:file="second.xml"/>
  <tr:catalogue tr:file="absent.xml"/>
</tr:languages>)");
    write("list/first.xml", R"(<tr:translations><tr:context tr:name="Ctx">
  <tr:message><tr:source>One</tr:source><tr:translation tr:lang="de">Eins</tr:translation></tr:message>
</tr:context></tr:translations>)");
    // This first.xml lies in a search path, but the list's own folder is searched first, so "One"
    // reads as "Eins" and not "Falsch".
    write("extra/first.xml", R"(<tr:translations><tr:context tr:name="Ctx">
  <tr:message><tr:source>One</tr:source><tr:translation tr:lang="de">Falsch</tr:translation></tr:message>
</tr:context></tr:translations>)");
    write("extra/second.xml", R"(<tr:translations><tr:context tr:name="Ctx">
  <tr:message><tr:source>Two</tr:source><tr:translation tr:lang="de">Zwei</tr:translation></tr:message>
</tr:context></tr:translations>)");

    Manager& manager = Manager::singleton();
    // The search path stays on the singleton after this test. second.xml is found only here, and
    // absent.xml is found nowhere, yet the load below still succeeds.
    manager.addTranslatorSearchPath(dir_.filePath("extra"));
    ASSERT_TRUE(manager.load(QFileInfo(dir_.filePath("list/translations.xml")))) << manager.currentError().toStdString();
    EXPECT_EQ(manager.languages(), QStringList({"en", "de"}));
    EXPECT_EQ(manager.fullNames(), QStringList({"English", "Deutsch"}));

    // The spy starts after the list is loaded, so it counts only the setLanguage calls below.
    QSignalSpy changed(&manager, &Manager::languageChanged);
    manager.setLanguage("de");
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(manager.currentLanguageString(), "de");
    EXPECT_EQ(QCoreApplication::translate("Ctx", "One"), "Eins");
    EXPECT_EQ(QCoreApplication::translate("Ctx", "Two"), "Zwei");
    // A text that no catalogue translates comes back from Qt as it is.
    EXPECT_EQ(QCoreApplication::translate("Ctx", "Three"), "Three");

    manager.setLanguage("en");
    EXPECT_EQ(changed.count(), 2);
    // The catalogues hold no "en" texts, so Qt gives back the source text.
    EXPECT_EQ(QCoreApplication::translate("Ctx", "One"), "One");
}

TEST_F(TranslationTest, ALanguageListThatDoesNotReadChangesNothing) {
    Manager& manager = Manager::singleton();
    write("good/translations.xml", R"(<tr:languages><tr:language tr:code="de" tr:name="Deutsch"/></tr:languages>)");
    ASSERT_TRUE(manager.load(QFileInfo(dir_.filePath("good/translations.xml"))));

    const QString broken = write("bad/translations.xml", "<tr:languages>\n<tr:language tr:name=\"x\"/></tr:languages>");
    EXPECT_FALSE(manager.load(QFileInfo(broken)));
    // Column 26 is the end of '<tr:language tr:name="x"/>': 12 + 1 + 11 + 2 characters.
    EXPECT_EQ(manager.currentError(), "Error in language list " + broken + ":2:26: <tr:language> without tr:code");
    // The failed load keeps the language list read before it.
    EXPECT_EQ(manager.fullNames(), QStringList({"Deutsch"}));

    EXPECT_FALSE(manager.load(QFileInfo(dir_.filePath("none/translations.xml"))));
    // A list file that does not exist fails as well, with a "Cannot read language list" error.
    EXPECT_TRUE(manager.currentError().startsWith("Cannot read language list"));
}

} // namespace
