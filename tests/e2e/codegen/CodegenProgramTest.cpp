// The code generator program as a user runs it: a project's settings or the command line choose the
// run, the tree's frame is written (and builds and runs on the host), and every failure ends with its
// message and exit code.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <set>
#include <string>

namespace {

const QString dataDirectory = QStringLiteral(VANVIEW_DATA_DIR);
const QString fixtures = QStringLiteral(FIXTURE_DIRECTORY);
const int timeoutMs = 120000;

/// QProcess wants an application object.
class ApplicationEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        static int argc = 1;
        static char name[] = "codegen_e2e_test";
        static char* argv[] = {name, nullptr};
        application_ = new QCoreApplication(argc, argv);
    }
    void TearDown() override { delete application_; }

private:
    QCoreApplication* application_ = nullptr;
};
const auto* const environment = ::testing::AddGlobalTestEnvironment(new ApplicationEnvironment);

struct Result {
    int exitCode = -1;
    std::string out;
    std::string err;
};

std::string readFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return "<cannot read " + path.toStdString() + ">";
    return file.readAll().toStdString();
}

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

/// A scratch folder with a copy of the program (whose folder does not move its working directory)
/// and a working folder "work" whose settings file names the system's data directories.
class CodegenProgramTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(root_.isValid());
        rootPath_ = QFileInfo(root_.path()).canonicalFilePath();
        QDir().mkpath(work());
        QDir().mkpath(path("program"));
        program_ = path("program/vanview4_codegen");
        ASSERT_TRUE(QFile::copy(QStringLiteral(CODEGEN_PROGRAM), program_));
        writeSettings(dataDirectory + "/platforms", dataDirectory + "/toolchains");
    }

    QString path(const QString& name) const { return rootPath_ + '/' + name; }
    QString work() const { return path(QStringLiteral("work")); }

    void writeSettings(const QString& platforms, const QString& toolChains) const {
        write(work() + "/vanview2.ini", "[General]\nconfigdir=" + (dataDirectory + "/config").toStdString() +
                                            "\nunitsdir=" + (dataDirectory + "/units").toStdString() +
                                            "\ndevicesdir=" + (dataDirectory + "/devices").toStdString() +
                                            "\nplatformsdir=" + platforms.toStdString() +
                                            "\ntoolchainsdir=" + toolChains.toStdString() + "\n");
    }

    static void write(const QString& file, const std::string& content) {
        QDir().mkpath(QFileInfo(file).path());
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly)) << file.toStdString();
        out.write(content.data(), static_cast<qint64>(content.size()));
    }

    /// A copy of the fixture project in the working folder; its path relative to it.
    QString project(const QString& name) const {
        QDir().mkpath(work() + "/project");
        QFile::copy(fixtures + '/' + name, work() + "/project/" + name);
        return "project/" + name;
    }

    static Result execute(const QString& executable, const QStringList& arguments, const QString& directory) {
        QProcess process;
        process.setWorkingDirectory(directory);
        process.start(executable, arguments);
        Result result;
        if (!process.waitForStarted(timeoutMs) || !process.waitForFinished(timeoutMs)) {
            process.kill();
            process.waitForFinished(timeoutMs);
            ADD_FAILURE() << executable.toStdString() << " did not finish";
            return result;
        }
        result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
        result.out = process.readAllStandardOutput().toStdString();
        result.err = process.readAllStandardError().toStdString();
        return result;
    }

    Result run(const QStringList& arguments) const { return execute(program_, arguments, work()); }

    /// Every file below the folder, relative to it.
    static std::set<std::string> filesBelow(const QString& folder) {
        std::set<std::string> files;
        const QDir base(folder);
        QStringList pending{folder};
        while (!pending.isEmpty()) {
            const QDir dir(pending.takeFirst());
            for (const QFileInfo& entry : dir.entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot)) {
                if (entry.isDir())
                    pending.append(entry.filePath());
                else
                    files.insert(base.relativeFilePath(entry.filePath()).toStdString());
            }
        }
        return files;
    }

    QTemporaryDir root_;
    QString rootPath_;
    QString program_;
};

