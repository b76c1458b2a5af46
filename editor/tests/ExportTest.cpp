// Program and project export on a shipped example: the options dialog with its settings per export kind; the
// project as PDF with one page per program in name order, each drawing filling its page with its name under it
// (read back with pdfinfo, pdftotext and pdftoppm), as PostScript through ghostscript; a program on a page as large
// as itself or turned to landscape; a program as a picture, a PNG packed tightly without asking. Empty programs,
// cancelled dialogs, a printer that cannot write and a failed conversion write nothing and leave a previous file as
// it was; the failures are reported.

#include "SystemFixture.h"

#include <editor/sdf/model/Model.h>
#include <editor/sdf/schematic/Model.h>
#include <editor/views/Export.h>
#include <editor/views/exportdialogs/PdfPsExportDialog.h>

#include <orvek/qt/Menu.h>
#include <orvek/qt/MessageBox.h>
#include <orvek/qt/exportdialogs/ImgExportDialog.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QImage>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QSettings>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QUndoStack>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

using editor_test::SystemFixture;
using editor_test::contentOf;
using wirebench::project::Project;
using wirebench::project::exportdialogs::PdfPsExportDialog;

namespace {

/// Points per scene unit: exports draw 110 scene units to the inch.
constexpr double pointsPerUnit = 72.0 / 110.0;

/// What a program prints, run with a bounded wait; empty when it fails.
QString run(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        return QString();
    return QString::fromLocal8Bit(process.readAllStandardOutput());
}

/// The sizes of a PDF's pages in points, from pdfinfo.
QList<QSizeF> pageSizes(const QString& pdf) {
    const QString pages = QRegularExpression(R"(Pages:\s+(\d+))").match(run("pdfinfo", {pdf})).captured(1);
    QList<QSizeF> sizes;
    const QString info = run("pdfinfo", {"-f", "1", "-l", pages, pdf});
    auto it = QRegularExpression(R"(Page\s+\d+ size:\s+([\d.]+) x ([\d.]+) pts)").globalMatch(info);
    while (it.hasNext()) {
        const auto match = it.next();
        sizes << QSizeF(match.captured(1).toDouble(), match.captured(2).toDouble());
    }
    EXPECT_EQ(sizes.size(), pages.toInt()) << info.toStdString();
    return sizes;
}

/// The word of the PDF's page that lies lowest on it, from pdftotext's boxes.
QString lowestWord(const QString& pdf, int page) {
    const QString boxes =
        run("pdftotext", {"-bbox", "-f", QString::number(page), "-l", QString::number(page), pdf, "-"});
    QString lowest;
    double lowestTop = -1;
    auto it = QRegularExpression(R"re(<word xMin="[\d.]+" yMin="([\d.]+)"[^>]*>([^<]*)</word>)re").globalMatch(boxes);
    while (it.hasNext()) {
        const auto match = it.next();
        if (match.captured(1).toDouble() > lowestTop) {
            lowestTop = match.captured(1).toDouble();
            lowest = match.captured(2);
        }
    }
    return lowest;
}

/// How much of its page's width the drawing on a PDF's page takes: the share of the page's pixels, rendered by
/// pdftoppm, between the leftmost and the rightmost one that is not white.
double drawnWidth(const QString& pdf, int page) {
    const QTemporaryDir scratch;
    const QString number = QString::number(page);
    run("pdftoppm", {"-r", "20", "-f", number, "-l", number, "-singlefile", "-png", pdf, scratch.filePath("page")});
    const QImage picture(scratch.filePath("page.png"));
    int left = picture.width(), right = -1;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            if (qGray(picture.pixel(x, y)) < 200) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
    return right < left ? 0.0 : double(right - left + 1) / picture.width();
}

bool isA4(const QSizeF& size) {
    const QSizeF portrait(595.276, 841.89);
    return (qAbs(size.width() - portrait.width()) < 1 && qAbs(size.height() - portrait.height()) < 1) ||
           (qAbs(size.width() - portrait.height()) < 1 && qAbs(size.height() - portrait.width()) < 1);
}

/// Answers the export's dialogs for the life of the object: the options dialog with the given choices (OK), the
/// picture's options with OK, or with Cancel for both when `accept` is false.
class ExportAnswer {
public:
    ExportAnswer(int paperSize, int resolution, bool fullPage, bool accept = true)
        : previous_(orvek::qt::setDialogRunner([=](QDialog& dialog) {
              ++asked;
              if (!accept)
                  return int(QDialog::Rejected);
              if (qobject_cast<PdfPsExportDialog*>(&dialog)) {
                  auto* paper = dialog.findChild<QComboBox*>("paperSizeChoice");
                  paper->setCurrentIndex(paper->findData(paperSize));
                  auto* resolutions = dialog.findChild<QComboBox*>("resChoice");
                  resolutions->setCurrentIndex(resolutions->count() - 1);
                  dialog.findChild<QSpinBox*>("userResolution")->setValue(resolution);
                  if (dialog.findChild<QCheckBox*>("fullPageBox")->isEnabled())
                      dialog.findChild<QCheckBox*>("fullPageBox")->setChecked(fullPage);
                  dialog.findChild<QDialogButtonBox*>("buttons")->button(QDialogButtonBox::Ok)->click();
                  return dialog.result();
              }
              return int(QDialog::Accepted);
          })) {}
    ~ExportAnswer() { orvek::qt::setDialogRunner(previous_); }

