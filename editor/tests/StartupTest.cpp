// The editor library's start-up and shut-down: the settings file copied into the settings store (or the
// default directories written), the keys written at every start, the translations, the singletons that
// singletons_init starts and singletons_done ends, and loadSystem's order of the type, unit and device
// directories, the user's own last.

#include "EditorTest.h"

#include <editor/Actions.h>
#include <editor/EditorStartup.h>
#include <editor/HelpSystem.h>
#include <editor/device/DeviceTypeRegistry.h>
#include <editor/sdf/ActorTypeRegistry.h>

#include <engine/device/model/DeviceTypeRegistry.h>
#include <engine/model/DataRole.h>
#include <engine/model/TypeRegistry.h>
#include <engine/sdf/ActorTypeRegistry.h>

#include <common/LogCapture.h>
#include <orvek/qt/log/Log.h>
#include <orvek/qt/translation/Manager.h>

#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QMetaType>
#include <QSettings>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using editor_test::TempFolder;

QString sourceDir() { return qEnvironmentVariable("VANVIEW_SOURCE_DIR"); }

/// The XML ids that the engine's registries announce, in order.
class Announcements : public lumgen::observer::Observer {
public:
    // Records the payload as an XML id only for TypeRegistered notifications whose payload
    // converts. Other roles and payloads that do not convert are dropped, so ids holds the
    // registration order alone.
    void on_notify(const lumgen::observer::DataRole& role, lumgen::observer::Observable*,
                   const orvek::core::variant::Variant& payload) override {
        bool ok = false;
        const util::XmlString id = wirebench::variantToXmlString(payload, ok);
        if (role == lumgen::observer::TypeRegistered && ok)
            ids.push_back(id.toStdString());
    }
    std::vector<std::string> ids;
};

// Builds a minimal unit description: one unit type with the given id, the given name as its
// display name, and a German translation "<name> (de)". The test on loading order relies on that
// text when it expects "User (de)".
QByteArray unitFile(const QString& id, const QString& name) {
    return QString(R"(<unit:unitdescription xmlns:unit="u" xmlns:var="v">
  <unit:unittypes><unit:unittype unit:id="%1"><unit:typeTemplates/>
    <unit:connectors><unit:in/><unit:out/></unit:connectors><unit:state/>
    <unit:guiinfo><unit:description><unit:name>%2</unit:name></unit:description></unit:guiinfo>
  </unit:unittype></unit:unittypes>
  <tr:translations xmlns:tr="t">
    <tr:message><tr:source>%2</tr:source><tr:translation tr:lang="de">%2 (de)</tr:translation></tr:message>
  </tr:translations>
</unit:unitdescription>)")
        .arg(id, name)
        .toUtf8();
}

// Builds a top-level device whose name is its own id, so that its display name equals the id, e.g.
// "F".
QByteArray deviceFile(const QString& id) {
    return QString(R"(<dev:device xmlns:dev="d" dev:id="%1" dev:toplevel="true">
  <dev:guiinfo><dev:description><dev:name>%1</dev:name></dev:description></dev:guiinfo>
</dev:device>)")
        .arg(id)
        .toUtf8();
}

class StartupTest : public ::testing::Test {
protected:
    // Clears the settings store and removes the sandbox user's home. Without that, the user units
    // and devices written by one test would load as the user's own types in the next one.
    void SetUp() override {
        editor_test::application();
        editor_test::clearSettings();
        QDir(editor_test::sandbox() + "/home/Brandel").removeRecursively();
    }

    /// The settings a start-up with the given INI text leaves in the store.
    void readIni(const QByteArray& ini) { wirebench::readIni(folder_.write("vanview2.ini", ini)); }

    TempFolder folder_;
};

