// The interpreter running projects: the demo, charts with parallel and alternative branches and
// jumps, values set on the command line for global and device configuration variables, devices that
// fail or go away, and project files that are broken or hostile.

#include "InterpreterFixture.h"
#include "../common/Text.h"

#include <common/HostileFiles.h>

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFile>

#include <csignal>
#include <sys/stat.h>

#include <algorithm>
#include <functional>
#include <map>
#include <sstream>
#include <string>

namespace {

using namespace e2e;

const QString fixtures = QStringLiteral(FIXTURE_DIRECTORY);
const QString examples = QStringLiteral(EXAMPLES_DIRECTORY);

const std::string typesLoaded = banner +
                                "Loading types...       done.\n"
                                "Loading actor types... done.\n"
                                "Loading devices...     done.\n"
                                "\n";

/// The newest value printed for each global variable ("## name;;value ##" lines).
std::map<std::string, std::string> lastValues(const std::string& out) {
    std::map<std::string, std::string> values;
    for (const auto& [name, value] : printedValues(out))
        values[name] = value;
    return values;
}

class ProjectRunTest : public InterpreterProgramTest {
protected:
    void SetUp() override {
        InterpreterProgramTest::SetUp();
        write(work() + "/vanview2.ini",
              "[General]\nconfigdir=" + (dataDirectory + "/config").toStdString() +
                  "\nunitsdir=" + (dataDirectory + "/units").toStdString() +
                  "\ndevicesdir=" + (dataDirectory + "/devices").toStdString() + ";" +
                  (fixtures + "/devices").toStdString() + "\n");
    }

    static std::string fixture(const char* name) { return (fixtures + "/projects/" + name).toStdString(); }

    /// The project file in the working directory, as the given bytes.
    std::string file(const char* name, const std::string& content) const {
        write(work() + '/' + name, content);
        return name;
    }

    Result runProject(const std::string& project, QStringList options = {}) const {
        options.prepend(QString::fromStdString(project));
        options.prepend(QStringLiteral("-f"));
        return run(options);
    }

    /// Runs the project and sends the signal once the run has started (or once `readyForFirst` holds of
    /// the output so far); with `readyForSecond`, sends it again once that holds. Then waits for the
    /// program's end.
    Result interrupt(const std::string& project, QStringList options, int signal,
                     const std::function<bool(const std::string& out)>& readyForSecond = nullptr,
                     const std::function<bool(const std::string& out)>& readyForFirst = nullptr) const {
        options.prepend(QString::fromStdString(project));
        options.prepend(QStringLiteral("-f"));
        QProcess process;
        start(process, options, work(), program_);
        std::string out;
        const auto await = [&](const std::function<bool(const std::string&)>& ready) {
            QElapsedTimer waited;
            waited.start();
            while (!ready(out) && waited.elapsed() < timeoutMs) {
                process.waitForReadyRead(100);
                out += process.readAllStandardOutput().toStdString();
            }
            return ready(out);
        };
        // Only to the running program: the id of one that ended is 0, which would reach the whole group.
        const auto send = [&] {
            const auto id = static_cast<pid_t>(process.processId());
            if (process.state() == QProcess::Running && id > 0)
                ::kill(id, signal);
        };
        const auto started = [](const std::string& text) { return contains(text, "Starting simulation!\n"); };
        EXPECT_TRUE(await(readyForFirst ? readyForFirst : started)) << out;
        send();
        if (readyForSecond) {
            EXPECT_TRUE(await(readyForSecond)) << out;
            send();
        }
        Result result = finish(process);
        result.out = out + result.out;
        return result;
    }

    /// The lines of the test device's journal.
    static std::string journalOf(const QString& path) {
        QFile journal(path);
        return journal.open(QIODevice::ReadOnly) ? journal.readAll().toStdString() : std::string();
    }

    /// The output of a project that loads (" success!", " done."), without devices to connect.
    static std::string loaded(const std::string& project) {
        return typesLoaded + "Loading project \"" + project + "\"... success!\n done.\n\n";
    }