    int asked = 0;

private:
    orvek::qt::DialogRunner previous_;
};

class ExportTest : public SystemFixture {
protected:
    void SetUp() override {
        previousBox_ = orvek::qt::MessageBox::setHandler([this](const orvek::qt::MessageBox::Request& request) {
            boxes << request.title + ": " + request.text;
            return QMessageBox::Ok;
        });
        QSettings().remove("Export");
    }
    void TearDown() override {
        orvek::qt::MessageBox::setHandler(previousBox_);
        SystemFixture::TearDown();
    }

    Project* openDemo() {
        Project* project = manager().createProjectFromFile(QFileInfo(editor_test::example("demo/demo.tbp2")));
        EXPECT_TRUE(project) << logText();
        return project;
    }
    /// The scene of the example's program of that name.
    static std::shared_ptr<wirebench::sdf::schematic::Model> sceneOf(Project& project, const QString& name) {
        for (const auto& diagram : project.sdfModels())
            if (diagram && diagram->data(wirebench::sdf::model::ModelIndex::null(), wirebench::sdf::model::NameRole)
                                   .toString() == name)
                return wirebench::sdf::schematic::Model::create(diagram);
        ADD_FAILURE() << "no program " << name.toStdString();
        return nullptr;
    }

    QStringList boxes;
    editor_test::TempFolder folder;

private:
    orvek::qt::MessageBox::Handler previousBox_;
};

TEST_F(ExportTest, TheOptionsDialogRestoresAndStoresTheChoicesOfEachExportKind) {
    {
        PdfPsExportDialog program(false);
        EXPECT_EQ(program.windowTitle(), "PDF / PostScript export");
        // Wide enough for a window frame to show the whole title beside the window's icon and buttons.
        program.show();
        QFont bold = program.font();
        bold.setBold(true);
        EXPECT_GE(program.width(), QFontMetrics(bold).horizontalAdvance(program.windowTitle()) + 120);
        editor_test::screenshot(program, "export_dialog");
        EXPECT_EQ(program.resolution(), 300);
        EXPECT_EQ(program.paperSize(), PdfPsExportDialog::adjustedPaperSize);
        auto* fullPage = program.findChild<QCheckBox*>("fullPageBox");
        EXPECT_TRUE(fullPage->isChecked());
        EXPECT_FALSE(fullPage->isEnabled());
        EXPECT_FALSE(program.findChild<QSpinBox*>("userResolution")->isEnabled());
        // Another paper size frees "Full page" and keeps its state.
        auto* paper = program.findChild<QComboBox*>("paperSizeChoice");
        paper->setCurrentIndex(paper->findText("Letter"));
        EXPECT_TRUE(fullPage->isEnabled());
        EXPECT_TRUE(program.fullPage());
        EXPECT_EQ(program.paperSize(), 2);
        program.findChild<QDialogButtonBox*>("buttons")->button(QDialogButtonBox::Cancel)->click();
        EXPECT_FALSE(QSettings().childGroups().contains("Export"));
    }
    PdfPsExportDialog project(true);
    EXPECT_EQ(project.findChild<QComboBox*>("paperSizeChoice")->count(), 4);
    EXPECT_EQ(project.paperSize(), 0);
    EXPECT_FALSE(project.fullPage());

    struct Case {
        int resolution;
        int userResolution;
        QString shown;
        bool userEnabled;
    };
    for (const Case& c : {Case{500, 500, "User defined:", true}, Case{150, 100, "150", false},
                          Case{72, 640, "72", false}}) {
        QSettings settings;
        settings.setValue("Export/ProgramToPdfPs/resolution", c.resolution);
        settings.setValue("Export/ProgramToPdfPs/userresolution", c.userResolution);
        settings.setValue("Export/ProgramToPdfPs/paperSize", 8);
        settings.setValue("Export/ProgramToPdfPs/fullpage", true);
        settings.sync();
        PdfPsExportDialog dialog(false);
        SCOPED_TRACE(c.resolution);
        EXPECT_EQ(dialog.findChild<QComboBox*>("resChoice")->currentText(), c.shown);
        EXPECT_EQ(dialog.findChild<QSpinBox*>("userResolution")->value(), c.userResolution);
        EXPECT_EQ(dialog.findChild<QSpinBox*>("userResolution")->isEnabled(), c.userEnabled);
        EXPECT_EQ(dialog.resolution(), c.resolution);
        EXPECT_EQ(dialog.findChild<QComboBox*>("paperSizeChoice")->currentText(), "A3");
        EXPECT_TRUE(dialog.fullPage());
    }

    // OK stores the choices in the group of the export kind, the other kind's group stays alone.
    auto* resolutions = project.findChild<QComboBox*>("resChoice");
    resolutions->setCurrentIndex(resolutions->findText("User defined:"));
    project.findChild<QSpinBox*>("userResolution")->setValue(222);
    project.findChild<QComboBox*>("paperSizeChoice")->setCurrentIndex(2);
    project.findChild<QDialogButtonBox*>("buttons")->button(QDialogButtonBox::Ok)->click();
    EXPECT_EQ(project.result(), QDialog::Accepted);
    QSettings settings;
    settings.beginGroup("Export/ProjectToPdfPs");
    EXPECT_EQ(settings.value("resolution").toInt(), 222);
    EXPECT_EQ(settings.value("userresolution").toInt(), 222);
    EXPECT_EQ(settings.value("paperSize").toInt(), 3);
    EXPECT_EQ(settings.value("fullpage").toBool(), false);
    EXPECT_TRUE(settings.contains("windowPosition"));
}

TEST_F(ExportTest, AProjectExportsToPdfWithOnePagePerProgramInNameOrderEachWithItsName) {
    Project* project = openDemo();
    ASSERT_TRUE(project);
    const int undoIndex = project->undoStack()->index();
    const bool layoutModified = project->isLayoutModified();
    const QString pdf = folder.path("demo.pdf");
    {
        ExportAnswer answer(0, 150, false);
        ASSERT_TRUE(wirebench::project::exportProjectToPdfPs(*project, pdf, nullptr)) << boxes.join('\n').toStdString();
        EXPECT_EQ(answer.asked, 1);
    }
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join('\n').toStdString();
    // The chart's page comes first, then one page per program.
    const int chartPages = 1;
    ASSERT_TRUE(wirebench::project::chartExportScene(*project));
    const QList<QSizeF> sizes = pageSizes(pdf);
    EXPECT_EQ(sizes.size(), chartPages + 3);
    for (const QSizeF& size : sizes)
        EXPECT_TRUE(isA4(size)) << size.width() << " x " << size.height();
    // Each program's name is the lowest text of its page, under the drawing.
    const QStringList names{"Count", "Double", "Negate"};
    for (int page = chartPages + 1; page <= sizes.size(); ++page)
        EXPECT_EQ(lowestWord(pdf, page), names.value(page - chartPages - 1)) << page;
    // Each drawing fills its page: the demo's programs are wider than tall, so they lie, as wide as the page's
    // printable area.
    for (int page = 1; page <= sizes.size(); ++page) {
        EXPECT_GT(sizes[page - 1].width(), sizes[page - 1].height()) << page;
        EXPECT_GT(drawnWidth(pdf, page), 0.8) << page;
    }
    EXPECT_EQ(project->undoStack()->index(), undoIndex);
    EXPECT_EQ(project->isLayoutModified(), layoutModified);
    EXPECT_EQ(QSettings().value("Export/ProjectToPdfPs/paperSize").toInt(), 0);
    EXPECT_TRUE(QDir(folder.path()).entryList(QDir::Hidden | QDir::Files).contains("demo.pdf"));
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Hidden | QDir::Files | QDir::NoDotAndDotDot).size(), 1)
        << "no temporary file is left";
}

