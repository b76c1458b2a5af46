/*
 * Exercises SerializationIdSession, which hands out string ids for model items of each kind and
 * maps them both ways. An add call returns the item's id, creating it on the first call from an
 * optional name, an optional kind prefix such as "actor_" and an optional identifier form. The
 * get…Id calls map an item to its id, and the get… calls map an id to its item. Items are fake
 * pointers from item<T>, and edges use EdgeId values. The tests cover the numbering of repeated
 * and unnamed ids, lookups that lower-case, names reserved for no item, and the independence of
 * copies.
 */
#include <engine/gen/session/SerializationIdSession.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

using lumgen::gen::session::SerializationIdSession;
using util::XmlString;

namespace {

/// Items are only keys to the session, which never dereferences them.
template <class T>
T* item(std::uintptr_t n) {
    // Scaling by 16 gives each n a distinct, aligned, non-null address; item<T>(0) would be null.
    return reinterpret_cast<T*>(n * 16);
}
using Actor = lumgen::sdf::Actor;
using Item = lumgen::sfc::SFCItem;
using EdgeId = SerializationIdSession::EdgeId;

} // namespace

TEST(SerializationIds, NamedIdsShareTheKindsCounterAndNeverUseOne) {
    auto session = SerializationIdSession::create();
    // The last two flags select the kind prefix and the identifier form. Repeated names take a
    // suffix from one counter per kind: the second "a" gets 2, and the second "b" gets 3 rather
    // than 2, since 2 is already used.
    EXPECT_EQ(session->addActor(item<Actor>(1), std::string("a"), true, false), "actor_a");
    EXPECT_EQ(session->addActor(item<Actor>(2), std::string("a"), true, false), "actor_a2");
    EXPECT_EQ(session->addActor(item<Actor>(3), std::string("b"), true, false), "actor_b");
    EXPECT_EQ(session->addActor(item<Actor>(4), std::string("b"), true, false), "actor_b3");
    // An item keeps its first id, whatever is asked later.
    EXPECT_EQ(session->addActor(item<Actor>(1), std::string("other"), false, true), "actor_a");
    // An item that was never added gives an empty id instead of failing.
    EXPECT_EQ(session->getActorId(item<Actor>(4)), "actor_b3");
    EXPECT_EQ(session->getActorId(item<Actor>(5)), "");
    EXPECT_EQ(session->getActor(std::string("actor_a2")), item<Actor>(2));
}

TEST(SerializationIds, UnnamedIdsAreNumberedFromOneAfterANamedOneFromTwo) {
    auto session = SerializationIdSession::create();
    const EdgeId first, second, third;
    // Default-constructed EdgeIds added in turn get edge_1 to edge_3 and keep them. The fresh
    // EdgeId() below was never added, so it has no id.
    EXPECT_EQ(session->addEdge(first), "edge_1");
    EXPECT_EQ(session->addEdge(second), "edge_2");
    EXPECT_EQ(session->addEdge(third), "edge_3");
    EXPECT_EQ(session->addEdge(first), "edge_1");
    EXPECT_EQ(session->getEdge(std::string("edge_2")), second);
    // An unknown id yields a null EdgeId.
    EXPECT_TRUE(session->getEdge(std::string("edge_9")).isNull());
    EXPECT_EQ(session->getEdgeId(EdgeId()), "");

    // After one named model, an unnamed model of that kind starts at 2. Ports are a separate kind,
    // and the first port gets 1.
    EXPECT_EQ(session->addSFCModel(item<lumgen::sfc::Model>(1), std::string("chart"), true, true), "sfcmodel_chart");
    EXPECT_EQ(session->addSFCModel(item<lumgen::sfc::Model>(2)), "sfcmodel_2");
    EXPECT_EQ(session->addPort(item<lumgen::sdf::Port>(1)), "port_1");
}

TEST(SerializationIds, EmptyNamesAndRepeatedItemNames) {
    auto session = SerializationIdSession::create();
    // "unnamed" is an ordinary name here and gets the usual suffix.
    EXPECT_EQ(session->addActor(item<Actor>(1), std::string("unnamed"), true, true), "actor_unnamed");
    EXPECT_EQ(session->addActor(item<Actor>(2), std::string("unnamed"), true, true), "actor_unnamed2");
    // SFC items count separately from actors: transition2 uses 2 again, jump3 takes 3, and the
    // unnamed item then gets 4.
    EXPECT_EQ(session->addSFCItem(item<Item>(1), std::string("transition"), true, true), "sfcitem_transition");
    EXPECT_EQ(session->addSFCItem(item<Item>(2), std::string("transition"), true, true), "sfcitem_transition2");
    EXPECT_EQ(session->addSFCItem(item<Item>(3), std::string("jump"), true, true), "sfcitem_jump");
    EXPECT_EQ(session->addSFCItem(item<Item>(4), std::string("jump"), true, true), "sfcitem_jump3");
    EXPECT_EQ(session->addSFCItem(item<Item>(5)), "sfcitem_4");
}

