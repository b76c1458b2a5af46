// The value writer and the value reader as the engine drives them: the modules loaded by name, a unit object per
// run, start, steps and stop, with the files in a temporary folder; the exact bytes written, the lines read back
// in a loop, and the files that cannot be used.

#include <plugintest/LoadedUnit.h>
#include <plugintest/Warnings.h>
#include <common/LogCapture.h>
#include <common/TempFolder.h>

#include <plugin/simulation/Interface.h>
#include <plugin/simulation/ProjectDirectory.h>
#include <plugin/simulation/Unit.h>

#include <orvek/core/Vector.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace {

using orvek::core::Variant;
using plugin::simulation::Unit;
using plugintest::Event;
using plugintest::Events;
using plugintest::LoadedUnit;
using plugintest::warnings;
using Values = orvek::core::Vector<float>;

// Each test gets its own temporary folder as the project folder, so the relative file names handed
// to the units resolve inside it and the files can be read back through the same folder object.
class ValueUnitsTest : public ::testing::Test {
protected:
    void SetUp() override { plugin::simulation::setProjectDirectory(folder.path().string()); }
    // Clearing the project folder keeps it from leaking into later tests; the relative-name
    // warning checked at the end of the unwritable-file test depends on no folder being set.
    void TearDown() override { plugin::simulation::setProjectDirectory(""); }

    /// A value writer on the file, built and started.
    std::unique_ptr<LoadedUnit> writer(const std::string& file, bool append) {
        // The module is loaded by its library name and unit id; when either is not found run->unit
        // stays null, which the callers check with ASSERT_TRUE before going on.
        auto run = std::make_unique<LoadedUnit>(PLUGIN_MODULE_DIR, "blk_dataexchange_valuewriter_sim", "Orvek GmbH Value Writer");
        if (!run->unit) {
            // ADD_FAILURE records the failure without leaving the helper, and the run is still
            // returned so the caller's own assertion stops the test instead of a null dereference
            // here.
            ADD_FAILURE() << "no value writer";
            return run;
        }
        // The inputs are set before start because the writer's start reads "file" and "append"
        // only once per run; "enable" and "input" are read again in every step.
        run->vars.set("file", file);
        run->vars.set("append", append);
        run->vars.set("enable", true);
        run->unit->start();
        return run;
    }
    /// A value reader on the file, built and started.
    std::unique_ptr<LoadedUnit> reader(const std::string& file) {
        auto run = std::make_unique<LoadedUnit>(PLUGIN_MODULE_DIR, "blk_dataexchange_valuereader_sim", "Orvek GmbH Value Reader");
        if (!run->unit) {
            ADD_FAILURE() << "no value reader";
            return run;
        }
        // The reader's start reads "file" once and resets the read position and the line count, so
        // the file name must be set first.
        run->vars.set("file", file);
        run->vars.set("enable", true);
        run->unit->start();
        return run;
    }

    /// Writes each vector in a step of its own and stops the run.
    void record(LoadedUnit& run, const std::vector<Values>& lines) {
        // Each vector is set as "input" right before its own step, because the writer reads the
        // input only inside step.
        for (const Values& line : lines) {
            run.vars.set("input", line);
            run.unit->step();
        }
        run.unit->stop();
    }

    lumgen::test::TempFolder folder;
};

TEST_F(ValueUnitsTest, TheWriterWritesOneLinePerVectorOfTabSeparatedNumbersEndingInCrLf) {
    // An absolute path into the folder, unlike the relative names of the other tests; both end up
    // at the same file.
    auto run = writer(folder / "values.txt", true);
    ASSERT_TRUE(run->unit);
    EXPECT_EQ(run->unit->behavior(), plugin::simulation::UnitBehavior_OnInputChange);
    EXPECT_EQ(run->vars.take(), (Events{{"state running", Variant(true)}}));
    record(*run, {Values{1.0f, 2.5f, -3.0f}, Values{7.0f}, Values{1234567.0f, 1e-7f, -0.5f}});
    // Each vector becomes one line of tab-separated numbers ending in CR LF; 1234567 comes back as
    // 1.23457e+06, so the text keeps six significant digits.
    EXPECT_EQ(folder.read("values.txt"), "1\t2.5\t-3\r\n7\r\n1.23457e+06\t1e-07\t-0.5\r\n");
    // step is the count of lines written so far (1, 2, 3), and stop then adds running false.
    EXPECT_EQ(run->vars.take(), (Events{{"state step", Variant(std::uint32_t(1))},
                                        {"state step", Variant(std::uint32_t(2))},
                                        {"state step", Variant(std::uint32_t(3))},
                                        {"state running", Variant(false)}}));
}

