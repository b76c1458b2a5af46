// wirebench_smoke: runs the editor library's start-up headless with a given settings file, loads the
// system directories, prints the unit and device types with their translated names and shuts down.
// It checks an installation or a data folder; the tests use it as a whole program.
//
//     wirebench_smoke [--language CODE] [--verbose] SETTINGS_FILE
//
// The program works in the settings file's folder, so that relative directories in it are read as the
// GUI program reads them from its data folder. Its settings store is a temporary one: the user's own
// settings are neither read nor changed. Warnings and errors of the start-up go to standard error.
// Exit codes: 0 started and listed, 1 a wrong command line, 2 the start-up failed (its message on
// standard error).

#include <editor/EditorStartup.h>
#include <editor/device/DeviceTypeRegistry.h>
#include <editor/sdf/ActorTypeRegistry.h>

#include <engine/device/model/DeviceType.h>
#include <engine/device/model/DeviceTypeRegistry.h>
#include <engine/sdf/ActorType.h>
#include <engine/sdf/ActorTypeRegistry.h>
#include <engine/sdf/ActorVariantDescriptor.h>
#include <engine/sdf/ActorVariantRegistry.h>

#include <lumutil/Log.h>
#include <orvek/qt/translation/Manager.h>

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStringList>
#include <QTemporaryDir>
#include <QTextStream>

#include <cstdio>
#include <exception>

namespace {

bool verbose = false;

void printMessage(QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (type == QtDebugMsg && !verbose)
        return;
    std::fprintf(stderr, "%s%s\n", type == QtDebugMsg ? "" : "warning: ", qPrintable(message));
}

void printLog(lumutil::Log::LogMessageVerbosity level, const std::string& text) {
    std::fprintf(stderr, "%s: %s\n", level >= lumutil::Log::Error ? "error" : "warning", text.c_str());
}

QString text(const util::XmlString& value) { return QString::fromStdU16String(value.str()); }

int usage() {
    std::fprintf(stderr, "usage: wirebench_smoke [--language CODE] [--verbose] SETTINGS_FILE\n");
    return 1;
}

void printTypes(QTextStream& out) {
    wirebench::sdf::ActorTypeRegistry& units = wirebench::sdf::ActorTypeRegistry::singleton();
    // One variant per unit type, without device, shows the library picture a type has of its own.
    const auto variants = lumgen::sdf::ActorVariantRegistry::create();
    out << "Unit types:\n";
    const auto& engineUnits = lumgen::sdf::ActorTypeRegistry::singleton();
    for (auto entry = engineUnits.getByXmlIdBegin(); entry != engineUnits.getByXmlIdEnd(); ++entry) {
        const auto& type = entry->second;
        const auto variant = lumgen::sdf::ActorVariantDescriptor::create(nullptr, nullptr, type->getXmlId(),
                                                                         type->getId(), {}, {}, nullptr);
        variants->add(variant->getId(), util::XmlString(variant->getId().toString()), variant);
        const bool placeholder = &units.picture(variants, variant->getId()) == &units.placeholder();
        out << "  " << text(type->getXmlId()) << '\t' << units.displayName(type->getId())
            << (placeholder ? "\t(no picture)" : "") << '\n';
    }
    out << "Device types:\n";
    const auto& devices = lumgen::device::model::DeviceTypeRegistry::singleton();
    for (auto entry = devices.getByXmlIdBegin(); entry != devices.getByXmlIdEnd(); ++entry) {
        out << "  " << text(entry->first) << '\t'
            << wirebench::device::DeviceTypeRegistry::singleton().deviceTypeDisplayName(entry->second->getId())
            << '\n';
    }
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setOrganizationName("Orvek GmbH");
    QApplication::setApplicationName(QString("Vantro View %1").arg(4));
    qInstallMessageHandler(printMessage);

    QString language;
    QString settingsFile;
    const QStringList arguments = QApplication::arguments().mid(1);
    for (int i = 0; i < arguments.size(); ++i) {
        if (arguments[i] == "--language" && i + 1 < arguments.size())
            language = arguments[++i];
        else if (arguments[i] == "--verbose")
            verbose = true;
        else if (settingsFile.isEmpty() && !arguments[i].startsWith("--"))
            settingsFile = arguments[i];
        else
            return usage();
    }
    if (settingsFile.isEmpty())
        return usage();

    QTemporaryDir store;
    if (!store.isValid()) {
        std::fprintf(stderr, "wirebench_smoke: cannot make a temporary settings store\n");
        return 1;
    }
    for (const QSettings::Scope scope : {QSettings::UserScope, QSettings::SystemScope}) {
        QSettings::setPath(QSettings::NativeFormat, scope, store.path());
        QSettings::setPath(QSettings::IniFormat, scope, store.path());
    }
    if (!language.isEmpty())
        QSettings().setValue("language", language);

    const QFileInfo settings(settingsFile);
    if (settings.exists()) {
        QDir::setCurrent(settings.absolutePath());
    } else {
        std::fprintf(stderr, "wirebench_smoke: settings file \"%s\" not found: the default directories beside the "
                             "program are used\n",
                     qPrintable(settingsFile));
    }

    // The start-up passes exceptions on to its host, as it does in the GUI program.
    int exitCode = 0;
    bool started = false;
    try {
        wirebench::readIni(settings.exists() ? settings.fileName() : settingsFile);
        wirebench::singletons_init(nullptr, 4);
        started = true;
        lumutil::Log::singleton().registerReceiver(&printLog, lumutil::Log::Warning);
        wirebench::loadSystem(4);

        QTextStream out(stdout);
        out << "Language: " << orvek::qt::translation::Manager::singleton().currentLanguage() << '\n';
        printTypes(out);
        out.flush();
        wirebench::writeIni();
    } catch (const std::exception& exception) {
        std::fprintf(stderr, "wirebench_smoke: the start-up failed: %s\n", exception.what());
        exitCode = 2;
    }
    if (started)
        wirebench::singletons_done();
    return exitCode;
}
