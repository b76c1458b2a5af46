// The dialogs of the image writer and the image reader, loaded by name on the fake editor: the settings are shown
// without writing and written as the user changes them (the reader's texts when editing ends), the folder buttons
// ask for a folder and show one in the desktop's viewer, the histories bring the image, the counts and the files,
// and a program's run locks the settings. The writer offers the run side's list of formats and shows a stored
// format outside it as the run side's bmp.

#include <iouitest/DialogTest.h>

#include <imagefiles/ImageFiles.h>

#include <lumutil/Log.h>

#include <orvek/core/StringList.h>
#include <orvek/qt/Desktop.h>
#include <orvek/qt/gui/widgets/ImageView.h>

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QColor>
#include <QComboBox>
#include <QFileInfo>
#include <QLCDNumber>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QToolButton>
#include <QUrl>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using orvek::core::StringList;
using orvek::qt::FileQuestion;
using orvek::qt::gui::widgets::ImageView;
using plugtest::FakeUnitHost;
using plugtest::Lines;
using plugtest::Variant;
using plugtest::VariableKind;

// The type ids the plugins register. The host is asked by these names to build each dialog.
const char* const writerId = "Orvek GmbH Image Writer";
const char* const readerId = "Orvek GmbH Image Reader";

/// The texts of the dialog's labels, in the order they were made.
QStringList labels(const QWidget& dialog) {
    // Only direct children are collected. The result follows creation order, which matches the
    // order of the labels in each constructor's initializer list.
    QStringList result;
    for (const QLabel* label : dialog.findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly))
        result << label->text();
    return result;
}

// A small image filled with one colour is enough to make the image view report that it has an
// image.
Variant picture() {
    QImage drawn(8, 6, QImage::Format_RGB888);
    drawn.fill(QColor(40, 120, 160));
    return Variant(imagefiles::fromQImage(drawn));
}

class ImageDialogsTest : public ::testing::Test {
protected:
    // The URL opener is replaced so that open buttons record their URL instead of launching the
    // desktop viewer. The log receiver keeps only warnings. The directory shots and prefix cam are
    // seeded before any dialog opens because the constructors read them.
    void SetUp() override {
        orvek::qt::setUrlOpener([this](const QUrl& url) {
            opened.push_back(url);
            return true;
        });
        warnings = lumutil::Log::singleton().registerReceiver(
            [this](lumutil::Log::LogMessageVerbosity level, const std::string& text) {
                if (level == lumutil::Log::Warning)
                    logged.push_back(text);
            },
            lumutil::Log::AllLevels);
        host.setValue(VariableKind::Input, "directory", Variant(std::string("shots")));
        host.setValue(VariableKind::Input, "prefix", Variant(std::string("cam")));
    }
    // The opener and the receiver capture this, so both must be undone before the fixture is
    // destroyed.
    void TearDown() override {
        orvek::qt::setUrlOpener({});
        lumutil::Log::singleton().deregisterReceiver(warnings);
    }

    // The folder field, its two buttons, the prefix and the image view are found by object name,
    // so a renamed widget makes these pointers null.
    std::unique_ptr<plugin::gui::UnitWidget> open(const char* library, const char* typeId) {
        auto dialog = uitest::open(host, library, typeId, "dialog");
        if (dialog) {
            dir = uitest::child<QLineEdit>(*dialog, "dir");
            dirButton = uitest::child<QToolButton>(*dialog, "dirButton");
            openButton = uitest::child<QToolButton>(*dialog, "openButton");
            prefix = uitest::child<QLineEdit>(*dialog, "prefix");
            view = uitest::child<ImageView>(*dialog, "image");
        }
        return dialog;
    }

    // Format and numzeros are set before opening because the writer's constructor reads them. The
    // value 4 lies inside the spin box's 1 to 16 range.
    std::unique_ptr<plugin::gui::UnitWidget> writer(int format) {
        host.setValue(VariableKind::Input, "format", Variant(format));
        host.setValue(VariableKind::Input, "numzeros", Variant(4));
        auto dialog = open("blk_dataexchange_imagewriter_ui", writerId);
        if (dialog)
            formats = uitest::child<QComboBox>(*dialog, "format");
        return dialog;
    }

    FakeUnitHost host;
    // The tests answer file questions through answer and read each question asked from asked. An
    // empty answer acts as a cancelled question.
    iouitest::FileQuestions questions;
    std::vector<QUrl> opened;
    std::vector<std::string> logged;
    lumutil::Log::ReceiverId warnings = 0;
    QLineEdit* dir = nullptr;
    QToolButton* dirButton = nullptr;
    QToolButton* openButton = nullptr;
    QLineEdit* prefix = nullptr;
    ImageView* view = nullptr;
    QComboBox* formats = nullptr;
};

