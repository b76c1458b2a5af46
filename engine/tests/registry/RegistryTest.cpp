/*
 * Tests the id and registry templates: how UniqueId numbers each class, and a Registry that holds
 * each shared object under both a numeric id and an xml id. Each test builds Thing objects and
 * adds them with add(id, xmlId, value). It then checks that both lookups, rename, remove, copying
 * and the two iteration orders agree with each other. xmlIdsInOrder reads the xml-id index through
 * the registry's static iterator helpers, so the order test compares plain strings. The last test
 * checks that the model-level Registry keeps the same rules behind its Type-named methods.
 */
#include <engine/device/model/DeviceTypeId.h>
#include <engine/model/Registry.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// OtherThing and NoNullThing are only ever used as template arguments, so each selects its own id
// counter or traits.
struct Thing;
struct OtherThing;
struct NoNullThing;

} // namespace

// This specialisation turns off the null id for NoNullThing, so its numbering begins at 0, as
// ClassesWithoutANullIdStartAtZero checks.
template <>
struct util::UniqueIdTraits<NoNullThing> {
    static constexpr bool hasNull = false;
};

namespace {

using ThingId = util::UniqueId<Thing>;

/// A registered object of the tests.
struct Thing : util::Registrable<ThingId> {
    explicit Thing(const char* xmlId) : util::Registrable<ThingId>(util::XmlString(xmlId)) {}
};
using ThingPtr = std::shared_ptr<Thing>;
using Things = util::Registry<ThingId, ThingPtr>;

ThingPtr make(const char* xmlId) { return std::make_shared<Thing>(xmlId); }

// Walks the xml-id index from begin to end, so the vector shows the registry's key order rather
// than the order of insertion.
std::vector<std::string> xmlIdsInOrder(const Things& things) {
    std::vector<std::string> ids;
    for (auto it = things.getByXmlIdBegin(); it != things.getByXmlIdEnd(); ++it)
        ids.push_back(Things::xmlIdFromIterator(it).toStdString());
    return ids;
}

} // namespace

// The counter is kept per template argument and 0 is the null id, so ThingId starts at 1 while
// OtherThing separately starts at 1 too. The exact numbers assume that no ThingId was created
// earlier in the process.
TEST(UniqueId, NumbersStartAfterTheNullIdAndCountPerClass) {
    const ThingId first;
    const ThingId second;
    const util::UniqueId<OtherThing> other;
    EXPECT_EQ(first.value(), 1u);
    EXPECT_EQ(second.value(), 2u);
    EXPECT_EQ(other.value(), 1u);
    EXPECT_EQ(ThingId::null().value(), 0u);
    EXPECT_EQ(ThingId::null().toString(), "null");
    EXPECT_EQ(second.toString(), "2");
    EXPECT_LT(first, second);
    const ThingId copy = second;
    EXPECT_EQ(copy, second);
    EXPECT_EQ(ThingId().value(), 3u); // copies draw nothing
}

// Without a null id the first value is 0, and that 0 is an ordinary id: isNull is false and it
// prints as "0", not "null".
TEST(UniqueId, ClassesWithoutANullIdStartAtZero) {
    EXPECT_FALSE(util::UniqueIdTraits<lumgen::device::model::DeviceType>::hasNull);
    const util::UniqueId<NoNullThing> first;
    EXPECT_EQ(first.value(), 0u);
    EXPECT_FALSE(first.isNull());
    EXPECT_EQ(first.toString(), "0");
}

// add is refused when either key is already taken: the same xml id under a fresh id, or a taken id
// with a new xml id. A refused add writes to neither index.
TEST(Registry, AddRefusesATakenIdOrXmlIdAndChangesNothing) {
    Things things;
    const ThingPtr a = make("a");
    ASSERT_TRUE(things.add(a->getId(), a->getXmlId(), a));

    const ThingPtr sameXmlId = make("a");
    EXPECT_FALSE(things.add(sameXmlId->getId(), sameXmlId->getXmlId(), sameXmlId));
    EXPECT_FALSE(things.get(sameXmlId->getId()));
    const ThingPtr sameId = make("b");
    EXPECT_FALSE(things.add(a->getId(), sameId->getXmlId(), sameId));
    EXPECT_FALSE(things.get(util::XmlString("b")));

    EXPECT_EQ(things.size(), 1u);
    EXPECT_EQ(things.get(a->getId()), a);
    EXPECT_EQ(things.get(util::XmlString("a")), a);
    // The expected 3 counts the local pointer plus the shares that the single successful add left
    // in the registry.
    EXPECT_EQ(a.use_count(), 3); // the refused objects left no share behind
}

