// The message-box facade: an installed handler sees every box and chooses the answer; with
// VANVIEW_MSGBOX_LOG set, boxes become lines of that file and are answered with their default button.

#include "Application.h"

#include <orvek/qt/MessageBox.h>

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

using orvek::qt::MessageBox;

namespace {

class MessageBoxTest : public ::testing::Test {
protected:
    void SetUp() override { orvek_qt_test::application(); }
    // The handler and the environment variable are process-wide, so they are reset after each
    // test.
    void TearDown() override {
        MessageBox::setHandler(nullptr);
        qunsetenv("VANVIEW_MSGBOX_LOG");
    }
};

TEST_F(MessageBoxTest, AnInstalledHandlerSeesTheBoxAndChoosesTheAnswer) {
    QList<MessageBox::Request> seen;
    MessageBox::setHandler([&seen](const MessageBox::Request& request) {
        seen.append(request);
        return QMessageBox::No;
    });
    // The handler's No is passed through as the answer.
    EXPECT_EQ(MessageBox::question(nullptr, "Save?", "The project was modified."), QMessageBox::No);
    ASSERT_EQ(seen.size(), 1);
    EXPECT_EQ(seen[0].icon, QMessageBox::Question);
    EXPECT_EQ(seen[0].title, "Save?");
    EXPECT_EQ(seen[0].text, "The project was modified.");
    // A question offers Yes and No when no buttons are given.
    EXPECT_EQ(seen[0].buttons, QMessageBox::Yes | QMessageBox::No);
}

TEST_F(MessageBoxTest, WithTheLogVariableBoxesAreWrittenAsLinesAndAnsweredWithTheirDefault) {
    QTemporaryDir dir;
    const QString path = dir.filePath("boxes.log");
    // From here on, boxes are written as lines to this file instead of being shown.
    qputenv("VANVIEW_MSGBOX_LOG", path.toLocal8Bit());

    // A critical box offers only Ok, so Ok is the default answer.
    EXPECT_EQ(MessageBox::critical(nullptr, "Help file not found", "Line one\nline two"), QMessageBox::Ok);
    EXPECT_EQ(MessageBox::question(nullptr, "Close", "Really?", QMessageBox::Yes | QMessageBox::No, QMessageBox::No),
              QMessageBox::No);
    // Cancel does not accept, so the answer is Save, the first button that does.
    EXPECT_EQ(MessageBox::warning(nullptr, "W", "t", QMessageBox::Cancel | QMessageBox::Save), QMessageBox::Save);

    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Each line holds the kind, the title and the text, separated by tabs, and a line break in the
    // text is written as a backslash followed by n.
    EXPECT_EQ(QString::fromUtf8(file.readAll()),
              "critical\tHelp file not found\tLine one\\nline two\n"
              "question\tClose\tReally?\n"
              "warning\tW\tt\n");
}

TEST_F(MessageBoxTest, TheDefaultAnswerIsTheDefaultButtonOrTheFirstAcceptingOne) {
    struct Case {
        QMessageBox::StandardButtons buttons;
        QMessageBox::StandardButton defaultButton;
        QMessageBox::StandardButton expected;
    };
    // Where no button accepts, Cancel is expected; a default that is not offered is ignored, and
    // no buttons give NoButton.
    const Case cases[] = {
        {QMessageBox::Ok, QMessageBox::NoButton, QMessageBox::Ok},
        {QMessageBox::Yes | QMessageBox::No, QMessageBox::NoButton, QMessageBox::Yes},
        {QMessageBox::Yes | QMessageBox::No, QMessageBox::No, QMessageBox::No},
        {QMessageBox::Discard | QMessageBox::Cancel, QMessageBox::NoButton, QMessageBox::Cancel},
        {QMessageBox::No, QMessageBox::Ok, QMessageBox::No}, // a default it does not offer counts for nothing
        {QMessageBox::NoButton, QMessageBox::NoButton, QMessageBox::NoButton},
    };
    for (const Case& c : cases) {
        MessageBox::Request request;
        request.buttons = c.buttons;
        request.defaultButton = c.defaultButton;
        // Both flags are printed as numbers, so a failure names its case.
        EXPECT_EQ(MessageBox::defaultAnswer(request), c.expected) << int(c.buttons) << " " << int(c.defaultButton);
    }
}

} // namespace
