// The interpreter program as a user runs it: its console output, its exit codes, its working
// directory, its settings file and its single running instance.

#include "InterpreterFixture.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <thread>

namespace {

using namespace e2e;

// The help text is compared byte for byte, so any change to an option's wording or to the column
// widths fails this test. The exit code is 1 even though nothing went wrong.
TEST_F(InterpreterProgramTest, HelpPrintsTheOptionTable) {
    const Result result = run({"--help"});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.out,
              banner +
                  "This is some descriptive text for the --help output. TODO\n"
                  "\n"
                  "General options:\n"
                  "  -f [ --project ] arg                  VantroView project file (*.tbp2|*.tbpx)\n"
                  "  --set arg                             Set global variables. \n"
                  "                                        globalVariable=value \n"
                  "                                        devicename:configVariable=value\n"
                  "  -h [ --help ]                         produce help message\n"
                  "  -v [ --version ]                      print program version and exit\n"
                  "  -l [ --log-level ] arg                set console log verbosity [ DEBUG | \n"
                  "                                        VERBOSE | NOTE | WARNING | ERROR | \n"
                  "                                        SEVERE | NONE ]\n"
                  "  --global-variable-output-interval arg global variables are printed \n"
                  "                                        periodically all <interval> msecs. Set \n"
                  "                                        0 to disable debugging.\n"
                  "\n");
    // Standard error holds only the line every start prints once it passes the single-instance
    // check. Called without an argument, initialDirectoryLine names the fixture's work directory.
    EXPECT_EQ(result.err, initialDirectoryLine());
}

// Each case pairs a command line with the exact standard-error text expected after the
// working-directory line. Every case must exit with 1 and print only the banner on standard
// output.
TEST_F(InterpreterProgramTest, CommandLinesThatEndTheProgram) {
    const struct {
        QStringList arguments;
        std::string err;
    } cases[] = {
        {{}, "No project file specified. Exiting.\n"},
        {{"--version"}, ""},
        {{"-v", "-f", "p.tbp2"}, ""},
        {{"--bogus", "-f", "p.tbp2"}, ">>> Unknown option.\nAn error occurred!\nNo project file specified. Exiting.\n"},
        {{"-f", "p.tbp2", "--global-variable-output-interval", "x"},
         ">>> Unknown option.\nAn error occurred!\nNo project file specified. Exiting.\n"},
        {{"-f", "p.tbp2", "-l", "INFO"}, "Unknown option \"INFO\"!\nAn error occurred!\n"},
        {{"-f", "p.tbp2", "--set", "a"}, "An error occurred!\n"},
    };
    // SCOPED_TRACE labels a failing case with its arguments joined by spaces, for example "-f
    // p.tbp2 -l INFO". When the loop ends, the home directory must still be empty, so no profile
    // was written for these command lines.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        const Result result = run(c.arguments);
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_EQ(result.out, banner);
        EXPECT_EQ(result.err, initialDirectoryLine() + c.err);
    }
    // Nothing of the start-up ran.
    EXPECT_TRUE(QDir(home()).isEmpty());
}

TEST_F(InterpreterProgramTest, StartsUpLoadsTheTypesAndStopsAtAMissingProject) {
    // The settings file in the working directory points at the shipped config, units and devices
    // folders and adds a user directory. That user directory holds a default profile.
    write(work() + "/vanview2.ini", settings(dataDirectory + "/config") + "userdir=\"" +
                                        path("user").toStdString() + "\"\n");
    write(path("user/profiles/default.xml"), "<profile/>");

    // The path is quoted once: a double quote or ampersand in it is preceded by an ampersand.
    const Result result = run({"-f", "my \"new\" & old.tbp2", "--set", "a=1", "dev:ip=1.2.3.4", "-l", "WARNING"});
    // Exit code 2 is the case where types, actor types and devices all load but the project file
    // is missing.
    EXPECT_EQ(result.exitCode, 2);
    // The quoted name in the loading line is escaped with ampersands. For example, my "new" &
    // old.tbp2 appears as my &"new&" && old.tbp2, while the error message that follows shows the
    // raw path.
    EXPECT_EQ(result.out, banner +
                              "Loading types...       done.\n"
                              "Loading actor types... done.\n"
                              "Loading devices...     done.\n"
                              "\n"
                              "Loading project \"my &\"new&\" && old.tbp2\"... failed: Could not read \"my \"new\" & "
                              "old.tbp2\": No such file or directory\n");
    EXPECT_EQ(result.err, initialDirectoryLine() +
                              "Set global variable a = 1\n"
                              "Set device dev config variable ip = 1.2.3.4\n");
    // Because the fixture sets HOME to home(), the started program must leave a profile file at
    // this path under the scratch home directory.
    EXPECT_TRUE(QFileInfo::exists(home() + "/Brandel/VantroView4/profiles/default.xml"));
}

