// The unit folders of the 2-D vector units and of the value and image file units, read by the engine's registries as the programs read them at
// start-up: they load without a word, declare the names and types that the run side reads and writes, name its
// library, and the generic device offers them.

#include <plugintest/InstalledTypes.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using plugintest::Declared;
using plugintest::inputsOf;
using plugintest::outputsOf;
using plugintest::stateOf;

class UnitTypesTest : public plugintest::InstalledTypesTest {
protected:
    void SetUp() override {
        loadUnits();
        loadDevices();
    }

    /// Checks that the unit type is read with these variables and library, has a name and is offered by the generic
    /// device.
    static void expectUnit(const char* id, const char* library, const Declared& inputs, const Declared& outputs,
                           const Declared& state) {
        SCOPED_TRACE(id);
        const auto type = unitType(id);
        ASSERT_TRUE(type);
        EXPECT_EQ(inputsOf(type), inputs);
        EXPECT_EQ(outputsOf(type), outputs);
        EXPECT_EQ(stateOf(type), state);
        EXPECT_EQ(InstalledTypesTest::library(id), library);
        EXPECT_FALSE(type->getInfo()->name.isEmpty());
        const std::vector<std::string> offered = offeredBy("Generic");
        EXPECT_NE(std::find(offered.begin(), offered.end(), id), offered.end());
    }

    /// The unit's connectors that show on a new unit.
    static std::vector<std::string> shownInputs(const char* id) {
        std::vector<std::string> shown;
        const auto type = unitType(id);
        for (auto it = type->getInputConnectorsBegin(); it != type->getInputConnectorsEnd(); ++it)
            if (it->second->getInfo()->visible())
                shown.push_back(it->first);
        return shown;
    }
};

/// A declaration of numbered vector inputs, from prefix + 1 to prefix + 10.
Declared numberedVectors(const std::string& prefix) {
    Declared result;
    for (int i = 1; i <= 10; ++i)
        result[prefix + std::to_string(i)] = {"vector2f", "(0 0)"};
    return result;
}

TEST_F(UnitTypesTest, TheVectorUnitsDeclareWhatTheRunSideReadsAndWrites) {
    EXPECT_EQ(problems(), std::vector<std::string>());
    const std::pair<std::string, std::string> vector{"vector2f", "(0 0)"};
    const std::pair<std::string, std::string> number{"float", "0"};
    Declared subtraction = numberedVectors("");
    subtraction["minuend"] = vector;
    const struct {
        const char* id;
        Declared inputs;
        Declared outputs;
    } units[] = {
        {"Orvek GmbH Vector2f Addition", numberedVectors("s"), {{"sum", vector}}},
        {"Orvek GmbH Vector2f Subtraction", subtraction, {{"difference", vector}}},
        {"Orvek GmbH Vector2f Element Addition", {{"a", vector}, {"b", number}}, {{"c", vector}}},
        {"Orvek GmbH Vector2f Element Subtraction", {{"a", vector}, {"b", number}}, {{"c", vector}}},
        {"Orvek GmbH Vector2f Element Multiplication", {{"a", vector}, {"b", number}}, {{"c", vector}}},
        {"Orvek GmbH Vector2f Element Division", {{"a", vector}, {"b", number}}, {{"c", vector}}},
        {"Orvek GmbH Vector2f Cartesian2Vector", {{"x", number}, {"y", number}}, {{"vec", vector}}},
        {"Orvek GmbH Vector2f Polar2Vector", {{"r", number}, {"phi", number}}, {{"vec", vector}}},
        {"Orvek GmbH Vector2f Vector2Cartesian", {{"vec", vector}}, {{"x", number}, {"y", number}}},
        {"Orvek GmbH Vector2f Vector2Polar", {{"vec", vector}}, {{"r", number}, {"phi", number}}},
        {"Orvek GmbH Vector2f Rotate", {{"a", vector}, {"phi", number}}, {{"b", vector}}},
        {"Orvek GmbH Vector2f Dot", {{"a", vector}, {"b", vector}}, {{"dot", number}}},
        {"Orvek GmbH Vector2f Norm", {{"a", vector}}, {{"b", number}}},
    };
    for (const auto& unit : units)
        expectUnit(unit.id, "blk_vector2f_sim", unit.inputs, unit.outputs, Declared());
    // A new addition shows two summands, a new subtraction one subtrahend.
    EXPECT_EQ(shownInputs("Orvek GmbH Vector2f Addition"), (std::vector<std::string>{"s1", "s2"}));
    EXPECT_EQ(shownInputs("Orvek GmbH Vector2f Subtraction"), (std::vector<std::string>{"minuend", "1"}));
}

TEST_F(UnitTypesTest, TheFileUnitsDeclareWhatTheRunSidesReadAndWrite) {
    EXPECT_EQ(problems(), std::vector<std::string>());
    const Declared running{{"running", {"bool", "false"}}, {"step", {"uint32", "0"}}};
    const struct {
        const char* id;
        const char* library;
        Declared inputs;
        Declared outputs;
        Declared state;
    } units[] = {
        {"Orvek GmbH Value Writer",
         "blk_dataexchange_valuewriter_sim",
         {{"file", {"string", "values.txt"}},
          {"append", {"bool", "false"}},
          {"enable", {"bool", "true"}},
          {"input", {"floatvector", "()"}}},
         {},
         running},
        {"Orvek GmbH Value Reader",
         "blk_dataexchange_valuereader_sim",
         {{"file", {"string", "values.txt"}}, {"enable", {"bool", "true"}}},
         {{"output", {"floatvector", "()"}}},
         running},
        {"Orvek GmbH Image Writer",
         "blk_dataexchange_imagewriter_sim",
         {{"directory", {"string", ""}},
          {"prefix", {"string", "image"}},
          {"numzeros", {"int", "4"}},
          {"format", {"int", "-1"}},
          {"enable", {"bool", "true"}},
          {"image", {"image", ""}}},
         {},
         running},
        {"Orvek GmbH Image Reader",
         "blk_dataexchange_imagereader_sim",
         {{"directory", {"string", ""}},
          {"prefix", {"string", ""}},
          {"number", {"int", "-1"}},
          {"test", {"bool", "false"}}},
         {{"files", {"stringlist", "()"}}, {"image", {"image", ""}}, {"index", {"int", "0"}}},
         {{"running", {"bool", "false"}}}},
    };
    for (const auto& unit : units)
        expectUnit(unit.id, unit.library, unit.inputs, unit.outputs, unit.state);
}

} // namespace
