// pluginprobe: loads a plug-in module by name and prints what it says about itself (the PluginInfo of
// each of its interfaces) and which (type id, kind) pairs it serves, for the run side
// (pluginSimulationInterface) and the editor side (pluginGuiInterface) alike.
//
// The candidate type ids are those of the unit and device types of the data directory (as the console
// programs find it, or --data), of --units and --devices folders, and of --type. The run side is asked
// by building a unit or device with a callback that answers every read with an empty value; what it
// builds is released at once. The editor side is only asked (the probe flag): it builds nothing.
//
// Exit codes: 0 when the module has at least one interface, 1 for a command-line problem, 2 when the
// module cannot be loaded or has neither entry.

#include <startup/DataDirectories.h>
#include <startup/Startup.h>

#include <plugtest/FakeHost.h>

#include <engine/device/model/DeviceType.h>
#include <engine/device/model/DeviceTypeRegistry.h>
#include <engine/model/Singletons.h>
#include <engine/model/TypeRegistry.h>
#include <engine/sdf/ActorType.h>
#include <engine/sdf/ActorTypeRegistry.h>

#include <lumutil/Log.h>
#include <lumutil/PluginLoader.h>
#include <orvek/core/StringList.h>
#include <plugin/gui/DeviceDelegate.h>
#include <plugin/gui/Interface.h>
#include <plugin/gui/UnitDelegate.h>
#include <plugin/simulation/Device.h>
#include <plugin/simulation/Interface.h>
#include <plugin/simulation/Unit.h>

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QWidget>

#include <exception>
#include <filesystem>
#include <iostream>
#include <set>
#include <string>
#include <vector>