TEST_F(InterpreterProgramTest, LogLevelShowsTheEngineLog) {
    // The unit file is cut off inside its first tag, so reading the units directory named in the
    // settings must report an error.
    write(path("units/Bad.unit/unit.xml"), "<unit:unittypes");
    write(work() + "/vanview2.ini", "[General]\nconfigdir=" + (dataDirectory + "/config").toStdString() +
                                        "\nunitsdir=" + path("units").toStdString() + "\n");

    // With log level NONE, no "Error: " text reaches standard output, although the run still ends
    // with exit code 2.
    const Result quiet = run({"-f", "p.tbp2", "-l", "NONE"});
    EXPECT_EQ(quiet.exitCode, 2);
    EXPECT_EQ(quiet.out.find("Error: "), std::string::npos) << quiet.out;

    const Result shown = run({"-f", "p.tbp2", "-l", "ERROR"});
    EXPECT_EQ(shown.exitCode, 2);
    // With log level ERROR, the engine's message lands on standard output right after the progress
    // text "Loading actor types..." and names the broken file.
    EXPECT_NE(shown.out.find("Loading actor types...Error: "), std::string::npos) << shown.out;
    EXPECT_NE(shown.out.find("Bad.unit/unit.xml"), std::string::npos) << shown.out;
}

TEST_F(InterpreterProgramTest, UnreadableSettingsFileFallsBackToTheDefaults) {
    // The program cannot read this settings file and reports that on standard error. It then falls
    // back to its default paths.
    write(work() + "/vanview2.ini", "[General]\nconfigdir=" + (dataDirectory + "/config").toStdString() +
                                        "\nlanguage=de\n");
    const Result result = run({"-f", "p.tbp2"});
    // The default configuration directory lies beside the program's directory and has no type list.
    const std::string defaultTypeList =
        QFileInfo(program_).path().toStdString() + "/../config/types.xml";
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_EQ(result.out, banner + "Loading types... failed: Could not read \"" + defaultTypeList +
                              "\": No such file or directory\n");
    EXPECT_EQ(result.err, initialDirectoryLine() + "Could not read ini file! Setting default paths.\n");
}

TEST_F(InterpreterProgramTest, ProgramPlaceChoosesTheWorkingDirectory) {
    // A program in a build tree X/target/Release works in X/vanview2 and reads its settings there;
    // one in a directory ending in BIN works in that directory.
    const QString release = path("X/target/Release");
    const QString bin = path("Y/BIN");
    // copyProgram puts the plug-ins next to each copy, so both copies start the same way as the
    // fixture's own copy.
    for (const QString& directory : {release, bin})
        copyProgram(directory);
    // X/vanview2 is the directory that a program in X/target/Release moves to, so its settings
    // must be written there.
    write(path("X/vanview2/vanview2.ini"), settings(dataDirectory + "/config"));
    write(bin + "/vanview2.ini", settings(dataDirectory + "/config"));

    const std::string loaded = banner +
                               "Loading types...       done.\n"
                               "Loading actor types... done.\n"
                               "Loading devices...     done.\n"
                               "\n"
                               "Loading project \"p.tbp2\"... failed: Could not read \"p.tbp2\": No such file or "
                               "directory\n";

    // The program starts in work but reports its new directory unresolved, for example
    // root/X/target/Release/../../vanview2.
    const Result inTree = run({"-f", "p.tbp2"}, work(), release + "/vanview4_interpreter");
    EXPECT_EQ(inTree.exitCode, 2);
    EXPECT_EQ(inTree.out, loaded);
    EXPECT_EQ(inTree.err, initialDirectoryLine() + "New working directory: " + release.toStdString() +
                              "/../../vanview2\n");

    const Result inBin = run({"-f", "p.tbp2"}, work(), bin + "/vanview4_interpreter");
    EXPECT_EQ(inBin.exitCode, 2);
    EXPECT_EQ(inBin.out, loaded);
    EXPECT_EQ(inBin.err, initialDirectoryLine() + "New working directory: " + bin.toStdString() + "\n");

    // Started in the directory it chooses, it says nothing about moving.
    const Result already = run({"-f", "p.tbp2"}, bin, bin + "/vanview4_interpreter");
    EXPECT_EQ(already.exitCode, 2);
    EXPECT_EQ(already.err, initialDirectoryLine(bin));
}

