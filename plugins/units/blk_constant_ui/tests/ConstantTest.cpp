// The value editor of the constant unit on the fake editor: there is no dialog; the editor edits the input "value"
// in the type its property "type" names, writes what the user enters unchanged, and follows the run's value and a
// change of the type.

#include <uitest/UiTest.h>

#include <plugin/gui/widgets/ValueEdit.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QSpinBox>

namespace {

using plugin::gui::widgets::ValueEdit;
using plugtest::FakeUnitHost;
using plugtest::Lines;
using plugtest::Variant;
using plugtest::VariableKind;

const char* const constantId = "Orvek GmbH Constant";

class ConstantTest : public ::testing::Test {
protected:
    void SetUp() override {
        uitest::application();
        host.setProperty(VariableKind::Input, "value", "type", Variant(std::string("float")));
        host.setValue(VariableKind::Input, "value", Variant(1.5f));
    }

    std::unique_ptr<plugin::gui::UnitWidget> open() { return uitest::open(host, "blk_constant_ui", constantId, "schematic"); }

    FakeUnitHost host;
};

TEST_F(ConstantTest, TheModuleServesTheSchematicOnly) {
    uitest::expectServes("blk_constant_ui", "Constant", constantId, {"schematic"});
    EXPECT_EQ(host.loadWidget(uitest::plugin("blk_constant_ui"), constantId, "dialog"), nullptr) << "no dialog";
}

TEST_F(ConstantTest, TheEditorWritesWhatTheUserEntersUnchanged) {
    auto schematic = open();
    auto* editor = uitest::child<ValueEdit>(*schematic, "value");
    EXPECT_EQ(editor->typeName(), "float");
    EXPECT_EQ(editor->getValue().toString(), "1.5");
    EXPECT_EQ(host.calls(), (Lines{"register input value 1"}));
    EXPECT_EQ(schematic->sizePolicy().verticalPolicy(), QSizePolicy::Fixed);
    EXPECT_EQ(schematic->sizePolicy().horizontalPolicy(), QSizePolicy::Expanding);
    EXPECT_EQ(schematic->minimumWidth(), 20);
    EXPECT_EQ(schematic->sizeHint(), editor->sizeHint());
    uitest::screenshot(*schematic, "constant_schematic");

    Variant delivered;
    QObject::connect(editor, &ValueEdit::valueChanged, [&](const Variant& value) { delivered = value; });
    auto* text = editor->findChild<QLineEdit*>();
    ASSERT_TRUE(text);
    text->setText("2.25");
    emit text->editingFinished();
    ASSERT_EQ(host.calls().size(), 2u);
    EXPECT_EQ(host.calls().back(), "write input value 2.25");
    const Variant written = host.value(VariableKind::Input, "value");
    EXPECT_TRUE(written.is<float>());
    EXPECT_EQ(written.getId(), delivered.getId()) << "the editor's value, stamp and all";
}

TEST_F(ConstantTest, TheEditorFollowsTheRunsValueAndTheType) {
    auto schematic = open();
    auto* editor = uitest::child<ValueEdit>(*schematic, "value");
    host.clearCalls();
    host.setProperty(VariableKind::Input, "value", "type", Variant(std::string("bool")));
    host.deliver(VariableKind::Input, "value", Variant(true));
    EXPECT_EQ(editor->typeName(), "bool");
    EXPECT_TRUE(editor->getValue().toBool());
    // Without a history of "value" the editor still hears of the type, with the unit's own value: the constant
    // stays in sight.
    host.setProperty(VariableKind::Input, "value", "type", Variant(std::string("string")));
    host.setValue(VariableKind::Input, "value", Variant(std::string("kept")));
    host.deliver(VariableKind::Output, "out", Variant(1));
    EXPECT_EQ(editor->typeName(), "string");
    EXPECT_EQ(editor->getValue().toString(), "kept");
    EXPECT_TRUE(host.calls().empty());
}

} // namespace
