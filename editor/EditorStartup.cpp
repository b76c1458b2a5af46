/*
 * Brings the editor up and down in four steps that share the application's default QSettings
 * store. readIni fills the store from the INI file, or from directories beside the program, and
 * picks the language. singletons_init starts the process-wide objects. loadSystem reads the stored
 * directories back to load the type list, units and devices, and singletons_done ends what
 * singletons_init began. The engine's log reaches the log document through forwardLogMessage,
 * which singletons_init registers.
 */
#include <editor/EditorStartup.h>

#include <editor/Actions.h>
#include <editor/HelpSystem.h>
#include <editor/device/DeviceTypeRegistry.h>
#include <editor/project/Manager.h>
#include <editor/project/Project.h>
#include <editor/sdf/ActorTypeRegistry.h>
#include <editor/sdf/model/ModelIndex.h>

#include <engine/device/model/DeviceTypeRegistry.h>
#include <engine/model/Singletons.h>
#include <engine/model/TypeRegistry.h>
#include <engine/sdf/ActorTypeRegistry.h>
#include <engine/sim/ExecutionState.h>

#include <lumutil/PluginLoader.h>
#include <lumutil/XmlSerializer.h>
#include <orvek/core/variant/Variant.h>
#include <orvek/qt/log/Log.h>
#include <orvek/qt/translation/Manager.h>
#include <plugin/plugin/Plugin.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QMetaType>
#include <QSettings>
#include <QtDebug>

#include <filesystem>
#include <memory>
#include <utility>

namespace lumgen {
namespace model {
// Declared only so that the shared_ptr types registered in singletons_init can be named.
class Program;
class ProgramRef;
} // namespace model
namespace sfc {
class SFCItem;
} // namespace sfc
} // namespace lumgen

