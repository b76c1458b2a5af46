#pragma once

#include <QByteArray>
#include <QDialog>

class QImageWriter;
class QSpinBox;

namespace orvek {
namespace qt {
namespace exportdialogs {

/// The options of an image file before it is written: the quality of the lossy formats that take one (JPEG, WebP,
/// ...), asked in a small dialog "Image export" with OK and Cancel. A format without such options asks nothing, and
/// neither does PNG, whose pictures are all alike: it is written as small as it gets.
class ImgExportDialog : public QDialog {
    Q_OBJECT

public:
    /// Asks the options of the writer's format (its format, or else its file name's suffix) through execDialog and
    /// sets them on the writer. True when they were set or there was nothing to ask; false when the user cancelled,
    /// and the writer is left as it was.
    static bool setupWriter(QImageWriter* writer, QWidget* parent = nullptr, Qt::WindowFlags flags = {});

    /// The dialog for a format; `quality` is its start value (0 to 100).
    ImgExportDialog(const QByteArray& format, int quality, QWidget* parent = nullptr, Qt::WindowFlags flags = {});
    ~ImgExportDialog() override;

    /// The chosen quality, 0 (smallest file) to 100 (best picture).
    int quality() const;

private:
    QSpinBox* quality_;
};

} // namespace exportdialogs
} // namespace qt
} // namespace orvek
