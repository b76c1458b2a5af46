// wb_dump_sfc as a developer runs it: the main chart of a fixture project with nested branchings and of
// each example, item by item as the chart model holds it, compared with the expected dump beside the
// fixtures; and its refusals of wrong command lines and of files that hold no project.

#include "../common/ProgramRun.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <string>

namespace {

using Result = e2e::ProgramResult;

/// Runs wb_dump_sfc with a home directory of its own.
Result dump(const QStringList& arguments) {
    static QTemporaryDir home;
    return e2e::runProgram(QStringLiteral(DUMP_PROGRAM), arguments,
                           {{"HOME", home.path()}, {"XDG_CONFIG_HOME", home.path()}});
}

std::string expected(const QString& name) {
    QFile file(QStringLiteral(FIXTURE_DIRECTORY "/") + name);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
    return file.readAll().toStdString();
}

} // namespace

TEST(SfcDumpTest, PrintsEveryItemOfTheMainChartAsTheChartModelHoldsIt) {
    const struct {
        QString project;
        QString dump;
    } cases[] = {
        {QStringLiteral(FIXTURE_DIRECTORY "/nested.tbp2"), QStringLiteral("nested.dump")},
        {QStringLiteral(EXAMPLES_DIRECTORY "/demo/demo.tbp2"), QStringLiteral("demo.dump")},
        {QStringLiteral(EXAMPLES_DIRECTORY "/vision_tracking/tracking.tbp2"), QStringLiteral("tracking.dump")},
    };
    for (const auto& entry : cases) {
        const Result result = dump({entry.project});
        ASSERT_EQ(result.exitCode, 0) << entry.project.toStdString() << "\n" << result.err;
        EXPECT_EQ(result.out, expected(entry.dump)) << entry.project.toStdString();
    }
}

TEST(SfcDumpTest, RefusesWrongCommandLinesAndFilesWithoutAProject) {
    Result result = dump({});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.out, "");
    EXPECT_NE(result.err.find("Usage: wb_dump_sfc <project file>"), std::string::npos) << result.err;

    result = dump({"a.tbp2", "b.tbp2"});
    EXPECT_EQ(result.exitCode, 1);

    QTemporaryDir directory;
    result = dump({directory.filePath("missing.tbp2")});
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_EQ(result.out, "");

    const QString broken = directory.filePath("broken.tbp2");
    QFile file(broken);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("<?xml version=\"1.0\"?>\n<md:model xmlns:md=\"x\">\n");
    file.close();
    result = dump({broken});
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_EQ(result.out, "");
}
