// The general units case by case as C: one project, made here from a table, holds a unit for each case (every
// formula of the scale, x on both sides of a for the logistic one, a parameter beyond float's range; mean filters
// run past their depth so that their rings go round; a demultiplexer for every output it has; the generator's time
// base at its minimum), each writing to a global variable of its own. Its one generated tree builds and runs as long
// as the interpreter runs the project, and ends with the interpreter's values.

#include "CodegenFixture.h"

#include <gtest/gtest.h>

#include <QString>

#include <algorithm>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace codegen_e2e;

/// The cycles the chart runs: past the mean filter's 1000 values, and ending where a ring that went round at 999
/// rather than 1000 would average other values.
constexpr int cycles = 1005;

/// One case: a unit of the type (without "Orvek GmbH "), its input values and the outputs it shows besides its
/// defaults, the input the counter (1, 2, ...) feeds (none when empty), and its outputs written to global variables
/// (output, variable).
struct UnitCase {
    std::string id;
    std::string type;
    std::vector<std::pair<std::string, std::string>> values;
    std::vector<std::string> shownOutputs;
    std::string fed;
    std::vector<std::pair<std::string, std::string>> written;
};

/// A scale of the formula with x and the parameters a to d, written to the variable of the same name as the unit.
UnitCase scale(const std::string& id, int func, const char* x, const char* a = "0", const char* b = "0",
               const char* c = "0", const char* d = "0") {
    return {id,
            "Vantro Scale",
            {{"func", std::to_string(func)}, {"x", x}, {"a", a}, {"b", b}, {"c", c}, {"d", d}},
            {},
            "",
            {{"y", id}}};
}

/// A mean filter of the depth over the counter.
UnitCase mean(const std::string& id, const char* depth) { return {id, "Mean Filter", {{"n", depth}}, {}, "in", {{"out", id}}}; }

/// A demultiplexer that shows all ten outputs and sends the counter to "f<select>"; written are that output and
/// the next one, which is 0.
UnitCase demultiplexer(int select) {
    const std::string id = "demux" + std::to_string(select);
    std::vector<std::string> shown;
    for (int i = 2; i < 10; ++i)
        shown.push_back("f" + std::to_string(i));
    const std::string chosen = "f" + std::to_string(select);
    const std::string next = "f" + std::to_string((select + 1) % 10);
    return {id, "Demultiplexer", {{"select", std::to_string(select)}}, shown, "in",
            {{chosen, id + "_" + chosen}, {next, id + "_" + next}}};
}

/// A generator of the ramp y = x of period 3 at the time base.
UnitCase generator(const std::string& id, const char* timescale, const char* minimum) {
    return {id,
            "ARB generator",
            {{"points", "((0 0) (3 3))"}, {"amplitude", "1"}, {"timescale", timescale}, {"timescale_minimum", minimum}},
            {},
            "",
            {{"out", id}}};
}

std::vector<UnitCase> cases() {
    std::vector<UnitCase> all{
        scale("f0", 0, "2.5"),
        scale("f1", 1, "9", "4"),
        scale("f2", 2, "3", "2", "1"),
        scale("f3", 3, "2", "6", "1", "0.5"),
        scale("f4", 4, "2", "2", "1", "2", "1"),
        scale("f5", 5, "3", "2", "0.5", "1"),
        scale("f6_above", 6, "4", "3", "1"),
        scale("f6_below", 6, "2", "3", "1"),
        scale("f6_far", 6, "1", "3", "0.25"),
        scale("f7", 7, "0.5", "2", "1", "0.25", "1"),
        scale("f8", 8, "0.5", "2", "1", "0.25", "1"),
        scale("f9", 9, "10", "2", "3", "15", "-1"),
        scale("f10", 10, "10", "2", "3", "15", "-1"),
        scale("f11", 11, "1", "2"),
        scale("f2_overflow", 2, "1", "1e39", "1"),
        mean("mean8", "8"),
        mean("mean10", "10"),
        mean("mean1000", "1000"),
        mean("mean5000", "5000"),
        generator("wave_at_minimum", "20", "20"),
        generator("wave_above_minimum", "20", "19"),
        generator("wave_quarter", "40", "0"),
    };
    for (int select = 0; select < 10; ++select)
        all.push_back(demultiplexer(select));
    // The first select past the outputs it shows: every output 0.
    UnitCase beyond = demultiplexer(9);
    beyond.id = "beyond";
    beyond.values = {{"select", "10"}};
    beyond.written = {{"f9", "beyond_f9"}, {"f0", "beyond_f0"}};
    all.push_back(beyond);
    return all;
}

