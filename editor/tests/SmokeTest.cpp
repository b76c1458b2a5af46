// wirebench_smoke as a whole program: the shipped data folder starts with every unit and device type and
// its German names; a missing unit folder and a missing settings file are reported and the start goes on.

#include "EditorTest.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QProcess>
#include <QProcessEnvironment>

namespace {

struct SmokeRun {
    int exitCode = -1;
    QString out;
    QString err;
};

// Runs the smoke program from the folder named by VANVIEW_BUILD_DIR with the given arguments and
// waits at most a minute for it. Standard output and standard error are read only after the
// program has ended.
SmokeRun smoke(const QStringList& arguments) {
    QProcess process;
    // Qt's runtime folder, so that it does not warn about the one it would make.
    static editor_test::TempFolder runtime;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("XDG_RUNTIME_DIR", runtime.path());
    process.setProcessEnvironment(environment);
    process.start(qEnvironmentVariable("VANVIEW_BUILD_DIR") + "/wirebench_smoke", arguments);
    SmokeRun run;
    // On a timeout the child is killed and given five more seconds to end. Its output is not read,
    // so err holds only the timeout text and exitCode keeps -1.
    if (!process.waitForFinished(60000)) {
        process.kill();
        process.waitForFinished(5000);
        run.err = "wirebench_smoke did not end within a minute";
        return run;
    }
    // A crash is not a normal exit, so its exit code carries no meaning; -1 makes every ASSERT_EQ
    // against 0, 1 or 2 fail.
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = QString::fromUtf8(process.readAllStandardOutput());
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
}

class SmokeTest : public ::testing::Test {
protected:
    void SetUp() override { editor_test::application(); }
    editor_test::TempFolder folder_;
};

TEST_F(SmokeTest, TheShippedDataFolderStartsWithEveryTypeAndItsGermanName) {
    // The shipped settings file names the shipped unit, device and translation folders, and
    // "--language de" asks for the German names.
    const SmokeRun run = smoke({"--language", "de", qEnvironmentVariable("VANVIEW_SOURCE_DIR") + "/vanview2/vanview2.ini"});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QStringList lines = run.out.split('\n');
    EXPECT_EQ(lines.value(0), "Language: de");
    EXPECT_TRUE(lines.contains("Unit types:"));
    EXPECT_TRUE(lines.contains("  Orvek GmbH Lua Script\tLua-Skript"));
    EXPECT_TRUE(lines.contains("  Orvek GmbH Global Variable Writer Pose\tGlobale Variable schreiben (Pose)"));
    EXPECT_TRUE(lines.contains("  Orvek GmbH Input Interface\tEingangsschnittstelle"));
    EXPECT_TRUE(lines.contains("Device types:"));
    EXPECT_TRUE(lines.contains("  Generic\tAllgemein"));
    EXPECT_FALSE(run.out.contains("(no picture)")) << run.out.toStdString();
    // Every shipped unit type is listed with a name of its own in German.
    const int first = lines.indexOf("Unit types:") + 1;
    // Takes the lines between the two headings. For example, "Unit types:" at index 1 and "Device
    // types:" at index 40 give first = 2 and a length of 38 lines.
    const QStringList listed = lines.mid(first, lines.indexOf("Device types:") - first);
    // The listed count must equal the unit types declared under the shipped units folder, so no
    // unit type is missing from the list and none is listed twice.
    EXPECT_EQ(listed.size(),
              editor_test::declaredUnitTypes(qEnvironmentVariable("VANVIEW_SOURCE_DIR") + "/vanview2/units").size());
    // Each listed line is "  <type id>\t<display name>"; the part after the tab is the German name
    // and must not be empty.
    for (const QString& line : listed)
        EXPECT_FALSE(line.section(QChar('\t'), 1).isEmpty()) << line.toStdString();
    EXPECT_FALSE(run.err.contains("error:")) << run.err.toStdString();
}

TEST_F(SmokeTest, AMissingUnitFolderIsReportedAndTheRestLoads) {
    const QString data = qEnvironmentVariable("VANVIEW_SOURCE_DIR") + "/vanview2";
    // The units list puts a relative folder "gone", which does not exist, before the real units
    // folder. The list is quoted because an unquoted ";" would cut the INI value short.
    const QString ini = folder_.write("vanview2.ini", QString("[General]\nconfigdir=%1/config\nunitsdir=\"gone;%1/units\"\n"
                                                              "devicesdir=%1/devices\ntranslationsdir=%1/translations\n")
                                                          .arg(data)
                                                          .toUtf8());
    const SmokeRun run = smoke({"--language", "en", ini});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    // The missing folder gives only a warning: the exit code stays 0 and the real folder's types
    // still load.
    EXPECT_TRUE(run.err.contains("warning: Unit directory \"gone\" not found")) << run.err.toStdString();
    // With "--language en" the English names are printed. The trailing "\n" makes the match cover
    // the whole line.
    EXPECT_TRUE(run.out.contains("  Orvek GmbH Lua Script\tLua script\n")) << run.out.toStdString();
    EXPECT_TRUE(run.out.contains("  Generic\tGeneric\n"));
}

TEST_F(SmokeTest, AMissingSettingsFileIsReportedAndTheDefaultDirectoriesAreUsed) {
    // The default directories lie beside the program; in the build tree there is no type list there.
    const SmokeRun run = smoke({folder_.path("absent.ini")});
    // Exit code 2 marks a failed start-up, as opposed to the usage error's 1. The defaults point
    // beside the build-tree program, where no config/types.xml exists.
    EXPECT_EQ(run.exitCode, 2) << run.err.toStdString();
    EXPECT_TRUE(run.err.contains("settings file \"" + folder_.path("absent.ini") + "\" not found")) << run.err.toStdString();
    EXPECT_TRUE(run.err.contains("wirebench_smoke: the start-up failed: Could not read \"")) << run.err.toStdString();
    // The path that could not be read is the default configdir (program directory + "/../config")
    // followed by "/types.xml".
    EXPECT_TRUE(run.err.contains("/../config/types.xml\"")) << run.err.toStdString();
}

TEST_F(SmokeTest, WithoutASettingsFileArgumentItTellsHowToCallIt) {
    const SmokeRun run = smoke({});
    // Exit code 1 with a usage text is what the program gives when it is called with no arguments.
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.err.contains("usage: wirebench_smoke")) << run.err.toStdString();
}

} // namespace
