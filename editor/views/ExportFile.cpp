/*
 * Writes an export whole or not at all: the constructor reserves a hidden temporary file beside
 * the target (named "." plus the target's name plus a random suffix) and, for a ".ps" name, a
 * temporary folder whose "export.pdf" becomes the output path instead. The caller writes to
 * outputPath. commit then converts that PDF with ghostscript into the file beside the target if
 * PostScript is wanted, widens its permissions, and renames it over the target. A failing step
 * stores its reason in error_ and leaves the target untouched.
 */
#include <editor/views/ExportFile.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>

namespace wirebench {
namespace project {

namespace {

/// How long a conversion may take before it counts as failed.
constexpr int conversionTimeoutMs = 120000;

QString exportFileTr(const char* text) { return QCoreApplication::translate("wirebench::project::ExportFile", text); }

} // namespace

ExportFile::ExportFile(const QString& fileName) : fileName_(fileName), postScript_(fileName.endsWith(".ps")) {
    const QFileInfo target(fileName);
    // Kept in the target's own folder so that the rename in commit stays within one file system,
    // where std::rename can replace the target.
    beside_ = std::make_unique<QTemporaryFile>(target.absoluteDir().filePath("." + target.fileName() + ".XXXXXX"));
    if (!beside_->open()) {
        error_ = beside_->errorString();
        return;
    }
    // Closed so that the printer, picture writer or ghostscript can open it by name; the object
    // still holds the name.
    beside_->close();
    if (!postScript_) {
        outputPath_ = beside_->fileName();
        return;
    }
    folder_ = std::make_unique<QTemporaryDir>();
    if (!folder_->isValid()) {
        error_ = folder_->errorString();
        return;
    }
    outputPath_ = folder_->filePath("export.pdf");
}

ExportFile::~ExportFile() = default;

bool ExportFile::commit() {
    // An empty path means the constructor failed and error_ already says why.
    if (outputPath_.isEmpty())
        return false;
    if (postScript_ && !convertToPostScript())
        return false;
    const QByteArray from = QFile::encodeName(beside_->fileName());
    const QByteArray to = QFile::encodeName(QFileInfo(fileName_).absoluteFilePath());
    // The temporary file is private to its owner; the export gets what a new file of the user gets.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::chmod(from.constData(), 0666 & ~mask);
    if (std::rename(from.constData(), to.constData()) != 0) {
        error_ = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    return true;
}

bool ExportFile::convertToPostScript() {
    QProcess gs;
    gs.setProcessChannelMode(QProcess::MergedChannels);
    // ghostscript reads "%" in an output name as a page number's place; "%%" is a plain "%".
    QString output = beside_->fileName();
    // Example: a temporary name ".a%b.ps.XXXXXX" is passed as ".a%%b.ps.XXXXXX".
    output.replace("%", "%%");
    gs.start("gs", {"-q", "-dNOPAUSE", "-dBATCH", "-dSAFER", "-sDEVICE=ps2write", "-sOutputFile=" + output,
                    QFileInfo(outputPath_).absoluteFilePath()});
    if (!gs.waitForStarted()) {
        error_ =
            exportFileTr("The conversion to PostScript could not start ghostscript (gs): %1").arg(gs.errorString());
        return false;
    }
    if (!gs.waitForFinished(conversionTimeoutMs)) {
        // Killed and awaited so that no ghostscript process outlives the QProcess.
        gs.kill();
        gs.waitForFinished();
        error_ = exportFileTr("The conversion to PostScript by ghostscript (gs) did not end in time.");
        return false;
    }
    // An empty result counts as a failure even on exit code 0; the message carries ghostscript's
    // merged output.
    if (gs.exitStatus() != QProcess::NormalExit || gs.exitCode() != 0 || QFileInfo(beside_->fileName()).size() == 0) {
        error_ = exportFileTr("The conversion to PostScript by ghostscript (gs) failed: %1")
                     .arg(QString::fromLocal8Bit(gs.readAll()).trimmed());
        return false;
    }
    return true;
}

} // namespace project
} // namespace wirebench
