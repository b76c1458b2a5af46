// What a main window takes from the library: the recent-file history (newest first, no duplicates,
// bounded, kept in the settings), the messages window that follows its toggle action, and the picture
// label that opens its link.

#include "Application.h"

#include <orvek/qt/Desktop.h>
#include <orvek/qt/FileHistory.h>
#include <orvek/qt/gui/widgets/HyperLabel.h>
#include <orvek/qt/log/Log.h>
#include <orvek/qt/log/Window.h>

#include <gtest/gtest.h>

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QMouseEvent>
#include <QSettings>
#include <QTemporaryDir>

#include <memory>

namespace {

using orvek::qt::FileHistory;

class MainWindowPartsTest : public ::testing::Test {
protected:
    void SetUp() override {
        orvek_qt_test::application();
        // The settings store lives in a folder of the test.
        QSettings::setDefaultFormat(QSettings::IniFormat);
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settingsFolder.path());
        QSettings().clear();
        FileHistory::singleton().reload();
    }
    // The member is built before SetUp runs, so its path is ready there.
    QTemporaryDir settingsFolder;
};

TEST_F(MainWindowPartsTest, TheHistoryKeepsTheNewestFilesOnceAndRemembersThem) {
    FileHistory& history = FileHistory::singleton();
    // With no files in the history, the menu is disabled.
    EXPECT_FALSE(history.menu()->isEnabled());
    // The expectations imply a capacity of 8: files 0 to 9 are added and 0 and 1 fall off; adding
    // 5 again moves it to the front instead of repeating it, and the empty path is ignored.
    for (int i = 0; i < FileHistory::capacity + 2; ++i)
        history.add(QStringLiteral("/p/%1.tbp2").arg(i));
    history.add(QStringLiteral("/p/5.tbp2"));
    history.add(QString());
    const QStringList files = history.files();
    ASSERT_EQ(files.size(), FileHistory::capacity);
    EXPECT_EQ(files.first(), "/p/5.tbp2");
    EXPECT_EQ(files.at(1), "/p/9.tbp2");
    EXPECT_EQ(files.count("/p/5.tbp2"), 1);
    EXPECT_FALSE(files.contains("/p/0.tbp2"));
    // Menu entries are numbered from 1, with a mnemonic.
    EXPECT_EQ(history.menu()->actions().first()->text(), "&1 /p/5.tbp2");

    QString chosen;
    QObject::connect(&history, &FileHistory::triggered, [&](const QString& path) { chosen = path; });
    history.menu()->actions().at(1)->trigger();
    EXPECT_EQ(chosen, "/p/9.tbp2");

    // Reloading reads the stored settings back and gives the same list.
    history.reload();
    EXPECT_EQ(history.files(), files);
    history.clear();
    EXPECT_TRUE(QSettings().value("recentFiles").toStringList().isEmpty());
}

TEST_F(MainWindowPartsTest, TheMessagesWindowFollowsItsToggleAction) {
    // The messages window needs the process-wide log, which is ended only after the window is
    // destroyed.
    orvek::qt::log::Log::init(false);
    auto window = std::make_unique<QMainWindow>();
    QAction toggle(QStringLiteral("&Messages Window"), nullptr);
    // The main window is the dock's parent, so resetting it deletes the dock before Log::done().
    auto* messages = new orvek::qt::log::Window(&toggle, window.get());
    window->addDockWidget(Qt::BottomDockWidgetArea, messages);
    window->show();
    EXPECT_EQ(messages->objectName(), "MessagesWindow");
    EXPECT_TRUE(toggle.isChecked());
    toggle.trigger();
    EXPECT_FALSE(messages->isVisible());
    messages->show();
    EXPECT_TRUE(toggle.isChecked());
    EXPECT_EQ(messages->windowTitle(), "Messages");
    window.reset();
    orvek::qt::log::Log::done();
}

TEST_F(MainWindowPartsTest, APictureLabelOpensItsLinkWhenClicked) {
    QList<QUrl> opened;
    // The previous opener is returned and restored at the end so that later tests get it back.
    const auto previous = orvek::qt::setUrlOpener([&](const QUrl& url) {
        opened.append(url);
        return true;
    });
    orvek::qt::gui::widgets::HyperLabel label;
    label.resize(40, 20);
    const auto click = [&](Qt::MouseButton button) {
        // Only a release event is sent; it is enough to open the link.
        QMouseEvent release(QEvent::MouseButtonRelease, QPointF(5, 5), button, button, Qt::NoModifier);
        QCoreApplication::sendEvent(&label, &release);
    };
    click(Qt::LeftButton); // no link yet
    label.setUrl(QUrl(QStringLiteral("https://example.invalid/")));
    click(Qt::RightButton);
    click(Qt::LeftButton);
    // Only the left click made after the link was set opens it, and it does so once.
    EXPECT_EQ(opened, (QList<QUrl>{QUrl(QStringLiteral("https://example.invalid/"))}));
    orvek::qt::setUrlOpener(previous);
}

} // namespace
