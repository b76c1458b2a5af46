// The mini USB box's transport over the scripted fake bridge: which bridge it opens and how it configures it,
// each failure with its message and the state it leaves, and the commands' texts.

#include "FakeBox.h"

#include <orvek/iomatemini/Command.h>
#include <orvek/usbxpress/USBXpress.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

using namespace orvek::usbxpress;
using iomatemini::test::FakeBox;
using Calls = std::vector<std::string>;

/// Opens as the worker does.
void openBox(USBXpress& transport, int matchMode = 1) {
    // Product "LumKit Mini" with the worker's settings: 512000 baud, 8 data bits, stop bits and
    // parity 0, read time-out 200 ms.
    transport.open("LumKit Mini", matchMode, 512000, 8, 0, 0, 200);
}

// Turns an operation into its failure message, or "no failure" when it returns, so expectations
// compare plain text.
std::string failureOf(const std::function<void()>& operation) {
    try {
        operation();
    } catch (const USBXpressException& error) {
        return error.getMessage();
    }
    return "no failure";
}

// box is declared before transport, so its fake driver is installed when transport first needs
// one, and transport closes before box goes.
class TransportTest : public ::testing::Test {
protected:
    FakeBox box;
    USBXpress transport;
};

TEST_F(TransportTest, OpensTheFirstBridgeWhoseDescriptionBeginsWithTheProductAndClosesTheOthersAgain) {
    // Only the second description begins with the product; the first bridge is opened, read and
    // closed again.
    box.bridge->bridges = {{u"Other box", Success, Success}, {u"LumKit Mini 2 \u00e9", Success, Success}};
    box.bridge->writeTimeoutMs = 500;
    openBox(transport);
    EXPECT_TRUE(transport.isOpen());
    // lineControl 2048 is 8 << 8: 8 data bits with parity and stop bits 0.
    EXPECT_EQ(box.calls(), (Calls{"count", "open 0", "product 0", "close 0", "open 1", "product 1", "baud 512000",
                                  "getTimeouts", "setTimeouts 200 500", "lineControl 2048"}));
    // 8 data bits, parity 2, stop bits 1 in the driver's layout.
    transport.close();
    transport.open("LumKit Mini", 1, 9600, 8, 1, 2, 50);
    // (8 << 8) | (2 << 4) | 1 is 2048 + 32 + 1 = 2081.
    EXPECT_EQ(box.bridge->lineControl, (8 << 8) | (2 << 4) | 1);
    EXPECT_EQ(box.bridge->readTimeoutMs, 50u);

    // Closing uses the system's handle close, once.
    box.forget();
    transport.close();
    // The second close finds the handle already taken and calls nothing.
    transport.close();
    EXPECT_FALSE(transport.isOpen());
    EXPECT_EQ(box.calls(), Calls{"closeHandle 1"});
}