TEST_F(ExportTest, AProjectExportsToPostScriptThroughGhostscriptAndAnUpperCaseSuffixGivesPdf) {
    Project* project = openDemo();
    ASSERT_TRUE(project);
    ExportAnswer answer(8, 72, true);
    const QString ps = folder.path("demo.ps");
    ASSERT_TRUE(wirebench::project::exportProjectToPdfPs(*project, ps, nullptr)) << boxes.join('\n').toStdString();
    const QByteArray postScript = contentOf(ps);
    EXPECT_TRUE(postScript.startsWith("%!PS")) << postScript.left(20).toStdString();
    const int chartPages = 1;
    EXPECT_TRUE(postScript.contains(QString("%%Pages: %1").arg(chartPages + 3).toLatin1()));

    const QString upper = folder.path("demo.PS");
    ASSERT_TRUE(wirebench::project::exportProjectToPdfPs(*project, upper, nullptr));
    EXPECT_TRUE(contentOf(upper).startsWith("%PDF"));
    for (const QSizeF& size : pageSizes(upper))
        EXPECT_NEAR(std::max(size.width(), size.height()), 1190.55, 1) << "A3";
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join('\n').toStdString();
}

TEST_F(ExportTest, AProgramExportsToAPageAsLargeAsTheProgramOrTurnsAndFitsOnItsPaper) {
    Project* project = openDemo();
    ASSERT_TRUE(project);
    const auto scene = sceneOf(*project, "Double");
    ASSERT_TRUE(scene);
    const QString adjusted = folder.path("double.pdf");
    {
        ExportAnswer answer(PdfPsExportDialog::adjustedPaperSize, 300, false);
        ASSERT_TRUE(wirebench::project::exportProgramToPdfPs(scene.get(), adjusted, nullptr));
    }
    const QRectF drawing = scene->itemsBoundingRect();
    const QList<QSizeF> sizes = pageSizes(adjusted);
    ASSERT_EQ(sizes.size(), 1);
    EXPECT_NEAR(sizes[0].width(), drawing.width() * pointsPerUnit, 1);
    EXPECT_NEAR(sizes[0].height(), drawing.height() * pointsPerUnit, 1);

    // Wider than an A4 page stands, but narrower than it lies: landscape; wider still: landscape, scaled down.
    for (double width : {1000.0, 3000.0}) {
        QGraphicsScene wide;
        wide.addRect(0, 0, width, 200, QPen(Qt::black), QBrush(Qt::blue));
        const QString path = folder.path(QString("wide%1.pdf").arg(width));
        ExportAnswer answer(0, 600, false);
        ASSERT_TRUE(wirebench::project::exportProgramToPdfPs(&wide, path, nullptr));
        const QList<QSizeF> wideSizes = pageSizes(path);
        ASSERT_EQ(wideSizes.size(), 1);
        EXPECT_TRUE(isA4(wideSizes[0]));
        EXPECT_GT(wideSizes[0].width(), wideSizes[0].height()) << width;
        EXPECT_EQ(wide.backgroundBrush(), QBrush()) << "the background is given back";
    }
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join('\n').toStdString();
}