TEST_F(ValueUnitsTest, WithoutAppendTheFirstLineOfARunReplacesTheFileAndTheOthersAreAppended) {
    folder.write("values.txt", "9\t9\r\n8\t8\r\n");
    // Without append the first line goes to a new file that replaces the old one, so both old
    // lines are gone and the second line is appended after it.
    record(*writer("values.txt", false), {Values{1.0f}, Values{2.0f}});
    EXPECT_EQ(folder.read("values.txt"), "1\r\n2\r\n");

    record(*writer("values.txt", true), {Values{3.0f}});
    EXPECT_EQ(folder.read("values.txt"), "1\r\n2\r\n3\r\n");

    // Nothing but the file itself is left in the folder.
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder.path()))
        names.push_back(entry.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{"values.txt"});
}

TEST_F(ValueUnitsTest, ARunWithoutAnEnabledNonEmptyVectorLeavesTheFileAlone) {
    folder.write("values.txt", "5\r\n");
    auto run = writer("values.txt", false);
    // An empty vector makes step return before the pending replacement is used up, so the file is
    // not touched.
    run->vars.set("input", Values());
    run->unit->step();
    run->vars.set("input", Values{1.0f});
    run->vars.set("enable", false);
    // A disabled step returns before even reading the input.
    run->unit->step();
    run->unit->stop();
    EXPECT_EQ(folder.read("values.txt"), "5\r\n");
    EXPECT_EQ(run->vars.values("state step").size(), 0u);

    // Enabled again, the unchanged vector is written once more (the replacement is still due).
    run = writer("values.txt", false);
    run->vars.set("input", Values{1.0f});
    run->vars.set("enable", false);
    run->unit->step();
    run->vars.set("enable", true);
    run->unit->step();
    // The writer itself does not compare inputs, so two enabled steps with the same vector give
    // two lines: the first replaces the file, the second is appended.
    run->unit->step();
    EXPECT_EQ(folder.read("values.txt"), "1\r\n1\r\n");
}

TEST_F(ValueUnitsTest, AFileThatCannotBeWrittenIsReportedOnceAndNoFolderIsMade) {
    lumgen::test::LogCapture log;
    // The folder "missing" does not exist and the writer never creates one, so opening the file
    // for appending fails.
    auto run = writer("missing/values.txt", true);
    record(*run, {Values{1.0f}, Values{2.0f}, Values{3.0f}});
    EXPECT_FALSE(std::filesystem::exists(folder / "missing"));
    EXPECT_EQ(run->vars.values("state step").size(), 0u);
    const std::string path = folder / "missing/values.txt";
    // Three steps fail, but Problems reports only once per run, so exactly one warning is logged.
    EXPECT_EQ(warnings(log), std::vector<std::string>{"Value writer: cannot write to the file \"" + path + "\"."});

    // The replacing first line fails the same way, and the file of another folder is not touched.
    log.clear();
    // A new run resets the reported problems in start, so the failing replacement is reported
    // again, once.
    record(*writer("missing/values.txt", false), {Values{1.0f}, Values{2.0f}});
    EXPECT_EQ(warnings(log), std::vector<std::string>{"Value writer: cannot write to the file \"" + path + "\"."});

    // A relative name needs a project folder.
    log.clear();
    // With no project folder resolve returns an empty path and its own message, which the writer
    // reports instead of the write failure.
    plugin::simulation::setProjectDirectory("");
    record(*writer("values.txt", true), {Values{1.0f}, Values{2.0f}});
    EXPECT_EQ(warnings(log), std::vector<std::string>{
                               "Value writer: the name \"values.txt\" is relative, but the project has no folder; "
                               "save it first."});
}

TEST_F(ValueUnitsTest, TheReaderHandsOutOneLinePerCycleAndStartsAgainAtTheTop) {
    // getline still returns the last line although it has no line end.
    folder.write("values.txt", "1\t2\r\n3\r\n4 5 6");  // the last line without line end
    auto run = reader("values.txt");
    ASSERT_TRUE(run->unit);
    EXPECT_EQ(run->unit->behavior(), plugin::simulation::UnitBehavior_EveryCycle);
    EXPECT_EQ(run->vars.take(), (Events{{"state running", Variant(true)}}));
    const std::vector<Values> lines = {Values{1.0f, 2.0f}, Values{3.0f}, Values{4.0f, 5.0f, 6.0f}};
    // Seven cycles go round the three lines twice and one more; after the third line the read
    // position is at the end, so the next read fails, rewind sets the count back to 0 and the
    // first line is read with step 1.
    for (int cycle = 0; cycle < 7; ++cycle) {
        run->unit->step();
        // Each cycle writes step before output, and every line differs from the one before, so
        // output is written every time.
        EXPECT_EQ(run->vars.take(), (Events{{"state step", Variant(std::uint32_t(cycle % 3 + 1))},
                                            {"output output", Variant(lines[cycle % 3])}}))
            << cycle;
    }
    run->unit->stop();
    EXPECT_EQ(run->vars.take(), (Events{{"state running", Variant(false)}}));
}

