// The code generator program as a user runs it: a project's settings or the command line choose the
// run, the tree is written and builds and runs on the host, where a data-flow program ends with the
// values that the interpreter computes for the same project, and every failure ends with its message
// and exit code.

#include "CodegenFixture.h"

#include <common/HostileFiles.h>

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace codegen_e2e;

/// QProcess wants an application object.
class ApplicationEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        static int argc = 1;
        static char name[] = "codegen_e2e_test";
        static char* argv[] = {name, nullptr};
        application_ = new QCoreApplication(argc, argv);
    }
    void TearDown() override { delete application_; }

private:
    QCoreApplication* application_ = nullptr;
};
const auto* const environment = ::testing::AddGlobalTestEnvironment(new ApplicationEnvironment);

TEST_F(CodegenProgramTest, TheProjectsSettingsGiveItsTreeWhichBuildsAndRunsOnTheHost) {
    const Result result = run({"-f", project("frame.tbp2")});
    const QString output = work() + "/project/generated";
    ASSERT_EQ(result.exitCode, 0) << result.out << result.err;
    EXPECT_TRUE(contains(result.out, "Generating code for platform \"host-linux\" into \"" + output.toStdString() +
                                         "\"... done.\n"))
        << result.out;
    std::set<std::string> files{"CMakeLists.txt", "p_platform.c",   "report.xml",     "sdf/p_config.c",
                                "sdf/p_config.h", "sdf/p_global.c", "sdf/p_global.h", "sdf/sdfmodel_copy/p_sdf.c",
                                "sdf/sdfmodel_copy/p_sdf.h",      "sfc/p_sfc.c",    "sfc/p_sfc.h"};
    for (const std::string unit : {"reader", "writer"})
        for (const char* suffix : {".c", ".h"}) {
            files.insert("sdf/sdfmodel_copy/p_orvek_gmbh_global_variable_" + unit + "_float_sdfmodel_copy_instance" +
                         suffix);
            files.insert("units/primitive/p_orvek_gmbh_global_variable_" + unit + "_float" + suffix);
        }
    EXPECT_EQ(filesBelow(output), files);

    // The platform's runtime is part of the CMake project.
    const std::string host = (dataDirectory + "/platforms/host-linux").toStdString();
    const std::string cmake = readFile(output + "/CMakeLists.txt");
    EXPECT_TRUE(contains(cmake, "set(\n  SRCS\n  \"p_platform.c\"\n  \"sdf/p_config.c\"\n  \"sdf/p_global.c\"\n"
                                "  \"sfc/p_sfc.c\"\n  \"" +
                                    host + "/runtime/src/lm_main.c\"\n  \"" + host +
                                    "/runtime/src/lm_marshal.c\"\n  \"" + host +
                                    "/runtime/src/lm_syncedexec.c\"\n)\n\n"))
        << cmake;
    EXPECT_TRUE(contains(cmake, "include_directories(\n  \"" + host + "/runtime/include\"\n  \"" +
                                    output.toStdString() + "\"\n  \"" + host + "\"\n)\n\n"))
        << cmake;
    EXPECT_TRUE(contains(cmake, "target_link_libraries(\n  image\n  \"m\"\n  \"dl\"\n  \"-rdynamic\"\n)\n\n"))
        << cmake;

    const std::string report = readFile(output + "/report.xml");
    for (const char* section : {"<rep:reportInfo>", "<rep:projectInfo>", "<rep:codegenInfo>", "<rep:serviceInterface"})
        EXPECT_TRUE(contains(report, section)) << section;
    EXPECT_TRUE(contains(report, "kv:key=\"projectFilename\" kv:value=\"" +
                                     (work() + "/project/frame.tbp2").toStdString() + "\""))
        << report;

    // The tree is a CMake project that the host builds and runs: the chart's one step copies x into y
    // once, and the chart ends.
    const QString build = work() + "/build";
    buildTree(output, build);
    const Result ran = execute(build + "/image", {"--global", "y=p_global_y:float"}, work());
    EXPECT_EQ(ran.exitCode, 0) << ran.out << ran.err;
    EXPECT_EQ(ran.out, "## y;;1 ##\n");
}

