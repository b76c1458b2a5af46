// The unit folders of the general units that the editor-side plug-ins serve, read by the engine's registries as
// the programs read them at start-up: they load without a word, declare the variables their widgets read and
// write with the types the widgets use, show the ports a new unit shows, are offered by the generic device, and
// name for each widget kind a module that serves the type for that kind, and a run-side module that builds the
// type's unit, so that the component library offers no general unit that cannot run.

#include <plugintest/Callbacks.h>
#include <plugintest/InstalledTypes.h>

#include <plugin/simulation/Unit.h>

#include <plugtest/FakeHost.h>
#include <plugtest/PluginModule.h>

#include <QApplication>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using plugintest::Declared;

/// A variable a widget uses: its kind ('i' input, 'o' output, 's' state variable), name and type.
struct Used {
    // Any value other than 'i' or 'o' is looked up among the state variables.
    char kind;
    std::string name;
    std::string type;
};

// One general unit type as the registries should report it: its id, the library named for each
// kind, the variables its widgets use and the ports a new unit shows.
struct EditorUnit {
    const char* id;
    const char* dialog;     // the library of the kind "dialog", or empty
    const char* schematic;  // the library of the kind "schematic", or empty
    const char* simulation; // the run-side library, or empty
    // Checked by name and type only; declared variables missing from the list go unchecked.
    std::vector<Used> used;
    // Both port lists are compared whole and in order, so an extra, missing or reordered port
    // fails.
    std::vector<std::string> shownInputs;
    std::vector<std::string> shownOutputs;
};

// Both ends are included: ('i', "s", 1, 3, "float") gives inputs s1, s2 and s3, and an empty
// prefix gives bare numbers such as 1 to 8 for the gates.
std::vector<Used> numbered(char kind, const std::string& prefix, int first, int last, const std::string& type) {
    std::vector<Used> used;
    for (int i = first; i <= last; ++i)
        used.push_back({kind, prefix + std::to_string(i), type});
    return used;
}