// A rename succeeds only when the new xml id is free. On success it sets the object's xml id and
// moves only its xml-id entry, while the numeric-id entry still finds the object.
TEST(Registry, RenameMovesTheXmlIdEntryOnly) {
    Things things;
    const ThingPtr a = make("a");
    const ThingPtr b = make("b");
    things.add(a->getId(), a->getXmlId(), a);
    things.add(b->getId(), b->getXmlId(), b);

    EXPECT_FALSE(things.rename(*a, "b"));
    EXPECT_FALSE(things.rename(*a, "a")); // its own xml id is taken too
    ASSERT_TRUE(things.rename(*a, "c"));
    EXPECT_EQ(a->getXmlId(), util::XmlString("c"));
    EXPECT_EQ(things.get(util::XmlString("c")), a);
    EXPECT_FALSE(things.get(util::XmlString("a")));
    EXPECT_EQ(things.get(a->getId()), a);

    // An object that is not registered just gets the new xml id.
    const ThingPtr loose = make("loose");
    // For an object that is not registered, rename only changes the object; the registry gains no
    // entry.
    EXPECT_TRUE(things.rename(*loose, "free"));
    EXPECT_EQ(loose->getXmlId(), util::XmlString("free"));
    EXPECT_FALSE(things.get(util::XmlString("free")));
}

// remove erases the id from the id index and the xml id from the xml-id index independently, even
// when they belong to different objects. Here a loses its id entry and b loses its xml-id entry,
// while a's xml id and b's id remain.
TEST(Registry, RemoveErasesEachIdWhereItIsRegistered) {
    Things things;
    const ThingPtr a = make("a");
    const ThingPtr b = make("b");
    things.add(a->getId(), a->getXmlId(), a);
    things.add(b->getId(), b->getXmlId(), b);
    things.remove(a->getId(), "b");
    EXPECT_FALSE(things.get(a->getId()));
    EXPECT_FALSE(things.get(util::XmlString("b")));
    EXPECT_EQ(things.get(util::XmlString("a")), a);
    EXPECT_EQ(things.get(b->getId()), b);
    // A freshly drawn ThingId is registered nowhere, so this call must leave both indexes as they
    // are.
    things.remove(ThingId(), "nothing"); // unknown ids: nothing happens
}

// The id index follows id numbers, which here is creation order (z, upper, a). The xml-id index
// sorts by code unit, so "Zeta" comes before "alpha" and "zeta" because 'Z' precedes every
// lower-case letter.
TEST(Registry, IteratesByIdInCreationOrderAndByXmlIdInCodeUnitOrder) {
    Things things;
    EXPECT_EQ(things.getByIdBegin(), things.getByIdEnd());
    const ThingPtr z = make("zeta");
    const ThingPtr upper = make("Zeta");
    const ThingPtr a = make("alpha");
    for (const ThingPtr& thing : {z, upper, a})
        things.add(thing->getId(), thing->getXmlId(), thing);

    std::vector<ThingPtr> byId;
    for (auto it = things.getByIdBegin(); it != things.getByIdEnd(); ++it) {
        EXPECT_EQ(Things::idFromIterator(it), Things::valueFromIterator(it)->getId());
        byId.push_back(Things::valueFromIterator(it));
    }
    EXPECT_EQ(byId, (std::vector<ThingPtr>{z, upper, a}));
    EXPECT_EQ(xmlIdsInOrder(things), (std::vector<std::string>{"Zeta", "alpha", "zeta"}));
}

// A copy holds the same pointers as its source. After a move the source is empty in both indexes,
// not merely in its size.
TEST(Registry, CopiesShareTheObjectsAndAMovedRegistryIsEmpty) {
    Things things;
    const ThingPtr a = make("a");
    things.add(a->getId(), a->getXmlId(), a);
    Things copy = things;
    EXPECT_EQ(copy.get(a->getId()), a);
    Things moved = std::move(things);
    EXPECT_EQ(moved.get(util::XmlString("a")), a);
    EXPECT_TRUE(things.empty()); // NOLINT(bugprone-use-after-move): a moved registry is empty by design
    EXPECT_EQ(things.getByXmlIdBegin(), things.getByXmlIdEnd());
}

// The model Registry refuses the second addType because the id is taken, even though the xml id
// "other" is free.
TEST(Registry, ModelRegistryForwardsUnderTypeNames) {
    lumgen::model::Registry<ThingId, ThingPtr> registry;
    const ThingPtr a = make("a");
    EXPECT_TRUE(registry.addType(a->getId(), a->getXmlId(), a));
    EXPECT_FALSE(registry.addType(a->getId(), "other", a));
    EXPECT_EQ(registry.getType(a->getId()), a);
    EXPECT_EQ(registry.getType(util::XmlString("a")), a);
    registry.removeType(a->getId(), a->getXmlId());
    EXPECT_FALSE(registry.getType(util::XmlString("a")));
}
