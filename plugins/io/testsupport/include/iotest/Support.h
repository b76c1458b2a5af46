#pragma once

// The engine side of a device for the tests of the input/output plug-ins: the recording callback of the plug-in
// tests, with the unit variants, the dynamic inputs and outputs and the use counts that a device instance
// offers; an application object, which queued signals and sockets need; and waits that end after a bound.

#include <plugintest/Callbacks.h>

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace iotest {

using plugintest::Event;
using plugintest::Owned;

/// A device callback with the variants (name and unit type id, in order), inputs and outputs of a device
/// instance, and the number of units that use each variant (0 for one not listed).
class DeviceVariables : public plugintest::DeviceVariables {
public:
    std::vector<std::pair<std::string, std::string>> variants;
    std::vector<std::string> inputNames;
    std::vector<std::string> outputNames;
    std::map<std::string, int> useCounts;

    bool hasActorVariant(const char* name) const override {
        for (const auto& variant : variants)
            if (variant.first == name)
                return true;
        return false;
    }
    void getActorVariants(char*** names, char*** unitTypes, int* count) const override {
        if (!names || !unitTypes || !count)
            return;
        variantNames_ = texts(variants, true);
        variantTypes_ = texts(variants, false);
        *names = variantNames_.data();
        *unitTypes = variantTypes_.data();
        *count = static_cast<int>(variants.size());
    }
    int getActorVariantGlobalUseCount(const char* name) const override {
        const auto found = useCounts.find(name);
        return found == useCounts.end() ? 0 : found->second;
    }
    bool hasInput(const char* name) const override { return contains(inputNames, name); }
    void getInputs(char*** names, int* count) const override { hand(inputNames, inputs_, names, count); }
    bool hasOutput(const char* name) const override { return contains(outputNames, name); }
    void getOutputs(char*** names, int* count) const override { hand(outputNames, outputs_, names, count); }

private:
    static bool contains(const std::vector<std::string>& names, const char* name) {
        for (const std::string& candidate : names)
            if (candidate == name)
                return true;
        return false;
    }
    static std::vector<char*> texts(const std::vector<std::pair<std::string, std::string>>& pairs, bool first) {
        std::vector<char*> result;
        for (const auto& pair : pairs)
            result.push_back(const_cast<char*>(first ? pair.first.c_str() : pair.second.c_str()));
        return result;
    }
    static void hand(const std::vector<std::string>& names, std::vector<char*>& kept, char*** out, int* count) {
        if (!out || !count)
            return;
        kept.clear();
        for (const std::string& name : names)
            kept.push_back(const_cast<char*>(name.c_str()));
        *out = kept.data();
        *count = static_cast<int>(kept.size());
    }

    // The arrays handed out belong to the callee, as the engine's do.
    mutable std::vector<char*> variantNames_, variantTypes_, inputs_, outputs_;
};

/// A QCoreApplication for the whole test program.
class ApplicationEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        static int argc = 1;
        static char name[] = "io_test";
        static char* argv[] = {name, nullptr};
        application_ = new QCoreApplication(argc, argv);
    }
    void TearDown() override { delete application_; }

private:
    QCoreApplication* application_ = nullptr;
};

/// Processes the events of this thread until the condition holds or the time is up; whether it holds.
inline bool waitFor(const std::function<bool()>& condition,
                    std::chrono::milliseconds within = std::chrono::milliseconds(5000)) {
    const auto deadline = std::chrono::steady_clock::now() + within;
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        if (QCoreApplication::instance())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

/// Processes this thread's events for the given time, so that what should not happen has had its chance.
inline void settle(std::chrono::milliseconds during) {
    waitFor([] { return false; }, during);
}

} // namespace iotest