TEST_F(CodegenProgramTest, AMultiRateProgramBuildsWithoutWarningsAndEndsWithTheInterpretersValues) {
    // The interpreter runs the chart until "cycles" reaches 10, printing the global variables.
    const QString file = project("dataflow.tbp2");
    const QString interpreter = installInterpreter();
    const Result interpreted =
        execute(interpreter, {"-f", file, "--global-variable-output-interval", "20"}, work());
    ASSERT_EQ(interpreted.exitCode, 0) << interpreted.out << interpreted.err;
    const auto expected = e2e::lastPrintedValues(interpreted.out);
    ASSERT_EQ(expected.size(), 5u) << interpreted.out;
    EXPECT_EQ(expected.at("cycles"), "10");

    // The generated tree runs the chart's program for as many cycles, with the warnings of gcc as errors.
    const Result generated = run({"-f", file});
    ASSERT_EQ(generated.exitCode, 0) << generated.out << generated.err;
    const QString output = work() + "/project/generated";
    const QString build = work() + "/build";
    buildTree(output, build, " -DLM_HOST_PROGRAM=sdfmodel_main -DLM_HOST_PREFIX=p_");

    QStringList arguments{"--cycles", "10"};
    for (const auto& entry : expected)
        arguments << "--global" << QString::fromStdString(entry.first + "=p_global_" + entry.first + ":float");
    const Result ran = execute(build + "/image", arguments, work());
    ASSERT_EQ(ran.exitCode, 0) << ran.out << ran.err;
    const auto values = e2e::lastPrintedValues(ran.out);
    ASSERT_EQ(values.size(), expected.size()) << ran.out;
    for (const auto& [name, value] : expected)
        EXPECT_DOUBLE_EQ(std::stod(values.at(name)), std::stod(value)) << name;

    // The multi-rate edges: the accumulator fires three times per cycle on the counter's one firing,
    // the gain once on the counter's three.
    const std::string program = readFile(output + "/sdf/sdfmodel_main/p_sdf.c");
    EXPECT_TRUE(contains(program, "float p_port_2 [3] = { 0 };\n")) << program;
    EXPECT_TRUE(contains(program, "for (i_1_1=0; i_1_1<3; ++i_1_1) {")) << program;
}

TEST_F(CodegenProgramTest, AChartRunsToItsEndWithTheInterpretersValuesAtEveryServiceLevel) {
    // The interpreter runs the chart through its three rounds to its end.
    const QString file = project("chart.tbp2");
    const Result interpreted =
        execute(installInterpreter(), {"-f", file, "--global-variable-output-interval", "100000"}, work());
    ASSERT_EQ(interpreted.exitCode, 0) << interpreted.out << interpreted.err;
    const auto expected = e2e::lastPrintedValues(interpreted.out);
    ASSERT_EQ(expected, (std::map<std::string, std::string>{{"count", "2"},
                                                            {"flag", "true"},
                                                            {"result", "31"},
                                                            {"rounds", "3"},
                                                            {"scaled", "10"},
                                                            {"total", "21"}}))
        << interpreted.out;

    QStringList globals;
    for (const auto& entry : expected)
        globals << "--global"
                << QString::fromStdString(entry.first + "=c_global_" + entry.first +
                                          (entry.first == "flag" ? ":bool" : ":float"));

    for (const int level : {0, 1, 2}) {
        SCOPED_TRACE("service level " + std::to_string(level));
        const QString output = work() + "/level" + QString::number(level);
        const Result generated = run({"-f", file, "-o", output, "-s", QString::number(level), "--address-unit", "2"});
        ASSERT_EQ(generated.exitCode, 0) << generated.out << generated.err;
        EXPECT_FALSE(contains(generated.out, "Error")) << generated.out;
        const QString build = output + "-build";
        buildTree(output, build);

        // Run to its end, the generated program has the interpreter's values. At service level 1 the
        // service offers the counter (read-write, object 18) and the rounds as the last count saw
        // them (read-only, object 16); at level 2 every variable with storage is offered.
        QStringList arguments = globals;
        if (level > 0)
            arguments << "--write-object" << "16=3f800000" << "--write-object" << "18=41200000" << "--read-object"
                      << "16" << "--read-object" << "18" << "--read-object" << "999";
        const Result ran = execute(build + "/image", arguments, work());
        ASSERT_EQ(ran.exitCode, 0) << ran.out << ran.err;
        EXPECT_EQ(e2e::lastPrintedValues(ran.out), expected) << ran.out;
        if (level == 1) {
            EXPECT_TRUE(contains(ran.out, "object 16 write: status 3\nobject 18 write: status 0\n"
                                          "object 16 read: status 0 size 4 data 40000000\n"
                                          "object 18 read: status 0 size 4 data 41200000\n"
                                          "object 999 read: status 1\n"))
                << ran.out;
        } else if (level == 2) {
            EXPECT_TRUE(contains(ran.out, "object 16 read: status 0 size 1")) << ran.out;
        }

        const std::string chart = readFile(output + "/sfc/c_sfc.c");
        EXPECT_TRUE(contains(chart, "if (c_port_1 >= 3 && c_global_flag && c_global_rounds < 1) {")) << chart;
        EXPECT_TRUE(contains(chart, "fmod(c_global_count, 2) == 1")) << chart;
        EXPECT_EQ(contains(chart, "lm_debug_enterState("), level == 2) << chart;
    }
}

