#pragma once

// The warnings of a run's session about names it holds no variable session for: one case per
// operation, with the operation's answer and the exact text of its warning.

#include <common/LogCapture.h>

#include <orvek/core/variant/Variant.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace lumgen {
namespace test {

struct WarningCase {
    std::function<orvek::core::variant::Variant()> call; // the operation's answer; writes answer an empty value
    orvek::core::variant::Variant answer;
    std::string text;
};

/// The reads, writes and property calls of inputs, outputs and state variables on the name "nope";
/// `tail` ends each warning (" \"nope\" of device \"Dev\"!").
template <class Callback>
std::vector<WarningCase> unknownNameCases(Callback& callback, const std::string& tail) {
    using orvek::core::variant::Variant;
    const Variant value(1);
    return {
        {[&] { return callback.readInput("nope"); }, Variant(), "Attempt to read from nonexistent input connector" + tail},
        {[&] { return callback.readOutput("nope"); }, Variant(),
         "Attempt to read from nonexistent output connector" + tail},
        {[&] { return callback.readStateVariable("nope"); }, Variant(),
         "Attempt to read from nonexistent state variable" + tail},
        {[&callback, value] { callback.writeInput("nope", value); return Variant(); }, Variant(),
         "Attempt to write to nonexistent input connector" + tail},
        {[&callback, value] { callback.writeOutput("nope", value); return Variant(); }, Variant(),
         "Attempt to write to nonexistent output connector" + tail},
        {[&callback, value] { callback.writeStateVariable("nope", value); return Variant(); }, Variant(),
         "Attempt to write to nonexistent state variable" + tail},
        {[&] { return callback.getInputProperty("nope", "debug"); }, Variant(),
         "Attempt to retrieve property \"debug\" of nonexistent input connector" + tail},
        {[&] { return callback.getOutputProperty("nope", "debug"); }, Variant(),
         "Attempt to retrieve property \"debug\" of nonexistent output connector" + tail},
        {[&] { return callback.getStateVariableProperty("nope", "debug"); }, Variant(),
         "Attempt to retrieve property \"debug\" of nonexistent state variable" + tail},
        {[&] { return Variant(callback.setInputProperty("nope", "debug", Variant(true))); }, Variant(false),
         "Attempt to set property \"debug\" of nonexistent input connector" + tail},
        {[&] { return Variant(callback.setOutputProperty("nope", "debug", Variant(true))); }, Variant(false),
         "Attempt to set property \"debug\" of nonexistent output connector" + tail},
        {[&] { return Variant(callback.setStateVariableProperty("nope", "debug", Variant(true))); }, Variant(false),
         "Attempt to set property \"debug\" of nonexistent state variable" + tail},
    };
}

/// Each case answers as expected and logs its warning alone.
inline void expectWarnings(const std::vector<WarningCase>& cases, LogCapture& log) {
    for (const WarningCase& c : cases) {
        SCOPED_TRACE(c.text);
        log.clear();
        EXPECT_EQ(c.call(), c.answer);
        EXPECT_EQ(log.entries(), (std::vector<LogCapture::Entry>{{lumutil::Log::Warning, c.text}}));
    }
}

} // namespace test
} // namespace lumgen
