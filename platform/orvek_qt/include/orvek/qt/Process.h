#pragma once

#include <QString>
#include <QStringList>

#include <functional>

namespace orvek {
namespace qt {

/// Starts a program detached from ours (it goes on when ours ends) with the arguments, in the working directory;
/// false when it could not be started. Every program the editor's plug-ins start goes through here, so that tests
/// see what would start instead of starting it.
bool startDetached(const QString& program, const QStringList& arguments, const QString& workingDirectory);

/// What startDetached does; the default runs QProcess::startDetached.
using ProgramStarter =
    std::function<bool(const QString& program, const QStringList& arguments, const QString& workingDirectory)>;
/// Replaces what startDetached does (an empty starter restores the default) and gives the previous one.
ProgramStarter setProgramStarter(ProgramStarter starter);

} // namespace qt
} // namespace orvek