// A consumer that takes two values per firing from an edge holding one from the start was refused ("cannot be
// scheduled") when it stood before its producer in the file: it was queued to fire on the one value and then found
// it short. It runs in the interpreter and as C in either order.
TEST_F(CodegenProgramTest, AUnitWaitingForASecondValueRunsWhicheverUnitStandsFirst) {
    const QString writerFirst = QString::fromStdString(readFile(fixtures + "/halfrate.tbp2"));
    const QRegularExpression writer(QStringLiteral("<md:unit md:id=\"d_y\"[^>]*/>\\s*"));
    const QString writerElement = writer.match(writerFirst).captured();
    ASSERT_FALSE(writerElement.isEmpty());
    QString constantFirst = writerFirst;
    constantFirst.remove(writerElement).replace(QStringLiteral("</md:units>"), writerElement + "</md:units>");
    ASSERT_LT(constantFirst.indexOf(QStringLiteral("\"d_c\"")), constantFirst.indexOf(QStringLiteral("\"d_y\"")));

    const QString interpreter = installInterpreter();
    for (const auto& [name, text] :
         {std::make_pair("writer", writerFirst), std::make_pair("constant", constantFirst)}) {
        SCOPED_TRACE(std::string(name) + " first");
        const QString file = work() + "/" + name + "/halfrate.tbp2";
        write(file, text.toStdString());
        std::string interpreted;
        expectTheInterpretersValues(interpreter, file, work() + "/" + name + "/tree", {}, &interpreted);
        EXPECT_EQ(e2e::lastPrintedValues(interpreted), (std::map<std::string, std::string>{{"y", "2.5"}}))
            << interpreted;
    }
}

TEST_F(CodegenProgramTest, TheCommandLineOverridesTheSettings) {
    const Result result = run({"-f", project("frame.tbp2"), "-o", "board", "-p", "st-cortex-m3-LumkitMini",
                               "--prefix", "x_", "-s", "1", "--report", "codegenInfo"});
    ASSERT_EQ(result.exitCode, 0) << result.out << result.err;
    const QString output = work() + "/board";
    const auto files = filesBelow(output);
    for (const char* file : {"CMakeLists.txt", "report.xml", "sdf/x_config.c", "sdf/x_config.h", "sdf/x_global.c",
                             "sdf/x_global.h", "sdf/x_webpage.c", "sdf/x_webpage.h", "x_startup.c",
                             "sdf/sdfmodel_copy/x_sdf.c"})
        EXPECT_EQ(files.count(file), 1u) << file;
    const std::string cmake = readFile(output + "/CMakeLists.txt");
    EXPECT_TRUE(contains(cmake, "add_definitions(\n  -DLM_BOARD_LUMKIT_MINI=1\n  -DLM_CORTEX_M3=1\n"
                                "  -DSERVICE_ENABLE\n)\n"))
        << cmake;
    EXPECT_TRUE(contains(cmake, "  \"sdf/x_webpage.c\"\n")) << cmake;
    const std::string report = readFile(output + "/report.xml");
    EXPECT_TRUE(contains(report, "<rep:codegenInfo>"));
    EXPECT_FALSE(contains(report, "<rep:reportInfo>"));
    EXPECT_FALSE(QFileInfo::exists(work() + "/project/generated"));
}