namespace wirebench {

namespace {

/// The keys copied from the settings file, in copy order.
const char* const copiedKeys[] = {"configdir",     "devicesdir",  "debuggersdir",  "examplesdir",     "runtimedir",
                                  "helpdir",       "platformsdir", "schemadir",    "translationsdir", "templatesdir",
                                  "toolchainsdir", "unitsdir",    "uploadersdir",  "cmake-dir",       "arm-gcc-dir",
                                  "runtime-lib-dir", "startup-code-dir", "forming"};

/// The directories written without a settings file, after the program directory, in writing order.
const std::pair<const char*, const char*> defaultDirectories[] = {
    {"configdir", "/../config"},         {"debuggersdir", "/../debuggers"}, {"devicesdir", "/../devices"},
    {"examplesdir", "/../examples"},     {"runtimedir", "/../runtime"},     {"helpdir", "/../help"},
    {"platformsdir", "/../platforms"},   {"schemadir", "/../schema"},       {"translationsdir", "/../translations"},
    {"templatesdir", "/../templates"},   {"toolchainsdir", "/../toolchains"}, {"unitsdir", "/../units"},
    {"uploadersdir", "/../uploaders"},   {"cmake-dir", "/../cmake"},        {"arm-gcc-dir", "/../arm-gcc-lumlab"},
    {"startup-code-dir", "/../toolchains"}};

/// The keys printed on Qt's debug output at every start, in this order.
const char* const printedKeys[] = {"appdir",       "configdir",       "debuggersdir", "devicesdir",  "examplesdir",
                                   "helpdir",      "runtimedir",      "platformsdir", "templatesdir", "translationsdir",
                                   "schemadir",    "unitsdir",        "uploadersdir", "cmake-dir",   "arm-gcc-dir",
                                   "forming"};

// Goes through the text's UTF-8 std::string, so non-ASCII folder names reach std::filesystem as
// UTF-8 bytes.
std::filesystem::path fileSystemPath(const QString& text) { return std::filesystem::path(text.toStdString()); }

/// Loads each directory of a ";"-separated list (empty parts stay) with `load`, warning about those
/// that do not exist, then the user's own directory below the home folder when it exists.
template <class Load>
void loadDirectories(const QString& list, const QString& userDirectory, const char* what, Load load) {
    // split keeps empty parts: "a;;b" gives three parts, and an empty setting gives one empty
    // part, which is reported as not found.
    for (const QString& directory : list.split(';')) {
        if (!QFileInfo(directory).isDir())
            lumutil::Log::singleton() << lumutil::Log::Warning << what << " directory \"" << directory.toStdString()
                                      << "\" not found" << '\n';
        // Called for every part, including those just reported missing.
        load(fileSystemPath(directory));
    }
    // The user folder is tried relative to the home folder; cd fails when the folder is absent,
    // and the folder is then skipped.
    QDir home = QDir::home();
    if (home.cd(userDirectory))
        load(fileSystemPath(home.absolutePath()));
}

} // namespace

void readIni(const QString& iniPath) {
    // The application's own store: everything below is written there and kept across runs, while
    // the INI file is only read.
    QSettings store;
    const QString appDir = QCoreApplication::applicationDirPath();

    if (QFileInfo::exists(iniPath)) {
        const QSettings file(iniPath, QSettings::IniFormat);
        // The status is only reported; the keys are copied from the file all the same.
        if (file.status() != QSettings::NoError)
            qWarning().noquote() << QStringLiteral("The settings file \"%1\" could not be read completely (%2)")
                                        .arg(iniPath, file.status() == QSettings::AccessError
                                                          ? QStringLiteral("it cannot be read")
                                                          : QStringLiteral("it is not in INI format"));
        // Each listed key is written whether or not the file has it; none of the default
        // directories is used in this branch.
        for (const char* key : copiedKeys)
            store.setValue(key, file.value(key));
    } else {
        // Example: with the program in /opt/app/bin, configdir becomes /opt/app/bin/../config,
        // left as concatenated.
        for (const auto& entry : defaultDirectories)
            store.setValue(entry.first, appDir + entry.second);
        store.setValue("forming", "VantroView");
    }

    // Written in both branches on every start, overriding any stored value.
    store.setValue("appdir", appDir);
    // An existing value is kept; only a store without the key gets the examples folder beside the
    // program.
    if (!store.contains("loadDirectory"))
        store.setValue("loadDirectory", appDir + QDir::separator() + ".." + QDir::separator() + "examples");
    if (!store.contains("Models/SDF/TimeSlice"))
        store.setValue("Models/SDF/DefaultTimeSlice", 0.01);

    for (const char* key : printedKeys)
        qDebug().noquote() << QString(key) + " " + store.value(key).toString();

    orvek::qt::translation::Manager& translations = orvek::qt::translation::Manager::singleton();
    const QString translationsDir = store.value("translationsdir").toString();
    translations.addTranslatorSearchPath(translationsDir);
    // The message appears only when the list loads; a failure goes unreported here.
    if (translations.load(QFileInfo(translationsDir + "/translations.xml")))
        qDebug().noquote() << "Translations loaded (" + translations.fullNames().join(", ") + ")";

    if (!store.contains("language"))
        store.setValue("language", QLocale::system().name().section('_', 0, 0));
    // A language that the list does not offer (the "C" of a system without locale among them) gives English,
    // so that the texts and the language menu agree.
    QString language = store.value("language").toString();
    const QStringList offered = translations.languages();
    // Example: with de and en offered and fr stored, the result is en; with de alone offered, it
    // is de; an empty list leaves the stored language unchanged.
    if (!offered.isEmpty() && !offered.contains(language))
        language = offered.contains(QStringLiteral("en")) ? QStringLiteral("en") : offered.first();
    translations.setLanguage(language);
}

void writeIni() {
    // Only the language is written back; the directories that readIni wrote stay in the store
    // unchanged.
    QSettings().setValue("language", orvek::qt::translation::Manager::singleton().currentLanguageString());
}

void forwardLogMessage(lumutil::Log::LogMessageVerbosity verbosity, const std::string& text) {
    // The engine may still log after the log document has gone at shut-down.
    if (orvek::qt::log::Log* log = orvek::qt::log::Log::instance())
        log->postLog(QString::fromStdString(text), verbosity);
}

void singletons_init(lumgen::observer::Observer* observer, int version) {
    QT_WARNING_PUSH
    QT_WARNING_DISABLE_DEPRECATED
    qsrand(static_cast<uint>(QDateTime::currentSecsSinceEpoch()));
    QT_WARNING_POP

    orvek::qt::log::Log::init(false);
    orvek::qt::log::Log::singleton().setMaximumBlockCount(5000);

    orvek::qt::translation::Manager::singleton().elementPrefix = "tr";

    // The editor's own types of queued signals are registered with their classes.
    qRegisterMetaType<orvek::core::variant::Variant>("orvek::core::variant::Variant");
    qRegisterMetaType<lumgen::sim::ExecutionState::State_t>("lumgen::sim::ExecutionState::State_t");
    qRegisterMetaType<std::shared_ptr<lumgen::sfc::SFCItem>>("lumgen::sfc::SFCItemPtr");
    qRegisterMetaType<std::shared_ptr<lumgen::model::Program>>("lumgen::model::ProgramPtr");
    qRegisterMetaType<std::shared_ptr<lumgen::model::ProgramRef>>("lumgen::model::ProgramRefPtr");
    qRegisterMetaType<lumgen::device::model::DeviceTypePtr>("lumgen::device::model::DeviceTypePtr");
    qRegisterMetaType<plugin::plugin::DataRole>("plugin::plugin::DataRole");
    // The same enum is registered under both spellings, so queued signals declared with either
    // type name resolve.
    qRegisterMetaType<project::Owner::Mode_t>("wirebench::project::Owner::Mode_t");
    qRegisterMetaType<project::Owner::Mode_t>("wirebench::project::Project::Mode_t");
    sdf::model::registerMetaTypes();

    lumgen::singletons_init(observer, "UTF-8");
    // From here on, every level of the engine's log goes through forwardLogMessage.
    lumutil::Log::singleton().registerReceiver(&forwardLogMessage, lumutil::Log::AllLevels);

    sdf::ActorTypeRegistry::singleton().init();
    // The editor's device registry observes the engine's registry; singletons_done deregisters it
    // before the engine ends.
    lumgen::device::model::DeviceTypeRegistry::singleton().registerObserver(&device::DeviceTypeRegistry::singleton());

    project::Manager::singleton().init();

    Actions::singleton().init();
    Actions::singleton().setPasteEnabled(false);

    HelpSystem::init(version);
}

void loadSystem(int version) {
    const QSettings store;
    // Every path comes from the store, so readIni must have filled it, in this run or an earlier
    // one.
    util::PluginLoader::singleton().addGlobalSearchPath(store.value("appdir").toString().toStdString());
    util::XmlSerializer::addGlobalEntityResolverSearchPath(store.value("schemadir").toString().toStdString());
    lumgen::model::TypeRegistry::loadTypes(fileSystemPath(store.value("configdir").toString()) / "types.xml");

    // The version goes into the folder name, so each version reads its own user units and devices.
    const QString userBase = QStringLiteral("Brandel/VantroView%1/").arg(version);
    loadDirectories(store.value("unitsdir").toString(), userBase + "units", "Unit",
                    [](const std::filesystem::path& directory) {
                        lumgen::sdf::ActorTypeRegistry::singleton().loadActorTypes(directory);
                    });
    loadDirectories(store.value("devicesdir").toString(), userBase + "devices", "Device",
                    [](const std::filesystem::path& directory) {
                        lumgen::device::model::DeviceTypeRegistry::singleton().loadDeviceTypes(directory);
                    });
}

void singletons_done() {
    // The help system ends first, before the actions it connects to.
    HelpSystem::done();
    // After this, engine log lines find no log document, and forwardLogMessage drops them.
    orvek::qt::log::Log::done();
    project::Manager::done();
    // Both registries stop observing the engine before lumgen::singletons_done ends it.
    lumgen::device::model::DeviceTypeRegistry::singleton().deregisterObserver(&device::DeviceTypeRegistry::singleton());
    sdf::ActorTypeRegistry::singleton().unregisterFromEngine();
    Actions::singleton().done();
    lumgen::singletons_done();
}

} // namespace wirebench