TEST_F(ExportTest, AProgramExportsToAPictureOfItsDrawingOnWhite) {
    Project* project = openDemo();
    ASSERT_TRUE(project);
    const auto scene = sceneOf(*project, "Count");
    ASSERT_TRUE(scene);
    for (const char* name : {"count.png", "count.jpg"}) {
        SCOPED_TRACE(name);
        ExportAnswer answer(0, 0, false);
        const QString path = folder.path(name);
        ASSERT_TRUE(wirebench::project::exportProgramToImage(scene.get(), path, nullptr));
        const bool png = QString(name).endsWith(".png");
        EXPECT_EQ(answer.asked, png ? 0 : 1) << "the quality of a lossy picture is asked";
        const QImage image(path);
        ASSERT_FALSE(image.isNull());
        // A drawing, mostly white, packs tightly in a PNG.
        if (png) {
            EXPECT_LT(QFileInfo(path).size(), image.width() * image.height() * 4 / 10);
        }
        // A block places its labels when it is first drawn: the picture shows the settled drawing.
        EXPECT_EQ(image.size(), scene->itemsBoundingRect().size().toSize());
        int white = 0;
        int drawn = 0;
        for (int y = 0; y < image.height(); y += 2)
            for (int x = 0; x < image.width(); x += 2)
                ++(qGray(image.pixel(x, y)) > 250 ? white : drawn);
        EXPECT_GT(white, drawn);
        EXPECT_GT(drawn, 0);
    }
    {
        ExportAnswer answer(0, 0, false);
        ASSERT_TRUE(wirebench::project::exportProgramToImage(scene.get(), folder.path("count.bmp"), nullptr));
        EXPECT_EQ(answer.asked, 0) << "a format without options asks nothing";
    }
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join('\n').toStdString();
}

