#pragma once

// Running a built program to its end from a whole-program test: its exit code and what it printed on
// standard output and standard error, with a bounded wait.

#include <QCoreApplication>
#include <QMap>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <string>

#include <signal.h>
#include <sys/types.h>

namespace e2e {

struct ProgramResult {
    int exitCode = -1; ///< -1 when the program crashed or did not end within a minute
    std::string out;
    std::string err;
};

/// Runs the program with the arguments, in this process's environment with a runtime directory of its
/// own and the given variables on top, and waits at most a minute for its end (then it is killed, with
/// its process group when it leads one, as a program started through `setsid` does).
/// Makes the QCoreApplication that QProcess wants on first use.
inline ProgramResult runProgram(const QString& program, const QStringList& arguments,
                                const QMap<QString, QString>& variables = {}) {
    static int argc = 1;
    static char name[] = "e2e_test";
    static char* argv[] = {name, nullptr};
    static QCoreApplication application(argc, argv);
    static QTemporaryDir runtime;
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("XDG_RUNTIME_DIR", runtime.path());
    for (auto it = variables.begin(); it != variables.end(); ++it)
        environment.insert(it.key(), it.value());
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    ProgramResult result;
    if (!process.waitForFinished(60000)) {
        ::kill(-static_cast<pid_t>(process.processId()), SIGKILL);
        process.kill();
        process.waitForFinished();
        return result;
    }
    result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    result.out = process.readAllStandardOutput().toStdString();
    result.err = process.readAllStandardError().toStdString();
    return result;
}

} // namespace e2e
