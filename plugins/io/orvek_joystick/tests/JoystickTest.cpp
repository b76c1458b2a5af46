// The joystick library over the scripted fake controller layer: the display names, selecting and releasing a
// controller with each failure's text and the state it leaves, the mapping of axes, sliders and hats to the
// state's entries, and a controller that is unplugged while it is read.

#include <orvek/joystick/FakeBackend.h>
#include <orvek/joystick/Joystick.h>

#include <orvek/core/Exception.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace orvek::joystick;
using Strings = std::vector<std::string>;

// Lies outside the eight hat values, so hatEntries gives (0, 0). add fills every hat with it so
// that unscripted hats read as centred rather than as value 0, which maps to (0, -999).
constexpr std::uint32_t centred = 0xffffffffu;

// Returns the message of a core::Exception, or "no failure" when none is thrown; any other
// exception type propagates.
std::string failureOf(const std::function<void()>& operation) {
    try {
        operation();
    } catch (const orvek::core::Exception& error) {
        return error.getMessage();
    }
    return "no failure";
}

class JoystickTest : public ::testing::Test {
protected:
    // Each test installs a factory over its own script, so backends created during the test read
    // and log through it.
    void SetUp() override { FakeBackend::install(script); }
    // Resetting the factory to null means no later test builds a fake over this fixture's script.
    void TearDown() override { Backend::setFactory(nullptr); }

    // Returns a reference into script->controllers, which the next push_back may invalidate. Tests
    // therefore use it before the next add, and use script->find afterwards.
    FakeBackend::Controller& add(const std::string& id, const std::string& name, std::vector<AxisKind> axes = {},
                                 int buttons = 0, int hats = 0) {
        FakeBackend::Controller controller;
        controller.id = id;
        controller.name = name;
        controller.axes = std::move(axes);
        controller.buttons = buttons;
        controller.hats = hats;
        controller.state.hats = {centred, centred, centred, centred};
        script->controllers.push_back(controller);
        return script->controllers.back();
    }

    Joystick::State read(const Joystick& joystick) const {
        // A fresh State starts with empty vectors, which getState grows to sixteen entries.
        Joystick::State state;
        joystick.getState(&state);
        return state;
    }

    static std::vector<int> axes(const Joystick::State& state) {
        return std::vector<int>(state.axes.begin(), state.axes.end());
    }

    bool called(const std::string& call) const {
        // True only for an exact log line, such as "acquire pad".
        return std::find(script->calls.begin(), script->calls.end(), call) != script->calls.end();
    }

    std::shared_ptr<FakeBackend::Script> script = std::make_shared<FakeBackend::Script>();
};

TEST_F(JoystickTest, RepeatedNamesAreNumberedInListOrder) {
    // Two controllers share the name A, so both are numbered; once B is alone, and then once the
    // list is empty, nothing is numbered.
    add("1", "A");
    add("2", "A");
    add("3", "B");
    Joystick joystick;
    EXPECT_EQ(joystick.getAvailableJoysticks(), (orvek::core::StringList{"A (1)", "A (2)", "B"}));
    script->controllers = {script->controllers[2]};
    EXPECT_EQ(joystick.getAvailableJoysticks(), orvek::core::StringList{"B"});
    script->controllers.clear();
    EXPECT_TRUE(joystick.getAvailableJoysticks().isEmpty());
}