TEST_F(CodegenProgramTest, TheProjectsSettingsGiveItsFrameWhichBuildsAndRunsOnTheHost) {
    const Result result = run({"-f", project("frame.tbp2")});
    const QString output = work() + "/project/generated";
    ASSERT_EQ(result.exitCode, 0) << result.out << result.err;
    EXPECT_TRUE(contains(result.out, "Generating code for platform \"host-linux\" into \"" + output.toStdString() +
                                         "\"... done.\n"))
        << result.out;
    EXPECT_EQ(filesBelow(output), (std::set<std::string>{"CMakeLists.txt", "p_platform.c", "report.xml",
                                                         "sdf/p_config.c", "sdf/p_config.h", "sdf/p_global.c",
                                                         "sdf/p_global.h"}));

    const std::string host = (dataDirectory + "/platforms/host-linux").toStdString();
    EXPECT_EQ(readFile(output + "/CMakeLists.txt"),
              "cmake_minimum_required(VERSION 2.6)\n\n"
              "set(\n  CMAKE_COLOR_MAKEFILE\n  OFF\n)\n\n"
              "project(\n  image\n  C\n)\n\n"
              "set(\n  HDRS\n  \"sdf/p_config.h\"\n  \"sdf/p_global.h\"\n  \"" +
                  host +
                  "/runtime/include/lm/stdtypes.h\"\n)\n\n"
                  "set(\n  SRCS\n  \"p_platform.c\"\n  \"sdf/p_config.c\"\n  \"sdf/p_global.c\"\n  \"" +
                  host +
                  "/runtime/src/lm_main.c\"\n)\n\n"
                  "add_definitions(\n  -DLM_HOST=1\n)\n\n"
                  "include_directories(\n  \"" +
                  host + "/runtime/include\"\n  \"" + output.toStdString() + "\"\n  \"" + host +
                  "\"\n)\n\n"
                  "add_executable(\n  image\n  ${HDRS}\n  ${SRCS}\n)\n\n"
                  "target_link_libraries(\n  image\n  \"m\"\n)\n\n");

    const std::string report = readFile(output + "/report.xml");
    for (const char* section : {"<rep:reportInfo>", "<rep:projectInfo>", "<rep:codegenInfo>", "<rep:serviceInterface"})
        EXPECT_TRUE(contains(report, section)) << section;
    EXPECT_TRUE(contains(report, "kv:key=\"projectFilename\" kv:value=\"" +
                                     (work() + "/project/frame.tbp2").toStdString() + "\""))
        << report;

    // The frame is a CMake project that the host builds and runs.
    const QString build = work() + "/build";
    const Result configure = execute(QStringLiteral(CMAKE_PROGRAM),
                                     {"-S", output, "-B", build, "-G", "Unix Makefiles"}, work());
    ASSERT_EQ(configure.exitCode, 0) << configure.out << configure.err;
    const Result make = execute(QStringLiteral(CMAKE_PROGRAM), {"--build", build}, work());
    ASSERT_EQ(make.exitCode, 0) << make.out << make.err;
    EXPECT_EQ(execute(build + "/image", {}, work()).exitCode, 0);
}

TEST_F(CodegenProgramTest, TheCommandLineOverridesTheSettings) {
    const Result result = run({"-f", project("frame.tbp2"), "-o", "board", "-p", "st-cortex-m3-LumkitMini",
                               "--prefix", "x_", "-s", "1", "--report", "codegenInfo"});
    ASSERT_EQ(result.exitCode, 0) << result.out << result.err;
    const QString output = work() + "/board";
    EXPECT_EQ(filesBelow(output), (std::set<std::string>{"CMakeLists.txt", "report.xml", "sdf/x_config.c",
                                                         "sdf/x_config.h", "sdf/x_global.c", "sdf/x_global.h",
                                                         "sdf/x_webpage.c", "sdf/x_webpage.h", "x_startup.c"}));
    const std::string cmake = readFile(output + "/CMakeLists.txt");
    EXPECT_TRUE(contains(cmake, "add_definitions(\n  -DLM_BOARD_LUMKIT_MINI=1\n  -DLM_CORTEX_M3=1\n"
                                "  -DSERVICE_ENABLE\n)\n"))
        << cmake;
    EXPECT_TRUE(contains(cmake, "  \"sdf/x_webpage.c\"\n")) << cmake;
    const std::string report = readFile(output + "/report.xml");
    EXPECT_TRUE(contains(report, "<rep:codegenInfo>"));
    EXPECT_FALSE(contains(report, "<rep:reportInfo>"));
    EXPECT_FALSE(QFileInfo::exists(work() + "/project/generated"));
}

