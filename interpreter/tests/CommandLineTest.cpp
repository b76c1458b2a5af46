/*
 * Tests how Interpreter reads its command line, by driving parseCommandLine with hand-built argv
 * arrays and comparing what it prints and stores. The fixture creates the single interpreter
 * instance before each test and destroys it afterwards. Tests that loop over cases call TearDown
 * and SetUp themselves, so each case starts from a fresh interpreter and a reset log. The log
 * checks go through the lumutil::Log singleton, whose level a -l option changes, which is why
 * TearDown also calls done on it.
 */
#include "Interpreter.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <lumutil/Log.h>

#include <map>
#include <string>
#include <vector>

namespace lumlab {
namespace interpreter {
namespace {

using test::ConsoleCapture;

// Every parse that gets as far as printing writes exactly this to standard output before anything
// else, and the tests compare it byte for byte.
const std::string banner = "VantroView Interpreter Version 4.0.4\n\n";

class CommandLineTest : public ::testing::Test {
protected:
    void SetUp() override { interpreter_ = Interpreter::createInstance(); }
    void TearDown() override {
        Interpreter::destroyInstance();
        lumutil::Log::singleton().done(); // drops the receiver a log-level option registered
    }

    /// Parses the arguments (after the program name) and keeps what went to the console.
    bool parse(std::vector<std::string> arguments) {
        // parseCommandLine expects the program name in argv[0], as main receives it, so argc
        // counts it while the trailing nullptr is not counted.
        arguments.insert(arguments.begin(), "vanview4_interpreter");
        std::vector<char*> argv;
        // The char pointers point into the strings of `arguments`, which live until parse returns,
        // so argv stays valid for the whole call.
        for (std::string& argument : arguments)
            argv.push_back(argument.data());
        argv.push_back(nullptr);
        // The capture ends when parse returns, so both streams are copied while it is still
        // active.
        ConsoleCapture console;
        const bool result = interpreter_->parseCommandLine(static_cast<int>(arguments.size()), argv.data());
        out_ = console.out();
        err_ = console.err();
        return result;
    }

    // Copying into std::map makes the comparison independent of the order the interpreter keeps
    // the values in.
    std::map<std::string, std::string> globals() const {
        return {interpreter_->globalValues().begin(), interpreter_->globalValues().end()};
    }
    std::map<std::string, std::string> deviceValues(const std::string& device) const {
        const auto values = interpreter_->deviceValues().value(device);
        return {values.begin(), values.end()};
    }