    /// A copy of the demo, named `name` in the work folder, with one text of it replaced.
    std::string demoWith(const char* name, const std::string& text, const std::string& replacement) const {
        QFile plain(examples + "/demo/demo.tbp2");
        EXPECT_TRUE(plain.open(QIODevice::ReadOnly));
        std::string demo = plain.readAll().toStdString();
        const std::size_t at = demo.find(text);
        EXPECT_NE(at, std::string::npos) << text;
        if (at != std::string::npos)
            demo.replace(at, text.size(), replacement);
        return file(name, demo);
    }

    /// Runs a project that loads but whose run the engine refuses to start, and checks its output: the
    /// reason on an error line, and exit code 2.
    void expectRefusedToStart(const std::string& project, const std::string& reason) const {
        const Result result = runProject(project, {"--global-variable-output-interval", "20"});
        EXPECT_EQ(result.exitCode, 2) << result.out;
        EXPECT_EQ(result.out, loaded(project) +
                                  "\n"
                                  "Successfully connected to all devices.\n"
                                  "\n"
                                  "Project ready!\n"
                                  "Starting program... failed!\n"
                                  "Error: " +
                                  reason +
                                  "\n"
                                  "Disconnecting devices... done.\n");
    }
};

TEST_F(ProjectRunTest, TheDemoRunsToItsEndAndPrintsItsValues) {
    const std::string project = (examples + "/demo/demo.tbp2").toStdString();
    const Result result = runProject(project, {"--global-variable-output-interval", "50"});
    EXPECT_EQ(result.exitCode, 0) << result.out;
    EXPECT_EQ(result.out.substr(0, result.out.find("## ")), loaded(project) +
                                                                 "\n"
                                                                 "Successfully connected to all devices.\n"
                                                                 "\n"
                                                                 "Project ready!\n"
                                                                 "Starting program... done.\n"
                                                                 "Starting simulation!\n");
    const std::string end = "Program terminated.\nTerminating program... done.\nDisconnecting devices... done.\n";
    ASSERT_GE(result.out.size(), end.size());
    EXPECT_EQ(result.out.substr(result.out.size() - end.size()), end);
    const std::map<std::string, std::string> expected{{"count", "5"}, {"limit", "5"}, {"result", "30"}, {"sum", "15"}};
    EXPECT_EQ(lastValues(result.out), expected);
    EXPECT_EQ(result.err, initialDirectoryLine());

    // The other way of the alternative, with the limit set on the command line.
    const Result other = runProject(project, {"--global-variable-output-interval", "50", "--set", "limit=3"});
    EXPECT_EQ(other.exitCode, 0) << other.out;
    EXPECT_TRUE(contains(other.out, "Writing global variable limit of type float\n")) << other.out;
    EXPECT_EQ(lastValues(other.out).at("result"), "-3");
    EXPECT_EQ(other.err, initialDirectoryLine() + "Set global variable limit = 3\n");
}

TEST_F(ProjectRunTest, TheTrafficLightRunsThroughItsPhasesOnceAndEndsInGreen) {
    const std::string project = (examples + "/traffic_light/traffic_light.tbp2").toStdString();
    const std::map<std::string, std::string> green{{"amber", "0"}, {"green", "1"}, {"off", "0"},
                                                   {"on", "1"},    {"red", "0"},   {"walk", "0"}};
    auto served = green;
    served["button"] = "0";

    // The pedestrian who waits from the start is served: the walk lamp was on, and the button is cleared.
    const Result result = runProject(project, {"--global-variable-output-interval", "20"});
    EXPECT_EQ(result.exitCode, 0) << result.out;
    EXPECT_TRUE(endsWith(result.out, "Program terminated.\nTerminating program... done.\n"
                                     "Disconnecting devices... done.\n"))
        << result.out;
    EXPECT_EQ(lastValues(result.out), served);
    const auto printed = printedValues(result.out);
    EXPECT_NE(std::find(printed.begin(), printed.end(), std::make_pair(std::string("walk"), std::string("1"))),
              printed.end())
        << result.out;

    // No one waiting: the light stays green, and the walk lamp never comes on.
    const Result idle = runProject(project, {"--global-variable-output-interval", "20", "--set", "button=0"});
    EXPECT_EQ(idle.exitCode, 0) << idle.out;
    EXPECT_EQ(lastValues(idle.out), served);
    const auto idlePrinted = printedValues(idle.out);
    EXPECT_EQ(std::count(idlePrinted.begin(), idlePrinted.end(), std::make_pair(std::string("walk"), std::string("1"))),
              0)
        << idle.out;
}

TEST_F(ProjectRunTest, ACompressedProjectRunsAndWithoutOutputIntervalNothingIsPrinted) {
    QProcess gzip;
    gzip.setStandardInputFile(examples + "/demo/demo.tbp2");
    gzip.setStandardOutputFile(work() + "/demo.tbpx");
    gzip.start(QStringLiteral("gzip"), {QStringLiteral("-c")});
    ASSERT_TRUE(gzip.waitForFinished(timeoutMs));

    const Result result = runProject("demo.tbpx");
    EXPECT_EQ(result.exitCode, 0) << result.out;
    EXPECT_TRUE(contains(result.out, "Loading project \"demo.tbpx\"... success!\n done.\n")) << result.out;
    EXPECT_FALSE(contains(result.out, "## ")) << result.out;
    EXPECT_TRUE(contains(result.out, "Program terminated.\n")) << result.out;
}

TEST_F(ProjectRunTest, ParallelBranchesAlternativesAndJumpsRunTheirCourse) {
    const Result result = runProject(fixture("branches.tbp2"), {"--global-variable-output-interval", "20"});
    EXPECT_EQ(result.exitCode, 0) << result.out;
    const std::map<std::string, std::string> expected{{"a", "6"}, {"b", "6"}, {"done", "12"}, {"loops", "3"}};
    EXPECT_EQ(lastValues(result.out), expected);
}

TEST_F(ProjectRunTest, SetValuesReachGlobalAndDeviceConfigurationVariables) {
    const std::string project = fixture("devices.tbp2");
    const std::string connected = "Connecting to device \"Flaky\"... done.\n\n"
                                  "Successfully connected to all devices.\n\nProject ready!\n"
                                  "Starting program... done.\nStarting simulation!\n";

    // The limit ends the count; a name that is no global variable is left out without a word.
    const Result limited =
        runProject(project, {"--global-variable-output-interval", "20", "--set", "limit=4", "nothing=1"});
    EXPECT_EQ(limited.exitCode, 0) << limited.out;
    EXPECT_TRUE(contains(limited.out, "\n\nWriting global variable limit of type float\n" + connected)) << limited.out;
    EXPECT_FALSE(contains(limited.out, "nothing")) << limited.out;
    EXPECT_EQ(lastValues(limited.out).at("a"), "4");

    // The device's configuration makes it go away during the run, which ends the program.
    const Result lost = runProject(project, {"--set", "Flaky:disconnectAfter=3"});
    EXPECT_EQ(lost.exitCode, 2) << lost.out;
    EXPECT_TRUE(contains(lost.out, connected + "A device has been disconnected. Program will be terminated.\n"
                                               "Terminating program... done.\nDisconnecting devices... done.\n"))
        << lost.out;
    EXPECT_FALSE(contains(lost.out, "Program terminated.")) << lost.out;
    EXPECT_EQ(lost.err, initialDirectoryLine() + "Set device Flaky config variable disconnectAfter = 3\n");
}

TEST_F(ProjectRunTest, AnInterruptOrATerminationEndsTheRunAsATerminationDoesAndStopsTheDevices) {
    const std::string project = fixture("devices.tbp2");
    const QString journal = work() + "/journal.txt";
    const QStringList options = {"--set", "limit=1000000", "Flaky:journal=" + journal};
    const std::string ended = "Starting simulation!\nTerminating program... done.\nDisconnecting devices... done.\n";
    const struct {
        int signal;
        int exitCode;
    } cases[] = {{SIGINT, 130}, {SIGTERM, 143}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.signal);
        QFile::remove(journal);
        const Result result = interrupt(project, options, c.signal);
        EXPECT_EQ(result.exitCode, c.exitCode) << result.out;
        EXPECT_TRUE(endsWith(result.out, ended)) << result.out;
        EXPECT_FALSE(contains(result.out, "Program terminated.")) << result.out;
        EXPECT_EQ(journalOf(journal), "open\nstart\nstop\nclose\n");
    }

