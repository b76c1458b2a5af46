// The editors that plug-ins put into unit blocks, through the main window's commands: a page's blocks keep their
// editors while the project is exported to PDF (whose page draws the values, each block of the export with an editor
// of its own) and to a picture, and after the project is opened again; a subprogram imported and removed again
// leaves the other pages of a project opened a second time whole, their editors in place, when they come to the
// front.

#include "GuiTest.h"

#include <editor/Actions.h>
#include <editor/sdf/model/DataRole.h>
#include <editor/sdf/schematic/ActorItem.h>
#include <editor/sdf/schematic/Model.h>
#include <editor/views/ProgramPages.h>

#include <QAbstractButton>
#include <QDir>
#include <QComboBox>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cmath>

using gui_test::BoxRecorder;
using gui_test::DialogAnswers;
using gui_test::FileAnswers;
using gui_test::WindowFixture;
namespace sdfmodel = wirebench::sdf::model;

namespace {

/// Two constants, 7.5 and 42, on the program "Constants", whose tab is current.
QString constantsProject() {
    return qEnvironmentVariable("VANVIEW_SOURCE_DIR") + "/app/gui/tests/fixtures/constants.tbp2";
}

/// What a program prints, run with a bounded wait; empty when it fails.
QString output(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        return QString();
    return QString::fromLocal8Bit(process.readAllStandardOutput());
}

/// The pictures of the PDF's page that are at least `width` pixels wide, as pdfimages takes them out.
QList<QImage> pictures(const QString& pdf, int page, int width) {
    const QTemporaryDir scratch;
    const QString number = QString::number(page);
    output("pdfimages", {"-png", "-f", number, "-l", number, pdf, scratch.filePath("picture")});
    QList<QImage> found;
    for (const QString& name : QDir(scratch.path()).entryList({"picture-*.png"}, QDir::Files, QDir::Name)) {
        const QImage picture(scratch.filePath(name));
        if (picture.width() >= width && picture.depth() > 1)
            found.append(picture);
    }
    return found;
}

/// How far apart two pictures look: the mean difference of their grey values, both shrunk to 120 x 24 pixels.
double distance(const QImage& a, const QImage& b) {
    const QSize size(120, 24);
    const QImage x = a.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation).convertToFormat(QImage::Format_Grayscale8);
    const QImage y = b.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation).convertToFormat(QImage::Format_Grayscale8);
    double sum = 0;
    for (int row = 0; row < size.height(); ++row)
        for (int column = 0; column < size.width(); ++column)
            sum += std::abs(qGray(x.pixel(column, row)) - qGray(y.pixel(column, row)));
    return sum / (size.width() * size.height());
}

class PageEditorsTest : public WindowFixture {
protected:
    static wirebench::Actions& actions() { return wirebench::Actions::singleton(); }
    wirebench::project::View& view() const { return *window->programView(); }

    /// The tab of that text; -1 when there is none.
    int tab(const QString& text) const {
        for (int i = 0; i < view().count(); ++i)
            if (view().tabText(i) == text)
                return i;
        return -1;
    }
    /// Brings the tab to the front with a click on it, as a user does.
    void click(const QString& text) {
        const int index = tab(text);
        ASSERT_GE(index, 0) << text.toStdString();
        QTabBar* bar = view().tabBar();
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(index).center());
        QCoreApplication::processEvents();
        ASSERT_EQ(view().currentIndex(), index) << text.toStdString();
    }
    /// The current page of the view, which must be a diagram's.
    wirebench::project::SDFView* currentPage() const {
        return qobject_cast<wirebench::project::SDFView*>(view().currentWidget());
    }

    /// What the editor in each block of the page that has one shows, by the unit's name: the text of its line
    /// edit (empty for an editor without one), or "<lost>" for a block whose proxy holds no widget.
    static QMap<QString, QString> editors(wirebench::project::SDFView& page) {
        QMap<QString, QString> shown;
        for (wirebench::sdf::schematic::ActorItem* block : page.model()->actorItems()) {
            wirebench::sdf::schematic::WidgetProxy* proxy = block->widgetProxy();
            if (!proxy)
                continue;
            const QString name = page.model()->data(block->index(), sdfmodel::NameRole).toString();
            if (!proxy->widget()) {
                shown.insert(name, QStringLiteral("<lost>"));
                continue;
            }
            const QLineEdit* edit = proxy->widget()->findChild<QLineEdit*>();
            shown.insert(name, edit ? edit->text() : QString());
        }
        return shown;
    }
};