/// For every unit type that a unit.xml below the folders declares, whether that file carries code
/// templates.
std::map<std::string, bool> unitTypesWithCode(const QStringList& folders) {
    std::map<std::string, bool> types;
    const QRegularExpression declared(QStringLiteral("unit:id=\"([^\"]+)\""));
    for (const QString& folder : folders) {
        QDirIterator files(folder, {"unit.xml"}, QDir::Files, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            const QString text = QString::fromStdString(readFile(files.next()));
            const bool hasCode = text.contains(QStringLiteral("<unit:codegen"));
            for (auto match = declared.globalMatch(text); match.hasNext();)
                types.emplace(match.next().captured(1).toStdString(), hasCode);
        }
    }
    return types;
}

TEST_F(CodegenProgramTest, TheExamplesOfSupportedUnitsRunAsCWithTheInterpretersValuesAndTheOthersNameTheUnitType) {
    // A project generates when every unit type it uses has code templates, and its tree builds and
    // runs its chart to the end with the values the interpreter ends with; a project with a unit type
    // that has none (the devices' units: cameras, the robot, scripts) fails with the one message that
    // names such a type, and with nothing else; one whose units all have code but whose chart has a
    // parallel branching fails with the generator's refusal.
    const std::map<std::string, std::string> knownFailures{
        {"demo/demo.tbp2", "Orvek GmbH Lua Script"},
        {"vision_tracking/tracking.tbp2", "Orvek GmbH Local Camera"},
        {"signals/signals.tbp2", "Orvek GmbH Oscilloscope"},
    };
    const std::set<std::string> knownToRun{"traffic_light/traffic_light.tbp2"};
    const QString interpreter = installInterpreter();
    std::set<std::string> ran;
    const auto withCode = unitTypesWithCode({dataDirectory + "/units", testUnits + "/codegen"});
    const QRegularExpression used(QStringLiteral("md:type=\"([^\"]+)\""));
    const QDir examples(QStringLiteral(EXAMPLES_DIRECTORY));
    int checked = 0;
    for (const QFileInfo& folder : examples.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        for (const QFileInfo& file : QDir(folder.filePath()).entryInfoList({"*.tbp2", "*.tbpx"}, QDir::Files)) {
            const std::string name = examples.relativeFilePath(file.filePath()).toStdString();
            SCOPED_TRACE(name);
            std::set<std::string> withoutCode;
            const QString text = QString::fromStdString(readFile(file.filePath()));
            for (auto match = used.globalMatch(text); match.hasNext();) {
                const std::string type = match.next().captured(1).toStdString();
                const auto known = withCode.find(type);
                if (known != withCode.end() && !known->second)
                    withoutCode.insert(type);
            }

            const QString output = work() + "/examples/" + file.completeBaseName();
            ++checked;
            const auto expectedFailure = knownFailures.find(name);
            if (expectedFailure != knownFailures.end()) {
                EXPECT_EQ(withoutCode.count(expectedFailure->second), 1u);
            }
            const bool parallel = text.contains(QStringLiteral("<md:sfcParallel"));
            if (withoutCode.empty() && !parallel) {
                const Result result = expectTheInterpretersValues(interpreter, file.filePath(), output);
                EXPECT_TRUE(QFileInfo::exists(output + "/report.xml")) << result.out;
                ran.insert(name);
                continue;
            }
            const Result result =
                run({"-f", file.filePath(), "-o", output, "-p", "host-linux", "--prefix", "ex_", "-s", "0"});
            if (withoutCode.empty()) {
                // The one chart item the generator refuses, once every unit has code.
                EXPECT_EQ(result.exitCode, 2) << result.out << result.err;
                EXPECT_TRUE(contains(result.out, "Error: Code generation for SFCParallel items is currently not "
                                                 "supported\n"))
                    << result.out;
                continue;
            }
            EXPECT_EQ(result.exitCode, 2) << result.out << result.err;
            const std::string ending = "\" has no code template for the tool chain \"host-gcc\"!\n";
            const auto begin = result.out.find("failed!\nError: The unit type \"");
            ASSERT_NE(begin, std::string::npos) << result.out;
            const auto typeBegin = begin + std::string("failed!\nError: The unit type \"").size();
            const std::string type = result.out.substr(typeBegin, result.out.find('"', typeBegin) - typeBegin);
            EXPECT_EQ(withoutCode.count(type), 1u) << type << '\n' << result.out;
            if (expectedFailure != knownFailures.end()) {
                EXPECT_EQ(type, expectedFailure->second) << result.out;
            }
            EXPECT_TRUE(contains(result.out, ending)) << result.out;
            EXPECT_FALSE(QFileInfo::exists(output)); // not even the platform's files
        }
    }
    EXPECT_GE(checked, static_cast<int>(knownFailures.size()));
    for (const std::string& example : knownToRun)
        EXPECT_EQ(ran.count(example), 1u) << example;
}

