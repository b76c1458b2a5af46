// wb_render_sdf as a user runs it: the demo's "Count" program drawn with its routes (compared line by line, and a
// few pixels of the picture on a route and beside it), and the exit codes and messages of a wrong command line, a
// missing project file, an unknown program and a picture that cannot be written.

#include "EditorTest.h"

#include <QColor>
#include <QFile>
#include <QImage>
#include <QProcess>

#include <gtest/gtest.h>

namespace {

// The result of one run; exitCode stays -1 when the run timed out or did not end normally, and
// errors holds the program's standard error.
struct Outcome {
    int exitCode = -1;
    QString errors;
};

// Runs the built tool from VANVIEW_BUILD_DIR with the given arguments and collects its exit code
// and standard error.
Outcome renderSdf(const QStringList& arguments) {
    QProcess process;
    process.start(qEnvironmentVariable("VANVIEW_BUILD_DIR") + "/wb_render_sdf", arguments);
    Outcome run;
    // After a minute the process is killed and given five more seconds to end; the test then fails
    // and gets an Outcome with -1 and no messages.
    if (!process.waitForFinished(60000)) {
        process.kill();
        process.waitForFinished(5000);
        ADD_FAILURE() << "wb_render_sdf did not end within a minute";
        return run;
    }
    // A crash is reported as -1, so it can never match an expected code from 0 to 3.
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.errors = QString::fromLocal8Bit(process.readAllStandardError());
    return run;
}

QString demo() { return qEnvironmentVariable("VANVIEW_SOURCE_DIR") + "/examples/demo/demo.tbp2"; }

TEST(RenderSdfTest, TheDemosCountProgramIsDrawnWithItsRoutes) {
    const editor_test::TempFolder folder;
    // The --routes file is written alongside the picture, so both outputs of one run are checked.
    const Outcome run = renderSdf({demo(), "Count", folder.path("count.png"), "--routes", folder.path("count.routes")});
    ASSERT_EQ(run.exitCode, 0) << run.errors.toStdString();

    QFile routes(folder.path("count.routes"));
    ASSERT_TRUE(routes.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(routes.readAll()), "origin: -6,-13\n"
                                                   "add.out1 -> count.new_value: 239,24 359,24 359,30 368,30\n"
                                                   "add.out2 -> sum.new_value: 239,36 359,36 359,126 368,126\n"
                                                   "count.value -> add.in1: 51,30 171,30 171,24 180,24\n"
                                                   "sum.value -> add.in2: 51,126 171,126 171,36 180,36\n");

    const QImage picture(folder.path("count.png"));
    ASSERT_FALSE(picture.isNull());
    EXPECT_EQ(picture.size(), QSize(433, 198));
    // The picture starts at the routes' origin, so a scene point is shifted by (6, 13): the route
    // point (300, 24) is read at pixel (306, 37).
    const QPoint origin(-6, -13);
    const auto at = [&](int x, int y) { return picture.pixelColor(QPoint(x, y) - origin); };
    for (const QPoint& onRoute : {QPoint(300, 24), QPoint(359, 80), QPoint(110, 126), QPoint(171, 60)}) {
        const QColor colour = at(onRoute.x(), onRoute.y());
        // Only blue clearly above red counts as a line, so the exact shade of the line does not
        // matter.
        EXPECT_GT(colour.blue(), colour.red() + 40) << "a line's dark blue at " << onRoute.x() << "," << onRoute.y();
    }
    // Points between the routes must be exactly white.
    for (const QPoint& empty : {QPoint(300, 80), QPoint(110, 80), QPoint(270, 150)})
        EXPECT_EQ(at(empty.x(), empty.y()), QColor(Qt::white)) << "nothing at " << empty.x() << "," << empty.y();
}

TEST(RenderSdfTest, AWrongCommandLineAMissingFileOrProgramAndAnUnwritablePictureEndWithTheirCodes) {
    const editor_test::TempFolder folder;
    const struct {
        QStringList arguments;
        int exitCode;
        const char* message;
    } cases[] = {
        {{demo(), "Count"}, 1, "Usage: wb_render_sdf <project file> <program> <out.png> [--routes FILE]"},
        {{demo(), "Count", folder.path("a.png"), "--size"}, 1, "Usage: wb_render_sdf"},
        {{folder.path("none.tbp2"), "Count", folder.path("a.png")}, 2, "none.tbp2 does not exist"},
        {{demo(), "Nope", folder.path("a.png")},
         2,
         "the project has no program \"Nope\"; its programs are \"Count\", \"Double\", \"Negate\""},
        {{demo(), "Count", folder.path("missing/a.png")}, 3, "a.png could not be written"},
    };
    // SCOPED_TRACE labels each failure with that case's command line.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        const Outcome run = renderSdf(c.arguments);
        EXPECT_EQ(run.exitCode, c.exitCode);
        // Only the last 400 characters of standard error are printed, which keeps the failure
        // output short.
        EXPECT_TRUE(run.errors.contains(c.message)) << run.errors.right(400).toStdString();
    }
    // Three of the failing cases name a.png in the test folder, so none of them may leave that
    // file behind.
    EXPECT_FALSE(QFile::exists(folder.path("a.png"))) << "nothing is written on a failure";
}

} // namespace
