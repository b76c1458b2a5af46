// Layout files as wb_route reads them, and the program itself: its routes, its picture and its exit status.

#include <Layout.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/wait.h>

using namespace orthoroute;

namespace {

/// Runs wb_route with the arguments; returns its exit status and what it printed on both streams.
std::pair<int, std::string> runWbRoute(const std::string& arguments) {
    // "2>&1" sends the error stream into the same pipe, so messages printed there are captured
    // with the routes.
    const std::string command = std::string(WB_ROUTE_PROGRAM) + " " + arguments + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    std::string output;
    char buffer[512];
    // fgets reads at most 511 characters per call. A longer line arrives in pieces, but appending
    // them keeps it whole.
    while (std::fgets(buffer, sizeof buffer, pipe))
        output += buffer;
    // pclose gives a wait status. A normal exit yields its exit code; a process ended any other
    // way, such as by a signal, is reported as -1.
    const int status = pclose(pipe);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, output};
}

const std::string layouts = ORTHOROUTE_LAYOUT_DIR;

} // namespace

TEST(LayoutFileTest, ReadsObstaclesConnectorsAndSettingsAndSkipsComments) {
    // The input mixes a comment line, a blank line, a trailing comment, and negative and
    // fractional numbers. Only one item of each kind may come out.
    std::istringstream in("# a layout\n\nrect 0 0 10 20  # a unit\nconn -5 3 15.5 -2\n"
                          "param idealNudgingDistance 6\noption penaliseOrthogonalSharedPathsAtConnEnds 0\n");
    const tools::Layout layout = tools::readLayout(in, "text");
    ASSERT_EQ(layout.obstacles.size(), 1u);
    EXPECT_EQ(layout.obstacles[0].bottomRight(), Point(10, 20));
    ASSERT_EQ(layout.connectors.size(), 1u);
    EXPECT_EQ(layout.connectors[0].destination, Point(15.5, -2));
    ASSERT_EQ(layout.parameters.size(), 1u);
    EXPECT_EQ(layout.parameters[0], std::make_pair(idealNudgingDistance, 6.0));
    ASSERT_EQ(layout.options.size(), 1u);
    // An option value of 0 is read as false, and the parameter value as a double.
    EXPECT_EQ(layout.options[0], std::make_pair(penaliseOrthogonalSharedPathsAtConnEnds, false));
}

TEST(LayoutFileTest, AWrongLineIsReportedWithItsPlace) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"rect 1 2 3", "text:2: expected 4 numbers, found 3"},
        {"conn 1 2 x 4", "text:2: \"x\" is not a number"},
        {"rect 1 2 3 4 5", "text:2: expected 4 numbers, found 5"},
        {"circle 1 2 3", "text:2: unknown item \"circle\""},
        {"param wiggle 3", "text:2: unknown routing parameter \"wiggle\""},
        {"option wiggle 1", "text:2: unknown routing option \"wiggle\""},
    };
    for (const auto& [line, message] : cases) {
        // The bad line always comes second, after a valid one, so each message carries "text:2:",
        // built from the name passed to readLayout.
        std::istringstream in("rect 0 0 1 1\n" + line + "\n");
        try {
            tools::readLayout(in, "text");
            // This is reached only if readLayout did not throw.
            ADD_FAILURE() << line << " was read";
        } catch (const tools::LayoutError& e) {
            EXPECT_EQ(std::string(e.what()), message);
        }
    }
}

TEST(LayoutFileTest, WbRoutePrintsOneRoutePerConnectorAndDrawsThem) {
    const auto [status, output] = runWbRoute(layouts + "/feedback.txt");
    EXPECT_EQ(status, 0);
    // Three newlines mean three printed routes, one per connector of feedback.txt.
    EXPECT_EQ(std::count(output.begin(), output.end(), '\n'), 3);
    EXPECT_EQ(output.substr(0, output.find('\n')), "18.5,0 92.5,0 92.5,-6 101.5,-6");

    const std::filesystem::path picture =
        std::filesystem::temp_directory_path() / ("wb_route_test_" + std::to_string(::getpid()) + ".svg");
    EXPECT_EQ(runWbRoute("--svg " + picture.string() + " " + layouts + "/feedback.txt").first, 0);
    std::ifstream in(picture);
    const std::string svg((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::filesystem::remove(picture);
    // rfind with start position 0 checks only for a prefix, so the file must begin with the XML
    // declaration.
    EXPECT_EQ(svg.rfind("<?xml", 0), 0u);
    std::size_t polylines = 0;
    // Each search starts one past the previous match, so every "<polyline" is counted once. The
    // picture must hold one per route.
    for (std::size_t at = svg.find("<polyline"); at != std::string::npos; at = svg.find("<polyline", at + 1))
        ++polylines;
    EXPECT_EQ(polylines, 3u);
}

TEST(LayoutFileTest, WbRouteReportsWrongUseAndUnreadableInput) {
    // Wrong use of the command line gives exit status 1, while an unreadable or unwritable file
    // gives 2.
    EXPECT_EQ(runWbRoute("").first, 1);
    EXPECT_EQ(runWbRoute("--svg").first, 1);
    EXPECT_EQ(runWbRoute("--color a.txt").first, 1);
    const auto [missing, message] = runWbRoute("/nonexistent/layout.txt");
    EXPECT_EQ(missing, 2);
    EXPECT_EQ(message, "wb_route: /nonexistent/layout.txt: cannot be read\n");
    const auto [unwritable, why] = runWbRoute("--svg /nonexistent/x.svg " + layouts + "/straight.txt");
    EXPECT_EQ(unwritable, 2);
    // The message is searched for, not compared whole, because other output may be printed with
    // it.
    EXPECT_NE(why.find("wb_route: /nonexistent/x.svg: cannot be written"), std::string::npos);
}
