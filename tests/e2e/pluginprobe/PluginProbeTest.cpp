// pluginprobe as a developer runs it: the PluginInfo and the served (type id, kind) pairs of a module
// with both sides, of a run-side module, and the refusals of missing modules and wrong command lines.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <string>

namespace {

struct Result {
    int exitCode = -1;
    std::string out;
    std::string err;
};

Result probe(const QStringList& arguments) {
    static int argc = 1;
    static char name[] = "pluginprobe_e2e_test";
    static char* argv[] = {name, nullptr};
    static QCoreApplication application(argc, argv);
    static QTemporaryDir runtime;
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("XDG_RUNTIME_DIR", runtime.path());
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(PLUGINPROBE_PROGRAM), arguments);
    Result result;
    if (!process.waitForFinished(60000)) {
        process.kill();
        process.waitForFinished();
        return result;
    }
    result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    result.out = process.readAllStandardOutput().toStdString();
    result.err = process.readAllStandardError().toStdString();
    return result;
}

const QString types = QStringLiteral(TEST_UI_TYPES);

TEST(PluginProbeTest, PrintsBothSidesOfAModuleWithWhatEachServes) {
    const Result result = probe({"test_ui", "--units", types + "/units", "--devices", types + "/devices"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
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
    const Result result = probe({"dev_test_sim", "--type", "Orvek GmbH Test Device", "--type", "Orvek GmbH Other"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_NE(result.out.find("  Name: dev_test_sim\n"), std::string::npos) << result.out;
    EXPECT_NE(result.out.find("  Serves:\n    device \"Orvek GmbH Test Device\" simulation\nEditor side: none\n"),
              std::string::npos)
        << result.out;
    EXPECT_EQ(result.out.find("Orvek GmbH Other"), std::string::npos) << "a type the module does not serve";
}

TEST(PluginProbeTest, RefusesMissingModulesAndWrongCommandLines) {
    const Result missing = probe({"no_such_module"});
    EXPECT_EQ(missing.exitCode, 2);
    EXPECT_NE(missing.err.find("pluginprobe: Unable to locate shared library \"no_such_module.so\""), std::string::npos)
        << missing.err;
    const Result none = probe({});
    EXPECT_EQ(none.exitCode, 1);
    EXPECT_NE(none.err.find("give exactly one library"), std::string::npos) << none.err;
    EXPECT_EQ(probe({"a", "b"}).exitCode, 1);
    EXPECT_EQ(probe({"test_ui", "--nonsense"}).exitCode, 1);

    // A library that is no plug-in.
    const Result plain = probe({QFileInfo(QStringLiteral(PLUGINPROBE_PROGRAM)).absolutePath() + "/libplug_core.so"});
    EXPECT_EQ(plain.exitCode, 2);
    EXPECT_NE(plain.out.find("Run side: none\nEditor side: none\n"), std::string::npos) << plain.out;
    EXPECT_NE(plain.err.find("has no plug-in entry"), std::string::npos) << plain.err;
}

} // namespace
