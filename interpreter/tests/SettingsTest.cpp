/*
 * Tests how Interpreter reads its directories from vanview2.ini in a temporary working directory,
 * and how loadTypes then loads the type list, units and devices. SettingsTest gives each test a
 * new interpreter and working directory. Its read() requires readIni to return true and print
 * nothing on standard output, and keeps standard error for checking. LoadTypesTest starts the
 * engine singletons before creating the interpreter and shuts them down after destroying it,
 * because loadTypes fills the engine's registries.
 */
#include "Interpreter.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <engine/device/model/DeviceTypeRegistry.h>
#include <engine/model/Singletons.h>
#include <engine/model/TypeRegistry.h>
#include <engine/sdf/ActorTypeRegistry.h>

#include <lumutil/PluginLoader.h>
#include <lumutil/XmlSerializer.h>

#include <QFile>

#include <algorithm>
#include <string>
#include <vector>

namespace lumlab {
namespace interpreter {
namespace {

using test::ConsoleCapture;
using test::WorkingDirectory;

class SettingsTest : public ::testing::Test {
protected:
    void SetUp() override { interpreter_ = Interpreter::createInstance(); }
    void TearDown() override { Interpreter::destroyInstance(); }

    /// Reads the settings file of the working directory; keeps what went to standard error.
    void read() {
        ConsoleCapture console;
        // readIni returns true even when the file is missing or rejected, since every test here
        // passes through this check.
        EXPECT_TRUE(interpreter_->readIni(userDirectory_));
        EXPECT_EQ(console.out(), "");
        err_ = console.err();
    }

    /// configuration, device, runtime, schema, unit and user directories.
    std::vector<std::string> directories() const {
        // This is the same order as defaults(); the device and unit entries are single strings
        // holding ';'-separated lists.
        return {interpreter_->configDirectory(),  interpreter_->deviceDirectories(), interpreter_->runtimeDirectory(),
                interpreter_->schemaDirectory(),  interpreter_->unitDirectories(),   userDirectory_};
    }
    static std::vector<std::string> defaults() {
        // Each default is a sibling folder of the program's directory, for example the application
        // directory with "/../config" appended.
        const std::string directory = test::applicationDirectory();
        return {directory + "/../config", directory + "/../devices", directory + "/../runtime",
                directory + "/../schema", directory + "/../units",   directory + "/../user"};
    }

