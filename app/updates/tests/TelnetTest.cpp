/*
 * Tests the Telnet session without any network connection. Its slots on_telnet_message,
 * on_telnet_loggedIn, on_telnet_loggedOut and on_telnet_loginFailed are called directly. record()
 * turns each signal a session emits into one text line, so that a whole sequence of signals
 * compares as a list. Further tests cover the package command lines the session composes, the
 * login time-out read from the setting "telnet/loginTimeout", and the debug log that receives
 * every text. Settings are cleared in SetUp, so each test starts from the default time-out.
 */
#include "UpdatesTest.h"

#include <app/updates/Telnet.h>

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>

#include <memory>
#include <vector>

using vanview::Telnet;

namespace {

/// Writes every signal of a session as one line, in the order they arrive.
QStringList* record(Telnet& telnet) {
    // The list lives on the heap and is deleted when the session is destroyed. The returned
    // pointer must therefore not be read after its session ends.
    auto* events = new QStringList;
    QObject::connect(&telnet, &QObject::destroyed, [events] { delete events; });
    // Connects one argument-less signal to a lambda that appends its name. Names are string
    // literals, so the captured pointers stay valid.
    const auto note = [&telnet, events](auto signal, const char* name) {
        QObject::connect(&telnet, signal, [events, name] { events->append(QString::fromLatin1(name)); });
    };
    note(&Telnet::packageInfoFinished, "packageInfoFinished");
    note(&Telnet::packageInstallFinished, "packageInstallFinished");
    note(&Telnet::packageRemoveFinished, "packageRemoveFinished");
    note(&Telnet::openvantro1Started, "openvantro1Started");
    note(&Telnet::interpreterStopped, "interpreterStopped");
    note(&Telnet::loggedIn, "loggedIn");
    note(&Telnet::loggedOut, "loggedOut");
    QObject::connect(&telnet, &Telnet::errorMessage, [events](const QString& text) { events->append("error " + text); });
    QObject::connect(&telnet, &Telnet::message, [events](const QString& text) { events->append("message " + text); });
    QObject::connect(&telnet, &Telnet::globalVariableReceived, [events](const QString& name, const QString& value) {
        events->append("variable " + name + "=" + value);
    });
    QObject::connect(&telnet, &Telnet::interpreterVersionReceived, [events](const orvek::core::Version& version) {
        events->append("version " + QString::fromStdString(version.toString()));
    });
    return events;
}

class TelnetTest : public ::testing::Test {
protected:
    void SetUp() override {
        updates_test::application();
        QSettings().clear();
    }
};

// The expected events encode the parser's rules, traced case by case. A variable line is "##
// name;;value ##", where the name starts with a letter or "_" and the value may be empty or
// contain single ";". A second ";;", a leading digit, or text before "##" turns the line into a
// plain message. A version with a trailing "." emits no version. Markers are matched
// case-sensitively anywhere in the text.
TEST_F(TelnetTest, TurnsReceivedLinesIntoSignals) {
    struct Case {
        const char* text;
        QStringList events;
    };
    const char* const version = "VantroView Interpreter Version ";
    // When a text holds a finished marker, no message echo is emitted; "Send SIG2 to lcdd." alone
    // does produce an echo. A version line is echoed in full in addition to its version signal,
    // for example "3.0" is reported as 3.0.0.
    const Case cases[] = {
        {"## speed;;0.5 ##\n", {"variable speed=0.5"}},
        {"## speed;;0.5 ##\r\n", {"variable speed=0.5"}},
        {"## _v2;; ##\r\n## pose;;1;2;3 ##\r\n", {"variable _v2=", "variable pose=1;2;3"}},
        {"## a;;b;;c ##\n", {"message ## a;;b;;c ##\n"}},
        {"## 2x;;1 ##\n", {"message ## 2x;;1 ##\n"}},
        {"note ## a;;1 ##\n", {"message note ## a;;1 ##\n"}},
        {"VantroView Interpreter Version 3.0.15", {"version 3.0.15", QString("message ") + version + "3.0.15"}},
        {"VantroView Interpreter Version 3.0.15\r\n",
         {"version 3.0.15", QString("message ") + version + "3.0.15\r\n"}},
        {"VantroView Interpreter Version 3.0", {"version 3.0.0", QString("message ") + version + "3.0"}},
        {"VantroView Interpreter Version 3.0.", {QString("message ") + version + "3.0."}},
        {"\n\n", {"message \n\n"}},
        {"\r\n\r\n", {"message \r\n\r\n"}},
        {"pkginfo finished\r\nsome output\npkginstall finished\n", {"packageInfoFinished", "packageInstallFinished"}},
        {"- pkgremove finished -", {"packageRemoveFinished"}},
        {"vantro-daemons started\r\n", {"openvantro1Started"}},
        {"Send SIG2 to lcdd.\r\n", {"interpreterStopped", "message Send SIG2 to lcdd.\r\n"}},
        {"Send SIG2 to lcdd.\npkginfo finished\n", {"interpreterStopped", "packageInfoFinished"}},
        {"PKGINFO FINISHED\n", {"message PKGINFO FINISHED\n"}},
        {"Password: ", {"message Password: "}},
    };
    for (const Case& c : cases) {
        // A fresh session for each case, so that no state from one text leaks into the next. The
        // second argument is false here and true in the sudo test.
        Telnet telnet(nullptr, false);
        QStringList* events = record(telnet);
        telnet.on_telnet_message(QString::fromLatin1(c.text));
        EXPECT_EQ(*events, c.events) << '"' << c.text << '"';
    }
}

// With the second argument true, a prompt before the login is still passed on. The first prompt
// after a login is swallowed and the next one is passed on. A logout ends the swallowing, so a
// prompt after a login and logout with no prompt between them is shown.
TEST_F(TelnetTest, SwallowsOnePasswordPromptAfterALoginWithSudo) {
    Telnet telnet(nullptr, true);
    QStringList* events = record(telnet);
    telnet.on_telnet_message("Password: ");
    telnet.on_telnet_loggedIn();
    telnet.on_telnet_message("Password: \r\n");
    telnet.on_telnet_message("Password: \r\n");
    telnet.on_telnet_loggedOut();
    telnet.on_telnet_loggedIn();
    telnet.on_telnet_loggedOut();
    telnet.on_telnet_message("Password:");
    EXPECT_EQ(*events, (QStringList{"message Password: ", "loggedIn", "message Password: \r\n", "loggedOut",
                                    "loggedIn", "loggedOut", "message Password:"}));
}

// packageInfo keeps firmware names. Install and remove drop "vantro-firmware",
// "vantroarm-firmware" and names starting with "vantro-firmware-". When no name is left, the bare
// script path remains.
TEST_F(TelnetTest, ComposesThePackageCommandsWithoutFirmwareAndQuoted) {
    Telnet telnet(nullptr, false);
    EXPECT_EQ(telnet.packageInfo({"vantro-daemons", "vantro-firmware"}),
              "/home/vantro/.packages/pkginfo.sh vantro-daemons vantro-firmware");
    EXPECT_EQ(telnet.packageInstall({"vantro-firmware-1.0", "vantro-daemons"}),
              "/home/vantro/.packages/pkginstall.sh vantro-daemons");
    EXPECT_EQ(telnet.packageRemove({"vantroarm-firmware", "libfoo+1", "vantro-firmware"}),
              "/home/vantro/.packages/pkgremove.sh libfoo+1");
    EXPECT_EQ(telnet.packageInstall({"vantro-firmware"}), "/home/vantro/.packages/pkginstall.sh");
    EXPECT_EQ(telnet.packageInfo({}), "/home/vantro/.packages/pkginfo.sh");
    EXPECT_EQ(telnet.startDaemons(), "/home/vantro/.packages/start-vantro-daemons.sh");
    // Names that are not plain are single-quoted for the shell, and a quote inside a name is
    // written as '\''. An empty name becomes ''.
    EXPECT_EQ(telnet.packageInstall({"x; rm -rf /", "it's", "$(reboot)", ""}),
              "/home/vantro/.packages/pkginstall.sh 'x; rm -rf /' 'it'\\''s' '$(reboot)' ''");
    // "Vantro-firmware" is not a firmware package: the test is case-sensitive.
    EXPECT_EQ(telnet.packageRemove({"Vantro-firmware"}), "/home/vantro/.packages/pkgremove.sh Vantro-firmware");
}

// With a 50 ms time-out, exactly one "Error: Login failed" arrives, and waiting another 300 ms
// brings no second one. In the second block, a login stops the timer, and a later
// on_telnet_loginFailed reports once by itself.
TEST_F(TelnetTest, ReportsAFailedLoginAfterTheTimeOut) {
    QSettings().setValue("telnet/loginTimeout", 50);
    {
        Telnet telnet(nullptr, false);
        QSignalSpy errors(&telnet, &Telnet::errorMessage);
        telnet.startLoginTimer();
        ASSERT_TRUE(errors.wait(5000));
        EXPECT_FALSE(errors.wait(300));
        ASSERT_EQ(errors.size(), 1);
        EXPECT_EQ(errors.first().first().toString(), "Error: Login failed");
    }
    {
        Telnet telnet(nullptr, false);
        QSignalSpy errors(&telnet, &Telnet::errorMessage);
        telnet.startLoginTimer();
        telnet.on_telnet_loggedIn();
        EXPECT_FALSE(errors.wait(300));
        telnet.on_telnet_loginFailed();
        EXPECT_EQ(errors.size(), 1);
    }
}

// Eight sessions are started 23 ms apart, and each one measures with its own clock from its own
// start. Every time-out must take at least the full 200 ms.
TEST_F(TelnetTest, TheLoginTimeOutNeverComesEarly) {
    // Sessions started at different moments of the clock's second: a timer that rounds its end to a
    // convenient moment ends some of them early.
    const int timeout = 200;
    QSettings().setValue("telnet/loginTimeout", timeout);
    std::vector<std::unique_ptr<Telnet>> sessions;
    std::vector<std::unique_ptr<QElapsedTimer>> clocks;
    std::vector<qint64> waited;
    for (int k = 0; k < 8; ++k) {
        sessions.push_back(std::make_unique<Telnet>(nullptr, false));
        clocks.push_back(std::make_unique<QElapsedTimer>());
        QElapsedTimer* clock = clocks.back().get();
        QObject::connect(sessions.back().get(), &Telnet::errorMessage,
                         [clock, &waited] { waited.push_back(clock->nsecsElapsed()); });
        clock->start();
        sessions.back()->startLoginTimer();
        QTest::qSleep(23);
    }
    QElapsedTimer overall;
    overall.start();
    // WaitForMoreEvents blocks for up to 50 ms per pass, so the loop does not spin. The 10 s limit
    // ends the test if some time-outs never fire.
    while (waited.size() < sessions.size() && overall.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    ASSERT_EQ(waited.size(), sessions.size());
    for (const qint64 nanoseconds : waited)
        EXPECT_GE(nanoseconds, qint64(timeout) * 1000000) << "the time-out came early";
}

TEST_F(TelnetTest, WritesEveryReceivedTextToItsDebugLog) {
    // The log file's path lies under the user's home directory.
    EXPECT_TRUE(Telnet::debugLogPath().startsWith(updates_test::home() + "/Brandel/VantroView4/"));
    {
        Telnet telnet(nullptr, false);
        telnet.on_telnet_message("old session\n");
    }
    {
        Telnet telnet(nullptr, false);
        telnet.on_telnet_message("pkginfo finished\r\n");
        telnet.on_telnet_message("## a;;1 ##");
    }
    // Only the second session's texts are in the file, unchanged and without separators. The log
    // is therefore replaced for each new session, not appended to.
    QFile log(Telnet::debugLogPath());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_EQ(log.readAll(), "pkginfo finished\r\n## a;;1 ##");
}

} // namespace