/// One small project per family of general units (fixtures/units), each run by a chart for some cycles with
/// changing inputs.
class GeneralUnitsProject : public CodegenProgramTest, public ::testing::WithParamInterface<std::string> {};

TEST_P(GeneralUnitsProject, RunsAsCWithTheInterpretersValues) {
    expectTheInterpretersValues(installInterpreter(), fixtures + "/units/" + QString::fromStdString(GetParam()) + ".tbp2",
                                work() + "/tree");
}

std::vector<std::string> generalUnitProjects() {
    std::vector<std::string> names;
    for (const QString& name : QStringLiteral(GENERAL_UNIT_PROJECTS).split(',', Qt::SkipEmptyParts))
        names.push_back(name.toStdString());
    return names;
}

INSTANTIATE_TEST_SUITE_P(Families, GeneralUnitsProject, ::testing::ValuesIn(generalUnitProjects()),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });

/// The project without its units of the type and their edges, as a board without screen would run it.
QString withoutUnitsOfType(QString project, const QString& type) {
    const QRegularExpression unit("<md:unit md:id=\"([^\"]+)\" md:type=\"" + QRegularExpression::escape(type) +
                                  "\"[^>]*?(/>|>.*?</md:unit>)\\s*",
                                  QRegularExpression::DotMatchesEverythingOption);
    for (auto match = unit.match(project); match.hasMatch(); match = unit.match(project)) {
        const QString id = match.captured(1);
        project.remove(match.capturedStart(), match.capturedLength());
        const QRegularExpression edge("<md:edge [^>]*>\\s*<md:from [^>]*/>\\s*<md:to md:unit=\"" +
                                      QRegularExpression::escape(id) + "\"[^>]*/>\\s*</md:edge>\\s*");
        project.remove(edge);
    }
    return project;
}

TEST_F(CodegenProgramTest, TheGeneralUnitsExampleRunsAsCWithoutItsOscilloscope) {
    // The example shows its signals in an oscilloscope, which a board has no screen for (its unit type
    // has no code, so the example itself fails to generate, see above); without it the program runs as C
    // with the interpreter's values.
    const QString example = QString::fromStdString(readFile(QStringLiteral(EXAMPLES_DIRECTORY "/signals/signals.tbp2")));
    const QString board = withoutUnitsOfType(example, QStringLiteral("Orvek GmbH Oscilloscope"));
    ASSERT_TRUE(example.contains(QStringLiteral("Orvek GmbH Oscilloscope")));
    ASSERT_FALSE(board.contains(QStringLiteral("Orvek GmbH Oscilloscope")));
    ASSERT_FALSE(board.contains(QStringLiteral("md:to md:unit=\"m_scope\"")));
    write(work() + "/signals/signals.tbp2", board.toStdString());
    expectTheInterpretersValues(installInterpreter(), work() + "/signals/signals.tbp2", work() + "/signals/tree");
}

TEST_F(CodegenProgramTest, FailuresEndWithTheirMessageAndExitCode) {
    write(work() + "/blocker", "a file where the output folder should be");
    const struct {
        QStringList arguments;
        int exitCode;
        std::string out;
        std::string err;
    } cases[] = {
        {{"-f", project("frame.tbp2"), "-p", "nope"}, 2, "Error: Unknown platform \"nope\"!\n", ""},
        {{"-f", project("frame.tbp2"), "-t", "host-gcc", "-p", "st-cortex-m3-LumkitMini"},
         2,
         "Error: The tool chain \"host-gcc\" does not build for the platform \"st-cortex-m3-LumkitMini\"!\n",
         ""},
        {{"-f", "project/missing.tbp2"}, 2, " failed", ""},
        {{"-f", project("nosettings.tbp2"), "-o", "out"}, 1, "Error: No target platform: give --platform", ""},
        {{"-f", project("nosettings.tbp2"), "-p", "host-linux"}, 1, "Error: No output folder: give --output", ""},
        {{"-f", project("badprefix.tbp2")}, 2, "Error: Invalid prefix \"p-\"", ""},
        {{"-f", project("parallel.tbp2")},
         2,
         " failed!\nError: Code generation for SFCParallel items is currently not supported\n",
         ""},
        {{"-f", project("inconsistent.tbp2")},
         2,
         " failed!\nError: The SDF model \"Rates\" cannot be scheduled: The graph is inconsistent.\n",
         ""},
        {{"-f", project("frame.tbp2"), "-s", "9"}, 1, "", "Invalid service level \"9\": give 0, 1 or 2.\n"},
        {{"-f", project("frame.tbp2"), "-o", "blocker"}, 2, "failed!\nError: ", ""},
        {{}, 1, "", "No project file specified. Exiting.\n"},
    };
    for (const auto& test : cases) {
        const Result result = run(test.arguments);
        const std::string name = test.arguments.join(' ').toStdString();
        EXPECT_EQ(result.exitCode, test.exitCode) << name << '\n' << result.out << result.err;
        EXPECT_TRUE(contains(result.out, test.out)) << name << '\n' << result.out;
        EXPECT_TRUE(contains(result.err, test.err)) << name << '\n' << result.err;
    }
    EXPECT_TRUE(contains(run({"-f", project("frame.tbp2"), "-o", "blocker"}).out, (work() + "/blocker").toStdString()));
    // A program without schedule leaves no tree behind, not even the platform's files.
    EXPECT_FALSE(QFileInfo::exists(work() + "/project/unscheduled"));
}