    WorkingDirectory workingDirectory_;
    Interpreter* interpreter_ = nullptr;
    std::string userDirectory_;
    std::string err_;
};

TEST_F(SettingsTest, MissingFileGivesTheDefaultsSilently) {
    read();
    EXPECT_EQ(err_, "");
    EXPECT_EQ(directories(), defaults());
}

TEST_F(SettingsTest, AFileGivesItsDirectories) {
    // Each case pairs a file text with the six expected directories. Accepted keys outside the six
    // are ignored, keys the file lacks come out empty rather than as defaults, and double quotes
    // are removed anywhere in a value, so /r"un"time becomes /runtime and "" becomes empty.
    const struct {
        const char* name;
        const char* file;
        std::vector<std::string> directories; ///< configuration, device, runtime, schema, unit, user
    } cases[] = {
        {"the six directories, and the other keys accepted",
         "[General]\n"
         "configdir=/c\n"
         "devicesdir=/d1;/d2\n"
         "runtimedir=/r\n"
         "schemadir=/s\n"
         "unitsdir=/u1;/u2\n"
         "userdir=/home/u\n"
         "vantrodevicedir=a\ntoolchainsdir=a\nhelpdir=a\nplatformsdir=a\n"
         "plugindir=a\ntemplatesdir=a\ntranslationsdir=a\ncmake=a\nmake=a\n"
         "forming=a\nloadDirectory=a\npackages_dir=a\npkgtools=a\n"
         "examplesdir=a\nqtplugindir=a\n",
         {"/c", "/d1;/d2", "/r", "/s", "/u1;/u2", "/home/u"}},
        {"keys the file lacks stay empty", "[General]\nunitsdir=units\n", {"", "", "", "", "units", ""}},
        {"double quotes removed",
         "[General]\n"
         "configdir=\"/my config\"\n"
         "devicesdir=\"/a\";\"/b\"\n"
         "runtimedir=/r\"un\"time\n"
         "schemadir=\"\"\n"
         "unitsdir=\"u\"\n"
         "userdir=\"/home/u\"\n",
         {"/my config", "/a;/b", "/runtime", "", "u", "/home/u"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each file is read by an interpreter of its own, as when the program starts.
        Interpreter::destroyInstance();
        interpreter_ = Interpreter::createInstance();
        // Clearing is needed because the second case's file has no userdir and expects an empty
        // user directory, not the previous case's /home/u.
        userDirectory_.clear();
        workingDirectory_.write("vanview2.ini", c.file);
        read();
        EXPECT_EQ(err_, "");
        EXPECT_EQ(directories(), c.directories);
    }
}

TEST_F(SettingsTest, UnreadableFileGivesTheDefaultsWithOneMessage) {
    // Any of these makes readIni reject the whole file, so even the valid configdir=/c is lost and
    // every directory falls back to its default.
    const char* files[] = {
        "[General]\nconfigdir=/c\nlanguage=de\n", // a key outside the table
        "[General]\nconfigdir=/c\nconfigdir=/d\n", // a key given twice
        "[General]\nconfigdir /c\n",              // no equals sign
        "[Other]\nconfigdir=/c\n",                // a key outside the section
    };
    for (const char* file : files) {
        SCOPED_TRACE(file);
        workingDirectory_.write("vanview2.ini", file);
        read();
        EXPECT_EQ(err_, "Could not read ini file! Setting default paths.\n");
        EXPECT_EQ(directories(), defaults());
    }
}

// setDefaultPaths replaces every value read, including the user directory passed by reference.
TEST_F(SettingsTest, DefaultsOverwriteEverySetting) {
    workingDirectory_.write("vanview2.ini", "[General]\nconfigdir=/c\nunitsdir=/u\nuserdir=/home/u\n");
    read();
    interpreter_->setDefaultPaths(userDirectory_);
    EXPECT_EQ(directories(), defaults());
}

/// Loading the type list and the unit and device directories, with the engine started.
class LoadTypesTest : public ::testing::Test {
protected:
    void SetUp() override {
        lumgen::singletons_init(nullptr, "UTF-8");
        interpreter_ = Interpreter::createInstance();
    }
    void TearDown() override {
        Interpreter::destroyInstance();
        lumgen::singletons_done();
    }

    // Also sets schemadir=schemas. The captured console only swallows readIni's output, and the
    // result is not checked here.
    void writeSettings(const std::string& config, const std::string& units, const std::string& devices) {
        workingDirectory_.write("vanview2.ini", "[General]\nconfigdir=" + config + "\nunitsdir=" + units +
                                                    "\ndevicesdir=" + devices + "\nschemadir=schemas\n");
        std::string userDirectory;
        ConsoleCapture console;
        interpreter_->readIni(userDirectory);
    }

    WorkingDirectory workingDirectory_;
    Interpreter* interpreter_ = nullptr;
};

TEST_F(LoadTypesTest, LoadsTypeListAndEveryListedDirectory) {
    const std::string data = VANVIEW_DATA_DIR;
    // A broken unit description, empty list entries from the leading and trailing ';', and a
    // devices folder that does not exist still let loadTypes succeed with "done" on every line.
    workingDirectory_.write("more/Extra.unit/unit.xml", "<?xml version=\"1.0\"?><broken");
    writeSettings(data + "/config", ";" + data + "/units/variables;more;" + data + "/units/interfaces;",
                  "missing;" + data + "/devices");

    ConsoleCapture console;
    EXPECT_TRUE(interpreter_->loadTypes());
    EXPECT_EQ(console.out(), "Loading types...       done.\n"
                             "Loading actor types... done.\n"
                             "Loading devices...     done.\n\n");

    // Each registry now holds a type from the listed directories: a basic type, two units from two
    // different unit folders, and a device type.
    EXPECT_TRUE(lumgen::model::TypeRegistry::singleton().getType(util::XmlString("float")));
    const auto& units = lumgen::sdf::ActorTypeRegistry::singleton();
    EXPECT_FALSE(units.getId(util::XmlString("Orvek GmbH Global Variable Reader")).isNull());
    EXPECT_FALSE(units.getId(util::XmlString("Orvek GmbH Input Interface")).isNull());
    EXPECT_TRUE(lumgen::device::model::DeviceTypeRegistry::singleton().get(util::XmlString("Generic")));

    const auto schemaPaths = util::XmlSerializer::getGlobalEntityResolverSearchPaths();
    // loadTypes adds the schema directory to the XML serializer's global entity resolver search
    // paths.
    EXPECT_NE(std::find(schemaPaths.begin(), schemaPaths.end(), "schemas"), schemaPaths.end());
}

TEST_F(LoadTypesTest, MissingTypeListIsPassedOn) {
    // With a config directory that does not exist, loadTypes throws, and the output stops after
    // "Loading types..." with no newline.
    writeSettings("nowhere", "", "");
    ConsoleCapture console;
    EXPECT_THROW(interpreter_->loadTypes(), std::exception);
    EXPECT_EQ(console.out(), "Loading types...");
}

TEST_F(LoadTypesTest, PluginSearchPathIsTheProgramsDirectory) {
    // After addPluginSearchPath, the plugin loader's global search paths are exactly the program's
    // directory.
    interpreter_->addPluginSearchPath();
    EXPECT_EQ(util::PluginLoader::singleton().getGlobalSearchPaths(),
              std::vector<std::string>{test::applicationDirectory()});
}

} // namespace
} // namespace interpreter
} // namespace lumlab
