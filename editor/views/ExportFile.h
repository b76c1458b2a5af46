#pragma once

#include <QString>
#include <QTemporaryDir>
#include <QTemporaryFile>

#include <memory>

namespace wirebench {
namespace project {

/// The file an export writes, kept whole or not at all: the output goes to a temporary file beside it, which
/// commit puts into place by a rename. A PostScript file (a name ending in ".ps") is printed as PDF into a temporary
/// folder first and converted by ghostscript ("gs"), since Qt's printer writes no PostScript here.
class ExportFile {
public:
    /// Reserves the temporary names; failing that, outputPath is empty and error says why.
    explicit ExportFile(const QString& fileName);
    ~ExportFile();
    ExportFile(const ExportFile&) = delete;
    ExportFile& operator=(const ExportFile&) = delete;

    /// Whether the name asks for PostScript.
    bool isPostScript() const { return postScript_; }
    /// Where the printer or the picture writer writes (PDF for PostScript); empty when nothing could be reserved.
    QString outputPath() const { return outputPath_; }
    /// Converts a PostScript file and renames the output into place, readable as a new file of the user is. False
    /// when that failed (error says why); the file of the name is then left as it was.
    bool commit();
    /// Why the last step failed.
    const QString& error() const { return error_; }
    /// Remembers why the output could not be made.
    void fail(const QString& reason) { error_ = reason; }

private:
    /// ghostscript from the PDF at outputPath into the file beside the target.
    bool convertToPostScript();

    QString fileName_;
    bool postScript_;
    std::unique_ptr<QTemporaryFile> beside_;
    std::unique_ptr<QTemporaryDir> folder_;
    QString outputPath_;
    QString error_;
};

} // namespace project
} // namespace wirebench