TEST_F(CodegenProgramTest, TheExamplesGenerateForTheHost) {
    const QDir examples(QStringLiteral(EXAMPLES_DIRECTORY));
    int generated = 0;
    for (const QFileInfo& folder : examples.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        for (const QFileInfo& file : QDir(folder.filePath()).entryInfoList({"*.tbp2", "*.tbpx"}, QDir::Files)) {
            const QString output = work() + "/examples/" + file.completeBaseName();
            const Result result = run({"-f", file.filePath(), "-o", output, "-p", "host-linux"});
            EXPECT_EQ(result.exitCode, 0) << file.filePath().toStdString() << '\n' << result.out << result.err;
            EXPECT_TRUE(QFileInfo::exists(output + "/CMakeLists.txt")) << file.filePath().toStdString();
            EXPECT_TRUE(QFileInfo::exists(output + "/report.xml")) << file.filePath().toStdString();
            EXPECT_TRUE(QFileInfo::exists(output + "/sdf/global.h")) << file.filePath().toStdString();
            ++generated;
        }
    }
    EXPECT_GT(generated, 0);
}

TEST_F(CodegenProgramTest, FailuresEndWithTheirMessageAndExitCode) {
    write(work() + "/blocker", "a file where the output folder should be");
    const struct {
        QStringList arguments;
        int exitCode;
        std::string out;
        std::string err;
    } cases[] = {
        {{"-f", project("frame.tbp2"), "-p", "nope"}, 2, "Error: Unknown platform \"nope\"!\n", ""},
        {{"-f", project("frame.tbp2"), "-t", "host-gcc", "-p", "st-cortex-m3-LumkitMini"},
         2,
         "Error: The tool chain \"host-gcc\" does not build for the platform \"st-cortex-m3-LumkitMini\"!\n",
         ""},
        {{"-f", "project/missing.tbp2"}, 2, " failed", ""},
        {{"-f", project("nosettings.tbp2"), "-o", "out"}, 1, "Error: No target platform: give --platform", ""},
        {{"-f", project("nosettings.tbp2"), "-p", "host-linux"}, 1, "Error: No output folder: give --output", ""},
        {{"-f", project("badprefix.tbp2")}, 2, "Error: Invalid prefix \"p-\"", ""},
        {{"-f", project("frame.tbp2"), "-s", "9"}, 1, "", "Invalid service level \"9\": give 0, 1 or 2.\n"},
        {{"-f", project("frame.tbp2"), "-o", "blocker"}, 2, "failed!\nError: ", ""},
        {{}, 1, "", "No project file specified. Exiting.\n"},
    };
    for (const auto& test : cases) {
        const Result result = run(test.arguments);
        const std::string name = test.arguments.join(' ').toStdString();
        EXPECT_EQ(result.exitCode, test.exitCode) << name << '\n' << result.out << result.err;
        EXPECT_TRUE(contains(result.out, test.out)) << name << '\n' << result.out;
        EXPECT_TRUE(contains(result.err, test.err)) << name << '\n' << result.err;
    }
    EXPECT_TRUE(contains(run({"-f", project("frame.tbp2"), "-o", "blocker"}).out, (work() + "/blocker").toStdString()));
}

TEST_F(CodegenProgramTest, BrokenDescriptionsAreReportedWithFileAndLineAndTheOthersLoad) {
    const QString platforms = path("platforms");
    const QString toolChains = path("toolchains");
    QDir().mkpath(platforms + "/broken");
    QDir().mkpath(toolChains);
    ASSERT_TRUE(QFile::link(dataDirectory + "/platforms/host-linux", platforms + "/host-linux"));
    ASSERT_TRUE(QFile::link(dataDirectory + "/toolchains/host-gcc.xml", toolChains + "/host-gcc.xml"));
    write(platforms + "/broken/platform.xml", "<?xml version=\"1.0\"?>\n<pt:platform xmlns:pt=\"urn:pt\" pt:id=\"b\">\n"
                                              "  <pt:paths/>\n</pt:platform>\n");
    write(toolChains + "/broken.xml", "<?xml version=\"1.0\"?>\n<tc:toolchains xmlns:tc=\"urn:tc\">\n"
                                      "  <tc:toolchain tc:id=\"b\">\n</tc:toolchains>\n");
    writeSettings(platforms, toolChains);

    const Result result = run({"-f", project("frame.tbp2")});
    EXPECT_EQ(result.exitCode, 0) << result.out << result.err;
    EXPECT_TRUE(contains(result.out, "Error: Error loading platform: " + (platforms + "/broken/platform.xml").toStdString() +
                                         ":2:"))
        << result.out;
    EXPECT_TRUE(contains(result.out, "lacks the required child element <pt:files>")) << result.out;
    EXPECT_TRUE(contains(result.out, "Error: Error loading tool chain: Error parsing \"" +
                                         (toolChains + "/broken.xml").toStdString() + "\" at line 4"))
        << result.out;
    EXPECT_TRUE(QFileInfo::exists(work() + "/project/generated/CMakeLists.txt"));
}

} // namespace
