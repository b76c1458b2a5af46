// The path driver, the value file units, the type cast and the general units run by the interpreter as a user runs
// them, on projects without a robot: the driver reads the robot's pose from a global variable and writes its
// set-points to others; the value reader and writer work on files beside the project, named relative to it; type
// casts carry values between global variables of other types; a small project of each family of general units
// (math, logic, filter, generator, value sources, display) writes its outputs to global variables, and the example
// of general units (examples/signals) runs as its README says.

#include "InterpreterFixture.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <map>
#include <sstream>
#include <string>
#include <vector>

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

/// The lines of the log's warnings, but the one that every project with the generic device (which has no run-side
/// module) gets on loading.
std::vector<std::string> warnings(const std::string& out) {
    std::vector<std::string> lines;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);)
        if (line.rfind("Warning: ", 0) == 0 && line != "Warning: No plugins have been defined for \"\"!")
            lines.push_back(line);
    return lines;
}

class UnitsRunTest : public InterpreterProgramTest {
protected:
    void SetUp() override {
        InterpreterProgramTest::SetUp();
        const QString programDirectory = QFileInfo(program_).path();
        for (const char* plugin :
             {"blk_navigation_pathdriver_sim", "blk_dataexchange_valuereader_sim", "blk_dataexchange_valuewriter_sim",
              "blk_typecast_sim", "blk_constant_sim", "blk_math_funcs_scale_sim", "blk_math_transferfunction_sim",
              "blk_generators_arbgenerator_sim", "blk_logic_counter_sim", "blk_filter_mean_sim",
              "blk_logic_logicalops_sim", "blk_logic_muxdemux_sim", "blk_math_funcs_minmax_sim",
              "blk_math_addition_sim", "blk_math_sub_sim", "blk_array_floatarraycomposer_sim",
              "blk_userinput_slider_sim", "blk_userinput_controlpanel_sim", "blk_display_scope_sim"})
            ASSERT_TRUE(QFile::copy(QStringLiteral(PLUGIN_DIRECTORY "/") + plugin + ".so",
                                    programDirectory + '/' + plugin + ".so"));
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
        return runProject(file, options);
    }
    /// Runs the project file to its end, printing the global variables every 10 ms.
    Result runProject(const QString& file, QStringList options = {}) const {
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

TEST_F(UnitsRunTest, EveryFamilyOfGeneralUnitsRunsToItsFinalValues) {
    using Values = std::map<std::string, std::string>;
    const struct {
        const char* fixture;
        Values values;
    } families[] = {
        {"math.tbp2",
         {{"scaled", "7"}, {"mapped", "4"}, {"sum", "12.5"}, {"difference", "10.5"}, {"smallest", "4"},
          {"largest", "7"}, {"cycles", "3"}}},
        {"logic.tbp2",
         {{"and", "0"}, {"or", "1"}, {"nand", "0"}, {"nor", "1"}, {"andfl", "1"}, {"nandfl", "1"}, {"muxed", "-1"},
          {"demux0", "0"}, {"demux1", "2.5"}, {"up", "3"}, {"down", "-3"}, {"cycles", "6"}}},
        {"filter.tbp2", {{"mean4", "4.5"}, {"mean10", "3.5"}, {"cycles", "6"}}},
        {"generator.tbp2", {{"triangle", "4"}, {"ramp", "8"}, {"cycles", "7"}}},
        {"values.tbp2",
         {{"constant", "1.5"}, {"slider", "42"}, {"vx", "0"}, {"vy", "0"}, {"omega", "0"}, {"array", "(1.5 42 3)"},
          {"cycles", "2"}}},
        {"scope.tbp2", {{"total", "3"}}},
    };
    for (const auto& family : families) {
        SCOPED_TRACE(family.fixture);
        const Result result = runFixture(family.fixture, {"-l", "WARNING"});
        ASSERT_EQ(result.exitCode, 0) << result.out << result.err;
        EXPECT_EQ(lastValues(result.out), family.values) << result.out;
        EXPECT_EQ(warnings(result.out + result.err), std::vector<std::string>()) << result.out << result.err;
    }
}

TEST_F(UnitsRunTest, TheSignalsExampleCountsItsFlashesUpToTheLimitAndEnds) {
    const QString example = QStringLiteral(EXAMPLES_DIRECTORY "/signals/signals.tbp2");
    const Result result = runProject(example, {"-l", "WARNING"});
    ASSERT_EQ(result.exitCode, 0) << result.out << result.err;
    auto values = lastValues(result.out);
    EXPECT_EQ(values["flashes"], "5") << result.out;
    EXPECT_EQ(values["done"], "1");
    ASSERT_FALSE(values["wave"].empty());
    EXPECT_GE(std::stof(values["wave"]), 0.0f);
    EXPECT_LE(std::stof(values["wave"]), 10.0f);
    ASSERT_FALSE(values["smooth"].empty());
    EXPECT_EQ(warnings(result.out + result.err), std::vector<std::string>()) << result.out << result.err;

    const Result sooner = runProject(example, {"--set", "limit=3"});
    ASSERT_EQ(sooner.exitCode, 0) << sooner.out << sooner.err;
    values = lastValues(sooner.out);
    EXPECT_EQ(values["flashes"], "3") << sooner.out;
    EXPECT_EQ(values["done"], "1");
}

} // namespace
