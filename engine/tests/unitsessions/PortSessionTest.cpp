// The ring buffers behind output connectors: fill and push keep the newest value under the read
// index with every slot in use, the delay counter holds consumers back, and only changed values
// are pushed unless the push is forced.

#include <unitsessions/SessionTestSupport.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using lumgen::test::PortExecutionSession;
using orvek::core::variant::Variant;

std::shared_ptr<PortExecutionSession> ring(std::int32_t size, std::int32_t delay = 0, const Variant& initial = {}) {
    return PortExecutionSession::create(lumgen::sdf::Port::create(nullptr, size), delay, initial);
}

/// The slots as text: the int values, "-" for an empty slot.
std::string slots(const PortExecutionSession& port) {
    std::string text;
    for (std::uint32_t slot = 0; slot < port.getCapacity(); ++slot)
        text += port.at(slot).isEmpty() ? std::string("-") : std::to_string(port.at(slot).toInt());
    return text;
}

struct RingCase {
    std::int32_t size;
    std::vector<int> pushes;
    std::uint32_t capacity;
    std::uint32_t readIndex;
    std::uint32_t writeIndex;
    std::string slots;
};

class RingTest : public ::testing::TestWithParam<RingCase> {};

TEST_P(RingTest, TheReadIndexDesignatesTheNewestValueAndEverySlotIsInUse) {
    const RingCase& c = GetParam();
    auto port = ring(c.size);
    for (int value : c.pushes)
        port->push(Variant(value));
    EXPECT_EQ(port->getCapacity(), c.capacity);
    EXPECT_EQ(port->getReadIndex(), c.readIndex);
    EXPECT_EQ(port->getWriteIndex(), c.writeIndex);
    EXPECT_EQ(port->getCount(), c.capacity);
    EXPECT_EQ(slots(*port), c.slots);
    if (!c.pushes.empty())
        EXPECT_EQ(port->current().toInt(), c.pushes.back());
    else
        EXPECT_TRUE(port->current().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Rings, RingTest,
    ::testing::Values(RingCase{1, {}, 1, 0, 0, "-"}, RingCase{1, {1, 2}, 1, 0, 0, "2"},
                      RingCase{3, {}, 3, 2, 0, "---"}, RingCase{3, {1, 2}, 3, 1, 2, "12-"},
                      RingCase{3, {1, 2, 3, 4}, 3, 0, 1, "423"}, RingCase{2, {1, 2, 3}, 2, 0, 1, "32"},
                      // A port without room still holds the newest value.
                      RingCase{0, {5}, 1, 0, 0, "5"}, RingCase{-4, {}, 1, 0, 0, "-"}));

TEST(PortSessionTest, FillPutsTheValueIntoEverySlotAndKeepsTheDelay) {
    const Variant seven(7);
    auto port = ring(3, 2, seven);
    EXPECT_EQ(slots(*port), "777");
    EXPECT_EQ(port->currentId(), seven.getId());
    EXPECT_EQ(port->getDelayCounter(), 2);
    port->push(Variant(1));
    EXPECT_TRUE(port->consumeDelay());
    port->fill(Variant());
    EXPECT_EQ(slots(*port), "---");
    EXPECT_EQ(port->getReadIndex(), 2u);
    EXPECT_EQ(port->getWriteIndex(), 0u);
    EXPECT_EQ(port->getDelayCounter(), 1);
    EXPECT_TRUE(port->consumeDelay());
    EXPECT_FALSE(port->consumeDelay());
    EXPECT_FALSE(port->consumeDelay());
    EXPECT_EQ(port->getDelayCounter(), 0);
}

TEST(PortSessionTest, OnlyChangedValuesArePushedUnlessForced) {
    auto port = ring(2);
    const Variant one(1.0f);
    EXPECT_TRUE(port->pushIfChanged(one, false)) << "an empty port differs from every value";
    EXPECT_FALSE(port->pushIfChanged(one, false)) << "the same value (same stamp)";
    EXPECT_FALSE(port->pushIfChanged(Variant(1.0f), false)) << "equal contents";
    EXPECT_FALSE(port->pushIfChanged(Variant(1), false)) << "equal numbers of another type";
    EXPECT_EQ(port->currentId(), one.getId());
    const Variant forced(1.0f);
    EXPECT_TRUE(port->pushIfChanged(forced, true));
    EXPECT_EQ(port->currentId(), forced.getId());
    EXPECT_EQ(slots(*port), "11");
    EXPECT_TRUE(port->pushIfChanged(Variant(2.5f), false));
    EXPECT_EQ(port->current().toFloat(), 2.5f);
    // Large values are shared, not copied, on their way through the ring.
    const Variant text(std::string(1000, 'x'));
    port->push(text);
    EXPECT_EQ(port->current().get<std::string>(), text.get<std::string>());
}

} // namespace
