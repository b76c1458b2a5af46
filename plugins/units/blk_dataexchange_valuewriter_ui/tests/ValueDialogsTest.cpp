// The dialogs of the value writer and the value reader, loaded by name on the fake editor: the file and the append
// switch are shown without writing, written at every change and when a file is chosen (the question starts at the
// file as the run side finds it), followed through their histories, and locked while a program runs.

#include <iouitest/DialogTest.h>

#include <plugin/simulation/ProjectDirectory.h>

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QCompleter>
#include <QFormLayout>
#include <QLCDNumber>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QStandardPaths>
#include <QToolButton>

#include <string>

namespace {

using orvek::qt::FileQuestion;
using plugtest::FakeUnitHost;
using plugtest::Lines;
using plugtest::Variant;
using plugtest::VariableKind;

// The unit ids under which both modules serve their dialogs, shared by all tests.
const char* const writerId = "Orvek GmbH Value Writer";
const char* const readerId = "Orvek GmbH Value Reader";

/// The texts of the form's labels, top to bottom.
QStringList labels(const QWidget& dialog) {
    QStringList texts;
    const auto* form = dialog.findChild<QFormLayout*>();
    // A missing form gives an empty list; rows whose label is not a QLabel are skipped.
    for (int row = 0; form && row < form->rowCount(); ++row)
        if (const auto* label = qobject_cast<QLabel*>(form->itemAt(row, QFormLayout::LabelRole)->widget()))
            texts << label->text();
    return texts;
}

class ValueDialogsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The host holds these inputs before a dialog opens, so the dialog shows them; the
        // relative name is also where the file questions start.
        host.setValue(VariableKind::Input, "file", Variant(std::string("log/values.txt")));
        host.setValue(VariableKind::Input, "append", Variant(true));
    }
    // Tests that set a project folder leave it set, so it is cleared here.
    void TearDown() override { plugin::simulation::setProjectDirectory(""); }

    std::unique_ptr<plugin::gui::UnitWidget> open(const char* library, const char* typeId) {
        auto dialog = uitest::open(host, library, typeId, "dialog");
        if (dialog) {
            // The widgets are found by object name; they stay null when the dialog could not be
            // opened.
            file = uitest::child<QLineEdit>(*dialog, "file");
            browse = uitest::child<QToolButton>(*dialog, "fileButton");
            step = uitest::child<QLCDNumber>(*dialog, "step");
        }
        return dialog;
    }

    FakeUnitHost host;
    // The fake question records each question asked and answers with answer; an empty answer acts
    // as a cancelled question.
    iouitest::FileQuestions questions;
    QLineEdit* file = nullptr;
    QToolButton* browse = nullptr;
    QLCDNumber* step = nullptr;
};

TEST_F(ValueDialogsTest, EachModuleServesItsUnitsDialogOnly) {
    uitest::expectServes("blk_dataexchange_valuewriter_ui", "Value Writer", writerId, {"dialog"});
    uitest::expectServes("blk_dataexchange_valuereader_ui", "Value Reader", readerId, {"dialog"});
}

TEST_F(ValueDialogsTest, TheWriterShowsItsSettingsWithoutWritingAndWritesEveryChange) {
    auto dialog = open("blk_dataexchange_valuewriter_ui", writerId);
    ASSERT_TRUE(dialog);
    auto* append = uitest::child<QCheckBox>(*dialog, "append");
    EXPECT_EQ(file->text(), QStringLiteral("log/values.txt"));
    EXPECT_TRUE(append->isChecked());
    EXPECT_EQ(labels(*dialog), (QStringList{"File:", "Append:", "Step:"}));
    EXPECT_NE(file->completer(), nullptr);
    EXPECT_FALSE(browse->icon().isNull());
    // Opening registers the inputs and state variables but writes none of them.
    EXPECT_EQ(host.calls(), (Lines{"register input file 1", "register input append 1", "register state step 1",
                                   "register state running 1"}));
    uitest::screenshot(*dialog, QStringLiteral("blk_dataexchange_valuewriter_ui"));

    host.clearCalls();
    file->setText(QStringLiteral("a.txt"));
    append->setChecked(false);
    // Each change is written to the host at once, in the order made.
    EXPECT_EQ(host.calls(), (Lines{"write input file a.txt", "write input append false"}));
}

TEST_F(ValueDialogsTest, TheWriterAsksForAFileToStoreAndWritesTheChoice) {
    plugin::simulation::setProjectDirectory("/projects/robot");
    auto dialog = open("blk_dataexchange_valuewriter_ui", writerId);
    ASSERT_TRUE(dialog);
    host.clearCalls();
    questions.answer = QStringLiteral("/data/run 1.txt");
    browse->click();
    ASSERT_EQ(questions.asked.size(), 1u);
    EXPECT_EQ(questions.asked[0].question, FileQuestion::SaveFile);
    EXPECT_EQ(questions.asked[0].caption, QStringLiteral("Choose file to store data"));
    // With a project folder the relative name is taken below it as the question's starting point.
    EXPECT_EQ(questions.asked[0].directory, QStringLiteral("/projects/robot/log/values.txt"))
        << "a relative name lies below the project's folder";
    EXPECT_EQ(host.calls(), (Lines{"write input file /data/run 1.txt"}));
    // Only the host gets the choice; the field shows it after the next history refresh.
    EXPECT_EQ(file->text(), QStringLiteral("log/values.txt")) << "the field follows with the next refresh";

    host.clearCalls();
    questions.answer.clear();
    {
        // Blocking the field's signals keeps the clearing from writing an empty name, so only the
        // question's effect is seen.
        const QSignalBlocker blocker(file);
        file->clear();
    }
    browse->click();
    // With an empty field the question starts in the home folder.
    EXPECT_EQ(questions.asked[1].directory, QStandardPaths::standardLocations(QStandardPaths::HomeLocation).value(0));
    EXPECT_TRUE(host.calls().empty()) << "a cancelled question writes nothing";
}