// Files that grow far beyond their size when read ended the generator with an uncaught exception after it had
// taken gigabytes: they end in one line naming the file.
TEST_F(CodegenProgramTest, FilesThatGrowWhenReadEndInOneLineNamingTheFile) {
    write(work() + "/project/entities.tbp2", hostile::entityExpansion());
    write(work() + "/project/inflating.tbpx", hostile::inflationBomb());
    const struct {
        const char* file;
        std::string failure;
    } cases[] = {
        {"project/entities.tbp2", " failed: Error parsing \"" + (work() + "/project/entities.tbp2").toStdString() +
                                      "\": reading the document takes more than "},
        {"project/inflating.tbpx", " failed: Could not read \"" + (work() + "/project/inflating.tbpx").toStdString() +
                                       "\": the compressed project file inflates to more than 64 MiB\n"},
    };
    for (const auto& c : cases) {
        const Result result = run({"-f", c.file, "-p", "host-linux", "-o", "out"});
        EXPECT_EQ(result.exitCode, 2) << c.file << '\n' << result.out << result.err;
        const std::size_t at = result.out.find(c.failure);
        ASSERT_NE(at, std::string::npos) << result.out;
        EXPECT_EQ(result.out.find('\n', at), result.out.size() - 1) << "the failure is the last line: " << result.out;
    }
}

TEST_F(CodegenProgramTest, BrokenDescriptionsAreReportedWithFileAndLineAndTheOthersLoad) {
    const QString platforms = path("platforms");
    const QString toolChains = path("toolchains");
    QDir().mkpath(platforms + "/broken");
    QDir().mkpath(toolChains);
    ASSERT_TRUE(QFile::link(dataDirectory + "/platforms/host-linux", platforms + "/host-linux"));
    ASSERT_TRUE(QFile::link(dataDirectory + "/toolchains/host-gcc.xml", toolChains + "/host-gcc.xml"));
    write(platforms + "/broken/platform.xml", "<?xml version=\"1.0\"?>\n<pt:platform xmlns:pt=\"urn:pt\" pt:id=\"b\">\n"
                                              "  <pt:paths/>\n</pt:platform>\n");
    write(toolChains + "/broken.xml", "<?xml version=\"1.0\"?>\n<tc:toolchains xmlns:tc=\"urn:tc\">\n"
                                      "  <tc:toolchain tc:id=\"b\">\n</tc:toolchains>\n");
    writeSettings(platforms, toolChains);

    const Result result = run({"-f", project("frame.tbp2")});
    EXPECT_EQ(result.exitCode, 0) << result.out << result.err;
    EXPECT_TRUE(contains(result.out, "Error: Error loading platform: Element <pt:platform> lacks the required child "
                                     "element <pt:files> (" +
                                         (platforms + "/broken/platform.xml").toStdString() + ", line 2,"))
        << result.out;
    EXPECT_TRUE(contains(result.out, "Error: Error loading tool chain: Error parsing \"" +
                                         (toolChains + "/broken.xml").toStdString() + "\" at line 4"))
        << result.out;
    EXPECT_TRUE(QFileInfo::exists(work() + "/project/generated/CMakeLists.txt"));
}

} // namespace