    // A second signal while the program ends makes it end at once: here while it waits for a device
    // that was told to close and does not answer.
    QFile::remove(journal);
    const auto waiting = [&](const std::string& out) {
        return contains(out, "Disconnecting devices...") && contains(journalOf(journal), "close\n");
    };
    const Result hurried = interrupt(project, options + QStringList{"Flaky:silentClose=true"}, SIGINT, waiting);
    EXPECT_EQ(hurried.exitCode, 130) << hurried.out;
    EXPECT_TRUE(endsWith(hurried.out, "Terminating program... done.\nDisconnecting devices...")) << hurried.out;
    EXPECT_EQ(journalOf(journal), "open\nstart\nstop\nclose\n");
}

// An interrupt was honoured only once the load or the run's start came to an end, which a file that does not
// arrive (here a named pipe nobody writes) or a device stuck in its start may never do: the program ends within
// a second of the signal all the same.
TEST_F(ProjectRunTest, AnInterruptEndsALoadThatHangsAndARunThatDoesNotStop) {
    const QString pipe = work() + "/pipe.tbp2";
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    const Result load = interrupt("pipe.tbp2", {}, SIGINT, nullptr,
                                  [](const std::string& out) { return contains(out, "Loading project "); });
    EXPECT_EQ(load.exitCode, 130) << load.out;
    EXPECT_TRUE(endsWith(load.out, "Loading project \"pipe.tbp2\"... interrupted.\n")) << load.out;

    const QString journal = work() + "/journal.txt";
    const Result start = interrupt(fixture("devices.tbp2"), {"--set", "Flaky:stallStart=true", "Flaky:journal=" + journal},
                                   SIGTERM);
    EXPECT_EQ(start.exitCode, 143) << start.out;
    EXPECT_TRUE(endsWith(start.out, "Starting simulation!\nTerminating program... the run did not stop within "
                                    "1000 ms: the program ends without it.\n"))
        << start.out;
    // Left behind: the device was not stopped (its start may not even have begun on a slow machine).
    EXPECT_EQ(journalOf(journal).rfind("open\n", 0), 0u);
    EXPECT_FALSE(contains(journalOf(journal), "stop")) << journalOf(journal);
}

