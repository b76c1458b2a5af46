#pragma once

#include <QDir>
#include <QString>

#include <string>

namespace lumlab {
namespace startup {

/// The working directory for a program in `applicationDirectory`: the directory itself when it
/// ends in "bin"; inside a build tree ("target", "target/debug", "target/release",
/// "target/minsizerel", "target/relwithdebinfo") the data directory "vanview2" beside the tree.
/// Suffixes compare without regard to case. Empty when the working directory stays as it is.
QString workingDirectoryFor(const QString& applicationDirectory);

/// Moves to the working directory that the program's place asks for (workingDirectoryFor the
/// application's directory), writing the initial and, when it changes, the new working directory to
/// the Qt debug output. Needs the application object.
void chooseWorkingDirectory();

/// Copies the tree of `source` into `target` without overwriting anything: a subdirectory (hidden
/// ones left out) is created in the target when the target has no entry of that name and then
/// copied recursively; a file is copied when the target has no entry of that name. Special files
/// are not copied. A directory that is reached again through a link, or the target itself when it
/// lies inside the source, is not entered.
void copyDirectory(const QDir& source, const QDir& target);

/// Fills "Brandel/VantroView4" below the home directory from the user directory: the target is
/// created with its missing parents and then receives what it lacks (copyDirectory). Nothing
/// happens for an empty user directory or when the target cannot be created.
void fillUserDirectory(const std::string& userDirectory);

} // namespace startup
} // namespace lumlab
