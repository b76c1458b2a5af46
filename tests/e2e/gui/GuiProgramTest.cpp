// The GUI program started offscreen from the build tree, as `make demo` starts it: the command line's
// refusals with their message boxes and exit code 1, and the demo project run by "/autostart" to its end,
// after which the program reports the global variables and the messages window's entries
// (VANVIEW_EXIT_AFTER_RUN) and ends. The same run once more on an X server of its own (xvfb-run), where the
// window system is a real one. A first project of general units (constants, scale, addition, oscilloscope and a
// global variable's writer) starts and runs to its end as well.

#include "../common/ProgramRun.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace {

class GuiProgramTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(root.isValid()); }

    /// Runs the program in a home and settings folder of its own, offscreen, with its boxes logged.
    e2e::ProgramResult run(const QStringList& arguments, const QMap<QString, QString>& more = {}) {
        return runWith(QStringLiteral(GUI_PROGRAM), arguments, more);
    }
    /// The same on a virtual X server that xvfb-run starts for this run only; the program talks to it
    /// through Qt's X11 platform.
    e2e::ProgramResult runOnXvfb(const QString& xvfbRun, const QStringList& arguments,
                                 const QMap<QString, QString>& more = {}) {
        QMap<QString, QString> variables = more;
        variables.insert("QT_QPA_PLATFORM", "xcb");
        // A bare X server has no desktop session: no session bus either (libdbus would start one through it).
        variables.insert("DBUS_SESSION_BUS_ADDRESS", "disabled:");
        // In a session of its own, so that a run that never ends takes the X server with it when it is killed.
        return runWith(QStringLiteral("setsid"),
                       QStringList{"-w", xvfbRun, "-a", "-s", "-screen 0 1280x1024x24", QStringLiteral(GUI_PROGRAM)} +
                           arguments,
                       variables);
    }
    e2e::ProgramResult runWith(const QString& program, const QStringList& arguments,
                               const QMap<QString, QString>& more) {
        QMap<QString, QString> variables{{"QT_QPA_PLATFORM", "offscreen"},
                                         {"HOME", root.filePath("home")},
                                         {"XDG_CONFIG_HOME", root.filePath("config")},
                                         {"VANVIEW_MSGBOX_LOG", root.filePath("boxes.log")}};
        for (auto it = more.begin(); it != more.end(); ++it)
            variables.insert(it.key(), it.value());
        return e2e::runProgram(program, arguments, variables);
    }
    QString read(const QString& name) const {
        QFile file(root.filePath(name));
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }
    /// A copy of the demo project, so that nothing the program does can touch the shipped one.
    QString demo() const {
        const QString copy = root.filePath("demo.tbp2");
        QFile::copy(QStringLiteral(EXAMPLES_DIRECTORY "/demo/demo.tbp2"), copy);
        return copy;
    }
    /// A copy of the demo project with one text of it replaced; empty when the demo lacks the text.
    QString demoWith(const QByteArray& text, const QByteArray& replacement) const {
        QFile shipped(QStringLiteral(EXAMPLES_DIRECTORY "/demo/demo.tbp2"));
        if (!shipped.open(QIODevice::ReadOnly))
            return QString();
        QByteArray content = shipped.readAll();
        if (!content.contains(text))
            return QString();
        content.replace(text, replacement);
        QFile copy(root.filePath("demo.tbp2"));
        if (!copy.open(QIODevice::WriteOnly) || copy.write(content) != content.size())
            return QString();
        return copy.fileName();
    }

    QTemporaryDir root;
};

TEST_F(GuiProgramTest, AutostartWithoutAProjectShowsTheUsageAndEndsWithOne) {
    const e2e::ProgramResult result = run({"/autostart"});
    EXPECT_EQ(result.exitCode, 1) << result.err;
    EXPECT_EQ(read("boxes.log"),
              "information\tVantro View 4 command line arguments\tVantro View 4 4.0.4\\n\\nUsage: \\nvanview4 "
              "[OPTIONS] [PROJECT] \\n\\nOptions:\\n/autostart      Only in conjunction with a valid tbp2 project "
              "file\\n                Connect all devices. Then start the main program.\\n\n");
}

TEST_F(GuiProgramTest, AProjectThatDoesNotExistIsRefusedWithOne) {
    const QString missing = root.filePath("missing.tbp2");
    const e2e::ProgramResult result = run({missing});
    EXPECT_EQ(result.exitCode, 1) << result.err;
    EXPECT_EQ(read("boxes.log"), "critical\tVantro View 4 startup error\tProject file\\n\\n" + missing +
                                     "\\n\\ngiven at the command line does not exist.\n");
}