/// The project: the counter "n" feeding the cases, each output written to its global variable, run by a chart for
/// the cycles with a time slice of 0.2 ms.
std::string projectOf(const std::vector<UnitCase>& units) {
    std::string variables = "    <md:variable var:varname=\"cycles\" var:type=\"float\"><var:default var:val=\"0\"/></md:variable>\n";
    std::string unitElements =
        "        <md:unit md:id=\"n\" md:type=\"Orvek GmbH Codegen Counter\" md:name=\"n\" md:deviceInstanceName=\"Test\"\n"
        "                 md:variantName=\"Orvek GmbH Codegen Counter\"/>\n";
    std::string edges;
    int edge = 0;
    const auto addWriter = [&](const std::string& from, const std::string& output, const std::string& variable) {
        variables += "    <md:variable var:varname=\"" + variable +
                     "\" var:type=\"float\"><var:default var:val=\"0\"/></md:variable>\n";
        unitElements += "        <md:unit md:id=\"w_" + variable +
                        "\" md:type=\"Orvek GmbH Global Variable Writer Float\" md:name=\"" + variable +
                        "\" md:deviceInstanceName=\"Variables\" md:variantName=\"" + variable + " writer\"/>\n";
        edges += "        <md:edge md:id=\"e_" + std::to_string(++edge) +
                 "\" md:prod=\"1\" md:cons=\"1\" md:delay=\"0\"><md:from md:unit=\"" + from + "\" md:con=\"" +
                 output + "\"/><md:to md:unit=\"w_" + variable + "\" md:con=\"new_value\"/></md:edge>\n";
    };
    addWriter("n", "count", "cycles");
    for (const UnitCase& unit : units) {
        const std::string type = "Orvek GmbH " + unit.type;
        unitElements += "        <md:unit md:id=\"" + unit.id + "\" md:type=\"" + type + "\" md:name=\"" + unit.id +
                        "\" md:deviceInstanceName=\"Generic\" md:variantName=\"" + type + "\" md:utspec=\"plain\">\n";
        unitElements += "          <md:inVarExprs>\n";
        for (const auto& [input, value] : unit.values)
            unitElements += "            <md:varExpr md:varname=\"" + input + "\" md:value=\"" + value + "\"/>\n";
        unitElements += "          </md:inVarExprs>\n";
        if (!unit.shownOutputs.empty()) {
            unitElements += "          <md:outVarExprs>\n";
            for (const std::string& output : unit.shownOutputs)
                unitElements += "            <md:varExpr md:varname=\"" + output +
                                "\"><md:varProperty md:name=\"visible\" md:value=\"true\"/></md:varExpr>\n";
            unitElements += "          </md:outVarExprs>\n";
        }
        unitElements += "        </md:unit>\n";
        if (!unit.fed.empty())
            edges += "        <md:edge md:id=\"e_" + std::to_string(++edge) +
                     "\" md:prod=\"1\" md:cons=\"1\" md:delay=\"0\"><md:from md:unit=\"n\" md:con=\"count\"/><md:to "
                     "md:unit=\"" +
                     unit.id + "\" md:con=\"" + unit.fed + "\"/></md:edge>\n";
        for (const auto& [output, variable] : unit.written)
            addWriter(unit.id, output, variable);
    }
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<md:model xmlns:md=\"http://vanview.invalid/schema/model\" "
           "xmlns:var=\"http://vanview.invalid/schema/variable\"\n"
           "          xmlns:kv=\"http://vanview.invalid/schema/keyvalue\" "
           "xmlns:dev=\"http://vanview.invalid/schema/device\">\n"
           "  <md:settings kv:key=\"settings\"/>\n"
           "  <md:variables>\n" +
           variables +
           "  </md:variables>\n"
           "  <md:device>\n"
           "    <md:instance md:deviceType=\"Generic\" md:instanceName=\"Generic\"/>\n"
           "    <md:instance md:deviceType=\"Codegen Test\" md:instanceName=\"Test\"/>\n"
           "  </md:device>\n"
           "  <md:utspecs><md:utspec md:id=\"plain\"/></md:utspecs>\n"
           "  <md:sdfs>\n"
           "    <md:sdf md:name=\"Main\" md:id=\"sdf_main\" md:protected=\"0\">\n"
           "      <md:units>\n" +
           unitElements + "      </md:units>\n      <md:edges>\n" + edges +
           "      </md:edges>\n"
           "    </md:sdf>\n"
           "  </md:sdfs>\n"
           "  <md:sfcs>\n"
           "    <md:sfc md:id=\"chart\" md:protected=\"0\">\n"
           "      <md:sfcSequence>\n"
           "        <md:sfcSimple md:id=\"s_run\" md:sdfModel=\"sdf_main\" md:name=\"Run\">\n"
           "          <md:timeslice md:sec=\"0\" md:nsec=\"200000\"/>\n"
           "        </md:sfcSimple>\n"
           "        <md:sfcTransition md:id=\"t_done\" md:guard=\"cycles &gt;= " +
           std::to_string(cycles) +
           "\"/>\n"
           "      </md:sfcSequence>\n"
           "    </md:sfc>\n"
           "  </md:sfcs>\n"
           "</md:model>\n";
}

