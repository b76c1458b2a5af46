/*
 * Picks a working directory from the executable's location, and fills a fixed folder under the
 * home directory from the user data directory. copyTree does the recursive copy for copyDirectory
 * and skips files that already exist at the target, so earlier copies and changes there are kept.
 */
#include <startup/Startup.h>

#include <QCoreApplication>
#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

namespace lumlab {
namespace startup {

namespace {

const QString dataDirectoryName = QStringLiteral("vanview%1").arg(2);

/// `sources` holds the canonical paths of the source directories being copied, outermost first.
void copyTree(const QDir& source, const QDir& target, const QString& targetRoot, QStringList& sources) {
    // Canonical paths see through links and "..". A source that is missing (empty path), that is
    // the target root, or that is already on the current copy chain is skipped, which stops
    // endless recursion when the target lies inside the source or a link points back up.
    const QString canonical = source.canonicalPath();
    if (canonical.isEmpty() || canonical == targetRoot || sources.contains(canonical))
        return;
    sources.append(canonical);

    for (const QString& name : source.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
        const QFileInfo existing(target.filePath(name));
        // An existing non-directory blocks that subdirectory, as does a failed mkdir; an existing
        // directory is merged into.
        if (existing.exists() ? !existing.isDir() : !target.mkdir(name))
            continue;
        copyTree(QDir(source.filePath(name)), QDir(target.filePath(name)), targetRoot, sources);
    }
    for (const QString& name : source.entryList(QDir::Files | QDir::Hidden, QDir::Name)) {
        const QString targetFile = target.filePath(name);
        // exists() follows links, so a dangling symlink reads as absent; the second check leaves
        // such a link untouched.
        if (!QFileInfo(targetFile).exists() && !QFileInfo(targetFile).isSymLink())
            QFile::copy(source.filePath(name), targetFile);
    }
    sources.removeLast();
}

} // namespace

QString workingDirectoryFor(const QString& applicationDirectory) {
    const auto endsWith = [&](const char* suffix) {
        return applicationDirectory.endsWith(QLatin1String(suffix), Qt::CaseInsensitive);
    };
    if (endsWith("bin"))
        return applicationDirectory;
    if (endsWith("target"))
        return applicationDirectory + QStringLiteral("/../") + dataDirectoryName;
    for (const char* suffix : {"target/debug", "target/release", "target/minsizerel", "target/relwithdebinfo"})
        if (endsWith(suffix))
            return applicationDirectory + QStringLiteral("/../../") + dataDirectoryName;
    // Any other location gives an empty path, and chooseWorkingDirectory then leaves the working
    // directory unchanged.
    return QString();
}

void chooseWorkingDirectory() {
    qDebug("%s", qUtf8Printable(QStringLiteral("Initial working directory: ") + QDir::currentPath()));
    const QString directory = workingDirectoryFor(QCoreApplication::applicationDirPath());
    if (!directory.isEmpty() && QDir(directory) != QDir::current()) {
        qDebug("%s", qUtf8Printable(QStringLiteral("New working directory: ") + directory));
        QDir::setCurrent(directory);
    }
}

void copyDirectory(const QDir& source, const QDir& target) {
    QStringList sources;
    copyTree(source, target, target.canonicalPath(), sources);
}

void fillUserDirectory(const std::string& userDirectory) {
    // An empty setting names no user directory, so nothing is created.
    if (userDirectory.empty())
        return;
    const QString target = QDir::home().filePath(QStringLiteral("Brandel/VantroView%1").arg(4));
    // mkpath only runs when the target is not already a directory; if it fails, the fill ends
    // without a message.
    if (!QFileInfo(target).isDir() && !QDir().mkpath(target))
        return;
    copyDirectory(QDir(QFile::decodeName(userDirectory.c_str())), QDir(target));
}

} // namespace startup
} // namespace lumlab