TEST_F(ImageDialogsTest, EachModuleServesItsUnitsDialogOnly) {
    uitest::expectServes("blk_dataexchange_imagewriter_ui", "Image Writer", writerId, {"dialog"});
    uitest::expectServes("blk_dataexchange_imagereader_ui", "Image Reader", readerId, {"dialog"});
}

// Checks that opening shows every stored value and only registers variables, then that each user
// change writes its input at once.
TEST_F(ImageDialogsTest, TheWriterOffersTheRunSidesFormatsAndShowsItsSettingsWithoutWriting) {
    const QStringList runSide = imagefiles::writableFormats();
    const int png = runSide.indexOf(QStringLiteral("png"));
    ASSERT_GE(png, 0);
    auto dialog = writer(png);
    ASSERT_TRUE(dialog);
    EXPECT_EQ(iouitest::itemTexts(*formats), runSide);
    EXPECT_EQ(formats->itemData(png).toInt(), png);
    EXPECT_EQ(formats->currentText(), QStringLiteral("png"));
    EXPECT_EQ(dir->text(), QStringLiteral("shots"));
    EXPECT_EQ(prefix->text(), QStringLiteral("cam"));
    auto* digits = uitest::child<QSpinBox>(*dialog, "numzeros");
    EXPECT_EQ(digits->value(), 4);
    EXPECT_EQ(digits->minimum(), 1);
    EXPECT_EQ(digits->maximum(), 16);
    EXPECT_FALSE(view->isColorConversionEnabled());
    EXPECT_NE(dir->completer(), nullptr);
    EXPECT_EQ(labels(*dialog), (QStringList{"Directory:", "Prefix:", "Format:", "Num zeros:", "Step:"}));
    EXPECT_EQ(openButton->toolTip(), QStringLiteral("Open"));
    // The expected calls are registrations only. Any write here would mean the constructor echoed
    // the stored settings back.
    EXPECT_EQ(host.calls(), (Lines{"register input image 1", "register input directory 1", "register input prefix 1",
                                   "register input format 1", "register input numzeros 1", "register state step 1",
                                   "register state running 1"}));
    EXPECT_TRUE(logged.empty());
    uitest::screenshot(*dialog, QStringLiteral("blk_dataexchange_imagewriter_ui"));

    host.clearCalls();
    dir->setText(QStringLiteral("/data/shots"));
    prefix->setText(QStringLiteral("img"));
    // Emitting activated stands for the user picking the first entry, which writes position 0.
    emit formats->activated(0);
    digits->setValue(3);
    EXPECT_EQ(host.calls(), (Lines{"write input directory /data/shots", "write input prefix img", "write input format 0",
                                   "write input numzeros 3"}));
}

// Checks that both a negative position and one beyond the list show bmp, that only the latter
// warns, that it warns once, and that neither writes.
TEST_F(ImageDialogsTest, AStoredFormatOutsideTheListShowsTheRunSidesBmpAndOneBeyondItIsReportedOnce) {
    ASSERT_EQ(imagefiles::writableFormats().value(0), QStringLiteral("bmp"))
        << "bmp, which the run side uses for a position outside the list, is the first of Qt's list";
    auto unset = writer(-1);
    ASSERT_TRUE(unset);
    EXPECT_EQ(formats->currentText(), QStringLiteral("bmp"));
    EXPECT_TRUE(logged.empty()) << "the default -1 stands for bmp";
    // With 6 writable formats this is 9, which lies beyond the last position, 5.
    const int beyond = formats->count() + 3;
    // The first dialog is closed before the second opens, so formats points at the new dialog's
    // combo box.
    unset.reset();

    host.clearCalls();
    auto stale = writer(beyond);
    ASSERT_TRUE(stale);
    EXPECT_EQ(formats->currentText(), QStringLiteral("bmp"));
    // Showing bmp for the stale position must not store it. The unit keeps 9 until the user
    // chooses a format.
    EXPECT_EQ(host.callsStartingWith("write"), Lines()) << "the setting stays until the user chooses";
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_EQ(logged[0], "Image writer: the image format number " + std::to_string(beyond) + " is not among the " +
                             std::to_string(formats->count()) + " formats this installation can write; bmp is used.");
    // Delivering the same stale position again reaches showFormat, where reportedFormat_ already
    // holds it, so the log stays at one entry.
    host.deliver(VariableKind::Input, "format", Variant(beyond));
    EXPECT_EQ(logged.size(), 1u) << "a refresh does not repeat the warning";
}