TEST_F(JoystickTest, AControllerWithTwoAxesAHatAndTwelveButtonsIsReadIntoItsEntries) {
    // X and Y map to fields 0 and 1, and so to entries 0 and 1. The one hat follows at entries 2
    // and 3.
    FakeBackend::Controller& pad = add("pad", "Pad", {AxisKind::X, AxisKind::Y}, 12, 1);
    pad.state.axes[0] = -500;
    pad.state.axes[1] = 999;
    pad.state.hats[0] = 9000;
    pad.state.buttons[0] = 0x80;
    pad.state.buttons[11] = 1;
    // 0x80 in button 0 counts as pressed, because any nonzero byte does.
    pad.state.buttons[16] = 0x80;  // beyond the state's sixteen
    Joystick joystick;
    joystick.selectDevice(0);
    EXPECT_TRUE(called("setRange pad 1 -999 999"));
    EXPECT_TRUE(called("setRange pad 2 -999 999"));
    EXPECT_TRUE(called("acquire pad"));

    int numAxes = -1;
    int numButtons = -1;
    joystick.getCapabilities(numAxes, numButtons);
    // Two axes plus two entries for the one hat.
    EXPECT_EQ(numAxes, 4);
    EXPECT_EQ(numButtons, 12);
    EXPECT_EQ(joystick.getDeviceInstanceName(), "Pad");

    Joystick::State state = read(joystick);
    EXPECT_TRUE(state.attached);
    // Entries 0 and 1 are the axes, and hat value 9000 gives (999, 0) at entries 2 and 3; all else
    // stays zero.
    EXPECT_EQ(axes(state), (std::vector<int>{-500, 999, 999, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    ASSERT_EQ(state.buttons.size(), 16u);
    std::vector<bool> expected(16, false);
    expected[0] = expected[11] = true;
    EXPECT_EQ(std::vector<bool>(state.buttons.begin(), state.buttons.end()), expected);

    // Every direction of the hat, and centred.
    const std::vector<std::pair<std::uint32_t, std::pair<int, int>>> directions = {
        {0, {0, -999}},     {4500, {999, -999}}, {9000, {999, 0}},    {13500, {999, 999}},  {18000, {0, 999}},
        {22500, {-999, 999}}, {27000, {-999, 0}}, {31500, {-999, -999}}, {centred, {0, 0}}, {100, {0, 0}}};
    // Each value is written into the script and read through a full getState, so the whole path
    // from the record to the entries is checked.
    for (const auto& [value, entries] : directions) {
        script->find("pad")->state.hats[0] = value;
        state = read(joystick);
        EXPECT_EQ(std::make_pair(state.axes[2], state.axes[3]), entries) << value;
    }
}

TEST_F(JoystickTest, SlidersTakeTheTwoSliderFieldsAndAxesFollowFieldOrder) {
    FakeBackend::Controller& stick =
        add("stick", "Stick", {AxisKind::Slider, AxisKind::Y, AxisKind::X, AxisKind::Slider, AxisKind::Other});
    stick.state.axes = {10, 20, 0, 0, 0, 0, 60, 70};
    Joystick joystick;
    joystick.selectDevice(0);
    // The axis of no known kind is neither ranged nor mapped.
    EXPECT_FALSE(called("setRange stick 5 -999 999"));
    const Joystick::State state = read(joystick);
    // Field order gives X (10), Y (20) and the two sliders (60, 70); entry 4 stays zero because
    // Other is skipped.
    EXPECT_EQ(std::vector<int>(state.axes.begin(), state.axes.begin() + 5), (std::vector<int>{10, 20, 60, 70, 0}));

    // X, Y and Slider map to fields 0, 1 and 6. If slider tracking carried over from the previous
    // selection, this slider would read field 7 (0) instead of 3.
    add("throttle", "Throttle", {AxisKind::X, AxisKind::Y, AxisKind::Slider}).state.axes = {1, 2, 0, 0, 0, 0, 3, 0};
    joystick.selectDevice(1);
    EXPECT_EQ(axes(read(joystick))[2], 3) << "the first slider of a new selection is slider 0 again";
}

TEST_F(JoystickTest, HatsFollowTheAxesAsLongAsTheyFitTheFirstEightEntries) {
    FakeBackend::Controller& six = add("six", "Six",
                                       {AxisKind::X, AxisKind::Y, AxisKind::Z, AxisKind::RotationX,
                                        AxisKind::RotationY, AxisKind::RotationZ},
                                       4, 2);
    // The six axes fill entries 0 to 5, so the first hat, 18000, lands at 6 and 7 as (0, 999). The
    // second hat has no room left.
    six.state.hats = {18000, 27000, centred, centred};
    add("hat", "Hat only", {}, 0, 1).state.hats = {31500, centred, centred, centred};
    Joystick joystick;
    joystick.selectDevice(0);
    std::vector<int> entries = axes(read(joystick));
    EXPECT_EQ(entries[6], 0);
    EXPECT_EQ(entries[7], 999);
    EXPECT_EQ(std::vector<int>(entries.begin() + 8, entries.end()), std::vector<int>(8, 0)) << "second hat left out";
    int numAxes = 0;
    int numButtons = 0;
    joystick.getCapabilities(numAxes, numButtons);
    // Six axes plus two entries for each of the two hats, even though only one hat is read.
    EXPECT_EQ(numAxes, 10);

    joystick.selectDevice(1);
    entries = axes(read(joystick));
    // With no axes, the hat takes entries 0 and 1, and 31500 gives (-999, -999).
    EXPECT_EQ(entries[0], -999);
    EXPECT_EQ(entries[1], -999);
}

TEST_F(JoystickTest, DeselectingAndUnpluggingLeaveNoControllerToRead) {
    add("pad", "Pad", {AxisKind::X}, 2).state.axes[0] = 300;
    Joystick joystick;
    joystick.selectDevice(0);
    // Deselecting unacquires the device and destroys it, and afterwards every query returns its
    // empty result.
    joystick.selectDevice(-1);
    EXPECT_TRUE(called("unacquire pad"));
    EXPECT_TRUE(called("release pad"));
    int numAxes = -1;
    int numButtons = -1;
    joystick.getCapabilities(numAxes, numButtons);
    EXPECT_EQ(std::make_pair(numAxes, numButtons), std::make_pair(0, 0));
    EXPECT_FALSE(read(joystick).attached);
    EXPECT_EQ(joystick.getDeviceInstanceName(), "");

    joystick.selectDevice(0);
    EXPECT_EQ(read(joystick).axes[0], 300);
    // A detached controller makes getState release it, and the fresh log shows that release.
    script->find("pad")->attached = false;
    script->calls.clear();
    Joystick::State state = read(joystick);
    EXPECT_FALSE(state.attached);
    EXPECT_EQ(axes(state), std::vector<int>(16, 0));
    EXPECT_TRUE(called("release pad"));
    // Back again, it reads zeros until it is selected anew.
    script->find("pad")->attached = true;
    // Attached again, it reads zeros, because the selection was dropped.
    EXPECT_EQ(read(joystick).axes[0], 0);
    joystick.selectDevice(0);
    EXPECT_EQ(read(joystick).axes[0], 300);

    // Pulled out of the list altogether.
    script->controllers.clear();
    // With the controller gone from the list, the capabilities read reports it detached.
    EXPECT_FALSE(read(joystick).attached);
}

TEST_F(JoystickTest, AFailedReadLeavesTheStateAttachedWithZeros) {
    FakeBackend::Controller& pad = add("pad", "Pad", {AxisKind::X}, 2);
    pad.state.axes[0] = 300;
    pad.state.buttons[1] = 1;
    Joystick joystick;
    joystick.selectDevice(0);
    for (const char* failing : {"poll", "getState"}) {
        // A failing poll or read still reads as attached, but with every axis and button cleared.
        script->find("pad")->failing = {failing};
        const Joystick::State state = read(joystick);
        EXPECT_TRUE(state.attached) << failing;
        EXPECT_EQ(axes(state), std::vector<int>(16, 0)) << failing;
        EXPECT_FALSE(state.buttons[1]) << failing;
    }
    // A failing capabilities read gives attached false and zero counts. Unlike a detached device,
    // the selection is kept, so the read after the failures are cleared gives 300 again.
    script->find("pad")->failing = {"getInstanceName", "getCapabilities"};
    EXPECT_EQ(joystick.getDeviceInstanceName(), "");
    int numAxes = -1;
    int numButtons = -1;
    joystick.getCapabilities(numAxes, numButtons);
    EXPECT_EQ(std::make_pair(numAxes, numButtons), std::make_pair(0, 0));
    EXPECT_FALSE(read(joystick).attached);

    // A state handed in with longer vectors keeps their length; shorter ones grow to sixteen.
    script->find("pad")->failing.clear();
    Joystick::State given;
    given.axes.resize(20, 5);
    // getState zeroes and writes only the first sixteen axes, so entry 19 keeps its 5, while the
    // empty buttons vector grows to sixteen.
    joystick.getState(&given);
    EXPECT_EQ(given.axes.size(), 20u);
    EXPECT_EQ(given.axes[0], 300);
    EXPECT_EQ(given.axes[19], 5) << "only the first sixteen are the library's";
    EXPECT_EQ(given.buttons.size(), 16u);
}

TEST_F(JoystickTest, EveryFailureHasItsTextAndLeavesTheSelectionAsItSays) {
    script->instantiationFails = true;
    EXPECT_EQ(failureOf([] { Joystick joystick; }), "DirectInput instantiation has failed.");
    script->instantiationFails = false;
    script->enumerationFails = true;
    EXPECT_EQ(failureOf([] { Joystick joystick; }), "Device enumeration has failed.");
    script->enumerationFails = false;

    add("pad", "Pad", {AxisKind::X, AxisKind::Y}, 2);
    Joystick joystick;
    EXPECT_EQ(failureOf([&] { joystick.selectDevice(1); }), "Index is out of range.");
    EXPECT_EQ(failureOf([&] { joystick.selectDevice(-2); }), "Index is out of range.");
    script->enumerationFails = true;
    EXPECT_EQ(failureOf([&] { joystick.getAvailableJoysticks(); }), "Device enumeration has failed.");
    // The selection is released first and then enumeration throws, so nothing stays selected.
    EXPECT_EQ(failureOf([&] { joystick.selectDevice(0); }), "Device enumeration has failed.");
    script->enumerationFails = false;

    // Each case stages one failing step, the text selectDevice must throw, and whether the device
    // stays selected afterwards.
    const struct {
        const char* failing;
        const char* message;
        bool keptSelected;
    } cases[] = {
        {"create", "Unable to create device interface.", false},
        {"setDataFormat", "Unable to set data format for the selected device.", false},
        {"enumerateAxes", "Unable to enumerate axes.", false},
        {"setRange", "Unable to set property.", false},
        {"getCapabilities", "Unable to get device capabilities.", true},
        {"acquire", "Unable to acquire device.", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.failing);
        // A fresh successful selection first, so each case starts with a device to release.
        joystick.selectDevice(0);
        script->find("pad")->failing = {c.failing};
        script->calls.clear();
        EXPECT_EQ(failureOf([&] { joystick.selectDevice(0); }), c.message);
        // "release pad" appears even when the new device is never created, because it comes from
        // dropping the old selection.
        EXPECT_TRUE(called("release pad")) << "the previous selection goes first";
        // Drops the log up to the enumeration, which follows the old selection's release, so a
        // later "release pad" can only come from the new device.
        script->calls.erase(script->calls.begin(),
                            std::find(script->calls.begin(), script->calls.end(), "enumerate"));
        const bool released = called("release pad");
        // The new device is destroyed unless it is kept after a capabilities failure, or was never
        // created.
        EXPECT_EQ(released, !c.keptSelected && std::string(c.failing) != "create");
        // acquire is reached only when it is the failing step itself.
        EXPECT_FALSE(called("acquire pad") && std::string(c.failing) != "acquire");
        // Kept after a capabilities failure: its name can still be read.
        script->find("pad")->failing.clear();
        // Only a device kept selected still answers with its name.
        EXPECT_EQ(joystick.getDeviceInstanceName(), c.keptSelected ? "Pad" : "");
    }
}

} // namespace