// The left list is taken by value and extended, so several lists chain in one expression, e.g.
// numbered(...) + numbered(...) + a literal list.
std::vector<Used> operator+(std::vector<Used> a, const std::vector<Used>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Several ids share modules: both counters, the six gates, minimum and maximum, the two vector2f
// units, and multiplexer and demultiplexer name the same libraries.
std::vector<EditorUnit> editorUnits() {
    const std::vector<Used> scopeSettings{{'i', "channel_enabled", "boolvector"},     {'i', "channel_trigger", "intvector"},
                                          {'i', "channel_xscale", "floatvector"},     {'i', "channel_yscale", "floatvector"},
                                          {'i', "channel_color", "uintvector"},       {'i', "channel_yoffset", "floatvector"},
                                          {'i', "channel_triggerPosition", "floatvector"}};
    const std::vector<Used> cross{{'s', "showCross", "bool"}, {'s', "crossPoint", "pointf"}};
    const std::vector<Used> countEdges{{'i', "countOnRisingEdge", "bool"}, {'i', "countOnFallingEdge", "bool"},
                                       {'o', "out", "int"}};
    // Every gate has inputs 1 to 8 of the given type, shows inputs 1 and 2 and output out, and
    // names a dialog library but no schematic one.
    const auto gate = [](const char* id, const char* type) {
        return EditorUnit{id, "blk_logic_logicalops_ui", "", "blk_logic_logicalops_sim", numbered('i', "", 1, 8, type),
                          {"1", "2"}, {"out"}};
    };
    return {
        {"Orvek GmbH Lua Script", "blk_custom_luascript_ui", "", "blk_custom_luascript_sim",
         numbered('i', "in", 1, 20, "float") + numbered('o', "out", 1, 20, "float") +
             std::vector<Used>{{'i', "script", "string"}, {'i', "usejit", "bool"}, {'i', "deterministic", "bool"},
                               {'s', "running", "bool"}, {'s', "scriptChanged", "bool"}, {'s', "luaOutput", "string"}},
         {"in1"}, {"out1"}},
        {"Orvek GmbH Oscilloscope", "blk_display_scope_ui", "", "blk_display_scope_sim",
         numbered('i', "ch", 0, 15, "float") + scopeSettings + numbered('s', "ch", 0, 15, "vector2f"), {"ch0"}, {}},
        {"Orvek GmbH Vantro Scale", "blk_math_funcs_scale_ui", "", "blk_math_funcs_scale_sim",
         {{'i', "func", "int"}, {'i', "a", "double"}, {'i', "b", "double"}, {'i', "c", "double"}, {'i', "d", "double"}},
         {"x"}, {"y"}},
        {"Orvek GmbH ControlPanel", "blk_userinput_controlpanel_ui", "", "blk_userinput_controlpanel_sim",
         {{'s', "vx_raw", "int"}, {'s', "vy_raw", "int"}, {'s', "omega_raw", "int"}, {'s', "speed", "int"}}, {},
         {"omega", "vx", "vy"}},
        {"Orvek GmbH Slider", "blk_userinput_slider_ui", "blk_userinput_slider_ui", "blk_userinput_slider_sim",
         {{'i', "min", "int"}, {'i', "max", "int"}, {'i', "horizontal", "bool"}, {'i', "value", "int"}}, {}, {"out"}},
        {"Orvek GmbH Counter Up", "blk_logic_counter_ui", "blk_logic_counter_ui", "blk_logic_counter_sim", countEdges,
         {"in", "reset"}, {"out"}},
        {"Orvek GmbH Counter Down", "blk_logic_counter_ui", "blk_logic_counter_ui", "blk_logic_counter_sim", countEdges,
         {"in", "reset"}, {"out"}},
        {"Orvek GmbH Mean Filter", "blk_filter_mean_ui", "", "blk_filter_mean_sim", {{'i', "n", "int"}}, {"in"},
         {"out"}},
        {"Orvek GmbH Constant", "", "blk_constant_ui", "blk_constant_sim", {{'i', "value", "float"}}, {}, {"out"}},
        gate("Orvek GmbH Logic AND", "bool"),
        gate("Orvek GmbH Logic AND FL", "float"),
        gate("Orvek GmbH Logic NAND", "bool"),
        gate("Orvek GmbH Logic NAND FL", "float"),
        gate("Orvek GmbH Logic OR", "bool"),
        gate("Orvek GmbH Logic NOR", "bool"),
        {"Orvek GmbH Multiplexer", "blk_logic_muxdemux_ui", "", "blk_logic_muxdemux_sim",
         numbered('i', "i", 0, 9, "float"), {"i0", "i1", "select"}, {"out"}},
        {"Orvek GmbH Demultiplexer", "blk_logic_muxdemux_ui", "", "blk_logic_muxdemux_sim",
         numbered('o', "f", 0, 9, "float"), {"in", "select"}, {"f0", "f1"}},
        {"Orvek GmbH Vector2f Addition", "blk_vector2f_ui", "", "blk_vector2f_sim", numbered('i', "s", 1, 10, "vector2f"),
         {"s1", "s2"}, {"sum"}},
        {"Orvek GmbH Vector2f Subtraction", "blk_vector2f_ui", "", "blk_vector2f_sim",
         numbered('i', "", 1, 10, "vector2f"), {"1", "minuend"}, {"difference"}},
        {"Orvek GmbH Basic Minimum", "blk_math_funcs_minmax_ui", "", "blk_math_funcs_minmax_sim",
         numbered('i', "", 1, 10, "float"), {"1", "2"}, {"out"}},
        {"Orvek GmbH Basic Maximum", "blk_math_funcs_minmax_ui", "", "blk_math_funcs_minmax_sim",
         numbered('i', "", 1, 10, "float"), {"1", "2"}, {"out"}},
        {"Orvek GmbH Float Array Composer", "blk_array_floatarraycomposer_ui", "", "blk_array_floatarraycomposer_sim",
         numbered('i', "i", 1, 10, "float") + std::vector<Used>{{'o', "array", "floatvector"}}, {"i1", "i2"}, {"array"}},
        {"Orvek GmbH Basic Subtraction", "blk_math_sub_ui", "", "blk_math_sub_sim", numbered('i', "", 1, 10, "float"),
         {"1", "minuend"}, {"difference"}},
        {"Orvek GmbH Basic Addition", "blk_math_addition_ui", "", "blk_math_addition_sim",
         numbered('i', "s", 1, 10, "float"), {"s1", "s2"}, {"sum"}},
        {"Orvek GmbH ARB generator", "blk_generators_arbgenerator_ui", "", "blk_generators_arbgenerator_sim",
         std::vector<Used>{{'i', "points", "pointfvector"},
                           {'i', "amplitude", "int"},
                           {'i', "timescale", "int"},
                           {'i', "timescale_minimum", "int"},
                           {'i', "timescale_maximum", "int"}} +
             cross,
         {}, {"out"}},
        {"Orvek GmbH Transferfunction", "blk_math_transferfunction_ui", "", "blk_math_transferfunction_sim",
         std::vector<Used>{{'i', "points", "pointfvector"}} + cross, {"in"}, {"out"}},
    };
}

class EditorUnitTypesTest : public plugintest::InstalledTypesTest {
protected:
    // The QApplication is a function-local static, built by the first test and kept for the
    // process; argc and argv are static because QApplication keeps references to them past
    // construction.
    void SetUp() override {
        static int argc = 1;
        static char name[] = "units_editor_types_test";
        static char* argv[] = {name, nullptr};
        static QApplication application(argc, argv);
        loadUnits();
        loadDevices();
    }
};

TEST_F(EditorUnitTypesTest, EveryTypeDeclaresWhatItsWidgetsUseAndNamesModulesThatServeIt) {
    // What the registries reported while loading; any entry fails the test.
    EXPECT_EQ(problems(), std::vector<std::string>());
    // Fetched once and searched for each unit id below.
    const std::vector<std::string> offered = offeredBy("Generic");
    for (const EditorUnit& unit : editorUnits()) {
        SCOPED_TRACE(unit.id);
        const auto type = unitType(unit.id);
        // ASSERT stops this test at the first unknown id, since the checks below dereference the
        // type.
        ASSERT_TRUE(type);
        EXPECT_FALSE(type->getInfo()->name.isEmpty());
        EXPECT_NE(std::find(offered.begin(), offered.end(), unit.id), offered.end()) << "offered by the generic device";
        // An empty string in the table means the unit names no library of that kind.
        EXPECT_EQ(library(unit.id, "simulation"), unit.simulation);
        EXPECT_EQ(library(unit.id, "dialog"), unit.dialog);
        EXPECT_EQ(library(unit.id, "schematic"), unit.schematic);

        const Declared inputs = plugintest::inputsOf(type);
        const Declared outputs = plugintest::outputsOf(type);
        const Declared state = plugintest::stateOf(type);
        for (const Used& used : unit.used) {
            const Declared& declared = used.kind == 'i' ? inputs : used.kind == 'o' ? outputs : state;
            // State variables of type vector2f are declared with the suffix 'point': the
            // oscilloscope's ('s', "ch3", "vector2f") is looked up as ch3point.
            const std::string name = used.kind == 's' && used.type == "vector2f" ? used.name + "point" : used.name;
            const auto found = declared.find(name);
            // ASSERT, since found is dereferenced next; the message names the kind and the name
            // looked up.
            ASSERT_NE(found, declared.end()) << used.kind << " " << name;
            // second.first is the declared type, compared as a string with the one the widget
            // uses.
            EXPECT_EQ(found->second.first, used.type) << name;
        }
        EXPECT_EQ(plugintest::shownInputsOf(type), unit.shownInputs);
        EXPECT_EQ(plugintest::shownOutputsOf(type), unit.shownOutputs);

        // One fake host serves both kinds of this unit.
        plugtest::FakeUnitHost host;
        for (const char* kind : {"dialog", "schematic"}) {
            const std::string module = library(unit.id, kind);
            // A kind with no library is skipped; the slider and the counters name the same library
            // for both kinds, so it is checked once per kind.
            if (module.empty())
                continue;
            plugin::gui::Interface* interface = plugtest::loadGuiInterface(module);
            ASSERT_NE(interface, nullptr) << module;
            // Loading is not enough: the module must serve this id for this kind.
            EXPECT_TRUE(host.serves(*interface, unit.id, kind)) << module << " " << kind;
        }

        // Every general unit runs: its run-side module builds its unit.
        ASSERT_FALSE(std::string(unit.simulation).empty());
        // The run-side library is loaded from the build directory by the name in the table.
        plugin::simulation::Interface* runSide = plugintest::loadInterface(plugtest::buildDirectory(), unit.simulation);
        ASSERT_NE(runSide, nullptr) << unit.simulation;
        plugintest::UnitVariables vars;
        plugin::simulation::UnitDelegate delegate(&vars);
        // A fresh store and delegate for each unit; a null result means the module does not build
        // this id.
        const plugintest::Owned<plugin::simulation::Unit> built(runSide->loadUnit(unit.id, delegate));
        EXPECT_NE(built, nullptr) << unit.simulation;
    }
}

} // namespace
