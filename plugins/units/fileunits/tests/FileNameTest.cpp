// Where the file names of units lead: absolute names as they are, relative ones below the running project's
// folder, and nowhere without a name or without a folder; and each problem reported once until the next run.

#include <fileunits/FileName.h>

#include <common/LogCapture.h>

#include <plugin/simulation/ProjectDirectory.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using fileunits::resolve;

TEST(FileNameTest, ARelativeNameIsTakenBelowTheProjectsFolder) {
    plugin::simulation::setProjectDirectory("/projects/robot");
    std::string problem;
    EXPECT_EQ(resolve("data/values.txt", problem), std::filesystem::path("/projects/robot/data/values.txt"));
    EXPECT_EQ(resolve("/tmp/values.txt", problem), std::filesystem::path("/tmp/values.txt"));
    EXPECT_EQ(problem, "");

    EXPECT_TRUE(resolve("", problem).empty());
    EXPECT_EQ(problem, "no file name is given.");

    plugin::simulation::setProjectDirectory("");
    EXPECT_EQ(resolve("/tmp/values.txt", problem), std::filesystem::path("/tmp/values.txt"));
    EXPECT_TRUE(resolve("values.txt", problem).empty());
    EXPECT_EQ(problem, "the name \"values.txt\" is relative, but the project has no folder; save it first.");
}

TEST(FileNameTest, EachProblemIsReportedOnceUntilTheNextRun) {
    lumgen::test::LogCapture log;
    fileunits::Problems problems("Value writer");
    for (int cycle = 0; cycle < 3; ++cycle) {
        problems.report("cannot write to the file \"/a\".");
        problems.report("cannot write to the file \"/b\".");
    }
    problems.reset();
    problems.report("cannot write to the file \"/a\".");
    EXPECT_EQ(log.texts(), (std::vector<std::string>{"Value writer: cannot write to the file \"/a\".",
                                                     "Value writer: cannot write to the file \"/b\".",
                                                     "Value writer: cannot write to the file \"/a\"."}));
    for (const auto& [level, text] : log.entries())
        EXPECT_EQ(level, lumutil::Log::Warning);
}

} // namespace