TEST_F(ValueDialogsTest, TheWriterFollowsItsHistoriesAndIsLockedWhileAProgramRuns) {
    auto dialog = open("blk_dataexchange_valuewriter_ui", writerId);
    ASSERT_TRUE(dialog);
    auto* append = uitest::child<QCheckBox>(*dialog, "append");
    host.clearCalls();
    host.addHistory(VariableKind::Input, "file", {Variant(std::string("other.txt"))});
    host.addHistory(VariableKind::Input, "append", {Variant(false)});
    host.addHistory(VariableKind::StateVariable, "step", {Variant(std::uint32_t(17))});
    host.addHistory(VariableKind::StateVariable, "running", {Variant(true)});
    // The histories reach the dialog only at flush; running true locks every setting.
    host.flush();
    EXPECT_EQ(file->text(), QStringLiteral("other.txt"));
    EXPECT_FALSE(append->isChecked());
    EXPECT_EQ(step->intValue(), 17);
    EXPECT_FALSE(file->isEnabled());
    EXPECT_FALSE(browse->isEnabled());
    EXPECT_FALSE(append->isEnabled());
    // The values come in from the histories with their signals blocked, so nothing is written
    // back.
    EXPECT_TRUE(host.calls().empty()) << "a refresh writes nothing back";

    // A single delivered running false unlocks all three widgets again.
    host.deliver(VariableKind::StateVariable, "running", Variant(false));
    EXPECT_TRUE(file->isEnabled());
    EXPECT_TRUE(browse->isEnabled());
    EXPECT_TRUE(append->isEnabled());
}

TEST_F(ValueDialogsTest, TheReaderHasNoAppendSwitchAndAsksForAFileToRead) {
    auto dialog = open("blk_dataexchange_valuereader_ui", readerId);
    ASSERT_TRUE(dialog);
    // The reader's dialog is built without the writer's extra row.
    EXPECT_EQ(dialog->findChild<QCheckBox*>(), nullptr);
    EXPECT_EQ(labels(*dialog), (QStringList{"File:", "Step:"}));
    EXPECT_EQ(host.calls(), (Lines{"register input file 1", "register state step 1", "register state running 1"}));
    uitest::screenshot(*dialog, QStringLiteral("blk_dataexchange_valuereader_ui"));

    host.clearCalls();
    questions.answer = QStringLiteral("/data/recorded.txt");
    browse->click();
    ASSERT_EQ(questions.asked.size(), 1u);
    EXPECT_EQ(questions.asked[0].question, FileQuestion::OpenFile);
    EXPECT_EQ(questions.asked[0].caption, QStringLiteral("Choose file to read data"));
    // With no project folder the relative name is used as it stands.
    EXPECT_EQ(questions.asked[0].directory, QStringLiteral("log/values.txt")) << "no project folder is known";
    host.deliver(VariableKind::StateVariable, "step", Variant(std::uint32_t(3)));
    host.deliver(VariableKind::StateVariable, "running", Variant(true));
    EXPECT_EQ(step->intValue(), 3);
    EXPECT_FALSE(file->isEnabled());
    EXPECT_FALSE(browse->isEnabled());
    // Delivering step and running writes nothing; only the chosen file was written.
    EXPECT_EQ(host.calls(), (Lines{"write input file /data/recorded.txt"}));
}

TEST_F(ValueDialogsTest, TheTextsComeFromTheShippedGermanCatalogues) {
    host.translations = iouitest::germanCatalogue("vanview2/units/dataexchange/ValueWriter.unit/unit.xml");
    auto writer = open("blk_dataexchange_valuewriter_ui", writerId);
    ASSERT_TRUE(writer);
    EXPECT_EQ(labels(*writer), (QStringList{"Datei:", "Anhängen:", "Schritt:"}));
    // The click asks the question with the translated caption; its answer is empty, so nothing is
    // written.
    browse->click();
    host.translations = iouitest::germanCatalogue("vanview2/units/dataexchange/ValueReader.unit/unit.xml");
    auto reader = open("blk_dataexchange_valuereader_ui", readerId);
    ASSERT_TRUE(reader);
    EXPECT_EQ(labels(*reader), (QStringList{"Datei:", "Schritt:"}));
    browse->click();
    // Both clicks go to the same recorder, the writer's first and the reader's second.
    ASSERT_EQ(questions.asked.size(), 2u);
    EXPECT_EQ(questions.asked[0].caption, QStringLiteral("Datei zum Speichern der Daten wählen"));
    EXPECT_EQ(questions.asked[1].caption, QStringLiteral("Datei zum Lesen der Daten wählen"));
}

} // namespace