TEST_F(StartupTest, AnExistingSettingsFileIsCopiedKeyByKeyAndMissingKeysStayEmpty) {
    // Lists are quoted: ";" begins a comment in an INI file.
    readIni("[General]\nconfigdir=c\ndevicesdir=\"d1;d2\"\nruntime-lib-dir=rl\nforming=Form\n");
    const QSettings store;
    EXPECT_EQ(store.value("configdir").toString(), "c");
    EXPECT_EQ(store.value("devicesdir").toString(), "d1;d2");
    EXPECT_EQ(store.value("runtime-lib-dir").toString(), "rl");
    EXPECT_EQ(store.value("forming").toString(), "Form");
    // A key missing from the file is copied as an invalid value.
    EXPECT_TRUE(store.contains("helpdir"));
    EXPECT_FALSE(store.value("helpdir").isValid());
    EXPECT_TRUE(store.value("unitsdir").toString().isEmpty());
}

TEST_F(StartupTest, WithoutASettingsFileTheDefaultDirectoriesBesideTheProgramAreWritten) {
    // With no file, the start writes the default directories, all relative to the program's
    // directory.
    wirebench::readIni(folder_.path("absent.ini"));
    const QSettings store;
    const QString appDir = QCoreApplication::applicationDirPath();
    // Each key must hold the program directory followed by its suffix; for example configdir
    // becomes appDir + "/../config". startup-code-dir shares the toolchains folder.
    const std::pair<const char*, const char*> expected[] = {
        {"configdir", "/../config"},       {"debuggersdir", "/../debuggers"},     {"devicesdir", "/../devices"},
        {"examplesdir", "/../examples"},   {"runtimedir", "/../runtime"},         {"helpdir", "/../help"},
        {"platformsdir", "/../platforms"}, {"schemadir", "/../schema"},           {"translationsdir", "/../translations"},
        {"templatesdir", "/../templates"}, {"toolchainsdir", "/../toolchains"},   {"unitsdir", "/../units"},
        {"uploadersdir", "/../uploaders"}, {"cmake-dir", "/../cmake"},            {"arm-gcc-dir", "/../arm-gcc-lumlab"},
        {"startup-code-dir", "/../toolchains"}};
    for (const auto& entry : expected)
        EXPECT_EQ(store.value(entry.first).toString(), appDir + entry.second) << entry.first;
    EXPECT_EQ(store.value("forming").toString(), "VantroView");
    // runtime-lib-dir has no default, so a start without a file leaves it out of the store
    // entirely.
    EXPECT_FALSE(store.contains("runtime-lib-dir"));
}

TEST_F(StartupTest, EveryStartWritesTheProgramDirectoryAndTheDefaultTimeSliceButKeepsTheLoadDirectory) {
    const QString appDir = QCoreApplication::applicationDirPath();
    readIni("[General]\n");
    QSettings store;
    // The first start writes appdir and seeds loadDirectory with the examples folder beside the
    // program.
    EXPECT_EQ(store.value("appdir").toString(), appDir);
    EXPECT_EQ(store.value("loadDirectory").toString(), appDir + "/../examples");
    EXPECT_DOUBLE_EQ(store.value("Models/SDF/DefaultTimeSlice").toDouble(), 0.01);

    store.setValue("appdir", "/elsewhere");
    store.setValue("loadDirectory", "/my/projects");
    store.setValue("Models/SDF/DefaultTimeSlice", 0.5);
    store.sync();
    // The second start overwrites appdir and the default time slice but keeps the loadDirectory
    // the user chose.
    readIni("[General]\n");
    store.sync();
    EXPECT_EQ(store.value("appdir").toString(), appDir);
    EXPECT_EQ(store.value("loadDirectory").toString(), "/my/projects");
    EXPECT_DOUBLE_EQ(store.value("Models/SDF/DefaultTimeSlice").toDouble(), 0.01);

    // Any value under "Models/SDF/TimeSlice" keeps the stored default time slice.
    store.setValue("Models/SDF/TimeSlice", 1);
    // The stored default time slice is set back to 0.5 so that the next start can show it is kept.
    store.setValue("Models/SDF/DefaultTimeSlice", 0.5);
    store.sync();
    readIni("[General]\n");
    store.sync();
    // With a TimeSlice key present the start leaves 0.5 in place; without that key the second
    // start above reset it to 0.01.
    EXPECT_DOUBLE_EQ(store.value("Models/SDF/DefaultTimeSlice").toDouble(), 0.5);
}