// A run that could not start said only "Program terminated." unless the log was shown: the reason is always
// printed.
TEST_F(ProjectRunTest, TheReasonARunFailedIsPrintedWithoutTheLog) {
    ASSERT_TRUE(QFile::remove(path("program") + "/blk_custom_luascript_sim.so"));
    const Result result = runProject((examples + "/demo/demo.tbp2").toStdString());
    EXPECT_EQ(result.exitCode, 2) << result.out;
    const std::string reason = "Error: Failed to start simulation: ";
    ASSERT_TRUE(contains(result.out, "Program terminated.\nTerminating program... done.\n" + reason)) << result.out;
    const std::size_t at = result.out.find(reason);
    EXPECT_EQ(result.out.substr(result.out.find('\n', at)), "\nDisconnecting devices... done.\n") << result.out;
    EXPECT_TRUE(contains(result.out.substr(at), "Orvek GmbH Lua Script")) << result.out;
}

TEST_F(ProjectRunTest, WrongValuesAndADeviceThatCannotConnectStopThePrograms) {
    const std::string project = fixture("devices.tbp2");
    const Result result = runProject(
        project, {"--set", "limit=many", "Flaky:disconnectAfter=often", "Flaky:failConnect=true"});
    EXPECT_EQ(result.exitCode, 2) << result.out;
    EXPECT_EQ(result.out, loaded(project) +
                              "Writing global variable limit of type float\n"
                              "Connecting to device \"Flaky\"... failed.\n"
                              "\n"
                              "Error: could not connect to all devices! Program will not run.\n"
                              "Disconnecting devices... done.\n");
    EXPECT_EQ(result.err, initialDirectoryLine() +
                              "Set global variable limit = many\n"
                              "Set device Flaky config variable disconnectAfter = often\n"
                              "Set device Flaky config variable failConnect = true\n"
                              "Error writing global variable. Wrong value.\n"
                              "Error writing device config variable. Wrong value.\n"
                              "disconnectAfter:disconnectAfter\n");
}