TEST_F(PageEditorsTest, ExportsDrawTheConstantsValuesAndTheOpenPageKeepsItsEditorsAlsoAfterTheProjectIsOpenedAgain) {
    window->resize(1000, 700);
    window->show();
    vanview::openProjectFile(*window, constantsProject());
    QCoreApplication::processEvents();
    wirebench::project::SDFView* page = currentPage();
    ASSERT_TRUE(page);
    const QMap<QString, QString> values{{"answer", "42"}, {"seven", "7.5"}};
    ASSERT_EQ(editors(*page), values);

    FileAnswers files;
    DialogAnswers dialogs;
    BoxRecorder boxes;
    const QString pdf = folder.path("constants.pdf");
    files.names.push_back(pdf);
    actions().exportProjectAction->trigger();
    QCoreApplication::processEvents();
    ASSERT_TRUE(QFileInfo::exists(pdf)) << boxes.boxes.join('\n').toStdString();
    EXPECT_EQ(currentPage(), page);
    EXPECT_EQ(editors(*page), values) << "the export's blocks have editors of their own";

    // The program's page (after the chart's) draws each constant's editor as the page shows it, with its value:
    // each editor is a picture in the PDF that is much nearer the grab of one of the page's editors than the other's.
    const QTemporaryDir scratch;
    output("pdftoppm", {"-r", "100", "-f", "2", "-l", "2", "-singlefile", "-png", pdf, scratch.filePath("page")});
    editor_test::screenshot(QImage(scratch.filePath("page.png")), "constants_pdf_page");
    QMap<QString, QImage> grabs;
    for (wirebench::sdf::schematic::ActorItem* block : page->model()->actorItems())
        if (block->widgetProxy() && block->widgetProxy()->widget())
            grabs.insert(page->model()->data(block->index(), sdfmodel::NameRole).toString(),
                         block->widgetProxy()->widget()->grab().toImage());
    const QList<QImage> printed = pictures(pdf, 2, grabs.first().width());
    ASSERT_EQ(printed.size(), 2) << "the two editors";
    QStringList shownAs;
    for (const QImage& picture : printed) {
        const double seven = distance(picture, grabs.value("seven"));
        const double answer = distance(picture, grabs.value("answer"));
        EXPECT_LT(std::min(seven, answer) * 1.5, std::max(seven, answer)) << seven << " " << answer;
        shownAs << (seven < answer ? "seven" : "answer");
    }
    shownAs.sort();
    EXPECT_EQ(shownAs, (QStringList{"answer", "seven"}));

    const QString png = folder.path("constants.png");
    files.names.push_back(png);
    actions().exportProgramAction->trigger();
    QCoreApplication::processEvents();
    EXPECT_FALSE(QImage(png).isNull()) << boxes.boxes.join('\n').toStdString();
    EXPECT_EQ(editors(*page), values);
    EXPECT_TRUE(boxes.boxes.isEmpty()) << boxes.boxes.join('\n').toStdString();
    editor_test::screenshot(*window, "constants_after_exports");

    // The project goes with its page and comes back with editors in its blocks.
    files.names.push_back(constantsProject());
    actions().openAction->trigger();
    QCoreApplication::processEvents();
    page = currentPage();
    ASSERT_TRUE(page);
    EXPECT_EQ(editors(*page), values);
}

TEST_F(PageEditorsTest, APageShownAfterASubprogramWasImportedAndRemovedInAProjectOpenedAgainHasItsEditors) {
    window->resize(1000, 700);
    window->show();
    // The signals example saved in the compressed form, then another project, then the first once more.
    vanview::openProjectFile(*window, editor_test::example("signals/signals.tbp2"));
    const QString saved = folder.path("signals.tbpx");
    {
        FileAnswers files;
        files.names.push_back(saved);
        ASSERT_TRUE(window->on_saveAsAction_triggered());
    }
    for (const QString& path : {editor_test::example("demo/demo.tbp2"), saved}) {
        FileAnswers files;
        files.names.push_back(path);
        actions().openAction->trigger();
        QCoreApplication::processEvents();
    }
    ASSERT_EQ(tab("Measure"), 1);

    // "Count" of the wandering robot comes in, its devices mapped as offered.
    {
        FileAnswers files;
        DialogAnswers dialogs;
        dialogs.fill = [](QDialog& dialog) {
            if (auto* list = dialog.findChild<QListWidget*>())
                for (QListWidgetItem* item : list->findItems("Count", Qt::MatchExactly))
                    item->setSelected(true);
        };
        files.names.push_back(editor_test::example("robot_wander/wander.tbp2"));
        actions().importSdfAction->trigger();
        QCoreApplication::processEvents();
    }
    ASSERT_GE(tab("Count"), 0);

    // The main program's tab, then "Count"'s, closed with the tab's button: it is removed from the project.
    click(view().tabText(0));
    click("Count");
    {
        BoxRecorder boxes;
        boxes.answers.push_back(QMessageBox::Yes);
        auto* close = qobject_cast<QAbstractButton*>(view().cornerWidget(Qt::TopRightCorner));
        ASSERT_TRUE(close);
        close->click();
        QCoreApplication::processEvents();
        EXPECT_EQ(boxes.boxes.value(0),
                  "Close|This will remove the subprogram from the project. Do you want to close the tab?");
    }
    EXPECT_EQ(tab("Count"), -1);

    click("Measure");
    wirebench::project::SDFView* measure = currentPage();
    ASSERT_TRUE(measure);
    EXPECT_EQ(editors(*measure), (QMap<QString, QString>{{"flash counter", ""}}));
    click("Done");
    ASSERT_TRUE(currentPage());
    EXPECT_EQ(editors(*currentPage()), (QMap<QString, QString>{{"one", "1"}}));
    click("Measure");
    EXPECT_EQ(currentPage(), measure);
    editor_test::screenshot(*window, "measure_after_import_and_removal");
}

} // namespace