TEST_F(StartupTest, TheStartPrintsTheDirectoriesAndTheLanguagesAndSetsTheStoredLanguage) {
    const QString translations = sourceDir() + "/vanview2/translations";
    // The language is stored before the start reads it, so the start switches the translation
    // manager to German.
    QSettings().setValue("language", "de");
    editor_test::MessageCapture capture;
    readIni(("[General]\nconfigdir=conf\ntranslationsdir=" + translations + "\n").toUtf8());

    const QStringList& lines = capture.messages();
    // The start prints one "key value" line per setting in a fixed order: appdir first, then
    // configdir, translationsdir at index 9 and forming at index 15. forming has no value here, so
    // its line ends in a space.
    ASSERT_GE(lines.size(), 17);
    EXPECT_EQ(lines[0], "appdir " + QCoreApplication::applicationDirPath());
    EXPECT_EQ(lines[1], "configdir conf");
    EXPECT_EQ(lines[9], "translationsdir " + translations);
    EXPECT_EQ(lines[15], "forming ");
    EXPECT_TRUE(capture.contains("Translations loaded (English, Deutsch)"));
    EXPECT_EQ(orvek::qt::translation::Manager::singleton().currentLanguage(), "de");
    // A string from the editor's actions comes out in German, which shows the catalogue from the
    // translations folder was loaded.
    EXPECT_EQ(QCoreApplication::translate("wirebench::Actions", "&New"), "&Neu");

    orvek::qt::translation::Manager::singleton().setLanguage("en");
    // writeIni stores the manager's current language, so a switch made while the program runs is
    // kept for the next start.
    wirebench::writeIni();
    EXPECT_EQ(QSettings().value("language").toString(), "en");
}

TEST_F(StartupTest, ALanguageThatTheListDoesNotOfferGivesEnglish) {
    const QString translations = sourceDir() + "/vanview2/translations";
    // "C", "fr" and the empty string all fall back to English. German is set before each start, so
    // "en" comes from that start and not from the previous turn.
    for (const char* language : {"C", "fr", ""}) {
        orvek::qt::translation::Manager::singleton().setLanguage("de");
        QSettings().setValue("language", language);
        readIni(("[General]\ntranslationsdir=" + translations + "\n").toUtf8());
        EXPECT_EQ(orvek::qt::translation::Manager::singleton().currentLanguage(), "en") << language;
    }
}

TEST_F(StartupTest, WithoutAStoredLanguageTheSystemsLanguageIsTaken) {
    readIni("[General]\n");
    // Only the language part of the system locale is stored; for example "de_DE" gives "de".
    EXPECT_EQ(QSettings().value("language").toString(), QLocale::system().name().section('_', 0, 0));
}

TEST_F(StartupTest, ABrokenSettingsFileIsReportedAndWhatReadsIsCopied) {
    editor_test::MessageCapture capture;
    // The section header lacks its "]", so the reader reports a format error. The test still
    // expects unitsdir to be copied.
    const QString path = folder_.write("vanview2.ini", "[General\nunitsdir=units\n");
    wirebench::readIni(path);
    EXPECT_TRUE(capture.contains("The settings file \"" + path + "\" could not be read completely (it is not in INI format)"))
        << capture.messages().join("\n").toStdString();
    EXPECT_EQ(QSettings().value("unitsdir").toString(), "units");
}

class SingletonsTest : public StartupTest {
protected:
    // singletons_done is called only while the help system exists, i.e. after singletons_init ran
    // and the test did not already end the singletons itself.
    void TearDown() override {
        if (wirebench::HelpSystem::_impl)
            wirebench::singletons_done();
    }
};

