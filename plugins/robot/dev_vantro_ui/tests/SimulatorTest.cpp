// The robot's toolbar and dialog as the editor shows them: built by the editor's device of a project's robot, whose
// run side is dev_vantro_sim, against the simulated robot on 127.0.0.1. The toolbar connects (the address and its
// history become one undo step), both widgets show the state, the charger page shows the robot's values, its button
// sends the charger a direct command, and the toolbar disconnects.

#include "DeviceFixture.h"

#include <editor/views/DialogWrapper.h>

#include <engine/device/model/DeviceInstance.h>
#include <engine/model/Variable.h>

#include <vantrosim/Simulator.h>

#include <gtest/gtest.h>

#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>

#include <chrono>
#include <functional>
#include <string>
#include <thread>

namespace {

using wirebench::project::DevicePtr;

/// Keeps the Qt events flowing (the device's timers, the queued messages) until `done` holds or `within` passes;
/// the editor's refresh hands the device's news to the widgets every 20 ms meanwhile.
bool waitFor(const DevicePtr& device, const std::function<bool()>& done,
             std::chrono::milliseconds within = std::chrono::seconds(15)) {
    const auto deadline = std::chrono::steady_clock::now() + within;
    auto refresh = std::chrono::steady_clock::now();
    for (;;) {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents();
        if (std::chrono::steady_clock::now() >= refresh) {
            device->updateGui();
            refresh = std::chrono::steady_clock::now() + std::chrono::milliseconds(20);
        }
        if (done())
            return true;
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

template <class Widget>
Widget* child(QWidget* parent, const char* name) {
    auto* widget = parent ? parent->findChild<Widget*>(QString::fromLatin1(name)) : nullptr;
    EXPECT_NE(widget, nullptr) << name;
    return widget;
}

class SimulatorTest : public editor_test::DeviceFixture {
protected:
    void SetUp() override {
        DeviceFixture::SetUp();
        const auto folder = std::filesystem::path(qEnvironmentVariable("VANVIEW_SOURCE_DIR").toStdString()) /
                            "vanview2" / "devices" / "robot";
        auto& types = lumgen::device::model::DeviceTypeRegistry::singleton();
        if (!types.getByXmlId(util::XmlString("Orvek GmbH Vantro")))
            types.loadDeviceTypes(folder);
        vantrosim::Options options;
        options.port = 0;
        simulator = std::make_unique<vantrosim::Simulator>(options);
        simulator->start();
    }

    void TearDown() override {
        simulator->stop();
        DeviceFixture::TearDown();
    }

    std::string address() const { return "127.0.0.1:" + std::to_string(simulator->port()); }

    std::unique_ptr<vantrosim::Simulator> simulator;
};

TEST_F(SimulatorTest, TheToolbarConnectsTheRobotThePagesShowItsValuesAndSendItCommands) {
    const DevicePtr device = addDevice("Robot", "Orvek GmbH Vantro");
    ASSERT_NE(device->getInterface(), nullptr) << "dev_vantro_ui is the robot's editor plug-in";
    QWidget* toolbar = device->widget("toolbar", true);
    ASSERT_NE(toolbar, nullptr);
    auto* wrapper = qobject_cast<wirebench::project::DialogWrapper*>(device->widget("dialog", true));
    ASSERT_NE(wrapper, nullptr);
    QWidget* dialog = wrapper->pluginWidget();

    auto* field = child<QComboBox>(toolbar, "addressInput");
    auto* button = child<QToolButton>(toolbar, "Orvek GmbH Vantro ConnectButton");
    auto* baseButton = child<QToolButton>(child<QWidget>(dialog, "base"), "Orvek GmbH Vantro ConnectButton");
    ASSERT_TRUE(field && button && baseButton);
    EXPECT_TRUE(field->isEnabled()) << "not connected";

    field->lineEdit()->setText(QString::fromStdString(address()));
    button->click();
    EXPECT_EQ(project->macros, (std::vector<std::string>{"begin Set IP Address", "end"}));
    EXPECT_EQ(device->deviceInstance()->getConfigVar("ipAddress")->read().toString(), address());
    ASSERT_TRUE(waitFor(device, [&] { return device->isConnected() && !field->isEnabled(); }))
        << button->toolTip().toStdString();
    // The editor's language (German here) comes from the type's catalogue.
    const QString connected = device->trans("Connected to %1.").arg(QString::fromStdString(address()));
    EXPECT_EQ(connected.left(13), QStringLiteral("Verbunden mit"));
    ASSERT_TRUE(waitFor(device, [&] { return button->toolTip() == connected && baseButton->toolTip() == connected; }))
        << "both widgets show the state: " << baseButton->toolTip().toStdString();
    EXPECT_TRUE(simulator->hasClient());
    ASSERT_TRUE(waitFor(device, [&] { return field->count() > 0; })) << "the device writes the history on connecting";
    EXPECT_EQ(field->itemText(0), QString::fromStdString(address()));

    // The charger page shows what the robot reports, and sends the charger's commands.
    QWidget* charger = child<QWidget>(dialog, "charger0");
    // The robot's battery drains from 24.5 V while it runs on its battery.
    const auto voltage = [&] {
        const QString text = child<QLabel>(charger, "batteryVoltage")->text();
        return text.endsWith(QLatin1Char('V')) ? text.chopped(1).toDouble() : 0.0;
    };
    ASSERT_TRUE(waitFor(device, [&] {
        return child<QLabel>(charger, "version")->text() == QStringLiteral("1.4.12") && voltage() > 20 &&
               voltage() <= 24.5;
    })) << child<QLabel>(charger, "batteryVoltage")->text().toStdString();
    EXPECT_EQ(child<QLabel>(charger, "bat1temp")->text(), QStringLiteral("25\u00b0C"));
    // A charger in error: the robot reports the error and from then on the state "Error", in which the page shows
    // the error text.
    simulator->raiseChargerError(0, "Overheated");
    ASSERT_TRUE(waitFor(device, [&] { return child<QLabel>(charger, "state")->text() == QStringLiteral("Error"); }))
        << child<QLabel>(charger, "state")->text().toStdString();
    simulator->raiseChargerError(0, "Still overheated");
    ASSERT_TRUE(waitFor(device, [&] {
        return child<QLabel>(charger, "error")->text() == QStringLiteral("Still overheated");
    })) << child<QLabel>(charger, "error")->text().toStdString();
    simulator->clearCommands();
    child<QPushButton>(charger, "clearErrorButton")->click();
    ASSERT_TRUE(waitFor(device, [&] {
        for (const auto& command : simulator->commands())
            if (command.command == "Charger::clearError")
                return command.arguments == R"({"charger":0})";
        return false;
    }));

    // The toolbar disconnects; the address can be changed again.
    button->click();
    ASSERT_TRUE(waitFor(device, [&] { return !device->isConnected() && field->isEnabled(); }));
    EXPECT_EQ(button->toolTip(), device->trans("Not connected."));
    EXPECT_TRUE(simulator->waitForClient(false, std::chrono::seconds(10)));
}

} // namespace
