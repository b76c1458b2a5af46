// The robot's connection toolbar on the fake editor: the module serves the robot's dialog and toolbar only; the
// address field lists the device's history and stores the address without blanks; the connect button shows the
// device's state with its icons and tool tips, connects after storing address and history as one undo step, and
// disconnects; clicks are ignored while connecting and until the next state arrives.

#include "RobotUiTest.h"

#include <orvek/core/StringList.h>
#include <orvek/qt/Menu.h>

#include <QContextMenuEvent>
#include <QIcon>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

using orvek::core::StringList;
using plugtest::FakeDeviceHost;
using robotuitest::Lines;
using robotuitest::role;
using robotuitest::typeId;
using robotuitest::Variant;
using robotuitest::VariableKind;

/// The icon's picture at the button's size, as a pixmap holds it.
QImage pictureOf(const QIcon& icon) { return icon.pixmap(QSize(40, 40)).toImage(); }

/// Whether the button shows the icon of that file. The expected picture goes the same way from the file as the
/// shown one, through a pixmap, which premultiplies the alpha: the file's own pixels would only match where turning
/// them back is lossless, and how many semi-transparent pixels come back changed depends on the processor.
bool showsIcon(const QToolButton& button, const char* file) {
    const QImage shown = pictureOf(button.icon());
    if (!file)
        return button.icon().isNull() || shown.isNull();
    const QImage expected = pictureOf(QIcon(QStringLiteral(":/dev_vantro_ui/icons/") + QLatin1String(file)));
    return !expected.isNull() && shown == expected;
}

class ToolbarTest : public ::testing::Test {
protected:
    void SetUp() override {
        host.setValue(VariableKind::ConfigVariable, "ipAddress", Variant(std::string("10.0.0.5:9720")));
        host.setValue(VariableKind::ConfigVariable, "ipAddressHistory",
                      Variant(StringList{"10.0.0.5:9720", "127.0.0.1"}));
        host.directAnswers["1005"] = Variant(-1);
    }

    void load() {
        toolbar = host.loadWidget(robotuitest::module(), typeId, "toolbar");
        ASSERT_NE(toolbar, nullptr);
        field = uitest::child<QComboBox>(*toolbar, "addressInput");
        button = uitest::child<QToolButton>(*toolbar, "Orvek GmbH Vantro ConnectButton");
        ASSERT_TRUE(field && button);
    }

    /// Types the text into the address field, replacing what it holds (no editing-finished yet).
    void type(const QString& text) { field->lineEdit()->setText(text); }

    FakeDeviceHost host;
    std::unique_ptr<plugin::gui::DeviceWidget> toolbar;
    QComboBox* field = nullptr;
    QToolButton* button = nullptr;
};

TEST_F(ToolbarTest, TheModuleServesTheRobotsDialogAndToolbarOnly) {
    plugin::gui::Interface& module = robotuitest::module();
    EXPECT_EQ(module.getPluginInfo().getVendor(), "Orvek GmbH");
    EXPECT_EQ(module.getPluginInfo().getName(), "Vantro");
    EXPECT_EQ(module.getPluginInfo().getDescription(), "not specified");
    EXPECT_TRUE(host.serves(module, typeId, "dialog"));
    EXPECT_TRUE(host.serves(module, typeId, "toolbar"));
    for (const char* kind : {"Dialog", "schematic", ""})
        EXPECT_FALSE(host.serves(module, typeId, kind)) << kind;
    EXPECT_FALSE(host.serves(module, "Orvek GmbH Vantro ", "dialog")) << "ids compare whole";
    EXPECT_FALSE(host.serves(module, "Orvek GmbH Local Camera", "toolbar"));
    plugtest::FakeUnitHost units;
    EXPECT_FALSE(units.serves(module, typeId, "dialog")) << "no unit widgets";
    EXPECT_TRUE(host.calls().empty()) << "a probe builds nothing";
}

