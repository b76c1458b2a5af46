/*
 * Checks how DeviceDelegateImpl follows a device's runs and feeds its widgets, using the
 * DevRunFixture's device, project and run helpers. Outside a run the delegate's simulation
 * callback is the device instance itself. startRun hands the callback to the run's device session,
 * and endRun or removing the device hands it back. flush gathers what the attached widgets asked
 * for and delivers it as one bundle keyed by variable kind and name. Connection events and
 * messages pass straight through to the widgets.
 */
#include <devrun/DevRunFixture.h>

#include <engine/device/plugin/DeviceDelegateImpl.h>
#include <engine/model/Variable.h>

#include <common/Threads.h>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>

using lumgen::device::model::DeviceInstance;
using lumgen::device::plugin::DeviceDelegateImpl;
using lumgen::device::sim::ReadSimulator;
using lumgen::test::memoryType;
using lumgen::test::RecordingWidget;
using lumgen::test::Values;
using orvek::core::variant::Variant;
using plugin::gui::VariableKind;
using plugin::simulation::DeviceCallback;

namespace {

using DeviceDelegateTest = lumgen::test::DevRunFixture;
using Delivery = RecordingWidget::Delivery;

TEST_F(DeviceDelegateTest, OutsideRunsModelChangesReachAttachedWidgetsAsOneValueHistories) {
    DeviceDelegateImpl delegate(device);
    EXPECT_EQ(delegate.getSimCallback(), static_cast<DeviceCallback*>(device.get()));
    EXPECT_FALSE(delegate.getExecutionSession());

    device->getConfigVar("period")->write(Variant(11)); // nobody listens yet: not gathered
    RecordingWidget widget(delegate);
    // A flush delivers to each attached widget even when nothing was gathered, so this first
    // delivery exists but is empty.
    delegate.flush();
    ASSERT_EQ(widget.deliveries.size(), 1u);
    EXPECT_TRUE(widget.deliveries[0].empty());

    device->getConfigVar("period")->write(Variant(20));
    device->getStateVar("status")->write(Variant(3));
    delegate.flush();
    ASSERT_EQ(widget.deliveries.size(), 2u);
    // Both changes arrive in one bundle, grouped by variable kind, each as a history holding only
    // its latest value.
    EXPECT_EQ(widget.deliveries[1], (Delivery{{VariableKind::StateVariable, {{"status", Values{"3"}}}},
                                              {VariableKind::ConfigVariable, {{"period", Values{"20"}}}}}));
}

TEST_F(DeviceDelegateTest, FollowsARunFromItsStartToItsEnd) {
    DeviceDelegateImpl delegate(device);
    RecordingWidget widget(delegate);
    // The depths registered here, 3 for "value", are what the run later keeps for this widget.
    delegate.registerInput("value", 3);
    delegate.registerOutput("command", 1);
    delegate.registerStateVariable("status", 1);

    startRun();
    ASSERT_TRUE(session->getDeviceExecutionSession(device));
    EXPECT_EQ(delegate.getSimCallback(), static_cast<DeviceCallback*>(session->getDeviceExecutionSession(device).get()));
    EXPECT_EQ(delegate.getExecutionSession(), session);

    // The depth the widget asked for reaches the run: the poll hands over the last three values.
    for (int i = 0; i < 4; ++i)
        pass<ReadSimulator>();
    // Four read passes give the input the values 1 to 4, so with depth 3 the poll hands over 2, 3
    // and 4.
    session->pollHistory();
    ASSERT_EQ(widget.deliveries.size(), 1u);
    EXPECT_EQ(widget.deliveries[0][VariableKind::Input]["value"], (Values{"2", "3", "4"}));
    EXPECT_TRUE(widget.deliveries[0][VariableKind::ConfigVariable].empty()) << "configuration variables are not polled";

    endRun();
    EXPECT_EQ(delegate.getSimCallback(), static_cast<DeviceCallback*>(device.get()));
    EXPECT_FALSE(delegate.getExecutionSession());
    EXPECT_EQ(pluginCallback(), static_cast<DeviceCallback*>(device.get())) << "the device session is gone";
    // The run's values stayed in the session, so this flush shows the model's own values for the
    // three registered names rather than 2, 3 and 4.
    delegate.flush();
    ASSERT_EQ(widget.deliveries.size(), 2u);
    EXPECT_EQ(widget.deliveries[1], (Delivery{{VariableKind::Input, {{"value", Values{"<empty>"}}}},
                                              {VariableKind::Output, {{"command", Values{"<empty>"}}}},
                                              {VariableKind::StateVariable, {{"status", Values{"0"}}}}}));
}

// A delegate made after startRun takes the run's session at once, while a delegate for a device
// the run gave no session keeps the instance as its callback.
TEST_F(DeviceDelegateTest, ADelegateMadeDuringARunJoinsItAtOnce) {
    const auto silent = DeviceInstance::create(memoryType("Silent", true), project.get(), "Silent");
    project->addDeviceInstance(silent);
    startRun();
    DeviceDelegateImpl late(device);
    EXPECT_EQ(late.getExecutionSession(), session);
    EXPECT_EQ(late.getSimCallback(), static_cast<DeviceCallback*>(session->getDeviceExecutionSession(device).get()));
    DeviceDelegateImpl quiet(silent);
    EXPECT_EQ(quiet.getSimCallback(), static_cast<DeviceCallback*>(silent.get())) << "no session: the instance serves";
    endRun();
    EXPECT_EQ(late.getSimCallback(), static_cast<DeviceCallback*>(device.get()));
}

// Removing the device during the run drops its device session, so the delegate and the plug-in
// both fall back to the instance before endRun.
TEST_F(DeviceDelegateTest, LetsTheRunGoWhenItsDeviceLeavesTheProjectDuringARun) {
    DeviceDelegateImpl delegate(device);
    startRun();
    ASSERT_TRUE(project->removeDeviceInstance(device));
    EXPECT_FALSE(session->getDeviceExecutionSession(device));
    EXPECT_FALSE(delegate.getExecutionSession()) << "for the removed device the run is over";
    EXPECT_EQ(delegate.getSimCallback(), static_cast<DeviceCallback*>(device.get()));
    EXPECT_EQ(pluginCallback(), static_cast<DeviceCallback*>(device.get())) << "the device session is gone";
    endRun();
}

TEST_F(DeviceDelegateTest, AWidgetMayWriteItsDeviceWhileItIsBeingUpdated) {
    // A widget that shows a value in an edit which reports every change, as a spin box does: the
    // write comes back to the delegate while it hands over its news.
    struct EchoingWidget : RecordingWidget {
        using RecordingWidget::RecordingWidget;
        void update(const plugin::gui::DeviceHistoryBundle& bundle) override {
            RecordingWidget::update(bundle);
            // Writing only on the first delivery makes the second flush deliver that single write
            // and nothing more.
            if (deliveries.size() == 1)
                writeConfigVariable("period", Variant(33));
        }
    };
    auto delegate = std::make_shared<DeviceDelegateImpl>(device);
    auto widget = std::make_shared<EchoingWidget>(*delegate);
    // Both flushes run on a worker so that a delegate blocking on its own write shows up as a
    // timeout instead of hanging the test. The shared pointers let every object be handed to
    // abandon in that case.
    auto flushes = std::make_shared<lumgen::test::Worker>([delegate] {
        delegate->flush();
        delegate->flush();
    });
    if (!flushes->finishedWithin(std::chrono::seconds(5))) {
        lumgen::test::abandon({project, device, delegate, widget, flushes});
        FAIL() << "the delegate waits for itself";
    }
    ASSERT_EQ(widget->deliveries.size(), 2u);
    EXPECT_EQ(widget->deliveries[1], (Delivery{{VariableKind::ConfigVariable, {{"period", Values{"33"}}}}}));
}

TEST_F(DeviceDelegateTest, PassesConnectionEventsAndMessagesToItsWidgets) {
    DeviceDelegateImpl delegate(device);
    RecordingWidget widget(delegate);
    delegate.connected();
    delegate.messageReceived(plugin::plugin::DataRole(1001), Variant(std::string("x")));
    delegate.disconnected();
    // Events reach the widget in call order, and the message arrives with its role number and its
    // text.
    EXPECT_EQ(widget.events, (std::vector<std::string>{"connected", "message 1001 x", "disconnected"}));
}

} // namespace
