// The configuration of channels: what it accepts, which changes it announces, and that copies of it (as a value
// carries them) hold its items.

#include <orvek/dataexchange/configuration/Configuration.h>

#include <orvek/core/variant/Variant.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace orvek::dataexchange;
using configuration::Configuration;
using configuration::Item;
using orvek::core::Variant;

// Collects the names in the order items() gives them; the first test expects name order, "count"
// before "speed", though "speed" was added first.
std::vector<std::string> names(const Configuration& configuration) {
    std::vector<std::string> result;
    for (const Item& item : configuration.items())
        result.push_back(item.name());
    return result;
}

TEST(ConfigurationTest, ChannelsAreKeptByNameWithTheirLatestValue) {
    Configuration configuration;
    int changes = 0;
    // Counts changed emissions; in one thread the connection is direct, so the count is current at
    // each check.
    QObject::connect(&configuration, &Configuration::changed, [&] { ++changes; });

    EXPECT_TRUE(configuration.addItem("speed", DataType::Float32));
    EXPECT_TRUE(configuration.addItem(Item("count", DataType::U32, Variant(std::uint32_t(3)))));
    // None of these four refusals, a taken name, an empty one, a default Item and a 1025-byte
    // name, announces a change, so changes stays at 2.
    EXPECT_FALSE(configuration.addItem("speed", DataType::I32)) << "taken";
    EXPECT_FALSE(configuration.addItem("", DataType::I32));
    EXPECT_FALSE(configuration.addItem(Item()));
    EXPECT_FALSE(configuration.addItem(std::string(1025, 'n'), DataType::I32));
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(names(configuration), (std::vector<std::string>{"count", "speed"}));
    EXPECT_EQ(configuration.item("speed")->type(), DataType::Float32);

    // "speed" was added without a value, while "count" carries the 3 it was given.
    EXPECT_TRUE(configuration.data("speed").isEmpty());
    EXPECT_EQ(configuration.data("count"), Variant(std::uint32_t(3)));
    EXPECT_TRUE(configuration.setData("speed", Variant(1.5f)));
    // Setting an unknown name stores nothing, and a later read of it gives an empty value.
    EXPECT_FALSE(configuration.setData("level", Variant(1.5f)));
    EXPECT_EQ(configuration.data("speed"), Variant(1.5f));
    EXPECT_TRUE(configuration.data("level").isEmpty());
    EXPECT_EQ(changes, 2) << "values are no change of the channels";

    // Removal announces a change and the failed second one does not, hence 3.
    EXPECT_TRUE(configuration.removeItem("speed"));
    EXPECT_FALSE(configuration.removeItem("speed"));
    EXPECT_FALSE(configuration.contains("speed"));
    EXPECT_FALSE(configuration.item("speed"));
    EXPECT_EQ(changes, 3);
    EXPECT_EQ(configuration.size(), 1u);
}

TEST(ConfigurationTest, CopiesCarryTheItemsAndAnAssignmentAnnouncesAChange) {
    Configuration original;
    original.addItem("a", DataType::U32);
    original.addItem("b", DataType::FloatArray);

    // The Variant holds its own copy, reached through get, which must compare equal to the
    // original.
    const Variant carried(original);
    const Configuration* copy = carried.get<Configuration>();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(*copy, original);
    EXPECT_EQ(carried, Variant(original));

    Configuration shown;
    int changes = 0;
    QObject::connect(&shown, &Configuration::changed, [&] { ++changes; });
    // An assignment announces a change only when the items differ, so the second one of the same
    // items leaves the count at 1.
    shown = *copy;
    EXPECT_EQ(names(shown), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(changes, 1);
    shown = *copy;
    EXPECT_EQ(changes, 1) << "the same items are no change";
    shown = Configuration();
    EXPECT_TRUE(shown.isEmpty());
    EXPECT_EQ(changes, 2);
}

} // namespace