TEST_F(ExportTest, EmptyProgramsAndCancelledDialogsWriteNothing) {
    QGraphicsScene empty;
    const QString png = folder.path("empty.png");
    const QString pdf = folder.path("empty.pdf");
    EXPECT_FALSE(wirebench::project::exportProgramToImage(&empty, png, nullptr));
    EXPECT_FALSE(wirebench::project::exportProgramToPdfPs(nullptr, pdf, nullptr));
    EXPECT_EQ(boxes, QStringList({"Empty program: The program is empty and therefore cannot be exported to an image.",
                                  "Empty program: The program is empty and therefore cannot be exported to PDF "
                                  "format."}));

    boxes.clear();
    QGraphicsScene drawing;
    drawing.addRect(0, 0, 100, 100);
    Project* project = openDemo();
    ASSERT_TRUE(project);
    ExportAnswer cancel(0, 0, false, false);
    EXPECT_FALSE(wirebench::project::exportProgramToImage(&drawing, folder.path("empty.jpg"), nullptr));
    EXPECT_FALSE(wirebench::project::exportProgramToPdfPs(&drawing, pdf, nullptr));
    EXPECT_FALSE(wirebench::project::exportProjectToPdfPs(*project, pdf, nullptr));
    EXPECT_EQ(cancel.asked, 3);
    EXPECT_TRUE(boxes.isEmpty());
    EXPECT_TRUE(QDir(folder.path()).entryList(QDir::Hidden | QDir::Files | QDir::NoDotAndDotDot).isEmpty());
    EXPECT_FALSE(QSettings().childGroups().contains("Export"));
}

TEST_F(ExportTest, AFailedConversionOrPrinterIsReportedAndLeavesThePreviousFileAlone) {
    QGraphicsScene drawing;
    drawing.addRect(0, 0, 100, 100);
    const QString ps = folder.write("old.ps", "previous");
    ExportAnswer answer(0, 72, false);
    {
        // Without ghostscript on the path the conversion cannot start.
        const QByteArray path = qgetenv("PATH");
        qputenv("PATH", folder.path().toLocal8Bit());
        EXPECT_FALSE(wirebench::project::exportProgramToPdfPs(&drawing, ps, nullptr));
        qputenv("PATH", path);
    }
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes[0].startsWith("Error: The file \"" + ps + "\" could not be saved.\n")) << boxes[0].toStdString();
    EXPECT_TRUE(boxes[0].contains("ghostscript (gs)")) << boxes[0].toStdString();
    EXPECT_EQ(contentOf(ps), "previous");

    boxes.clear();
    const QString nowhere = folder.path("missing/folder/program.pdf");
    EXPECT_FALSE(wirebench::project::exportProgramToPdfPs(&drawing, nowhere, nullptr));
    EXPECT_FALSE(wirebench::project::exportProgramToImage(&drawing, folder.path("missing/program.png"), nullptr));
    ASSERT_EQ(boxes.size(), 2);
    EXPECT_TRUE(boxes[0].startsWith("Error: The file \"" + nowhere + "\" could not be saved.")) << boxes[0].toStdString();
    EXPECT_EQ(boxes[1], "Error: The image file could not be saved.");
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Hidden | QDir::Files | QDir::NoDotAndDotDot), QStringList({"old.ps"}));
}

} // namespace