TEST_F(ValueUnitsTest, TheReaderWritesTheOutputOnlyWhenTheLineDiffers) {
    // The second "1 2" equals the first, so it writes no output; the line "word 1" gives the same
    // vector as the empty line before it; the two NaN lines both write, because a NaN equals
    // nothing.
    folder.write("values.txt", "1 2\r\n1 2\r\n\r\nword 1\r\nnan\r\nnan\r\n");
    auto run = reader("values.txt");
    run->vars.take();
    const std::vector<Events> expected = {
        {{"state step", Variant(std::uint32_t(1))}, {"output output", Variant(Values{1.0f, 2.0f})}},
        {{"state step", Variant(std::uint32_t(2))}},
        {{"state step", Variant(std::uint32_t(3))}, {"output output", Variant(Values())}},
        {{"state step", Variant(std::uint32_t(4))}},
        {{"state step", Variant(std::uint32_t(5))}, {"output output", Variant(Values{std::nanf("")})}},
        {{"state step", Variant(std::uint32_t(6))}, {"output output", Variant(Values{std::nanf("")})}},
    };
    for (std::size_t cycle = 0; cycle < expected.size(); ++cycle) {
        run->unit->step();
        const Events events = run->vars.take();
        // EXPECT_EQ on the events cannot be used for NaN vectors, since NaN never compares equal,
        // so sizes and the NaN-ness of the first element are compared instead.
        ASSERT_EQ(events.size(), expected[cycle].size()) << cycle;
        EXPECT_EQ(events[0], expected[cycle][0]) << cycle;
        if (events.size() == 2) {
            EXPECT_EQ(events[1].what, "output output");
            const Values read = events[1].value.value<Values>();
            const Values wanted = expected[cycle][1].value.value<Values>();
            ASSERT_EQ(read.size(), wanted.size()) << cycle;
            if (!read.empty()) {
                EXPECT_EQ(std::isnan(read[0]), std::isnan(wanted[0])) << cycle;
            }
        }
    }
}

TEST_F(ValueUnitsTest, AnEmptyFileGivesStepOneAndNoOutputInEveryCycle) {
    // In an empty file both reads fail, the line is empty and its empty vector equals the empty
    // last output set by start, so no output is written; rewind puts the count at 0, and each
    // cycle makes it 1.
    folder.write("empty.txt", "");
    auto run = reader("empty.txt");
    run->vars.take();
    for (int cycle = 0; cycle < 3; ++cycle) {
        run->unit->step();
        EXPECT_EQ(run->vars.take(), (Events{{"state step", Variant(std::uint32_t(1))}}));
    }
}

TEST_F(ValueUnitsTest, TheReaderPausesWhileDisabledAndFollowsAFileThatChanges) {
    folder.write("values.txt", "1\r\n2\r\n3\r\n");
    auto run = reader("values.txt");
    run->unit->step();
    run->vars.set("enable", false);
    // A disabled step returns before the file is opened, so the read position stays after the
    // first line.
    run->unit->step();
    run->vars.take();
    run->vars.set("enable", true);
    run->unit->step();
    // Only outputs since the take at 342 are listed, so the enabled step read the second line, not
    // the first again.
    EXPECT_EQ(run->vars.values("output output"), std::vector<Variant>{Variant(Values{2.0f})});

    // Lines added meanwhile are read on; a file cut short starts again at its top.
    folder.write("values.txt", "1\r\n2\r\n3\r\n4\r\n");
    run->unit->step();
    run->unit->step();
    folder.write("values.txt", "7\r\n");
    run->unit->step();
    EXPECT_EQ(run->vars.values("output output"),
              (std::vector<Variant>{Variant(Values{2.0f}), Variant(Values{3.0f}), Variant(Values{4.0f}),
                                    Variant(Values{7.0f})}));
    EXPECT_EQ(run->vars.state["step"], Variant(std::uint32_t(1)));
}

TEST_F(ValueUnitsTest, AMissingFileIsReportedOnceAndGivesNothing) {
    lumgen::test::LogCapture log;
    // The relative name resolves into the folder, but no such file exists, so every step returns
    // at the failed open before counting a line.
    auto run = reader("nothing.txt");
    run->vars.take();
    for (int cycle = 0; cycle < 3; ++cycle)
        run->unit->step();
    EXPECT_TRUE(run->vars.take().empty());
    // The warning names the resolved path in the folder, not the name as given.
    EXPECT_EQ(warnings(log), std::vector<std::string>{"Value reader: cannot open the file \"" +
                                                    (folder / "nothing.txt") + "\"."});
}

TEST_F(ValueUnitsTest, WhatTheWriterWritesTheReaderReadsBack) {
    // Each value's text parses back to the same float, unlike 1234567 in the first test; the
    // negative infinity is part of the round trip.
    const std::vector<Values> lines = {Values{0.1f, -2.75f, 3.0f}, Values{1e-7f, 123456.0f},
                                       Values{-std::numeric_limits<float>::infinity()}, Values{0.0f, 0.5f}};
    // The writer run is stopped before the reader opens the file, so all four lines are in it.
    record(*writer("roundtrip.txt", false), lines);
    auto run = reader("roundtrip.txt");
    for (const Values& line : lines) {
        run->unit->step();
        // outputs holds the last output written; each line differs from the one before, so every
        // step updates it.
        EXPECT_EQ(run->vars.outputs["output"], Variant(line));
    }
}

} // namespace
