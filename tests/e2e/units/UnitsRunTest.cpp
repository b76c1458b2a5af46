// The path driver, the value file units and the type cast run by the interpreter as a user runs them, on projects
// without a robot: the driver reads the robot's pose from a global variable and writes its set-points to others; the
// value reader and writer work on files beside the project, named relative to it; type casts carry values between
// global variables of other types.

#include "InterpreterFixture.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <map>
#include <string>

namespace {

using namespace e2e;

const QString fixtures = QStringLiteral(FIXTURE_DIRECTORY);

/// The newest value printed for each global variable.
std::map<std::string, std::string> lastValues(const std::string& out) {
    std::map<std::string, std::string> values;
    for (const auto& [name, value] : printedValues(out))
        values[name] = value;
    return values;
}

class UnitsRunTest : public InterpreterProgramTest {
protected:
    void SetUp() override {
        InterpreterProgramTest::SetUp();
        const QString programDirectory = QFileInfo(program_).path();
        for (const char* plugin : {"blk_navigation_pathdriver_sim.so", "blk_dataexchange_valuereader_sim.so",
                                   "blk_dataexchange_valuewriter_sim.so", "blk_typecast_sim.so"})
            ASSERT_TRUE(QFile::copy(QStringLiteral(PLUGIN_DIRECTORY "/") + plugin, programDirectory + '/' + plugin));
        write(work() + "/vanview2.ini", settings(dataDirectory + "/config"));
        QDir().mkpath(project());
    }

    /// The folder of the project files, apart from the working directory.
    QString project() const { return path(QStringLiteral("project")); }

    /// Copies the fixture into the project folder and runs it to its end.
    Result runFixture(const char* name, QStringList options = {}) const {
        const QString file = project() + '/' + name;
        QFile::remove(file);
        EXPECT_TRUE(QFile::copy(fixtures + '/' + name, file));
        options.prepend(file);
        options.prepend(QStringLiteral("-f"));
        options << QStringLiteral("--global-variable-output-interval") << QStringLiteral("10");
        return run(options);
    }

    std::string read(const QString& file) const {
        QFile in(project() + '/' + file);
        return in.open(QIODevice::ReadOnly) ? in.readAll().toStdString() : std::string("(missing)");
    }
};

TEST_F(UnitsRunTest, ThePathDriverSteersTowardsTheWayPointAndStopsThere) {
    // At the start, facing the way point: straight on, faster in every cycle as the coupling rises from 0.2 by 0.04
    // (10 ms of a rise time of 200 ms): 300 mm/s times 0.4 after five cycles.
    const Result driving = runFixture("pathdriver.tbp2");
    ASSERT_EQ(driving.exitCode, 0) << driving.out << driving.err;
    auto values = lastValues(driving.out);
    EXPECT_EQ(values["cycles"], "5") << driving.out;
    EXPECT_EQ(values["omega"], "0");
    EXPECT_EQ(values["next"], "") << "the way point is the last one";
    ASSERT_FALSE(values["velocity"].empty());
    EXPECT_NEAR(std::stof(values["velocity"]), 120.0f, 0.01f) << driving.out;

    // Facing away from it: turning in place, to the left as the shorter way.
    const Result turning = runFixture("pathdriver.tbp2", {"--set", "robot=0 0 -3"});
    ASSERT_EQ(turning.exitCode, 0) << turning.out << turning.err;
    values = lastValues(turning.out);
    EXPECT_EQ(values["velocity"], "0") << turning.out;
    EXPECT_EQ(values["omega"], "90");

    // At the way point: the end is reached and the robot stands still.
    const Result there = runFixture("pathdriver.tbp2", {"--set", "robot=998 1 0"});
    ASSERT_EQ(there.exitCode, 0) << there.out << there.err;
    values = lastValues(there.out);
    EXPECT_EQ(values["velocity"], "0") << there.out;
    EXPECT_EQ(values["omega"], "0");
}

TEST_F(UnitsRunTest, TheValueUnitsReadAndWriteFilesBesideTheProject) {
    write(project() + "/in.txt", "1\t2\r\n3\r\n4 5\r\n");
    write(project() + "/out.txt", "old\r\n");
    const Result result = runFixture("valuefiles.tbp2");
    ASSERT_EQ(result.exitCode, 0) << result.out << result.err;
    EXPECT_EQ(lastValues(result.out)["line"], "(1 2)") << result.out;
    EXPECT_EQ(read("out.txt"), "1\t2\r\n3\r\n4\t5\r\n1\t2\r\n");
    EXPECT_FALSE(QFile::exists(work() + "/out.txt")) << "not in the working directory";
}

TEST_F(UnitsRunTest, TypeCastsCarryValuesBetweenVariablesOfOtherTypes) {
    const Result result = runFixture("typecast.tbp2");
    ASSERT_EQ(result.exitCode, 0) << result.out << result.err;
    const auto values = lastValues(result.out);
    EXPECT_EQ(values.at("text"), "2.75") << result.out;
    EXPECT_EQ(values.at("back"), "12.5") << result.out;
}

} // namespace