TEST_F(ProjectRunTest, ADeviceDisconnectedAtTheEndOfAProjectWithoutChartIsNoLostRun) {
    QFile devices(fixtures + "/projects/devices.tbp2");
    ASSERT_TRUE(devices.open(QIODevice::ReadOnly));
    const std::string content = devices.readAll().toStdString();
    const std::string project =
        file("nochart.tbp2", content.substr(0, content.find("<md:sfcs>")) + "<md:sfcs/>\n</md:model>\n");

    const Result result = runProject(project);
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_EQ(result.out, loaded(project) +
                              "Connecting to device \"Flaky\"... done.\n"
                              "\n"
                              "Successfully connected to all devices.\n"
                              "\n"
                              "Project ready!\n"
                              "Starting program... failed: the project has no sequence chart.\n"
                              "Disconnecting devices... done.\n");
}

TEST_F(ProjectRunTest, AChartWithAConditionThatCannotBeEvaluatedDoesNotRun) {
    // The other way of the alternative after the step "Count": with a sound guard on the first way, the demo
    // would run to its end and never need this one.
    expectRefusedToStart(demoWith("badguard.tbp2", "md:guard=\"count &gt;= limit\"", "md:guard=\"count &gt;= = banana\""),
                         "The condition \"count >= = banana\" after step \"Count\" cannot be evaluated, so the "
                         "chart cannot run.");
}

TEST_F(ProjectRunTest, AProgramThatCannotBeScheduledDoesNotRun) {
    // The reader of "count" feeds both inputs of the script, one of them twice per firing: the script would
    // have to fire once and twice per firing of the reader. The program loads (the editor shows it to be
    // mended), but the run would do nothing.
    expectRefusedToStart(demoWith("unscheduled.tbp2",
                                  "<md:edge md:id=\"c_e2\" md:prod=\"1\" md:cons=\"1\" md:delay=\"0\">\n"
                                  "          <md:from md:unit=\"c_sum\"",
                                  "<md:edge md:id=\"c_e2\" md:prod=\"2\" md:cons=\"1\" md:delay=\"0\">\n"
                                  "          <md:from md:unit=\"c_count\""),
                         "The SDF model \"Count\" cannot be scheduled: The graph is inconsistent.");
}