TEST_F(ToolbarTest, TheToolbarListsTheHistoryAndShowsTheDevicesState) {
    load();
    EXPECT_EQ(host.calls(), (Lines{"register config ipAddress 1", "register config ipAddressHistory 1",
                                   "direct 1005 <empty>", "direct 1005 <empty>"}))
        << "the state is asked when the toolbar is made and again for its texts";
    EXPECT_EQ(iouitest::itemTexts(*field), (QStringList{"10.0.0.5:9720", "127.0.0.1"}));
    EXPECT_EQ(field->currentText(), QStringLiteral("10.0.0.5:9720"));
    EXPECT_TRUE(field->isEnabled());
    EXPECT_TRUE(showsIcon(*button, "wifi_disconnect.png"));
    EXPECT_EQ(button->toolTip(), QStringLiteral("Not connected."));
    EXPECT_EQ(button->size(), QSize(27, 27));
    EXPECT_EQ(button->iconSize(), QSize(27, 27));
    EXPECT_EQ(toolbar->maximumWidth(), 250);
    EXPECT_EQ(toolbar->helpContext(), QStringLiteral("toolbar"));
    uitest::screenshot(*toolbar, QStringLiteral("robot_toolbar"));

    // A robot that is connected already: the address cannot be changed.
    host.directAnswers["1005"] = Variant(3);
    load();
    EXPECT_FALSE(field->isEnabled());
    EXPECT_TRUE(showsIcon(*button, "wifi_connect3.png"));
    EXPECT_EQ(button->toolTip(), QStringLiteral("Connected to 10.0.0.5:9720."));

    // A device without run side answers nothing: it counts as not connected.
    host.directAnswers.clear();
    load();
    EXPECT_TRUE(field->isEnabled());
    EXPECT_EQ(button->toolTip(), QStringLiteral("Not connected."));
}

TEST_F(ToolbarTest, FinishedEditingStoresTheAddressWithoutBlanksOnce) {
    load();
    host.clearCalls();
    type(QStringLiteral(" 10.0. 0.7\t"));
    emit field->lineEdit()->editingFinished();
    EXPECT_EQ(host.calls(), (Lines{"write config ipAddress 10.0.0.7"}));
    EXPECT_EQ(field->currentText(), QStringLiteral("10.0.0.7"));

    host.clearCalls();
    emit field->lineEdit()->editingFinished();
    EXPECT_TRUE(host.calls().empty()) << "the stored address is not written again";
}

TEST_F(ToolbarTest, ConnectingStoresAddressAndHistoryAsOneStepThenIgnoresClicksUntilAStateArrives) {
    load();
    host.clearCalls();
    type(QStringLiteral("192.168.0.20"));
    button->click();
    EXPECT_EQ(host.calls(), (Lines{"direct 1005 <empty>", "begin Set IP Address", "write config ipAddress 192.168.0.20",
                                   "write config ipAddressHistory (\"192.168.0.20\" \"10.0.0.5:9720\" \"127.0.0.1\")",
                                   "end", "connect"}));

    host.clearCalls();
    button->click();
    EXPECT_TRUE(host.calls().empty()) << "a second click before the device answers does nothing";

    // The device reports the attempt; a known address keeps its place in the history.
    host.postMessage(role(1005), Variant(-1));
    host.clearCalls();
    type(QStringLiteral("127.0.0.1"));
    button->click();
    EXPECT_EQ(host.calls(), (Lines{"direct 1005 <empty>", "begin Set IP Address", "write config ipAddress 127.0.0.1",
                                   "end", "connect"}));

    // The stored address again, which the history holds: nothing to store, so no undo step either.
    host.postMessage(role(1005), Variant(-1));
    host.clearCalls();
    button->click();
    EXPECT_EQ(host.calls(), (Lines{"direct 1005 <empty>", "connect"}));
}

TEST_F(ToolbarTest, TheButtonFollowsTheDevicesMessagesAndDisconnectsWhenConnected) {
    load();
    const QString address = QStringLiteral("10.0.0.5:9720");
    host.postMessage(role(0), Variant(1));
    EXPECT_TRUE(showsIcon(*button, "wifi_connect2.png"));
    EXPECT_EQ(button->toolTip(), QStringLiteral("Connecting to %1.").arg(address));
    EXPECT_TRUE(field->isEnabled()) << "a connecting frame leaves the field as it is";
    host.clearCalls();
    button->click();
    EXPECT_TRUE(host.calls().empty()) << "clicks are ignored while connecting";

    host.deviceConnected();
    EXPECT_FALSE(field->isEnabled());
    host.postMessage(role(1005), Variant(3));
    EXPECT_TRUE(showsIcon(*button, "wifi_connect3.png"));
    EXPECT_EQ(button->toolTip(), QStringLiteral("Connected to %1.").arg(address));
    EXPECT_FALSE(field->isEnabled());

    host.directAnswers["1005"] = Variant(3);
    button->click();
    EXPECT_EQ(host.calls(), (Lines{"direct 1005 <empty>", "disconnect"}));

    host.postMessage(role(1005), Variant(4));
    EXPECT_TRUE(showsIcon(*button, "wifi_connect3passive.png"));
    EXPECT_FALSE(showsIcon(*button, "wifi_connect3.png")) << "the passive icon is not the connected one";
    EXPECT_EQ(button->toolTip(), QStringLiteral("Connected to %1.").arg(address)) << "the passive state keeps it";
    host.clearCalls();
    button->click();
    EXPECT_EQ(host.calls(), (Lines{"direct 1005 <empty>", "disconnect"})) << "a passive connection ends as well";

    host.deviceDisconnected();
    EXPECT_FALSE(field->isEnabled()) << "the state message that follows enables the field";
    host.postMessage(role(1005), Variant(-1));
    EXPECT_TRUE(field->isEnabled());
    EXPECT_TRUE(showsIcon(*button, "wifi_disconnect.png"));
    host.postMessage(role(1005), Variant(7));
    EXPECT_TRUE(showsIcon(*button, nullptr)) << "a state without icon shows none";
    EXPECT_EQ(button->toolTip(), QStringLiteral("Not connected.")) << "and keeps the tool tip";

    host.clearCalls();
    host.postMessage(role(1013), Variant(0.5f));
    EXPECT_TRUE(host.calls().empty());
}