TEST_F(SingletonsTest, StartUpMakesTheSingletonsAndShutDownEndsThem) {
    readIni("[General]\n");
    Announcements observer;
    wirebench::singletons_init(&observer, 4);

    ASSERT_NE(orvek::qt::log::Log::instance(), nullptr);
    // The log document is limited to 5000 blocks.
    EXPECT_EQ(orvek::qt::log::Log::singleton().maximumBlockCount(), 5000);
    EXPECT_EQ(orvek::qt::translation::Manager::singleton().elementPrefix, "tr");
    // Each of these type names must be registered with Qt's meta-type system once the singletons
    // have started.
    for (const char* type : {"orvek::core::variant::Variant", "lumgen::sim::ExecutionState::State_t",
                             "lumgen::sfc::SFCItemPtr", "lumgen::model::ProgramPtr", "lumgen::model::ProgramRefPtr",
                             "lumgen::device::model::DeviceTypePtr", "plugin::plugin::DataRole"})
        EXPECT_NE(QMetaType::type(type), QMetaType::UnknownType) << type;
    ASSERT_NE(wirebench::HelpSystem::_impl, nullptr);
    const wirebench::Actions& actions = wirebench::Actions::singleton();
    // Paste and save start disabled because there is nothing on the clipboard or open yet.
    EXPECT_FALSE(actions.pasteAction->isEnabled());
    EXPECT_FALSE(actions.pasteHereAction->isEnabled());
    EXPECT_FALSE(actions.saveAction->isEnabled());
    EXPECT_FALSE(actions.saveAsAction->isEnabled());

    // The engine's log reaches the log document.
    lumutil::Log::singleton() << lumutil::Log::Warning << "from the engine" << '\n';
    // The engine's message reaches the log document only once the event loop runs, so events are
    // processed before the log is checked.
    QCoreApplication::processEvents();
    EXPECT_TRUE(orvek::qt::log::Log::singleton().entries().endsWith("\nfrom the engine"))
        << orvek::qt::log::Log::singleton().entries().toStdString();

    wirebench::singletons_done();
    // Ending the singletons clears the help system and the log document and empties the engine's
    // unit type registry.
    EXPECT_EQ(wirebench::HelpSystem::_impl, nullptr);
    EXPECT_EQ(orvek::qt::log::Log::instance(), nullptr);
    EXPECT_EQ(lumgen::sdf::ActorTypeRegistry::singleton().size(), 0u);
    // The engine may still log after the log document is gone.
    wirebench::forwardLogMessage(lumutil::Log::Error, "after the end");
}

TEST_F(SingletonsTest, AMissingGlobalCatalogueIsPostedToTheLog) {
    // The translations folder does not exist, so the global catalogue cannot be read.
    readIni(("[General]\ntranslationsdir=" + folder_.path("none") + "\n").toUtf8());
    wirebench::singletons_init(nullptr, 4);
    QCoreApplication::processEvents();
    // The failure reaches the log only through the event loop and is its first entry.
    EXPECT_TRUE(orvek::qt::log::Log::singleton().entries().startsWith(
        "Cannot read translation file \"" + folder_.path("none") + "/global.xml\""))
        << orvek::qt::log::Log::singleton().entries().toStdString();
}