TEST_F(ProjectRunTest, BrokenAndHostileFilesAreReportedAndNothingRuns) {
    std::string demo;
    {
        QFile plain(examples + "/demo/demo.tbp2");
        EXPECT_TRUE(plain.open(QIODevice::ReadOnly));
        demo = plain.readAll().toStdString();
    }
    std::string unknownUnit = demo;
    const std::string lua = "md:type=\"Orvek GmbH Lua Script\" md:name=\"add\"";
    unknownUnit.replace(unknownUnit.find(lua), lua.size(), "md:type=\"Orvek GmbH Nothing\" md:name=\"add\"");
    // The reader's message first, exactly, then the place of the unit in the file (the end of its start tag).
    const auto unitEnd = static_cast<std::ptrdiff_t>(unknownUnit.find('>', unknownUnit.find("Orvek GmbH Nothing")));
    const auto unknownLine = std::count(unknownUnit.begin(), unknownUnit.begin() + unitEnd, '\n') + 1;
    const std::string unknownMessage = "Actor type \"Orvek GmbH Nothing\" could not be found! (unknown.tbp2, line " +
                                       std::to_string(unknownLine) + ", column ";
    std::string noChart = demo.substr(0, demo.find("<md:sfcs>")) + "<md:sfcs/>\n</md:model>\n";
    // An edge whose rate would make one period of its program fire billions of times.
    std::string hugeRate = demo;
    const std::string firstEdge = "<md:edge md:id=\"c_e1\" md:prod=\"1\"";
    hugeRate.replace(hugeRate.find(firstEdge), firstEdge.size(), "<md:edge md:id=\"c_e1\" md:prod=\"4294967295\"");
    // Entities that expand to a million of themselves ("billion laughs", kept to a size that a parser
    // without the limit would still get through). Each expansion makes the parser allocate its large
    // reader buffers, which a sanitizer build turns into minutes: the row runs in the plain build.
    std::string laughs = "<?xml version=\"1.0\"?>\n<!DOCTYPE md:model [<!ENTITY lol0 \"lol\">";
    for (int level = 1; level <= 6; ++level) {
        std::string tenTimes;
        for (int i = 0; i < 10; ++i)
            tenTimes += "&lol" + std::to_string(level - 1) + ";";
        laughs += "<!ENTITY lol" + std::to_string(level) + " \"" + tenTimes + "\">";
    }
    laughs += "]>\n<md:model xmlns:md=\"x\">&lol6;</md:model>\n";

    const struct {
        std::string project;
        std::string expected;
    } cases[] = {
        {file("malformed.tbp2", "<md:model xmlns:md=\"x\"><md:variables>"),
         " failed: Error parsing \"malformed.tbp2\" at line 1, column 38: input ended before all started tags were "
         "ended; last tag started is 'md:variables'\n"},
        {"missing.tbp2", " failed: Could not read \"missing.tbp2\": No such file or directory\n"},
        {"missing.tbpx", "Error uncompressing file missing.tbpx\n failed!\n"},
        {file("corrupt.tbpx", "this is no gzip data"),
         " failed: Could not read \"corrupt.tbpx\": the compressed project file is corrupt (incorrect header "
         "check)\n"},
        // Another suffix than ".tbp2" means a compressed file, the upper-case form included.
        {file("upper.TBP2", demo), " failed: Could not read \"upper.TBP2\": the compressed project file is corrupt"},
        {file("unknown.tbp2", unknownUnit), " success!\n failed: " + unknownMessage},
        {file("hostile.tbp2", "<?xml version=\"1.0\"?>\n<!DOCTYPE md:model [<!ENTITY secret SYSTEM "
                              "\"file:///etc/passwd\">]>\n<md:model xmlns:md=\"x\">&secret;</md:model>\n"),
         " failed: Error parsing \"hostile.tbp2\" at line 3, column 32: unable to open external entity"},
        {file("laughs.tbp2", laughs),
         " failed: Error parsing \"laughs.tbp2\" at line 3, column 30: parser has encountered more than '100000' "
         "entity expansions in the document; this is the limit imposed by the application\n"},
        // Files that grow far beyond their size when read end in one line, within a second or so.
        {file("entities.tbp2", hostile::entityExpansion()),
         " failed: Error parsing \"entities.tbp2\": reading the document takes more than "},
        {file("inflating.tbpx", hostile::inflationBomb()),
         " failed: Could not read \"inflating.tbpx\": the compressed project file inflates to more than 64 MiB\n"},
        {file("rate.tbp2", hugeRate),
         " success!\n failed: Data-flow program \"Count\": The edge \"c_e1\" from actor \"count\", connector "
         "\"value\" to actor \"add\", connector \"in1\" (production 4294967295, consumption 1, delay 0) makes one "
         "period of the program fire its units more than 1000000 times; choose smaller rates. (rate.tbp2, line "},
        {file("nochart.tbp2", noChart), " success!\n done.\n\n\nSuccessfully connected to all devices.\n\n"
                                        "Project ready!\nStarting program... failed: the project has no sequence "
                                        "chart.\nDisconnecting devices... done.\n"},
    };
    for (const auto& c : cases) {
        if (instrumented && c.project == "laughs.tbp2")
            continue;
        SCOPED_TRACE(c.project);
        const Result result = runProject(c.project, {"--global-variable-output-interval", "10"});
        EXPECT_EQ(result.exitCode, 2);
        EXPECT_EQ(std::count(result.out.begin(), result.out.end(), '\n') -
                      std::count(typesLoaded.begin(), typesLoaded.end(), '\n'),
                  std::count(c.expected.begin(), c.expected.end(), '\n') + (endsWith(c.expected, "\n") ? 0 : 1))
            << "one line for the failure: " << result.out;
        const std::string start = typesLoaded + "Loading project \"" + c.project + "\"...";
        EXPECT_EQ(result.out.substr(0, start.size() + c.expected.size()), start + c.expected);
        EXPECT_FALSE(contains(result.out, "root:")) << result.out;
        EXPECT_FALSE(contains(result.out, "Starting simulation!")) << result.out;
    }
}

} // namespace