TEST_F(ToolbarTest, ReturnConnectsWithTheTextAsTypedEvenWhileTheButtonIgnoresClicks) {
    load();
    host.postMessage(role(0), Variant(2));
    host.clearCalls();
    type(QStringLiteral(" 10.0.0.9"));
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_EQ(host.calls(), (Lines{"direct 1005 <empty>", "begin Set IP Address", "write config ipAddress  10.0.0.9",
                                   "write config ipAddressHistory (\" 10.0.0.9\" \"10.0.0.5:9720\" \"127.0.0.1\")",
                                   "end", "connect", "write config ipAddress 10.0.0.9"}))
        << "the blank-free address follows as a second change";
    EXPECT_EQ(iouitest::itemTexts(*field), (QStringList{"10.0.0.5:9720", "127.0.0.1"}))
        << "Return adds no item: the items are the device's history";

    host.directAnswers["1005"] = Variant(3);
    host.clearCalls();
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_EQ(host.calls(), (Lines{"direct 1005 <empty>", "disconnect"}));
}

TEST_F(ToolbarTest, TheFieldFollowsTheAddressAndTheHistoryWithoutWriting) {
    load();
    host.clearCalls();
    host.deliver(VariableKind::ConfigVariable, "ipAddress", Variant(std::string("10.1.1.1")));
    EXPECT_EQ(field->currentText(), QStringLiteral("10.1.1.1"));
    host.setValue(VariableKind::ConfigVariable, "ipAddressHistory", Variant(StringList{"10.1.1.1", "10.0.0.5:9720"}));
    host.deliver(VariableKind::ConfigVariable, "ipAddressHistory", Variant(StringList{"10.1.1.1", "10.0.0.5:9720"}));
    EXPECT_EQ(iouitest::itemTexts(*field), (QStringList{"10.1.1.1", "10.0.0.5:9720"}));
    EXPECT_EQ(field->currentText(), QStringLiteral("10.0.0.5:9720")) << "the stored address";
    EXPECT_TRUE(host.callsStartingWith("write").empty());
}

TEST_F(ToolbarTest, TextsFollowTheLanguageAndTheFieldsMenuOffersTheToolbarsHelp) {
    host.translations[QStringLiteral("Not connected.")] = QStringLiteral("Nicht verbunden.");
    host.translations[QStringLiteral("Connected to %1.")] = QStringLiteral("Verbunden mit %1.");
    load();
    EXPECT_EQ(button->toolTip(), QStringLiteral("Nicht verbunden."));
    host.directAnswers["1005"] = Variant(3);
    host.clearCalls();
    host.translate();
    EXPECT_EQ(host.calls(), (Lines{"direct 1005 <empty>"}));
    EXPECT_EQ(button->toolTip(), QStringLiteral("Verbunden mit 10.0.0.5:9720."));

    // The menu and its own actions (the separator) are gone once it was shown: what they are is noted meanwhile.
    QList<QAction*> offered;
    QList<bool> separators;
    const auto previous = orvek::qt::setMenuRunner([&offered, &separators](QMenu& menu, const QPoint&) {
        offered = menu.actions();
        for (const QAction* action : offered)
            separators << action->isSeparator();
        return static_cast<QAction*>(nullptr);
    });
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(2, 2), QPoint(2, 2));
    QApplication::sendEvent(field->lineEdit(), &event);
    orvek::qt::setMenuRunner(previous);
    ASSERT_GE(offered.size(), 3);
    EXPECT_TRUE(separators[separators.size() - 2]);
    EXPECT_EQ(offered.back(), host.helpAction(QStringLiteral("toolbar")));
    EXPECT_EQ(host.helpContexts.front(), QStringLiteral("toolbar"));
}

} // namespace