// Checks that the choose button starts at the field's folder and writes the answer, that the open
// button opens an existing folder or else the picture folder, and that a cancelled question writes
// nothing.
TEST_F(ImageDialogsTest, TheFolderButtonsAskForAFolderAndOpenTheFolderOrThePictureFolder) {
    auto dialog = writer(0);
    ASSERT_TRUE(dialog);
    host.clearCalls();
    questions.answer = QStringLiteral("/data/pictures");
    dirButton->click();
    ASSERT_EQ(questions.asked.size(), 1u);
    EXPECT_EQ(questions.asked[0].question, FileQuestion::Directory);
    EXPECT_EQ(questions.asked[0].caption, QStringLiteral("Choose directory storing images"));
    // The question starts at the folder in the field, which is still the seeded shots.
    EXPECT_EQ(questions.asked[0].directory, QStringLiteral("shots"));
    EXPECT_EQ(host.calls(), (Lines{"write input directory /data/pictures"}));

    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    dir->setText(folder.path());
    openButton->click();
    // A folder that does not exist is not opened. The second URL, when there is one, is the
    // picture folder.
    dir->setText(folder.path() + QStringLiteral("/missing"));
    openButton->click();
    const QString pictures = imagefiles::pictureFolder();
    // When the system has no picture folder, the missing folder opens nothing, so only one URL is
    // recorded.
    ASSERT_EQ(opened.size(), pictures.isEmpty() ? 1u : 2u);
    EXPECT_EQ(opened[0], QUrl::fromLocalFile(QFileInfo(folder.path()).absoluteFilePath()));
    if (!pictures.isEmpty()) {
        EXPECT_EQ(opened[1], QUrl::fromLocalFile(QFileInfo(pictures).absoluteFilePath()));
    }

    {
        // The blocker keeps clearing the field from writing an empty directory through
        // textChanged.
        const QSignalBlocker blocker(dir);
        dir->clear();
    }
    // An empty answer means the question was cancelled.
    questions.answer.clear();
    host.clearCalls();
    dirButton->click();
    EXPECT_EQ(questions.asked.back().directory, pictures) << "an empty folder starts at the picture folder";
    EXPECT_TRUE(host.calls().empty()) << "a cancelled question writes nothing";
}

// Checks that one flush brings every history into the writer's widgets without writing back, and
// that running locks the five settings but not the open button.
TEST_F(ImageDialogsTest, TheWriterFollowsItsHistoriesAndARunLocksAllButTheOpenButton) {
    auto dialog = writer(0);
    ASSERT_TRUE(dialog);
    host.clearCalls();
    host.addHistory(VariableKind::Input, "image", {picture()});
    host.addHistory(VariableKind::Input, "directory", {Variant(std::string("/data/run"))});
    host.addHistory(VariableKind::Input, "prefix", {Variant(std::string("shot"))});
    host.addHistory(VariableKind::Input, "format", {Variant(1)});
    host.addHistory(VariableKind::Input, "numzeros", {Variant(6)});
    // The step is given as an unsigned 32-bit value, the type the run side writes for its counter.
    host.addHistory(VariableKind::StateVariable, "step", {Variant(std::uint32_t(42))});
    host.addHistory(VariableKind::StateVariable, "running", {Variant(true)});
    host.flush();
    EXPECT_TRUE(view->hasImage());
    EXPECT_EQ(dir->text(), QStringLiteral("/data/run"));
    EXPECT_EQ(prefix->text(), QStringLiteral("shot"));
    EXPECT_EQ(formats->currentIndex(), 1);
    EXPECT_EQ(uitest::child<QSpinBox>(*dialog, "numzeros")->value(), 6);
    EXPECT_EQ(uitest::child<QLCDNumber>(*dialog, "step")->intValue(), 42);
    for (QWidget* locked : std::initializer_list<QWidget*>{dir, dirButton, prefix, formats,
                                                           uitest::child<QSpinBox>(*dialog, "numzeros")})
        EXPECT_FALSE(locked->isEnabled()) << locked->objectName().toStdString();
    EXPECT_TRUE(openButton->isEnabled());
    EXPECT_TRUE(host.calls().empty()) << "a refresh writes nothing back";

    // A later running false unlocks the settings again.
    host.deliver(VariableKind::StateVariable, "running", Variant(false));
    EXPECT_TRUE(formats->isEnabled());
    EXPECT_TRUE(dir->isEnabled());
}

