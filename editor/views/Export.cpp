#include <editor/views/Export.h>

#include <editor/project/Project.h>
#include <editor/sdf/model/Model.h>
#include <editor/sdf/schematic/Model.h>
#include <editor/sfc/model/Model.h>
#include <editor/views/ExportFile.h>
#include <editor/views/exportdialogs/PdfPsExportDialog.h>

#include <orvek/qt/Menu.h>
#include <orvek/qt/MessageBox.h>
#include <orvek/qt/exportdialogs/ImgExportDialog.h>

#include <QCoreApplication>
#include <QFontMetricsF>
#include <QGraphicsScene>
#include <QImage>
#include <QImageWriter>
#include <QPainter>
#include <QPrinter>

#include <algorithm>
#include <vector>

namespace wirebench {
namespace project {

namespace {

/// Scene units per inch of every export.
constexpr double sceneUnitsPerInch = 110.0;
/// The least room under a project page's drawing for its caption, in device pixels.
constexpr double captionRoom = 30.0;

QString viewTr(const char* text) { return QCoreApplication::translate("wirebench::project::View", text); }

/// Readies a scene for drawing (no selection, a white background) and gives it back its background when it goes.
class ExportScene {
public:
    explicit ExportScene(QGraphicsScene& scene) : scene_(scene), background_(scene.backgroundBrush()) {
        scene_.clearSelection();
        scene_.setBackgroundBrush(QBrush(Qt::white, Qt::SolidPattern));
        settle();
    }
    ~ExportScene() { scene_.setBackgroundBrush(background_); }
    ExportScene(const ExportScene&) = delete;
    ExportScene& operator=(const ExportScene&) = delete;

    /// Draws the scene's items into the target (the whole device for an empty one), keeping their aspect ratio.
    void render(QPainter& painter, const QRectF& target) {
        scene_.clearFocus();
        scene_.render(&painter, target, scene_.itemsBoundingRect(), Qt::KeepAspectRatio);
    }

private:
    /// A diagram's blocks place their name and device labels when they are drawn, so a scene that no view has
    /// shown yet (one made for the export) is drawn once, unseen, before its drawing is measured.
    void settle() {
        QImage scratch(1, 1, QImage::Format_ARGB32);
        QPainter painter(&scratch);
        scene_.render(&painter, QRectF(0, 0, 1, 1), scene_.itemsBoundingRect());
    }