/// How often the text occurs in the output.
int occurrences(const std::string& out, const std::string& text) {
    int count = 0;
    for (auto at = out.find(text); at != std::string::npos; at = out.find(text, at + text.size()))
        ++count;
    return count;
}

TEST_F(CodegenProgramTest, TheGeneralUnitsCasesRunAsCWithTheInterpretersValues) {
    const QString file = work() + "/cases/cases.tbp2";
    write(file, projectOf(cases()));
    std::string interpreted;
    expectTheInterpretersValues(installInterpreter(), file, work() + "/cases/tree", {"-l", "WARNING"},
                                &interpreted);
    const auto values = e2e::lastPrintedValues(interpreted);

    // Values that are plain to see, beside the comparison (which holds numbers to a relative 1e-5): those that a
    // slip of a sign, a ring or a bound changes by far more.
    const std::map<std::string, double> expected{
        {"cycles", cycles},
        {"f2_overflow", 0},                          // a = 1e39 is an infinity in float: the product overflows
        {"f11", 0},                                  // no formula 11
        {"f6_above", 0.98201376},                    // 1 / (1 + e^-4)
        {"f6_below", 0.01798621},                    // 1 / (1 + e^4)
        {"mean8", cycles - 3.5},                     // the newest eight values, round the ring's end
        {"mean10", cycles - 4.5},                    // the newest ten
        {"mean1000", cycles - 499.5},                // the newest thousand
        {"mean5000", cycles - 499.5},                // held to a thousand
        {"wave_at_minimum", (cycles - 1) % 3},       // one x unit per cycle at the minimum
        {"wave_above_minimum", (cycles - 1) / 2 % 3}, // half an x unit above it
        {"demux9_f9", cycles},
        {"demux9_f0", 0},
        {"beyond_f9", 0},
    };
    for (const auto& [variable, value] : expected) {
        ASSERT_EQ(values.count(variable), 1u) << variable << '\n' << interpreted;
        EXPECT_NEAR(std::stod(values.at(variable)), value, 1e-6 * std::max(1.0, value)) << variable;
    }
    // One warning for the overflow in the run, however many cycles overflow.
    EXPECT_EQ(occurrences(interpreted, "Scale: y=a*x+b gives no finite number; 0 is written instead.\n"), 1)
        << interpreted;
}

} // namespace