TEST(SerializationIds, IdentifierFormAndLookups) {
    auto session = SerializationIdSession::create();
    // With the identifier form on, capitals are lowered and spaces become underscores, so "Main
    // Program" becomes "main_program" after the prefix.
    EXPECT_EQ(session->addSDFModel(item<lumgen::sdf::Model>(1), XmlString("Main Program"), true, true),
              "sdfmodel_main_program");
    // Without the prefix flag, the id is the converted name alone.
    EXPECT_EQ(session->addActorType(item<lumgen::sdf::ActorType>(1), XmlString("Orvek GmbH Add"), false, true),
              "orvek_gmbh_add");
    // Lookups convert the requested id the same way, so text with other capitals, or the original
    // name with spaces, still finds the item.
    EXPECT_EQ(session->getSDFModel(XmlString("sdfmodel_Main_Program")), item<lumgen::sdf::Model>(1));
    EXPECT_EQ(session->getActorType(std::string("Orvek GmbH Add")), item<lumgen::sdf::ActorType>(1));

    // An id kept as written with capitals is found by no lookup, since lookups lower-case.
    session->addGlobalVariable(item<lumgen::model::GlobalVariablePort>(1), std::string("Speed"), true, false);
    EXPECT_EQ(session->getGlobalVariableId(item<lumgen::model::GlobalVariablePort>(1)), "global_Speed");
    EXPECT_EQ(session->getGlobalVariable(std::string("global_Speed")), nullptr);
    EXPECT_EQ(session->getActor(std::string("nothing")), nullptr);
}

TEST(SerializationIds, ReadersRegisterFileIdsAndResolveReferencesThroughThem) {
    auto session = SerializationIdSession::create();
    // As a reader does: the file's id, no prefix, identifier form.
    session->addSDFModel(item<lumgen::sdf::Model>(7), XmlString("sdfmodel_main"), false, true);
    session->addActorTypeSpecialization(item<lumgen::sdf::ActorTypeSpecialization>(1),
                                        std::string("orvek_gmbh_add_float"), false, true);
    // The stored ids are already lower case with underscores, so the same text finds them.
    EXPECT_EQ(session->getSDFModel(XmlString("sdfmodel_main")), item<lumgen::sdf::Model>(7));
    EXPECT_EQ(session->getActorTypeSpecialization(std::string("orvek_gmbh_add_float")),
              item<lumgen::sdf::ActorTypeSpecialization>(1));
    // A second item of this kind was never added, so its id is empty.
    EXPECT_EQ(session->getActorTypeSpecializationId(item<lumgen::sdf::ActorTypeSpecialization>(2)), "");
}

TEST(SerializationIds, UniqueNamesForNoItem) {
    auto session = SerializationIdSession::create();
    // A null item only asks for a free name. With an empty name, the result is the counter alone:
    // "1".
    EXPECT_EQ(session->addSDFModel(nullptr, XmlString(""), false, false), "1");

    auto names = SerializationIdSession::create();
    names->addSDFModel(item<lumgen::sdf::Model>(1), XmlString("Main"), false, false);
    names->addSDFModel(item<lumgen::sdf::Model>(2), XmlString("Main2"), false, false);
    // "Main" and "Main2" are taken, so the next free suffix is 3.
    EXPECT_EQ(names->addSDFModel(nullptr, XmlString("Main"), false, false), "Main3");

    auto free = SerializationIdSession::create();
    free->addSDFModel(item<lumgen::sdf::Model>(1), XmlString("Main"), false, false);
    // Without the identifier form, the check for taken names matches case, so "main" is free
    // beside "Main".
    EXPECT_EQ(free->addSDFModel(nullptr, XmlString("main"), false, false), "main");
}

TEST(SerializationIds, CopiesAreIndependent) {
    auto session = SerializationIdSession::create();
    session->addActor(item<Actor>(1), std::string("a"), true, true);
    // Copy-constructed from the session, the copy starts with actor_a taken but keeps its own
    // counter and maps.
    SerializationIdSession copy(*session);
    EXPECT_EQ(copy.addActor(item<Actor>(2), std::string("a"), true, true), "actor_a2");
    EXPECT_EQ(session->getActorId(item<Actor>(2)), "");
    // The original still hands out 2, so the copy's addition did not touch it.
    EXPECT_EQ(session->addActor(item<Actor>(3), std::string("a"), true, true), "actor_a2");
}
