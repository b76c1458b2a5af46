// wb_render_sfc as a developer runs it: for a fixture project with nested branchings and for every shipped
// example it writes a PNG of the main chart in which, at the grid places that wb_dump_sfc prints for the items
// (column × 100, row × 40 from the picture's origin), the steps' boxes (the initial step's double border), the
// transitions' bars and lines, the jumps' arrows and the open bars are drawn in black on the white ground with its
// grey grid, and a step that ends a branch is joined by its line to the closing bar; and its refusals: a wrong
// command line exits 1, a file without project 2, a picture that cannot be written 3, leaving no file behind.

#include "../common/ProgramRun.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using Result = e2e::ProgramResult;

const QMap<QString, QString>& ownHome() {
    static QTemporaryDir home;
    static const QMap<QString, QString> variables{{"HOME", home.path()}, {"XDG_CONFIG_HOME", home.path()}};
    return variables;
}

Result render(const QStringList& arguments) {
    return e2e::runProgram(QStringLiteral(RENDER_PROGRAM), arguments, ownHome());
}

/// One item as wb_dump_sfc prints it.
struct Item {
    int id;
    std::string type;
    int row;
    int column;
    int firstSuccessor; ///< 0 when the item has none
};

std::vector<Item> itemsOf(const QString& project) {
    const Result result = e2e::runProgram(QStringLiteral(DUMP_PROGRAM), {project}, ownHome());
    EXPECT_EQ(result.exitCode, 0) << result.err;
    static const QRegularExpression line(R"(^(\d+) (\w+) row=(\d+) col=(\d+) .*succ=\[(\d*))",
                                         QRegularExpression::MultilineOption);
    std::vector<Item> items;
    auto match = line.globalMatch(QString::fromStdString(result.out));
    while (match.hasNext()) {
        const auto found = match.next();
        items.push_back({found.captured(1).toInt(), found.captured(2).toStdString(), found.captured(3).toInt(),
                         found.captured(4).toInt(), found.captured(5).toInt()});
    }
    return items;
}

/// The fixture with nested branchings and every project file in the folders of examples/.
QStringList projects() {
    QStringList paths{QStringLiteral(FIXTURE_DIRECTORY "/nested.tbp2")};
    const QDir examples(QStringLiteral(EXAMPLES_DIRECTORY));
    for (const QString& folder : examples.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name))
        for (const QString& file : QDir(examples.filePath(folder)).entryList({"*.tbp2"}, QDir::Files, QDir::Name))
            paths << examples.filePath(folder + "/" + file);
    return paths;
}

const QRgb black = qRgb(0, 0, 0);
const QRgb white = qRgb(255, 255, 255);
const QRgb grid = qRgb(225, 225, 225);
/// The picture's pixel of the scene point (0, 0).
const QPoint origin(20, 20);

} // namespace

TEST(SfcRenderTest, DrawsEveryItemOfTheMainChartAtItsGridPlace) {
    QTemporaryDir directory;
    const QStringList paths = projects();
    ASSERT_GT(paths.size(), 1);
    for (const QString& project : paths) {
        SCOPED_TRACE(project.toStdString());
        const QString picturePath = directory.filePath(QFileInfo(project).completeBaseName() + ".png");
        const Result result = render({project, picturePath});
        ASSERT_EQ(result.exitCode, 0) << result.err;
        const QImage picture(picturePath);
        ASSERT_FALSE(picture.isNull());
        const std::vector<Item> items = itemsOf(project);
        ASSERT_FALSE(items.empty());

        const auto pixel = [&](int x, int y) {
            const QPoint point = origin + QPoint(x, y);
            return picture.valid(point) ? picture.pixel(point) : qRgb(1, 2, 3);
        };
        EXPECT_EQ(pixel(-20, -20), white) << "the margin";
        EXPECT_EQ(pixel(-15, 0), grid) << "the grid's first row line";
        for (const Item& item : items) {
            const int x = item.column * 100;
            const int y = item.row * 40;
            const std::string what = item.type + " at column " + std::to_string(item.column) + ", row " +
                                     std::to_string(item.row);
            if (item.type == "initial" || item.type == "step") {
                EXPECT_EQ(pixel(x, y + 30), black) << what << ": the box's left side";
                EXPECT_EQ(pixel(x + 80, y + 30), black) << what << ": the box's right side";
                EXPECT_EQ(pixel(x + 60, y), black) << what << ": the box's top";
                EXPECT_EQ(pixel(x + 2, y + 30), item.type == "initial" ? black : white)
                    << what << ": the inner frame of the initial step only";
            } else if (item.type == "transition") {
                EXPECT_EQ(pixel(x + 36, y + 20), black) << what << ": the bar";
                EXPECT_EQ(pixel(x + 44, y + 20), black) << what << ": the bar";
                EXPECT_EQ(pixel(x + 32, y + 20), white) << what << ": beside the bar";
                EXPECT_EQ(pixel(x + 40, y + 25), black) << what << ": the line";
            } else if (item.type == "jump") {
                EXPECT_EQ(pixel(x + 40, y + 10), black) << what << ": the line down";
                EXPECT_EQ(pixel(x + 60, y + 20), black) << what << ": the arrowhead";
            } else if (item.type == "aopen") {
                EXPECT_EQ(pixel(x + 46, y + 12), black) << what << ": the bar";
            } else if (item.type == "popen") {
                EXPECT_EQ(pixel(x + 46, y + 33), black) << what << ": the upper line";
                EXPECT_EQ(pixel(x + 46, y + 34), white) << what << ": between the lines";
                EXPECT_EQ(pixel(x + 46, y + 35), black) << what << ": the lower line";
            }
            // A step that ends a branch is joined to the closing bar below it: just under its box and just
            // above the bar (y 28 of an alternative bar's row, y 5 of a parallel one's).
            const auto below = std::find_if(items.begin(), items.end(),
                                            [&](const Item& other) { return other.id == item.firstSuccessor; });
            const bool endsBranch = below != items.end() && (below->type == "aclose" || below->type == "pclose");
            if (item.type == "step" && endsBranch) {
                const int barY = below->row * 40 + (below->type == "aclose" ? 28 : 5);
                EXPECT_EQ(pixel(x + 40, y + 42), black) << what << ": the line below the box";
                EXPECT_EQ(pixel(x + 40, barY - 2), black) << what << ": the line above the closing bar";
            }
        }
    }
}

TEST(SfcRenderTest, RefusesWrongCommandLinesFilesWithoutAProjectAndPicturesThatCannotBeWritten) {
    const QString demo = QStringLiteral(EXAMPLES_DIRECTORY "/demo/demo.tbp2");
    Result result = render({});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_NE(result.err.find("Usage: wb_render_sfc <project file> <out.png>"), std::string::npos) << result.err;
    EXPECT_EQ(render({demo}).exitCode, 1);

    QTemporaryDir directory;
    const QString out = directory.filePath("out.png");
    result = render({directory.filePath("missing.tbp2"), out});
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_NE(result.err.find("missing.tbp2"), std::string::npos) << result.err;
    EXPECT_FALSE(QFile::exists(out));

    const QString noFolder = directory.filePath("no/such/folder/out.png");
    result = render({demo, noFolder});
    EXPECT_EQ(result.exitCode, 3);
    EXPECT_NE(result.err.find("The picture could not be written: "), std::string::npos) << result.err;
    EXPECT_FALSE(QFile::exists(noFolder));
    EXPECT_EQ(QDir(directory.path()).entryList(QDir::Files), QStringList()) << "no temporary file left";
}
