#pragma once

// What the interpreter's whole-program tests share: a scratch directory with a copy of the built
// program beside the plug-ins it may load, a working and a home directory, settings files, and
// running the program to its end with its output and exit code.

#include "../common/PrintedValues.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace e2e {

inline const QString builtProgram = QStringLiteral(INTERPRETER_PROGRAM);
inline const QString dataDirectory = QStringLiteral(VANVIEW_DATA_DIR);
inline const std::string banner = "VantroView Interpreter Version 4.0.4\n\n";
inline const int timeoutMs = 30000;
/// Whether the programs were built with a sanitizer (gcc's `make sanitize` and `make tsan`): there
/// the parser library, whose allocations go through the sanitizer, takes minutes over a file that a
/// plain build reads in a second.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
inline constexpr bool instrumented = true;
#else
inline constexpr bool instrumented = false;
#endif

/// QProcess wants an application object.
class ApplicationEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        static int argc = 1;
        static char name[] = "interpreter_e2e_test";
        static char* argv[] = {name, nullptr};
        application_ = new QCoreApplication(argc, argv);
    }
    void TearDown() override { delete application_; }

private:
    QCoreApplication* application_ = nullptr;
};
inline const auto* const environment = ::testing::AddGlobalTestEnvironment(new ApplicationEnvironment);

struct Result {
    int exitCode = -1;
    std::string out;
    std::string err;
};

/// A scratch directory with a copy of the program, a working directory "work" and a home directory
/// "home" for it. The program's directory decides its working directory and its single-instance
/// key, so each test runs its own copy from a directory that does not move it ("program").
class InterpreterProgramTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(root_.isValid());
        rootPath_ = QFileInfo(root_.path()).canonicalFilePath();
        QDir().mkpath(work());
        QDir().mkpath(home());
        program_ = copyProgram(path(QStringLiteral("program")));
    }

    /// A copy of the built program in the directory, with the plug-in modules it may load beside it
    /// (its directory is its plug-in search path); its path.
    static QString copyProgram(const QString& directory) {
        QDir().mkpath(directory);
        const QString copy = directory + QStringLiteral("/vanview4_interpreter");
        EXPECT_TRUE(QFile::copy(builtProgram, copy)) << copy.toStdString();
        for (const char* plugin : {"blk_custom_luascript_sim.so", "dev_e2e_flaky.so"})
            QFile::copy(QStringLiteral(PLUGIN_DIRECTORY "/") + plugin, directory + '/' + plugin);
        return copy;
    }

    QString path(const QString& name) const { return rootPath_ + '/' + name; }
    QString work() const { return path(QStringLiteral("work")); }
    QString home() const { return path(QStringLiteral("home")); }

    static void write(const QString& file, const std::string& content) {
        QDir().mkpath(QFileInfo(file).path());
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly)) << file.toStdString();
        out.write(content.data(), static_cast<qint64>(content.size()));
    }

    /// A settings file that names the system's data directories (configuration directory given).
    static std::string settings(const QString& configDirectory) {
        return "[General]\nconfigdir=" + configDirectory.toStdString() + "\nunitsdir=" +
               (dataDirectory + "/units").toStdString() + "\ndevicesdir=" +
               (dataDirectory + "/devices").toStdString() + "\n";
    }

    void start(QProcess& process, const QStringList& arguments, const QString& workingDirectory,
               const QString& executable) const {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("HOME"), home());
        process.setProcessEnvironment(environment);
        process.setWorkingDirectory(workingDirectory);
        process.start(executable, arguments);
        ASSERT_TRUE(process.waitForStarted(timeoutMs)) << process.errorString().toStdString();
    }

    static Result finish(QProcess& process) {
        Result result;
        EXPECT_TRUE(process.waitForFinished(timeoutMs));
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
        result.exitCode = process.exitCode();
        result.out = process.readAllStandardOutput().toStdString();
        result.err = process.readAllStandardError().toStdString();
        return result;
    }

    Result run(const QStringList& arguments, const QString& workingDirectory = QString(),
               const QString& executable = QString()) const {
        QProcess process;
        start(process, arguments, workingDirectory.isEmpty() ? work() : workingDirectory,
              executable.isEmpty() ? program_ : executable);
        return finish(process);
    }

    /// The first line of every start that gets past the single-instance check.
    std::string initialDirectoryLine(const QString& directory = QString()) const {
        return "Initial working directory: " + (directory.isEmpty() ? work() : directory).toStdString() + "\n";
    }

    QTemporaryDir root_;
    QString rootPath_;
    QString program_;
};

} // namespace e2e