/// What a run of the demo to its end leaves behind: the final values, the log list's entry of the
/// opened project, and no error box.
void expectTheDemoRanToItsEnd(const e2e::ProgramResult& result, const QString& project, const QString& report,
                              const QString& boxes) {
    ASSERT_EQ(result.exitCode, 0) << result.err;
    // limit 5: the sum reaches 15, so the chart takes the first way and doubles it.
    for (const char* line : {"value count=5\n", "value sum=15\n", "value limit=5\n", "value result=30\n"})
        EXPECT_TRUE(report.contains(QLatin1String(line))) << line << "\n" << report.toStdString();
    EXPECT_TRUE(report.contains("log Opened " + project + " in ")) << report.toStdString();
    EXPECT_FALSE(boxes.contains("critical")) << boxes.toStdString();
}

TEST_F(GuiProgramTest, AutostartRunsTheDemoToItsEnd) {
    const QString project = demo();
    const e2e::ProgramResult result = run({project, "/autostart"}, {{"VANVIEW_EXIT_AFTER_RUN", root.filePath("run.txt")}});
    expectTheDemoRanToItsEnd(result, project, read("run.txt"), read("boxes.log"));
}

TEST_F(GuiProgramTest, AChartWithAConditionThatCannotBeEvaluatedDoesNotStartAndSaysWhy) {
    // The demo with the guard of its second way broken: the run would take the first way without a word.
    const QString project = demoWith("md:guard=\"count &gt;= limit\"", "md:guard=\"count &gt;= = banana\"");
    ASSERT_FALSE(project.isEmpty());

    const e2e::ProgramResult result = run({project, "/autostart"}, {{"VANVIEW_EXIT_AFTER_RUN", root.filePath("run.txt")}});
    EXPECT_EQ(result.exitCode, 2) << "the run began";
    EXPECT_EQ(read("boxes.log"), "critical\tError\tThe condition \"count >= = banana\" after step \"Count\" cannot be "
                                 "evaluated, so the chart cannot run.\n");
    EXPECT_TRUE(read("run.txt").contains("value result=0\n")) << read("run.txt").toStdString();
}

TEST_F(GuiProgramTest, AProgramThatCannotBeScheduledDoesNotStartAndSaysWhy) {
    // The reader of "count" feeds both inputs of the first step's script, one of them twice per firing: the
    // run would start and do nothing.
    const QString project = demoWith("<md:edge md:id=\"c_e2\" md:prod=\"1\" md:cons=\"1\" md:delay=\"0\">\n"
                                     "          <md:from md:unit=\"c_sum\"",
                                     "<md:edge md:id=\"c_e2\" md:prod=\"2\" md:cons=\"1\" md:delay=\"0\">\n"
                                     "          <md:from md:unit=\"c_count\"");
    ASSERT_FALSE(project.isEmpty());

    const e2e::ProgramResult result = run({project, "/autostart"}, {{"VANVIEW_EXIT_AFTER_RUN", root.filePath("run.txt")}});
    EXPECT_EQ(result.exitCode, 2) << "the run began";
    // The load's rescheduling says it first; then the start is refused with the code generator's message.
    EXPECT_EQ(read("boxes.log"), "critical\tError\tRe-scheduling \"Count\" failed: The graph is inconsistent.\n"
                                 "critical\tError\tThe SDF model \"Count\" cannot be scheduled: The graph is "
                                 "inconsistent.\n");
    EXPECT_TRUE(read("run.txt").contains("value count=0\n")) << read("run.txt").toStdString();
}

TEST_F(GuiProgramTest, OnAnXServerTheDemoOpensAndRunsToItsEnd) {
    const QString xvfbRun = QStandardPaths::findExecutable("xvfb-run");
    if (xvfbRun.isEmpty())
        GTEST_SKIP() << "xvfb-run is not installed (Debian package xvfb)";
    const QString project = demo();
    const e2e::ProgramResult result =
        runOnXvfb(xvfbRun, {project, "/autostart"}, {{"VANVIEW_EXIT_AFTER_RUN", root.filePath("run.txt")}});
    expectTheDemoRanToItsEnd(result, project, read("run.txt"), read("boxes.log"));
}

TEST_F(GuiProgramTest, AProjectOfGeneralUnitsRunsToItsEnd) {
    const QString project = root.filePath("scope.tbp2");
    ASSERT_TRUE(QFile::copy(QStringLiteral(UNITS_FIXTURES_DIRECTORY "/scope.tbp2"), project));
    const e2e::ProgramResult result =
        run({project, "/autostart"}, {{"VANVIEW_EXIT_AFTER_RUN", root.filePath("run.txt")}});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const QString report = read("run.txt");
    EXPECT_TRUE(report.contains("value total=3\n")) << report.toStdString();
    EXPECT_FALSE(report.contains("No plugins have been defined for \"Orvek")) << report.toStdString();
    EXPECT_FALSE(read("boxes.log").contains("critical")) << read("boxes.log").toStdString();
}

} // namespace
