/*
 * Starts detached programs through a replaceable ProgramStarter: startDetached calls the installed
 * starter when one is set, and otherwise QProcess::startDetached with the same program, arguments
 * and working directory. setProgramStarter swaps it in and returns the previous one.
 */
#include <orvek/qt/Process.h>

#include <QProcess>

namespace orvek {
namespace qt {

namespace {

ProgramStarter& currentStarter() {
    static ProgramStarter starter;
    return starter;
}

} // namespace

bool startDetached(const QString& program, const QStringList& arguments, const QString& workingDirectory) {
    if (const ProgramStarter& starter = currentStarter())
        return starter(program, arguments, workingDirectory);
    return QProcess::startDetached(program, arguments, workingDirectory);
}

ProgramStarter setProgramStarter(ProgramStarter starter) {
    ProgramStarter previous = std::move(currentStarter());
    currentStarter() = std::move(starter);
    return previous;
}

} // namespace qt
} // namespace orvek