namespace {

/// The candidate type ids, in name order.
struct Candidates {
    std::set<std::string> units;
    std::set<std::string> devices;
};

void printInfo(const plugin::plugin::PluginInfo& info) {
    std::cout << "  Vendor: " << info.getVendor() << "\n  Name: " << info.getName()
              << "\n  Description: " << info.getDescription() << "\n  Version: " << info.getVersionMajor() << '.'
              << info.getVersionMinor() << '.' << info.getVersionPatch() << " build " << info.getBuild() << '\n';
}

void printServed(const std::vector<std::string>& served) {
    std::cout << "  Serves:" << (served.empty() ? " nothing of the types asked for" : "") << '\n';
    for (const std::string& line : served)
        std::cout << "    " << line << '\n';
}

std::string pair(const char* what, const std::string& id, const char* kind) {
    return std::string(what) + " \"" + id + "\" " + kind;
}

/// Asks the run side for every candidate; a unit or device it builds is released at once.
void probeRunSide(const plugin::simulation::Interface& interface, const Candidates& candidates) {
    std::cout << "Run side (" << plugin::simulation::interfaceEntrySymbol << "):\n";
    printInfo(interface.getPluginInfo());
    std::vector<std::string> served;
    plugtest::HostState table;
    for (const std::string& id : candidates.units) {
        plugtest::FakeUnitRunSide callback(table);
        plugin::simulation::UnitDelegate delegate(&callback);
        try {
            if (plugin::simulation::Unit* unit = interface.loadUnit(id.c_str(), delegate)) {
                unit->remove();
                served.push_back(pair("unit", id, "simulation"));
            }
        } catch (const std::exception& error) {
            served.push_back(pair("unit", id, "simulation") + " (failed: " + error.what() + ")");
        }
    }
    for (const std::string& id : candidates.devices) {
        plugtest::FakeDeviceRunSide callback(table);
        plugin::simulation::DeviceDelegate delegate(&callback);
        try {
            if (plugin::simulation::Device* device = interface.loadDevice(id.c_str(), delegate, nullptr)) {
                device->remove();
                served.push_back(pair("device", id, "simulation"));
            }
        } catch (const std::exception& error) {
            served.push_back(pair("device", id, "simulation") + " (failed: " + error.what() + ")");
        }
    }
    printServed(served);
}

/// What a probe answered: null (not served), the marker, or (against the contract) a widget.
template <class Widget>
bool answered(Widget* answer, const std::string& line, std::vector<std::string>& served) {
    if (!answer)
        return false;
    if (answer == plugin::gui::probeMarker<Widget>()) {
        served.push_back(line);
    } else {
        served.push_back(line + " (built a widget although only asked)");
        delete static_cast<QWidget*>(answer);
    }
    return true;
}

/// Asks the editor side for every candidate and kind, with the probe flag.
void probeEditorSide(const plugin::gui::Interface& interface, const Candidates& candidates) {
    std::cout << "Editor side (" << plugin::gui::interfaceEntrySymbol << "):\n";
    printInfo(interface.getPluginInfo());
    std::vector<std::string> served;
    for (const std::string& id : candidates.units)
        for (const char* kind : {"dialog", "schematic"}) {
            plugin::gui::UnitDelegate delegate;
            answered(interface.loadUnitWidget(id.c_str(), kind, delegate, true), pair("unit", id, kind), served);
        }
    for (const std::string& id : candidates.devices)
        for (const char* kind : {"dialog", "toolbar"}) {
            plugin::gui::DeviceDelegate delegate;
            answered(interface.loadDeviceWidget(id.c_str(), kind, delegate, true), pair("device", id, kind), served);
        }
    printServed(served);
}

void loadUnitTypes(const std::string& folder) {
    if (!folder.empty())
        lumgen::sdf::ActorTypeRegistry::singleton().loadActorTypes(folder);
}

void loadDeviceTypes(const std::string& folder) {
    if (!folder.empty())
        lumgen::device::model::DeviceTypeRegistry::singleton().loadDeviceTypes(folder);
}

/// Reads the data directory's type list, unit types and device types, then the extra folders, and
/// collects every type id the registries hold.
Candidates loadCandidates(const QString& dataDirectory, const QStringList& unitFolders, const QStringList& deviceFolders,
                          const QStringList& typeIds) {
    if (!dataDirectory.isEmpty() && QDir::setCurrent(dataDirectory)) {
        const auto directories = lumlab::startup::DataDirectories::read(
            "vanview2.ini", QCoreApplication::applicationDirPath().toStdString());
        try {
            lumgen::model::TypeRegistry::loadTypes(std::filesystem::path(directories.config) / "types.xml");
        } catch (const std::exception& error) {
            std::cerr << "pluginprobe: " << error.what() << '\n';
        }
        for (const std::string& folder : orvek::core::split(directories.units, ';'))
            loadUnitTypes(folder);
        for (const std::string& folder : orvek::core::split(directories.devices, ';'))
            loadDeviceTypes(folder);
    }
    for (const QString& folder : unitFolders)
        loadUnitTypes(folder.toStdString());
    for (const QString& folder : deviceFolders)
        loadDeviceTypes(folder.toStdString());

    Candidates candidates;
    const auto& units = lumgen::sdf::ActorTypeRegistry::singleton();
    for (auto it = units.getByXmlIdBegin(); it != units.getByXmlIdEnd(); ++it)
        candidates.units.insert(it->first.toStdString());
    const auto& devices = lumgen::device::model::DeviceTypeRegistry::singleton();
    for (auto it = devices.getByXmlIdBegin(); it != devices.getByXmlIdEnd(); ++it)
        candidates.devices.insert(it->first.toStdString());
    for (const QString& id : typeIds) {
        candidates.units.insert(id.toStdString());
        candidates.devices.insert(id.toStdString());
    }
    return candidates;
}

} // namespace