// Checks that the reader shows its stored settings and registers inputs, outputs and state in
// order. It also checks that the prefix and folder are written only when editing ends, while the
// test switch and the choose button write at once.
TEST_F(ImageDialogsTest, TheReaderWritesItsTextsWhenEditingEndsAndTheTestSwitchAtOnce) {
    host.setValue(VariableKind::Input, "test", Variant(true));
    auto dialog = open("blk_dataexchange_imagereader_ui", readerId);
    ASSERT_TRUE(dialog);
    auto* test = uitest::child<QCheckBox>(*dialog, "test");
    EXPECT_EQ(dir->text(), QStringLiteral("shots"));
    EXPECT_EQ(prefix->text(), QStringLiteral("cam"));
    EXPECT_TRUE(test->isChecked());
    EXPECT_EQ(test->text(), QStringLiteral("Test"));
    EXPECT_EQ(labels(*dialog), (QStringList{"Prefix:", "Directory:"}));
    EXPECT_FALSE(view->isColorConversionEnabled());
    EXPECT_EQ(host.calls(), (Lines{"register input directory 1", "register input prefix 1", "register input test 1",
                                   "register output image 1", "register output files 1", "register output index 1",
                                   "register state running 1"}));

    host.clearCalls();
    prefix->setText(QStringLiteral("img"));
    dir->setText(QStringLiteral("/data/run"));
    // setText does not emit editingFinished, so nothing may be written while the user types.
    EXPECT_TRUE(host.calls().empty()) << "not while the user types";
    emit prefix->editingFinished();
    emit dir->editingFinished();
    test->setChecked(false);
    questions.answer = QStringLiteral("/data/other");
    dirButton->click();
    // The writes follow the order of the events: the two ended edits, the switch, then the folder
    // chosen by the button.
    EXPECT_EQ(host.calls(), (Lines{"write input prefix img", "write input directory /data/run",
                                   "write input test false", "write input directory /data/other"}));
    EXPECT_EQ(questions.asked.back().caption, QStringLiteral("Choose directory containing images"));
}

// Checks that the files are listed in the order the run gave them and that the index selects the
// shown one. It also checks that a run locks only folder and prefix, and that a value that is not
// a list empties the list.
TEST_F(ImageDialogsTest, TheReaderShowsTheFilesFoundWithTheOneShownSelectedAndARunLocksTheFolder) {
    auto dialog = open("blk_dataexchange_imagereader_ui", readerId);
    ASSERT_TRUE(dialog);
    auto* files = uitest::child<QListWidget>(*dialog, "files");
    auto* test = uitest::child<QCheckBox>(*dialog, "test");
    host.clearCalls();
    host.addHistory(VariableKind::Output, "files", {Variant(StringList{"B.png", "a.png", "cam_0001.png"})});
    host.addHistory(VariableKind::Output, "index", {Variant(2)});
    host.addHistory(VariableKind::Output, "image", {picture()});
    host.addHistory(VariableKind::Input, "test", {Variant(true)});
    host.addHistory(VariableKind::StateVariable, "running", {Variant(true)});
    host.flush();
    ASSERT_EQ(files->count(), 3);
    // B.png stays first, so the dialog does not sort the names it gets.
    EXPECT_EQ(files->item(0)->text(), QStringLiteral("B.png"));
    // Index 2 selects the third name, cam_0001.png.
    EXPECT_EQ(files->currentRow(), 2);
    EXPECT_TRUE(view->hasImage());
    EXPECT_TRUE(test->isChecked());
    EXPECT_FALSE(dir->isEnabled());
    EXPECT_FALSE(dirButton->isEnabled());
    EXPECT_FALSE(prefix->isEnabled());
    EXPECT_TRUE(test->isEnabled());
    EXPECT_TRUE(openButton->isEnabled());
    EXPECT_TRUE(host.calls().empty()) << "a refresh writes nothing back";
    uitest::screenshot(*dialog, QStringLiteral("blk_dataexchange_imagereader_ui"));

    // A text where a string list is expected leaves the list empty after the clear.
    host.deliver(VariableKind::Output, "files", Variant(std::string("no list")));
    EXPECT_EQ(files->count(), 0);
}

// Checks that labels, the open tooltip and each dialog's folder question come from that unit's
// German catalogue.
TEST_F(ImageDialogsTest, TheTextsComeFromTheShippedGermanCatalogues) {
    host.translations = iouitest::germanCatalogue("vanview2/units/dataexchange/ImageWriter.unit/unit.xml");
    auto shown = writer(0);
    ASSERT_TRUE(shown);
    EXPECT_EQ(labels(*shown), (QStringList{"Ordner:", "Präfix:", "Format:", "Anzahl Ziffern:", "Schritt:"}));
    EXPECT_EQ(openButton->toolTip(), QStringLiteral("Öffnen"));
    // This click asks the writer's question, and the reader's click later asks the second, so the
    // two captions can be checked in order.
    dirButton->click();
    host.translations = iouitest::germanCatalogue("vanview2/units/dataexchange/ImageReader.unit/unit.xml");
    auto reader = open("blk_dataexchange_imagereader_ui", readerId);
    ASSERT_TRUE(reader);
    EXPECT_EQ(labels(*reader), (QStringList{"Präfix:", "Ordner:"}));
    dirButton->click();
    ASSERT_EQ(questions.asked.size(), 2u);
    EXPECT_EQ(questions.asked[0].caption, QStringLiteral("Ordner zum Speichern der Bilder wählen"));
    EXPECT_EQ(questions.asked[1].caption, QStringLiteral("Ordner mit den Bildern wählen"));
}

} // namespace