    Interpreter* interpreter_ = nullptr;
    std::string out_;
    std::string err_;
};

// A second createInstance returns the existing instance instead of making another one. After
// destroyInstance, instance() is null, and a new instance starts running, with no project ready
// and no run session.
TEST_F(CommandLineTest, OneInstanceAtATime) {
    EXPECT_EQ(Interpreter::instance(), interpreter_);
    EXPECT_EQ(Interpreter::createInstance(), interpreter_);
    Interpreter::destroyInstance();
    EXPECT_EQ(Interpreter::instance(), nullptr);
    interpreter_ = Interpreter::createInstance();
    EXPECT_NE(interpreter_, nullptr);
    EXPECT_TRUE(interpreter_->isRunning());
    EXPECT_FALSE(interpreter_->isProjectReady());
    EXPECT_EQ(interpreter_->runSession(), nullptr);
}

TEST_F(CommandLineTest, ProjectAndIntervalAreTaken) {
    // The space stays inside one argument because argv is built directly, with no shell splitting
    // it.
    EXPECT_TRUE(parse({"-f", "dir/my project.tbpx", "--global-variable-output-interval", "250"}));
    EXPECT_EQ(out_, banner);
    EXPECT_EQ(err_, "");
    EXPECT_EQ(interpreter_->projectFile().string(), "dir/my project.tbpx");
    EXPECT_EQ(interpreter_->outputInterval(), 250);
    EXPECT_TRUE(interpreter_->globalValues().empty());
    EXPECT_TRUE(interpreter_->deviceValues().empty());

    EXPECT_TRUE(parse({"--project=other.tbp2"}));
    EXPECT_EQ(interpreter_->projectFile().string(), "other.tbp2");
}

TEST_F(CommandLineTest, SetTextsGoToGlobalsAndDevicesInOrder) {
    // Arguments after --set are taken as set texts until an option appears. The name is split at
    // the first '=' (t=b=c gives t = b=c), and a ':' before it names a device at the first colon
    // (d:e:f=g gives device d, variable e:f). A later a=2 replaces a=1, and each text is reported
    // on standard error in order.
    EXPECT_TRUE(parse({"-f", "p.tbp2", "--set", "a=1", "--set", "dev:ip=1.2.3.4", "x=", "a=2", "t=b=c",
                       "d:e:f=g", "dev:port=80"}));
    EXPECT_EQ(err_, "Set global variable a = 1\n"
                    "Set device dev config variable ip = 1.2.3.4\n"
                    "Set global variable x = \n"
                    "Set global variable a = 2\n"
                    "Set global variable t = b=c\n"
                    "Set device d config variable e:f = g\n"
                    "Set device dev config variable port = 80\n");
    EXPECT_EQ(globals(), (std::map<std::string, std::string>{{"a", "2"}, {"t", "b=c"}, {"x", ""}}));
    EXPECT_EQ(deviceValues("dev"), (std::map<std::string, std::string>{{"ip", "1.2.3.4"}, {"port", "80"}}));
    EXPECT_EQ(deviceValues("d"), (std::map<std::string, std::string>{{"e:f", "g"}}));
}

TEST_F(CommandLineTest, SetTextWithoutEqualsSignStopsTheSetTexts) {
    // Values set before the bad text "b" are kept, and c=3 after it is never applied.
    EXPECT_FALSE(parse({"-f", "p.tbp2", "--set", "a=1", "b", "c=3"}));
    EXPECT_EQ(err_, "Set global variable a = 1\nAn error occurred!\n");
    EXPECT_EQ(globals(), (std::map<std::string, std::string>{{"a", "1"}}));
}

TEST_F(CommandLineTest, ParseErrorUsesNothingOfTheCommandLine) {
    struct Case {
        std::vector<std::string> arguments;
    };
    // Every case gets the same three-line message and leaves no project, globals or interval
    // behind. The cases include a repeated -f, an -f with no value, and --help followed by an
    // unknown option, which fails instead of showing the help.
    const Case cases[] = {
        {{"-f", "p.tbp2", "--set", "a=1", "--bogus"}},
        {{"-f", "p.tbp2", "--global-variable-output-interval", "soon"}},
        {{"-f", "p.tbp2", "-f", "q.tbp2"}},
        {{"-f"}},
        {{"-f", "p.tbp2", "--help", "--bogus"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.back());
        TearDown();
        SetUp();
        EXPECT_FALSE(parse(c.arguments));
        EXPECT_EQ(out_, banner);
        EXPECT_EQ(err_, ">>> Unknown option.\nAn error occurred!\nNo project file specified. Exiting.\n");
        EXPECT_TRUE(interpreter_->projectFile().empty());
        EXPECT_TRUE(interpreter_->globalValues().empty());
        EXPECT_EQ(interpreter_->outputInterval(), 0);
    }
}

TEST_F(CommandLineTest, HelpAndVersionEndTheProgram) {
    EXPECT_FALSE(parse({"-f", "p.tbp2", "-v"}));
    EXPECT_EQ(out_, banner);
    EXPECT_EQ(err_, "");

    EXPECT_FALSE(parse({"-h", "-f", "p.tbp2"}));
    // rfind with position 0 only matches at the start, so this checks that the output begins with
    // the banner and the help text.
    EXPECT_EQ(out_.rfind(banner + "This is some descriptive text for the --help output. TODO\n\nGeneral options:\n", 0),
              0u);
    EXPECT_EQ(err_, "");
}

TEST_F(CommandLineTest, LogLevelSelectsTheLowestLevelShown) {
    // Each level's number is how many of the six messages below it hides.
    const std::pair<const char*, int> levels[] = {{"DEBUG", 0},   {"VERBOSE", 1}, {"NOTE", 2}, {"WARNING", 3},
                                                  {"ERROR", 4},   {"SEVERE", 5},  {"NONE", 6}};
    for (const auto& level : levels) {
        SCOPED_TRACE(level.first);
        TearDown();
        SetUp();
        EXPECT_TRUE(parse({"-f", "p.tbp2", "-l", level.first}));
        ConsoleCapture console;
        lumutil::Log& log = lumutil::Log::singleton();
        log << lumutil::Log::Debug << "d\n" << lumutil::Log::Verbose << "v\n" << lumutil::Log::Note << "n\n"
            << lumutil::Log::Warning << "w\n" << lumutil::Log::Error << "e\n" << lumutil::Log::Severe << "s\n";
        const std::string all = "Debug: d\nVerbose: v\nNote: n\nWarning: w\nError: e\nCritical error: s\n";
        std::string expected = all;
        // Each pass drops the first remaining line. WARNING (3) removes the Debug, Verbose and
        // Note lines, leaving the Warning, Error and Critical error lines.
        for (int skipped = 0; skipped < level.second; ++skipped)
            expected.erase(0, expected.find('\n') + 1);
        EXPECT_EQ(console.out(), expected);
    }
}

TEST_F(CommandLineTest, UnknownLogLevelIsAnError) {
    // Level names match only in upper case, and an empty name fails too. After a failed -l, the
    // test expects even a Severe message to produce no output.
    for (const char* text : {"INFO", "debug", ""}) {
        SCOPED_TRACE(text);
        TearDown();
        SetUp();
        EXPECT_FALSE(parse({"-f", "p.tbp2", "-l", text}));
        EXPECT_EQ(err_, std::string("Unknown option \"") + text + "\"!\nAn error occurred!\n");
        ConsoleCapture console;
        lumutil::Log::singleton() << lumutil::Log::Severe << "hidden\n";
        EXPECT_EQ(console.out(), "");
    }
}

TEST_F(CommandLineTest, LogLinesCarryTheirLevelPrefix) {
    // Values 6 and 7, past Severe, are printed with no prefix.
    const std::pair<int, const char*> prefixes[] = {{0, "Debug: "},   {1, "Verbose: "}, {2, "Note: "},
                                                    {3, "Warning: "}, {4, "Error: "},   {5, "Critical error: "},
                                                    {6, ""},          {7, ""}};
    for (const auto& prefix : prefixes) {
        ConsoleCapture console;
        startup::printLogMessage(static_cast<lumutil::Log::LogMessageVerbosity>(prefix.first), "text");
        EXPECT_EQ(console.out(), std::string(prefix.second) + "text\n") << prefix.first;
    }
}

} // namespace
} // namespace interpreter
} // namespace lumlab