    QGraphicsScene& scene_;
    QBrush background_;
};

/// Whether the scene has something to draw.
bool hasDrawing(const QGraphicsScene* scene) {
    return scene && scene->sceneRect().isValid() && !scene->itemsBoundingRect().isEmpty();
}

/// The program's drawing at the chosen resolution, its corner at the origin.
QRectF targetRect(const QRectF& source, int resolution) {
    const double scale = resolution / sceneUnitsPerInch;
    return QRectF(0, 0, source.width() * scale, source.height() * scale);
}

bool exceeds(const QRectF& target, const QRectF& page) {
    return target.width() > page.width() || target.height() > page.height();
}

/// The page's printable area in the painter's coordinates (device pixels, the corner at the origin), less the room
/// below it.
QRectF printableArea(QPrinter& printer, double room) {
    const QRectF page = printer.pageRect(QPrinter::DevicePixel);
    return QRectF(0, 0, page.width(), page.height() - room);
}

/// Turns the printer to landscape when a target wider than tall exceeds the page, and gives the target that is
/// drawn: the same, or an empty one (fit to the page) when it exceeds the page either way.
QRectF placeOnPage(QPrinter& printer, QRectF target, double room) {
    QRectF page = printableArea(printer, room);
    if (exceeds(target, page)) {
        if (target.width() > target.height()) {
            printer.setPageOrientation(QPageLayout::Landscape);
            page = printableArea(printer, room);
        }
        if (exceeds(target, page))
            target = QRectF();
    }
    return target;
}

/// The largest rectangle of the shape of `size` that fits into `area`, in its middle.
QRectF fittedInto(const QSizeF& size, const QRectF& area) {
    const double scale = std::min(area.width() / size.width(), area.height() / size.height());
    QRectF fitted(QPointF(0, 0), size * scale);
    fitted.moveCenter(area.center());
    return fitted;
}

/// A PDF printer of the output at the resolution, portrait.
void preparePrinter(QPrinter& printer, const ExportFile& file, int resolution) {
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(file.outputPath());
    printer.setPageOrientation(QPageLayout::Portrait);
    printer.setResolution(resolution);
}

void showEmpty(QWidget* parent, const char* text) {
    orvek::qt::MessageBox::information(parent, viewTr("Empty program"), viewTr(text));
}

/// Shows why the file could not be written.
void showFailure(QWidget* parent, const QString& fileName, const QString& reason) {
    orvek::qt::MessageBox::warning(parent, viewTr("Error"),
                                   viewTr("The file \"%1\" could not be saved.\n%2").arg(fileName, reason));
}

/// Puts the printed file into place; a failure is shown.
bool finish(ExportFile& file, const QString& fileName, QWidget* parent) {
    if (file.commit())
        return true;
    showFailure(parent, fileName, file.error());
    return false;
}

/// One page of the project export.
struct Page {
    std::shared_ptr<QGraphicsScene> scene;
    QString caption;
};

/// The chart's page when it has a scene, then the pages of the subprograms that have something to draw, by name.
std::vector<Page> projectPages(Project& project) {
    std::vector<Page> pages;
    if (std::shared_ptr<QGraphicsScene> chart = chartExportScene(project)) {
        const auto chartModel = project.chartModel();
        pages.push_back({chart, chartModel ? chartModel->data(sfc::model::modelIndex, sfc::model::NameRole).toString()
                                           : QString()});
    }
    std::vector<Page> programs;
    for (const Project::DiagramPtr& diagram : project.sdfModels()) {
        if (!diagram)
            continue;
        std::shared_ptr<QGraphicsScene> scene = sdf::schematic::Model::create(diagram);
        if (hasDrawing(scene.get()))
            programs.push_back({scene, diagram->data(sdf::model::ModelIndex::null(), sdf::model::NameRole).toString()});
    }
    std::stable_sort(programs.begin(), programs.end(), [](const Page& a, const Page& b) { return a.caption < b.caption; });
    pages.insert(pages.end(), programs.begin(), programs.end());
    return pages;
}

} // namespace

bool exportProgramToImage(QGraphicsScene* scene, const QString& fileName, QWidget* parent) {
    if (!hasDrawing(scene)) {
        showEmpty(parent, QT_TRANSLATE_NOOP("wirebench::project::View",
                                            "The program is empty and therefore cannot be exported to an image."));
        return false;
    }
    QImageWriter writer(fileName, QByteArray());
    if (!orvek::qt::exportdialogs::ImgExportDialog::setupWriter(&writer, nullptr, {}))
        return false;

    QImage image;
    {
        ExportScene exporting(*scene);
        const QSize size = scene->itemsBoundingRect().size().toSize();
        image = QImage(size, QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        exporting.render(painter, QRectF(QPointF(0, 0), QSizeF(size)));
    }
    ExportFile file(fileName);
    if (!file.outputPath().isEmpty()) {
        // The picture goes to the temporary name in the format of the file name's suffix.
        writer.setFormat(QFileInfo(fileName).suffix().toLower().toLatin1());
        writer.setFileName(file.outputPath());
        if (!writer.write(image))
            file.fail(writer.errorString());
        else if (file.commit())
            return true;
    }
    orvek::qt::MessageBox::warning(parent, viewTr("Error"), viewTr("The image file could not be saved."));
    return false;
}

bool exportProgramToPdfPs(QGraphicsScene* scene, const QString& fileName, QWidget* parent) {
    if (!hasDrawing(scene)) {
        showEmpty(parent, QT_TRANSLATE_NOOP("wirebench::project::View",
                                            "The program is empty and therefore cannot be exported to PDF format."));
        return false;
    }
    exportdialogs::PdfPsExportDialog dialog(false, parent);
    if (orvek::qt::execDialog(dialog) != QDialog::Accepted)
        return false;

    ExportScene exporting(*scene);
    ExportFile file(fileName);
    if (file.outputPath().isEmpty()) {
        showFailure(parent, fileName, file.error());
        return false;
    }
    QPrinter printer(QPrinter::ScreenResolution);
    preparePrinter(printer, file, dialog.resolution());
    const QRectF source = scene->itemsBoundingRect();
    QRectF target = targetRect(source, dialog.resolution());
    if (dialog.paperSize() == exportdialogs::PdfPsExportDialog::adjustedPaperSize) {
        // The page is the program at 110 units per inch, without margins.
        printer.setFullPage(true);
        printer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Inch);
        printer.setPageSize(QPageSize(QSizeF(source.width(), source.height()) / sceneUnitsPerInch, QPageSize::Inch,
                                      QString(), QPageSize::ExactMatch));
    } else {
        printer.setPageSize(QPageSize(QPageSize::PageSizeId(dialog.paperSize())));
        printer.setFullPage(dialog.fullPage());
        target = placeOnPage(printer, target, 0);
    }
    QPainter painter;
    if (!painter.begin(&printer)) {
        showFailure(parent, fileName, viewTr("The printer could not start."));
        return false;
    }
    exporting.render(painter, target);
    if (!painter.end() || printer.printerState() == QPrinter::Error) {
        showFailure(parent, fileName, viewTr("The printer failed."));
        return false;
    }
    return finish(file, fileName, parent);
}

bool exportProjectToPdfPs(Project& project, const QString& fileName, QWidget* parent) {
    exportdialogs::PdfPsExportDialog dialog(true, parent);
    if (orvek::qt::execDialog(dialog) != QDialog::Accepted)
        return false;

    const bool layoutModified = project.isLayoutModified();
    const std::vector<Page> pages = projectPages(project);
    if (pages.empty()) {
        project.setLayoutModified(layoutModified);
        orvek::qt::MessageBox::information(
            parent, viewTr("Empty project"),
            viewTr("The project is empty and therefore cannot be exported to PDF format."));
        return false;
    }
    ExportFile file(fileName);
    if (file.outputPath().isEmpty()) {
        project.setLayoutModified(layoutModified);
        showFailure(parent, fileName, file.error());
        return false;
    }
    QPrinter printer(QPrinter::ScreenResolution);
    preparePrinter(printer, file, dialog.resolution());
    printer.setPageSize(QPageSize(QPageSize::PageSizeId(dialog.paperSize())));
    printer.setFullPage(dialog.fullPage());

    QFont captionFont;
    captionFont.setPointSize(12);
    QPainter painter;
    bool printed = true;
    for (std::size_t number = 0; number < pages.size() && printed; ++number) {
        const Page& page = pages[number];
        ExportScene exporting(*page.scene);
        // Each program fills its page above its caption, as large as its shape allows, in the middle; a program
        // wider than tall lies.
        const QRectF drawing = page.scene->itemsBoundingRect();
        printer.setPageOrientation(drawing.width() > drawing.height() ? QPageLayout::Landscape
                                                                      : QPageLayout::Portrait);
        // The caption's room grows with the resolution, so the drawing never covers it.
        const QFontMetricsF metrics(captionFont, &printer);
        const double room = std::max(captionRoom, metrics.height() + 5);
        const QRectF area = printableArea(printer, room);
        printed = number == 0 ? painter.begin(&printer) : printer.newPage();
        if (!printed)
            break;
        exporting.render(painter, fittedInto(drawing.size(), area));
        painter.setFont(captionFont);
        painter.drawText(QPointF(area.x(), area.y() + area.height() + 5 + metrics.ascent()), page.caption);
    }
    if (painter.isActive() && !painter.end())
        printed = false;
    project.setLayoutModified(layoutModified);
    if (!printed || printer.printerState() == QPrinter::Error) {
        showFailure(parent, fileName, viewTr("The printer failed."));
        return false;
    }
    return finish(file, fileName, parent);
}

} // namespace project
} // namespace wirebench
