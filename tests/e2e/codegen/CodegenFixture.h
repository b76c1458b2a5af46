#pragma once

// What the tests of the code generator program share: a scratch folder with a copy of the program and a working
// folder whose settings name the system's data directories, the runs of the programs, the build of a generated tree
// with the host tool chain, and the comparison of a generated program's values with the interpreter's.

#include "../common/PrintedValues.h"
#include "../common/Text.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStringList>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <string>

namespace codegen_e2e {

using e2e::contains;

const QString dataDirectory = QStringLiteral(VANVIEW_DATA_DIR);
const QString fixtures = QStringLiteral(FIXTURE_DIRECTORY);
const QString testUnits = QStringLiteral(TEST_UNITS_DIRECTORY);
const int timeoutMs = 120000;
/// The host tool chain's flags, with its warnings as errors.
const QString strictFlags = QStringLiteral("-std=c99 -Wall -Wextra -Werror");

struct Result {
    int exitCode = -1;
    std::string out;
    std::string err;
};

inline std::string readFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return "<cannot read " + path.toStdString() + ">";
    return file.readAll().toStdString();
}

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

    /// The system's data directories, with the test units and their device besides.
    void writeSettings(const QString& platforms, const QString& toolChains) const {
        const QString units = dataDirectory + "/units;" + testUnits + "/codegen";
        const QString devices = dataDirectory + "/devices;" + testUnits + "/devices";
        write(work() + "/vanview2.ini", "[General]\nconfigdir=" + (dataDirectory + "/config").toStdString() +
                                            "\nunitsdir=" + units.toStdString() +
                                            "\ndevicesdir=" + devices.toStdString() +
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

    /// Configures and builds the generated tree in the folder with the host tool chain's warnings as
    /// errors (and the further flags); the output of the build, which must succeed.
    static Result buildTree(const QString& tree, const QString& build, const QString& flags = QString()) {
        const Result configure =
            execute(QStringLiteral(CMAKE_PROGRAM),
                    {"-S", tree, "-B", build, "-G", "Unix Makefiles", "-DCMAKE_C_FLAGS=" + strictFlags + flags},
                    QFileInfo(build).path());
        EXPECT_EQ(configure.exitCode, 0) << configure.out << configure.err;
        if (configure.exitCode != 0)
            return configure;
        const Result make = execute(QStringLiteral(CMAKE_PROGRAM), {"--build", build}, QFileInfo(build).path());
        EXPECT_EQ(make.exitCode, 0) << make.out << make.err;
        EXPECT_FALSE(contains(make.out + make.err, "warning")) << make.out << make.err;
        return make;
    }

    /// The interpreter and the run sides of the test units and of the general units beside the copied
    /// generator.
    QString installInterpreter() const {
        const QString interpreter = path("program/vanview4_interpreter");
        EXPECT_TRUE(QFile::copy(QStringLiteral(INTERPRETER_PROGRAM), interpreter));
        for (const QString& plugin : QStringLiteral(RUN_SIDE_PLUGINS).split(','))
            EXPECT_TRUE(QFile::copy(QStringLiteral(PLUGIN_DIRECTORY "/") + plugin + ".so",
                                    path("program/" + plugin + ".so")))
                << plugin.toStdString();
        return interpreter;
    }

    /// Generates the project for the host with the prefix ex_, builds the tree, runs it to the chart's
    /// end and expects the global variables' final values that the interpreter ends with (numbers within
    /// a relative 1e-5); the generator's result. The interpreter runs with the further options, and what it
    /// printed goes to `interpreterOut` when that is given.
    Result expectTheInterpretersValues(const QString& interpreter, const QString& file, const QString& output,
                                       const QStringList& interpreterOptions = {},
                                       std::string* interpreterOut = nullptr) {
        const Result result = run({"-f", file, "-o", output, "-p", "host-linux", "--prefix", "ex_", "-s", "0"});
        EXPECT_EQ(result.exitCode, 0) << result.out << result.err;
        if (result.exitCode != 0)
            return result;
        buildTree(output, output + "-build");

        QStringList options{"-f", file, "--global-variable-output-interval", "100000"};
        const Result interpreted = execute(interpreter, options << interpreterOptions, work());
        EXPECT_EQ(interpreted.exitCode, 0) << interpreted.out << interpreted.err;
        if (interpreterOut)
            *interpreterOut = interpreted.out;
        const auto expected = e2e::lastPrintedValues(interpreted.out);
        EXPECT_FALSE(expected.empty()) << interpreted.out;
        QStringList globals;
        for (const auto& [variable, type] : globalVariableTypes(QString::fromStdString(readFile(file))))
            globals << "--global"
                    << QString::fromStdString(variable + "=ex_global_") + QString::fromStdString(variable).toLower() +
                           ':' + QString::fromStdString(type);
        const Result generated = execute(output + "-build/image", globals, work());
        EXPECT_EQ(generated.exitCode, 0) << generated.out << generated.err;
        expectSameValues(expected, e2e::lastPrintedValues(generated.out));
        return result;
    }

    /// The types of the project's global variables by name, as the host runtime's --global names them.
    static std::map<std::string, std::string> globalVariableTypes(const QString& projectText) {
        std::map<std::string, std::string> types;
        const QRegularExpression declared(QStringLiteral("var:varname=\"([^\"]+)\"\\s+var:type=\"([^\"]+)\""));
        for (auto match = declared.globalMatch(projectText); match.hasNext();) {
            const auto found = match.next();
            types[found.captured(1).toStdString()] = found.captured(2).toStdString();
        }
        return types;
    }

    /// The same variables with the same values: numbers (also those of a vector's text, "(1 2.5)")
    /// within a relative 1e-5 (or 1e-6 apart near 0), other values as the same text.
    static void expectSameValues(const std::map<std::string, std::string>& expected,
                                 const std::map<std::string, std::string>& actual) {
        ASSERT_EQ(actual.size(), expected.size());
        for (const auto& [name, value] : expected) {
            const auto found = actual.find(name);
            ASSERT_NE(found, actual.end()) << name;
            const QStringList want = QString::fromStdString(value).remove('(').remove(')').split(' ');
            const QStringList got = QString::fromStdString(found->second).remove('(').remove(')').split(' ');
            bool same = want.size() == got.size();
            for (int i = 0; same && i < want.size(); ++i) {
                bool numbers = false;
                bool number = false;
                const double a = want[i].toDouble(&numbers);
                const double b = got[i].toDouble(&number);
                if (numbers && number)
                    same = std::fabs(a - b) <= std::max(1e-5 * std::max(std::fabs(a), std::fabs(b)), 1e-6);
                else
                    same = want[i] == got[i];
            }
            EXPECT_TRUE(same) << name << ": the interpreter ends with " << value << ", the C program with "
                              << found->second;
        }
    }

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

} // namespace codegen_e2e