TEST_F(TransportTest, EveryFailureOfOpenHasItsMessageAndLeavesTheBridgeAsItSays) {
    struct Case {
        const char* name;
        std::function<void(FakeBox&)> arrange;
        const char* message;
        bool leftOpen;
    };
    const std::vector<Case> cases = {
        {"no bridge", [](FakeBox& box) { box.bridge->bridges.clear(); }, "USBXpress device not found", false},
        {"count fails", [](FakeBox& box) { box.bridge->countStatus = IoError; }, "USBXpress device not found", false},
        {"no description matches",
         [](FakeBox& box) { box.bridge->bridges = {{u"LumKit Maxi", Success, Success}}; }, "Couldn't open port", false},
        {"bridge cannot be opened",
         [](FakeBox& box) { box.bridge->bridges[0].openStatus = IoError; }, "Couldn't open port", false},
        {"description cannot be read",
         [](FakeBox& box) { box.bridge->bridges[0].productStatus = IoError; }, "Couldn't open port", false},
        {"baud rate", [](FakeBox& box) { box.bridge->failures["setBaudRate"] = IoError; }, "SI_SetBaudRate failed", true},
        {"time-outs read", [](FakeBox& box) { box.bridge->failures["getTimeouts"] = IoError; }, "SI_GetTimeouts failed",
         true},
        {"time-outs set", [](FakeBox& box) { box.bridge->failures["setTimeouts"] = IoError; }, "SI_SetTimeouts failed",
         true},
        {"line control", [](FakeBox& box) { box.bridge->failures["setLineControl"] = IoError; },
         "SI_SetLineControl failed", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case has its own box, which serves the transports made while it lives and then
        // hands back to the fixture's.
        FakeBox fresh;
        c.arrange(fresh);
        USBXpress opened;
        EXPECT_EQ(failureOf([&] { openBox(opened); }), c.message);
        // The settings failures come after the handle is stored, so those cases leave both the
        // transport and the fake bridge open.
        EXPECT_EQ(opened.isOpen(), c.leftOpen);
        EXPECT_EQ(fresh.isOpen(), c.leftOpen);
    }

    openBox(transport);
    // A second open is refused before any driver call and keeps the first connection.
    EXPECT_EQ(failureOf([&] { openBox(transport); }), "Port is already open");
    EXPECT_TRUE(transport.isOpen());
}

TEST_F(TransportTest, WithMatchModeOtherThanOneTheDescriptionMustBeEqual) {
    box.bridge->bridges = {{u"LumKit Mini 2", Success, Success}};
    // Mode 0 needs equality, so a description with more after the product is no match.
    EXPECT_EQ(failureOf([&] { openBox(transport, 0); }), "Couldn't open port");
    box.bridge->bridges = {{u"LumKit Mini", Success, Success}};
    openBox(transport, 0);
    EXPECT_TRUE(transport.isOpen());
}

TEST_F(TransportTest, APresenceTestThatCountsNoMatchingBoxOpensNothing) {
    namespace fs = std::filesystem;
    const fs::path root = fs::temp_directory_path() / ("usbxpress_presence_" + std::to_string(::getpid()));
    // A sysfs tree with one device whose product file names another box.
    fs::create_directories(root / "bus/usb/devices/1-1");
    for (const auto& [file, text] : {std::pair{"idVendor", "10c4"}, {"idProduct", "ea61"}, {"product", "Other"}})
        std::ofstream(root / "bus/usb/devices/1-1" / file) << text << '\n';
    setSysfsRoot(root.string());
    EXPECT_EQ(failureOf([&] { openBox(transport); }), "Couldn't open port");
    // The count is the only driver call: no bridge is opened when the presence test finds nothing.
    EXPECT_EQ(box.calls(), Calls{"count"});

    // With the box among the present ones the search goes on.
    std::ofstream(root / "bus/usb/devices/1-1/product") << "LumKit Mini\n";
    // Now the presence test counts one match, so the bridges are searched and opened.
    openBox(transport);
    EXPECT_TRUE(transport.isOpen());
    fs::remove_all(root);
}

TEST_F(TransportTest, ReadsWritesLatchAndTimeOutsGoToTheOpenBridge) {
    char byte = 0;
    // Closed: read and write give -1 and the latch throws, none of them reaching the driver.
    EXPECT_EQ(transport.read(&byte, 1), -1) << "closed";
    EXPECT_EQ(transport.write("x", 1), -1) << "closed";
    EXPECT_EQ(failureOf([&] { transport.writeLatch(1, 1); }), "SI_WriteLatch failed");

    openBox(transport);
    EXPECT_EQ(transport.write("AB", 2), 2);
    EXPECT_EQ(box.bridge->written, "AB");
    // The bytes the box sends come back through read.
    box.bridge->send("xyz");
    char buffer[8] = {};
    EXPECT_EQ(transport.read(buffer, 3), 3);
    EXPECT_EQ(std::string(buffer, 3), "xyz");
    // With 20 ms and nothing pending, the next read waits out the time-out and returns 0.
    transport.setReadTimeout(20);
    EXPECT_EQ(transport.read(buffer, 1), 0) << "a time-out is no byte and no failure";

    // Only the low 8 bits of the pins count; level 1 sets them, any other level clears them.
    transport.writeLatch(0x101, 1);
    transport.writeLatch(0x3, 0);
    transport.writeLatch(0x3, 7);
    std::vector<std::string> latches;
    for (const auto& latch : box.latches())
        latches.push_back(std::to_string(latch.mask) + " " + std::to_string(latch.latch));
    EXPECT_EQ(latches, (std::vector<std::string>{"1 1", "3 0", "3 0"}));

    box.bridge->failures["writeLatch"] = IoError;
    EXPECT_EQ(failureOf([&] { transport.writeLatch(1, 0); }), "SI_WriteLatch failed");

    // Both time-out calls are tried, whichever fails.
    for (const char* failing : {"getTimeouts", "setTimeouts"}) {
        box.bridge->failures = {{failing, IoError}};
        box.forget();
        EXPECT_EQ(failureOf([&] { transport.setReadTimeout(100); }), "Changing read timeout failed");
        const Calls calls = box.calls();
        // Both calls are made even when getTimeouts fails, and the set call carries 100 as the
        // read time-out.
        ASSERT_EQ(calls.size(), 2u) << failing;
        EXPECT_EQ(calls[0], "getTimeouts");
        // Only the prefix is checked, since the write time-out in the call comes from the fake's
        // own setting.
        EXPECT_EQ(calls[1].rfind("setTimeouts 100", 0), 0u) << calls[1];
    }

    box.bridge->failures.clear();
    // Once unplugged, the driver fails the calls and both return -1.
    box.bridge->unplug();
    EXPECT_EQ(transport.read(buffer, 1), -1);
    EXPECT_EQ(transport.write("x", 1), -1);
}

TEST(CommandTest, TheInputRequestAndTheOutputWordHaveTheBoxsTexts) {
    const orvek::iomatemini::GetDI input;
    EXPECT_EQ(input.text(), "DEW1.0");
    EXPECT_EQ(input.kind(), 0);
    EXPECT_EQ(input.portNumber(), 1);

    orvek::iomatemini::SetDO output;
    EXPECT_EQ(output.text(), "MAW1.0=0000");
    EXPECT_EQ(output.kind(), 1);
    // Lower-case, zero-padded to four digits: 171 is 0xab, giving MAW1.0=00ab.
    for (const auto& [value, text] : {std::pair{10, "MAW1.0=000a"}, {255, "MAW1.0=00ff"}, {0, "MAW1.0=0000"},
                                      {171, "MAW1.0=00ab"}}) {
        output.setValue(static_cast<std::uint8_t>(value));
        EXPECT_EQ(output.text(), text);
        EXPECT_EQ(output.value(), value);
    }
}

} // namespace
