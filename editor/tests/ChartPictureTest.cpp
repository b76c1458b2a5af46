// The pictures of the examples' charts that wb_render_sfc writes: for every shipped example the program exits 0
// and writes a PNG in which, at the places the chart model gives (column × 100, row × 40 from the picture's
// origin), the steps' boxes (the initial step's double border), the transitions' bars and lines are drawn in
// black over the white ground with its grey grid; and the program's errors: a wrong command line exits 1, a
// project that cannot be loaded 2, a picture that cannot be written 3 without leaving a file behind.

#include "SystemFixture.h"

#include <ChartPicture.h>

#include <editor/sfc/model/Model.h>

#include <QFile>
#include <QImage>
#include <QProcess>

using editor_test::shippedExamples;
using editor_test::SystemFixture;
using wirebench::project::Project;
using wirebench::sfc::tools::pictureOrigin;
namespace model = wirebench::sfc::model;

namespace {

class ChartPictureTest : public SystemFixture {
protected:
    /// Runs wb_render_sfc with the arguments; its exit code (-1 when it did not end within a minute).
    int render(const QStringList& arguments) {
        QProcess program;
        program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        program.start(qEnvironmentVariable("VANVIEW_BUILD_DIR") + "/wb_render_sfc", arguments);
        if (!program.waitForFinished(60000)) {
            program.kill();
            program.waitForFinished(5000);
            return -1;
        }
        return program.exitStatus() == QProcess::NormalExit ? program.exitCode() : -1;
    }

    editor_test::TempFolder folder;
};

const QRgb black = qRgb(0, 0, 0);
const QRgb white = qRgb(255, 255, 255);
const QRgb grid = qRgb(225, 225, 225);

} // namespace

TEST_F(ChartPictureTest, EveryExamplesChartIsDrawnWithItsItemsOnTheGrid) {
    const QStringList names = shippedExamples();
    ASSERT_FALSE(names.isEmpty());
    for (const QString& name : names) {
        SCOPED_TRACE(name.toStdString());
        const QString picturePath = folder.path(QString(name).replace('/', '_') + ".png");
        ASSERT_EQ(render({editor_test::example(name), picturePath}), 0);
        const QImage picture(picturePath);
        ASSERT_FALSE(picture.isNull());
        Project* project = manager().createProjectFromFile(QFileInfo(editor_test::example(name)));
        ASSERT_TRUE(project);
        const auto chart = project->chartModel();
        ASSERT_TRUE(chart);

        const auto pixel = [&](const QPointF& at) {
            const QPoint point = pictureOrigin + at.toPoint();
            return picture.valid(point) ? picture.pixel(point) : qRgb(1, 2, 3);
        };
        EXPECT_EQ(pixel(QPointF(-20, -20)), white) << "the margin";
        EXPECT_EQ(pixel(QPointF(-15, 0)), grid) << "the grid's first row line";
        int steps = 0;
        for (model::ModelItem* item : chart->shownOrder()) {
            const QPointF cell(item->column() * 100.0, item->row() * 40.0);
            const std::string what = "item " + std::to_string(item->id()) + " at column " +
                                     std::to_string(item->column()) + ", row " + std::to_string(item->row());
            switch (item->type()) {
            case model::InitialStepType:
            case model::StepType:
                ++steps;
                EXPECT_EQ(pixel(cell + QPointF(0, 30)), black) << what << ": the box's left side";
                EXPECT_EQ(pixel(cell + QPointF(80, 30)), black) << what << ": the box's right side";
                EXPECT_EQ(pixel(cell + QPointF(60, 0)), black) << what << ": the box's top";
                EXPECT_EQ(pixel(cell + QPointF(2, 30)), item->type() == model::InitialStepType ? black : white)
                    << what << ": the inner frame of the initial step only";
                break;
            case model::TransitionType:
                EXPECT_EQ(pixel(cell + QPointF(36, 20)), black) << what << ": the bar";
                EXPECT_EQ(pixel(cell + QPointF(44, 20)), black) << what << ": the bar";
                EXPECT_EQ(pixel(cell + QPointF(40, 30)), black) << what << ": the line";
                EXPECT_EQ(pixel(cell + QPointF(32, 20)), white) << what << ": beside the bar";
                break;
            case model::JumpType:
                EXPECT_EQ(pixel(cell + QPointF(40, 10)), black) << what << ": the line down";
                EXPECT_EQ(pixel(cell + QPointF(60, 20)), black) << what << ": the arrowhead";
                break;
            case model::AlternativeOpenType:
                EXPECT_EQ(pixel(cell + QPointF(50, 12)), black) << what << ": the bar";
                break;
            case model::ParallelOpenType:
                EXPECT_EQ(pixel(cell + QPointF(50, 33)), black) << what << ": the bar";
                EXPECT_EQ(pixel(cell + QPointF(50, 35)), black) << what << ": the bar";
                EXPECT_EQ(pixel(cell + QPointF(50, 34)), white) << what << ": between the lines";
                break;
            default:
                break;
            }
        }
        EXPECT_GT(steps, 0);
        delete project;
    }
}

TEST_F(ChartPictureTest, TheRenderProgramReportsItsErrorsByExitCodeAndLeavesNoHalfWrittenPicture) {
    EXPECT_EQ(render({}), 1);
    EXPECT_EQ(render({editor_test::example("demo/demo.tbp2")}), 1);
    EXPECT_EQ(render({folder.path("missing.tbp2"), folder.path("out.png")}), 2);
    EXPECT_FALSE(QFile::exists(folder.path("out.png")));
    const QString noFolder = folder.path("no/such/folder/out.png");
    EXPECT_EQ(render({editor_test::example("demo/demo.tbp2"), noFolder}), 3);
    EXPECT_FALSE(QFile::exists(noFolder));
}