TEST_F(InterpreterProgramTest, SecondInstanceEndsWhileTheFirstRuns) {
    // The first instance reads its type list from a named pipe, so it stays in its start-up until
    // the test writes the list.
    const QString configDirectory = path("config");
    QDir().mkpath(configDirectory);
    const QByteArray pipe = QFile::encodeName(configDirectory + "/types.xml");
    // Opening a FIFO for reading blocks until a writer opens it, which keeps the first instance
    // inside "Loading types..." for as long as the test needs.
    ASSERT_EQ(::mkfifo(pipe.constData(), 0600), 0);
    write(work() + "/vanview2.ini", settings(configDirectory));

    QProcess first;
    start(first, {"-f", "p.tbp2"}, work(), program_);
    QElapsedTimer waited;
    waited.start();
    QByteArray firstOut;
    // Output is polled every 100 ms until the progress text shows up, and the waiting is bounded
    // by timeoutMs. The text read so far is kept in firstOut because it cannot be read from the
    // process again.
    while (!firstOut.contains("Loading types...") && waited.elapsed() < timeoutMs) {
        first.waitForReadyRead(100);
        firstOut += first.readAllStandardOutput();
    }
    ASSERT_TRUE(firstOut.contains("Loading types...")) << firstOut.toStdString();

    // A second instance ends at once, whatever its command line, saying why on standard error.
    for (const QStringList& arguments : {QStringList{"--version"}, QStringList{"--help"}}) {
        // run uses the same program copy in the same directory, so the second instance gets the
        // same single-instance key as the first. It exits with 1 before even printing the banner.
        const Result second = run(arguments);
        EXPECT_EQ(second.exitCode, 1) << arguments.join(' ').toStdString();
        EXPECT_EQ(second.out, "") << arguments.join(' ').toStdString();
        EXPECT_EQ(second.err,
                  "Another instance of this program runs for this user; this one ends without doing anything.\n")
            << arguments.join(' ').toStdString();
    }

    // Hand the type list to the first instance, which then goes on to its end.
    int fd = -1;
    // A non-blocking open for writing fails until a reader holds the FIFO open, so it is retried
    // every 10 ms. The limit counts from the same timer as the earlier wait.
    while (fd < 0 && waited.elapsed() < 2 * timeoutMs) {
        fd = ::open(pipe.constData(), O_WRONLY | O_NONBLOCK);
        if (fd < 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_GE(fd, 0) << "the first instance never opened its type list";
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    QFile types(dataDirectory + "/config/types.xml");
    ASSERT_TRUE(types.open(QIODevice::ReadOnly));
    const QByteArray content = types.readAll();
    // The whole shipped type list is written in one call. Closing the descriptor then gives the
    // reader end of file.
    EXPECT_EQ(::write(fd, content.constData(), static_cast<size_t>(content.size())), content.size());
    ::close(fd);

    Result result = finish(first);
    EXPECT_EQ(result.exitCode, 2);
    // The output captured earlier and the rest read at the end must together form the complete
    // start-up output, ending in the missing project.
    EXPECT_EQ(firstOut.toStdString() + result.out,
              banner +
                  "Loading types...       done.\n"
                  "Loading actor types... done.\n"
                  "Loading devices...     done.\n"
                  "\n"
                  "Loading project \"p.tbp2\"... failed: Could not read \"p.tbp2\": No such file or directory\n");
}

} // namespace
