// The unit folders of the navigation units, read by the engine's registries as the programs read them at start-up:
// they load without a word; the path driver's declares what the run side reads and writes with defaults the driver
// can drive with; every folder declares what its widgets read and write with the types they use, shows the ports a
// new unit shows, names for each widget kind a module that serves the type for that kind, and the generic device
// offers it.

#include <plugintest/InstalledTypes.h>

#include <plugtest/FakeHost.h>
#include <plugtest/PluginModule.h>

#include <orvek/core/Geometry.h>
#include <orvek/core/Vector.h>

#include <QApplication>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using plugintest::Declared;

// Fills the engine's registries from the unit folders and devices before each test.
class NavigationTypesTest : public plugintest::InstalledTypesTest {
protected:
    void SetUp() override {
        // QApplication keeps argc and argv by reference, so they must outlive it. The static
        // application is built on the first SetUp and reused by every later test.
        static int argc = 1;
        static char name[] = "navigation_types_test";
        static char* argv[] = {name, nullptr};
        static QApplication application(argc, argv);
        loadUnits();
        loadDevices();
    }
};

/// A variable a widget uses: its kind ('i' input, 'o' output, 's' state variable), name and type.
struct Used {
    char kind;
    std::string name;
    std::string type;
};

// One unit's expected facts: its type id, its widget kind, its module, its run-side library, the
// variables its widget uses, and its shown ports.
struct EditorUnit {
    const char* id;
    const char* kind;       // the widget kind its module serves
    const char* library;    // that module
    const char* simulation; // the run-side library, or empty
    std::vector<Used> used;
    // Compared as ordered lists, so the names must appear in the order shownInputsOf and
    // shownOutputsOf return them.
    std::vector<std::string> shownInputs;
    std::vector<std::string> shownOutputs;
};

// Way points p0 to p19, all of type pose. The path composer uses them as inputs and the path
// decomposer as outputs.
std::vector<Used> wayPoints(char kind) {
    std::vector<Used> used;
    for (int i = 0; i < 20; ++i)
        used.push_back({kind, "p" + std::to_string(i), "pose"});
    return used;
}

std::vector<EditorUnit> editorUnits() {
    std::vector<Used> pathDriver;
    // The path driver's seven curves, each a pointfvector input.
    for (const char* curve : {"v_dphi", "omega_dphi", "v_dn", "v_alpha", "v_d", "dp_alpha", "dp_dn"})
        pathDriver.push_back({'i', curve, "pointfvector"});
    // Four coupling inputs per prefix: "v" gives v_cc_raisetime, v_cc_range, v_cc_delta_dphi and
    // v_cc_reset_min.
    for (const std::string prefix : {"v", "omega"})
        pathDriver.insert(pathDriver.end(), {{'i', prefix + "_cc_raisetime", "int"},
                                             {'i', prefix + "_cc_range", "floatvector"},
                                             {'i', prefix + "_cc_delta_dphi", "int"},
                                             {'i', prefix + "_cc_reset_min", "double"}});
    pathDriver.insert(pathDriver.end(), {{'i', "actual_pose", "pose"},
                                         {'s', "values", "floatvector"},
                                         {'s', "completePath", "path"},
                                         {'s', "actual_target", "pose"}});
    // Most units have no run-side library (an empty string). Only the constant pose unit's widget
    // kind is "schematic".
    return {
        {"Orvek GmbH Path Driver", "dialog", "blk_navigation_pathdriver_ui", "blk_navigation_pathdriver_sim",
         pathDriver, {"actual_pose", "path", "restart"}, {"next_waypoint", "omega", "position_reached", "velocity"}},
        {"Orvek GmbH Position Driver", "dialog", "blk_navigation_positiondriver_ui", "",
         {{'i', "vpoints", "pointfvector"}, {'i', "omegapoints", "pointfvector"}, {'i', "movement", "int"},
          {'i', "vramp", "int"}, {'i', "omegaramp", "int"}, {'s', "vshowCross", "bool"}, {'s', "vcrossPoint", "pointf"},
          {'s', "omegashowCross", "bool"}, {'s', "omegacrossPoint", "pointf"}, {'s', "active_movement", "int"}},
         {"actual_pose", "target"}, {"omega", "position_reached", "velocity"}},
        {"Orvek GmbH Obstacle Avoidance", "dialog", "blk_navigation_obstacleavoidance_ui", "",
         {{'i', "path", "path"}, {'i', "pose", "pose"}, {'i', "radius", "float"}, {'o', "detour", "path"}},
         {"path", "pose", "radius"}, {"detour"}},
        {"Orvek GmbH Pose Composer", "dialog", "blk_navigation_pose_composer_ui", "blk_navigation_pose_composer_sim",
         {{'i', "pose_valid", "bool"}, {'i', "orientation_valid", "bool"}, {'i', "orientation_radians", "bool"}},
         {"phi", "x", "y"}, {"pose"}},
        {"Orvek GmbH Pose Decomposer", "dialog", "blk_navigation_pose_decomposer_ui", "",
         {{'i', "orientation_radians", "bool"}}, {"pose"}, {"phi", "x", "y"}},
        {"Orvek GmbH Path Composer", "dialog", "blk_navigation_path_composer_ui", "", wayPoints('i'), {"p0", "p1"},
         {"path"}},
        {"Orvek GmbH Path Decomposer", "dialog", "blk_navigation_path_decomposer_ui", "", wayPoints('o'), {"path"},
         {"p0"}},
        {"Orvek GmbH Constant Pose", "schematic", "blk_navigation_constant_pose_ui", "", {{'i', "value", "pose"}}, {},
         {"out"}},
        {"Orvek GmbH Position View", "dialog", "blk_navigation_positionview_ui", "", {}, {"pose"}, {}},
    };
}

