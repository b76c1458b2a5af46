// pluginprobe as a developer runs it: the PluginInfo and the served (type id, kind) pairs of a module
// with both sides, of a run-side module, and the refusals of missing modules and wrong command lines.

#include "../common/ProgramRun.h"

#include <gtest/gtest.h>

#include <QFileInfo>

#include <string>

namespace {

using Result = e2e::ProgramResult;

// Runs the pluginprobe program with these arguments and returns what e2e::runProgram collected:
// its exit code and its standard output and error as text.
Result probe(const QStringList& arguments) { return e2e::runProgram(QStringLiteral(PLUGINPROBE_PROGRAM), arguments); }

const QString types = QStringLiteral(TEST_UI_TYPES);

TEST(PluginProbeTest, PrintsBothSidesOfAModuleWithWhatEachServes) {
    // The module is named without its suffix, and the expected output shows it found as
    // test_ui.so; the units and devices folders come from the TEST_UI_TYPES directory.
    const Result result = probe({"test_ui", "--units", types + "/units", "--devices", types + "/devices"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    // Unset version fields print as "-1.-1.-1 build -1". The editor side serves the same device
    // type twice, once as dialog and once as toolbar, so each (type id, kind) pair gets its own
    // line.
    EXPECT_EQ(result.out, "Module: test_ui.so\n"
                          "Run side (pluginSimulationInterface):\n"
                          "  Vendor: Orvek GmbH\n"
                          "  Name: test_ui\n"
                          "  Description: not specified\n"
                          "  Version: -1.-1.-1 build -1\n"
                          "  Serves:\n"
                          "    unit \"Orvek GmbH Test UI Unit\" simulation\n"
                          "    device \"Orvek GmbH Test UI Device\" simulation\n"
                          "Editor side (pluginGuiInterface):\n"
                          "  Vendor: Orvek GmbH\n"
                          "  Name: test_ui\n"
                          "  Description: not specified\n"
                          "  Version: -1.-1.-1 build -1\n"
                          "  Serves:\n"
                          "    unit \"Orvek GmbH Test UI Unit\" dialog\n"
                          "    device \"Orvek GmbH Test UI Device\" dialog\n"
                          "    device \"Orvek GmbH Test UI Device\" toolbar\n");
}

TEST(PluginProbeTest, AsksARunSideModuleForTheTypesNamedOnTheCommandLine) {
    // Two types are asked for, and the module serves only the first of them.
    const Result result = probe({"dev_test_sim", "--type", "Orvek GmbH Test Device", "--type", "Orvek GmbH Other"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_NE(result.out.find("  Name: dev_test_sim\n"), std::string::npos) << result.out;
    // The served pair must be followed directly by "Editor side: none", because this module has
    // only a run side.
    EXPECT_NE(result.out.find("  Serves:\n    device \"Orvek GmbH Test Device\" simulation\nEditor side: none\n"),
              std::string::npos)
        << result.out;
    EXPECT_EQ(result.out.find("Orvek GmbH Other"), std::string::npos) << "a type the module does not serve";
}

TEST(PluginProbeTest, RefusesMissingModulesAndWrongCommandLines) {
    const Result missing = probe({"no_such_module"});
    // Exit code 2 means a library that was not loaded, and exit code 1 (checked below) means a
    // wrong command line.
    EXPECT_EQ(missing.exitCode, 2);
    EXPECT_NE(missing.err.find("pluginprobe: Unable to locate shared library \"no_such_module.so\""), std::string::npos)
        << missing.err;
    const Result none = probe({});
    EXPECT_EQ(none.exitCode, 1);
    EXPECT_NE(none.err.find("give exactly one library"), std::string::npos) << none.err;
    // Both two libraries and an unknown option are command-line errors.
    EXPECT_EQ(probe({"a", "b"}).exitCode, 1);
    EXPECT_EQ(probe({"test_ui", "--nonsense"}).exitCode, 1);

    // A library that is no plug-in.
    const Result plain = probe({QFileInfo(QStringLiteral(PLUGINPROBE_PROGRAM)).absolutePath() + "/libplug_core.so"});
    // A real shared library with no plug-in entry still prints both sides as none, but ends with
    // code 2.
    EXPECT_EQ(plain.exitCode, 2);
    EXPECT_NE(plain.out.find("Run side: none\nEditor side: none\n"), std::string::npos) << plain.out;
    EXPECT_NE(plain.err.find("has no plug-in entry"), std::string::npos) << plain.err;
}

} // namespace
