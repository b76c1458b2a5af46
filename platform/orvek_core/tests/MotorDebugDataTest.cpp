// The motor debug record as a value type: its text form reads back to an equal record, the empty text is the
// empty record, and broken texts are refused.

#include <orvek/core/MotorDebugData.h>
#include <orvek/core/variant/Serializer.h>

#include <gtest/gtest.h>

namespace {

using orvek::core::MotorDebugData;
using orvek::core::Variant;
using orvek::core::variant::Serializer;

TEST(MotorDebugData, TheTextFormReadsBackAndTheEmptyTextIsTheEmptyRecord) {
    MotorDebugData trace;
    trace.motor = 1;
    trace.times = {0, 10, 20};
    trace.speedSetPoints = {100, 100, 100};
    trace.speeds = {0, 40, 80};
    trace.currents = {0.25f, 0.5f, 0.75f};
    trace.controlPoints = {12, 30, 25};
    Serializer& serializer = Serializer::singleton();
    bool ok = false;
    const std::string text = serializer.save(Variant(trace), &ok);
    ASSERT_TRUE(ok);
    EXPECT_EQ(text, "(1 (0 10 20) (100 100 100) (0 40 80) (0.25 0.5 0.75) (12 30 25))");
    const Variant back = serializer.load(text, "motordebugdata", &ok);
    ASSERT_TRUE(ok);
    EXPECT_EQ(back, Variant(trace));

    const Variant empty = serializer.load("", "motordebugdata", &ok);
    ASSERT_TRUE(ok);
    EXPECT_EQ(empty, Variant(MotorDebugData()));
    EXPECT_EQ(serializer.save(Variant(MotorDebugData()), &ok), "(0 () () () () ())");

    for (const char* broken : {"(1 (0) (1) (2) (3))", "(1 0 1 2 3 4)", "(x () () () () ())", "(1 () () () () ()) 2"}) {
        EXPECT_TRUE(serializer.load(broken, "motordebugdata", &ok).isEmpty()) << broken;
        EXPECT_FALSE(ok) << broken;
    }
}

}  // namespace