TEST_F(SingletonsTest, TheSystemLoadsItsDirectoriesInOrderWithTheUsersOwnLast) {
    // Two unit folders and two device folders. The settings file below lists each pair in reverse
    // order, and the user's home holds one more unit (U) and one more device (F).
    folder_.write("units/first/A.unit/unit.xml", unitFile("A", "Alpha"));
    folder_.write("units/second/B.unit/unit.xml", unitFile("B", "Beta"));
    folder_.write("devices/one/D.xml", deviceFile("D"));
    folder_.write("devices/two/E.xml", deviceFile("E"));
    const QString home = editor_test::sandbox() + "/home/Brandel/VantroView4";
    QDir().mkpath(home + "/units/U.unit");
    QDir().mkpath(home + "/devices");
    QFile unitXml(home + "/units/U.unit/unit.xml");
    ASSERT_TRUE(unitXml.open(QIODevice::WriteOnly));
    unitXml.write(unitFile("U", "User"));
    unitXml.close();
    QFile deviceXml(home + "/devices/F.xml");
    ASSERT_TRUE(deviceXml.open(QIODevice::WriteOnly));
    deviceXml.write(deviceFile("F"));
    deviceXml.close();

    // Two ";" in a row name an empty directory between them.
    readIni(QString("[General]\nconfigdir=%1\nunitsdir=\"%2;;%3\"\ndevicesdir=\"%4;%5\"\n")
                .arg(sourceDir() + "/vanview2/config", folder_.path("units/second"), folder_.path("units/first"),
                     folder_.path("devices/two"), folder_.path("devices/one"))
                .toUtf8());
    // Stored before singletons_init so that the start loads the German texts.
    QSettings().setValue("language", "de");
    Announcements observer;
    lumgen::test::LogCapture log;
    wirebench::singletons_init(&observer, 4);
    wirebench::loadSystem(4);

    // Units load first, in the listed folder order (second before first, with the empty entry
    // skipped), then the user's unit. Devices follow the same rule: two, then one, then the user's
    // F.
    EXPECT_EQ(observer.ids, (std::vector<std::string>{"B", "A", "U", "E", "D", "F"}));
    // The built-in "float" type comes from the shipped config folder named by configdir.
    EXPECT_NE(lumgen::model::TypeRegistry::singleton().getType(util::XmlString("float")), nullptr);
    const std::vector<std::string> warnings = log.texts();
    // The empty entry between the two ";" gives exactly one warning, and the quoted name inside it
    // is empty.
    EXPECT_EQ(std::count(warnings.begin(), warnings.end(), "Unit directory \"\" not found"), 1);

    // The editor's registries took the types up as they were announced.
    const auto& units = lumgen::sdf::ActorTypeRegistry::singleton();
    orvek::qt::translation::Manager::singleton().setLanguage("de");
    EXPECT_EQ(wirebench::sdf::ActorTypeRegistry::singleton().displayName(units.getId(util::XmlString("U"))), "User (de)");
    const auto device = lumgen::device::model::DeviceTypeRegistry::singleton().getByXmlId(util::XmlString("F"));
    ASSERT_TRUE(device);
    // The device's display name is its name element, which deviceFile sets to the id.
    EXPECT_EQ(wirebench::device::DeviceTypeRegistry::singleton().deviceTypeDisplayName(device->getId()), "F");
}

TEST_F(SingletonsTest, ADirectoryThatDoesNotExistIsReportedAndTheOthersLoad) {
    folder_.write("units/A.unit/unit.xml", unitFile("A", "Alpha"));
    readIni(QString("[General]\nconfigdir=%1\nunitsdir=\"%2;%3\"\ndevicesdir=%4\n")
                .arg(sourceDir() + "/vanview2/config", folder_.path("missing"), folder_.path("units"),
                     folder_.path("nodevices"))
                .toUtf8());
    lumgen::test::LogCapture log;
    wirebench::singletons_init(nullptr, 4);
    wirebench::loadSystem(4);
    const std::vector<std::string> texts = log.texts();
    // The check matches whole log entries only, not parts of them.
    const auto has = [&texts](const QString& text) {
        return std::find(texts.begin(), texts.end(), text.toStdString()) != texts.end();
    };
    EXPECT_TRUE(has("Unit directory \"" + folder_.path("missing") + "\" not found"));
    EXPECT_TRUE(has("Device directory \"" + folder_.path("nodevices") + "\" not found"));
    // A missing folder stops neither the other unit folder nor the device list from loading.
    EXPECT_NE(lumgen::sdf::ActorTypeRegistry::singleton().get(util::XmlString("A")), nullptr);
}

} // namespace
