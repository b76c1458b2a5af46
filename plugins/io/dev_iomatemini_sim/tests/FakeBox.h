#pragma once

// The mini USB box for the tests: the scripted fake bridge of orvek_usbxpress, installed as the driver of every
// transport made meanwhile, with the box's firmware behind it. The firmware answers the setup request, the
// input request "DEW1.0" with its input word ("EW1.0=hhhh", upper-case digits) and every output command
// "MAW1.0=hhhh" with "OK", and keeps the output values it was sent. The presence test reads a sysfs root that
// does not exist, so it is not carried out unless a test gives a tree of its own. A box made while another lives
// takes its place until it goes; then the other serves again.

#include <orvek/iomatemini/IomateMini.h>
#include <orvek/usbxpress/Driver.h>
#include <orvek/usbxpress/FakeDriver.h>
#include <orvek/usbxpress/Presence.h>

#include <QByteArray>

#include <cstdio>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace iomatemini::test {

class FakeBox {
public:
    using State = orvek::usbxpress::FakeDriver::State;

    FakeBox() {
        bridge->bridges.push_back({u"LumKit Mini", orvek::usbxpress::Success, orvek::usbxpress::Success});
        bridge->respond = [this](const std::string& line) { return answer(line); };
        orvek::usbxpress::FakeDriver::install(bridge);
        orvek::usbxpress::setSysfsRoot("/nonexistent/sysfs");
        living().push_back(this);
    }
    ~FakeBox() {
        living().pop_back();
        if (living().empty()) {
            orvek::usbxpress::Driver::setFactory(nullptr);
            orvek::usbxpress::setSysfsRoot(std::string());
        } else {
            orvek::usbxpress::FakeDriver::install(living().back()->bridge);
        }
    }
    FakeBox(const FakeBox&) = delete;
    FakeBox& operator=(const FakeBox&) = delete;

    /// The word the box reports for its inputs.
    void setInputWord(unsigned word) {
        std::lock_guard<std::mutex> lock(bridge->mutex);
        inputWord_ = word;
    }
    /// From now on the box answers nothing (and the lines received so far are forgotten), or answers again.
    void silence(bool silent = true) {
        std::lock_guard<std::mutex> lock(bridge->mutex);
        silent_ = silent;
        if (silent) {
            lines_.clear();
            latchesBefore_.clear();
        }
    }
    /// The box answers the next `count` setup requests with nothing.
    void ignoreSetupRequests(int count) {
        std::lock_guard<std::mutex> lock(bridge->mutex);
        setupIgnored_ = count;
    }
    /// The lines the box received, without their CR.
    std::vector<std::string> lines() const {
        std::lock_guard<std::mutex> lock(bridge->mutex);
        return lines_;
    }
    /// The first line received after the bridge's latch was set that many times; empty when there is none.
    std::string firstLineAfterLatches(std::size_t latches) const {
        std::lock_guard<std::mutex> lock(bridge->mutex);
        for (std::size_t i = 0; i < lines_.size(); ++i)
            if (latchesBefore_[i] >= latches)
                return lines_[i];
        return std::string();
    }
    /// How many bytes the box sent that the host has not read yet.
    std::size_t pendingForHost() const {
        std::lock_guard<std::mutex> lock(bridge->mutex);
        return bridge->toHost.size();
    }
    /// The commands received after the last setup request.
    std::vector<std::string> commandsSinceSetup() const {
        std::lock_guard<std::mutex> lock(bridge->mutex);
        std::vector<std::string> commands;
        for (const std::string& line : lines_) {
            if (line + "\r" == orvek::iomatemini::IomateMini::setupRequest)
                commands.clear();
            else
                commands.push_back(line);
        }
        return commands;
    }
    /// The output values received, in order.
    std::vector<int> outputs() const {
        std::lock_guard<std::mutex> lock(bridge->mutex);
        return outputs_;
    }
    std::vector<std::string> calls() const {
        std::lock_guard<std::mutex> lock(bridge->mutex);
        return bridge->calls;
    }
    std::vector<orvek::usbxpress::FakeDriver::Latch> latches() const {
        std::lock_guard<std::mutex> lock(bridge->mutex);
        return bridge->latches;
    }
    bool isOpen() const {
        std::lock_guard<std::mutex> lock(bridge->mutex);
        return bridge->opened.has_value();
    }
    /// Forgets the lines, outputs and calls so far.
    void forget() {
        std::lock_guard<std::mutex> lock(bridge->mutex);
        lines_.clear();
        latchesBefore_.clear();
        outputs_.clear();
        bridge->calls.clear();
    }

    std::shared_ptr<State> bridge = std::make_shared<State>();

private:
    /// The boxes alive, the newest last.
    static std::vector<FakeBox*>& living() {
        static std::vector<FakeBox*> boxes;
        return boxes;
    }

    /// The firmware; called with the bridge's mutex held.
    std::string answer(const std::string& line) {
        lines_.push_back(line);
        latchesBefore_.push_back(bridge->latches.size());
        if (silent_)
            return std::string();
        if (line + "\r" == orvek::iomatemini::IomateMini::setupRequest) {
            if (setupIgnored_ > 0) {
                --setupIgnored_;
                return std::string();
            }
            return orvek::iomatemini::IomateMini::setupAnswer;
        }
        if (line == "DEW1.0") {
            char reply[16];
            std::snprintf(reply, sizeof reply, "EW1.0=%04X\r", inputWord_ & 0xffff);
            return reply;
        }
        if (line.rfind("MAW1.0=", 0) == 0) {
            outputs_.push_back(std::stoi(line.substr(7), nullptr, 16));
            return "OK\r";
        }
        return "ERR\r";
    }

    std::vector<std::string> lines_;
    /// For each line, how many latch settings came before it.
    std::vector<std::size_t> latchesBefore_;
    std::vector<int> outputs_;
    unsigned inputWord_ = 0;
    bool silent_ = false;
    int setupIgnored_ = 0;
};

} // namespace iomatemini::test