TEST_F(NavigationTypesTest, ThePathDriverDeclaresItsCurvesCouplingsPoseAndPath) {
    // Loading the folders reported no problems.
    EXPECT_EQ(problems(), std::vector<std::string>());
    const char* const id = "Orvek GmbH Path Driver";
    const auto type = unitType(id);
    ASSERT_TRUE(type);
    // Without a widget kind, library() names the run-side library.
    EXPECT_EQ(library(id), "blk_navigation_pathdriver_sim");
    const std::vector<std::string> offered = offeredBy("Generic");
    EXPECT_NE(std::find(offered.begin(), offered.end(), id), offered.end());

    const Declared inputs = plugintest::inputsOf(type);
    // 18 inputs: 7 curves, 2 × 4 couplings, plus actual_pose, restart and path.
    ASSERT_EQ(inputs.size(), 18u);
    for (const char* curve : {"v_dphi", "omega_dphi", "v_dn", "v_alpha", "v_d", "dp_alpha", "dp_dn"}) {
        EXPECT_EQ(inputs.at(curve).first, "pointfvector") << curve;
        using Curve = orvek::core::Vector<orvek::core::PointF>;
        // Each curve starts with at least one point and is hidden from the unit's ports.
        EXPECT_GE(type->getInputConnector(curve)->initialValue().value<Curve>().size(), 1u) << curve;
        EXPECT_FALSE(type->getInputConnector(curve)->getInfo()->visible()) << curve;
    }
    for (const char* prefix : {"v", "omega"}) {
        const std::string p = prefix;
        EXPECT_EQ(inputs.at(p + "_cc_raisetime").first, "int");
        EXPECT_EQ(inputs.at(p + "_cc_range").first, "floatvector");
        // Each range's default holds two floats.
        EXPECT_EQ(type->getInputConnector(p + "_cc_range")->initialValue().value<orvek::core::Vector<float>>().size(),
                  2u);
        EXPECT_EQ(inputs.at(p + "_cc_delta_dphi").first, "int");
        EXPECT_EQ(inputs.at(p + "_cc_reset_min").first, "double");
    }
    // Each entry pairs a type with its default text; actual_pose has an empty default.
    EXPECT_EQ(inputs.at("actual_pose"), (std::pair<std::string, std::string>{"pose", ""}));
    EXPECT_EQ(inputs.at("restart"), (std::pair<std::string, std::string>{"bool", "false"}));
    EXPECT_EQ(inputs.at("path"), (std::pair<std::string, std::string>{"path", "()"}));
    for (const char* shown : {"actual_pose", "restart", "path"})
        EXPECT_TRUE(type->getInputConnector(shown)->getInfo()->visible()) << shown;

    // Exactly these four outputs, with these types and defaults, and no others.
    EXPECT_EQ(plugintest::outputsOf(type), (Declared{{"velocity", {"float", "0"}},
                                                     {"omega", {"float", "0"}},
                                                     {"position_reached", {"bool", "false"}},
                                                     {"next_waypoint", {"pose", ""}}}));
    EXPECT_EQ(plugintest::stateOf(type), (Declared{{"completePath", {"path", "()"}},
                                                   {"actual_target", {"pose", ""}},
                                                   {"values", {"floatvector", "()"}}}));
}

TEST_F(NavigationTypesTest, EveryUnitWithAWidgetDeclaresWhatItUsesAndNamesAModuleThatServesIt) {
    EXPECT_EQ(problems(), std::vector<std::string>());
    const std::vector<std::string> offered = offeredBy("Generic");
    for (const EditorUnit& unit : editorUnits()) {
        SCOPED_TRACE(unit.id);
        const auto type = unitType(unit.id);
        ASSERT_TRUE(type);
        EXPECT_FALSE(type->getInfo()->name.isEmpty());
        EXPECT_NE(std::find(offered.begin(), offered.end(), unit.id), offered.end()) << "offered by the generic device";
        // The simulation library must match the row, including an empty string when the unit has
        // none.
        EXPECT_EQ(library(unit.id, "simulation"), unit.simulation);
        // Only the row's kind names the module; the other kind names none. For example, the
        // constant pose gives its module for "schematic" and "" for "dialog".
        for (const char* kind : {"dialog", "schematic"})
            EXPECT_EQ(library(unit.id, kind), std::string(kind) == unit.kind ? unit.library : "") << kind;

        const Declared inputs = plugintest::inputsOf(type);
        const Declared outputs = plugintest::outputsOf(type);
        const Declared state = plugintest::stateOf(type);
        for (const Used& used : unit.used) {
            // 'i' looks in the inputs, 'o' in the outputs, and any other kind in the state
            // variables.
            const Declared& declared = used.kind == 'i' ? inputs : used.kind == 'o' ? outputs : state;
            const auto found = declared.find(used.name);
            // A missing variable ends the whole test, so later units are not checked.
            ASSERT_NE(found, declared.end()) << used.kind << " " << used.name;
            EXPECT_EQ(found->second.first, used.type) << used.name;
        }
        EXPECT_EQ(plugintest::shownInputsOf(type), unit.shownInputs);
        EXPECT_EQ(plugintest::shownOutputsOf(type), unit.shownOutputs);

        // The module is loaded by its library name; null means it could not be loaded.
        plugin::gui::Interface* module = plugtest::loadGuiInterface(unit.library);
        ASSERT_NE(module, nullptr) << unit.library;
        plugtest::FakeUnitHost host;
        // The loaded module must serve this unit's id for the kind its row names.
        EXPECT_TRUE(host.serves(*module, unit.id, unit.kind));
    }
}

} // namespace