int main(int argc, char* argv[]) {
    // A plug-in that builds a widget against the contract needs an application; it never shows.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);

    QCommandLineParser parser;
    parser.setApplicationDescription("Loads a plug-in module and prints what it serves.");
    parser.addHelpOption();
    parser.addPositionalArgument("library", "The module's name as type files give it (without \".so\"), or a path.");
    const QCommandLineOption dataOption("data", "The data directory (default: the one the programs use).", "directory");
    const QCommandLineOption unitsOption("units", "Also ask for the unit types below the folder.", "folder");
    const QCommandLineOption devicesOption("devices", "Also ask for the device types below the folder.", "folder");
    const QCommandLineOption typeOption("type", "Also ask for this type id, as a unit and as a device type.", "id");
    parser.addOptions({dataOption, unitsOption, devicesOption, typeOption});
    if (!parser.parse(QCoreApplication::arguments())) {
        std::cerr << "pluginprobe: " << parser.errorText().toStdString() << '\n';
        return 1;
    }
    if (parser.isSet("help")) {
        std::cout << parser.helpText().toStdString();
        return 0;
    }
    if (parser.positionalArguments().size() != 1) {
        std::cerr << "pluginprobe: give exactly one library\n" << parser.helpText().toStdString();
        return 1;
    }
    const std::string library = parser.positionalArguments().front().toStdString();
    // Paths given on the command line are taken before the working directory changes.
    const auto absolute = [](const QStringList& paths) {
        QStringList result;
        for (const QString& path : paths)
            result << QDir(path).absolutePath();
        return result;
    };
    const QStringList unitFolders = absolute(parser.values(unitsOption));
    const QStringList deviceFolders = absolute(parser.values(devicesOption));
    // Without --data, the data directory of the console programs: beside a build tree, or where they run.
    QString dataDirectory = parser.isSet(dataOption)
                                ? QDir(parser.value(dataOption)).absolutePath()
                                : lumlab::startup::workingDirectoryFor(QCoreApplication::applicationDirPath());
    if (dataDirectory.isEmpty())
        dataDirectory = QDir::currentPath();

    lumgen::singletons_init(nullptr, "UTF-8");
    const auto logId = lumutil::Log::singleton().registerReceiver(
        [](lumutil::Log::LogMessageVerbosity, const std::string& text) { std::cerr << text << '\n'; },
        lumutil::Log::Error);
    auto& loader = util::PluginLoader::singleton();
    loader.addGlobalSearchPath(QCoreApplication::applicationDirPath().toStdString());

    int result = 2;
    const bool isPath = library.find('/') != std::string::npos;
    util::PluginLoader::Handle handle = loader.loadLibrary(
        isPath ? std::filesystem::absolute(library).lexically_normal().string() : library);
    if (!handle) {
        std::cerr << "pluginprobe: " << loader.lastError() << '\n';
    } else {
        const Candidates candidates = loadCandidates(dataDirectory, unitFolders, deviceFolders, parser.values(typeOption));
        std::cout << "Module: " << (isPath ? library : util::PluginLoader::libraryFileName(library)) << '\n';
        using RunEntry = void (*)(plugin::simulation::Interface**);
        using EditorEntry = void (*)(plugin::gui::Interface**);
        if (void* entry = loader.loadInterfaceFunction(handle, plugin::simulation::interfaceEntrySymbol)) {
            plugin::simulation::Interface* interface = nullptr;
            reinterpret_cast<RunEntry>(entry)(&interface);
            if (interface) {
                interface->init();
                probeRunSide(*interface, candidates);
                interface->deinit();
                result = 0;
            }
        } else {
            std::cout << "Run side: none\n";
        }
        if (void* entry = loader.loadInterfaceFunction(handle, plugin::gui::interfaceEntrySymbol)) {
            plugin::gui::Interface* interface = nullptr;
            reinterpret_cast<EditorEntry>(entry)(&interface);
            if (interface) {
                interface->init();
                probeEditorSide(*interface, candidates);
                interface->deinit();
                result = 0;
            }
        } else {
            std::cout << "Editor side: none\n";
        }
        if (result != 0)
            std::cerr << "pluginprobe: " << library << " has no plug-in entry\n";
    }

    lumutil::Log::singleton().deregisterReceiver(logId);
    lumgen::singletons_done();
    return result;
}
