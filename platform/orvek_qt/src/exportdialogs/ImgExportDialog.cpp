#include <orvek/qt/exportdialogs/ImgExportDialog.h>

#include <orvek/qt/Menu.h>

#include <QBuffer>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QLabel>
#include <QImageWriter>
#include <QSpinBox>

namespace orvek {
namespace qt {
namespace exportdialogs {

namespace {

/// The format a writer writes: its own, else the suffix of its file name.
QByteArray formatOf(const QImageWriter& writer) {
    if (!writer.format().isEmpty())
        return writer.format().toLower();
    return QFileInfo(writer.fileName()).suffix().toLower().toLatin1();
}

/// Whether the format takes a quality. Asked of a writer on a buffer, so that no file is touched.
bool takesQuality(const QByteArray& format) {
    QBuffer buffer;
    QImageWriter probe(&buffer, format);
    return probe.supportsOption(QImageIOHandler::Quality);
}

} // namespace

bool ImgExportDialog::setupWriter(QImageWriter* writer, QWidget* parent, Qt::WindowFlags flags) {
    if (!writer)
        return false;
    const QByteArray format = formatOf(*writer);
    if (format == "png") {
        // PNG's "quality" is only its compression, 0 the strongest.
        writer->setQuality(0);
        return true;
    }
    if (format.isEmpty() || !takesQuality(format))
        return true;
    ImgExportDialog dialog(format, writer->quality() < 0 ? 90 : writer->quality(), parent, flags);
    if (execDialog(dialog) != QDialog::Accepted)
        return false;
    writer->setQuality(dialog.quality());
    return true;
}

ImgExportDialog::ImgExportDialog(const QByteArray& format, int quality, QWidget* parent, Qt::WindowFlags flags)
    : QDialog(parent, flags), quality_(new QSpinBox(this)) {
    setWindowTitle(tr("Image export"));
    quality_->setRange(0, 100);
    quality_->setValue(qBound(0, quality, 100));
    quality_->setWhatsThis(tr("0 gives the smallest file, 100 the best picture"));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    auto* layout = new QFormLayout(this);
    layout->addRow(tr("Format:"), new QLabel(QString::fromLatin1(format.toUpper()), this));
    layout->addRow(tr("Quality:"), quality_);
    layout->addRow(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

ImgExportDialog::~ImgExportDialog() = default;

int ImgExportDialog::quality() const { return quality_->value(); }

} // namespace exportdialogs
} // namespace qt
} // namespace orvek
