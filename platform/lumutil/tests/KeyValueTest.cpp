/*
 * Tests util::KeyValue, a tree of string values and named child trees whose keys match in any
 * case. Values go in through setValue and getChildren and come out through getValue, getChild and
 * the typed getters, each with a default for missing or unreadable text. The tests check that
 * copies, assignments and moves stay independent, and that entries() keeps each key's first
 * spelling and the order in which each key was first used. A tree written with toXml into a DOM
 * element must read back equal through the element constructor, after parsing with namespace
 * processing, so the kv prefix must be declared somewhere.
 */
#include <lumutil/KeyValue.h>
#include <lumutil/XmlSerializer.h>
#include <lumutil/gen/XMLGenerator.h>

#include "XmlDocument.h"

#include <gtest/gtest.h>

#include <xercesc/dom/DOM.hpp>

using lumutiltest::Document;
using util::KeyValue;

TEST(KeyValue, KeysIgnoreCaseAndKeepTheirFirstSpelling) {
    KeyValue tree;
    tree.setValue("ExecutionMode", "simulation");
    // The second spelling replaces the value only: the key keeps its first spelling,
    // "ExecutionMode", and there is still one entry.
    tree.setValue("executionmode", "interpretation");
    EXPECT_EQ(tree.getValue("EXECUTIONMODE"), "interpretation");
    EXPECT_EQ(tree.entries().size(), 1u);
    EXPECT_EQ(tree.entries().begin()->first, "ExecutionMode");
    EXPECT_EQ(tree.getValue("missing", "fallback"), "fallback");

    // getChild only looks and returns null for a missing tree, while getChildren creates the tree
    // on first use and returns a reference to it.
    EXPECT_EQ(tree.getChild("Generic"), nullptr);
    tree.getChildren("Generic").setValue("flag", "TRUE");
    EXPECT_NE(tree.getChild("generic"), nullptr);
    EXPECT_TRUE(tree.getChildren("GENERIC").getBooleanValue("Flag", false));

    tree.setValue("on", "1");
    tree.setValue("off", "false");
    tree.setValue("odd", "maybe");
    // The spaces around " -12 " are accepted, so getIntegerValue gives -12 rather than the
    // default.
    tree.setValue("n", " -12 ");
    EXPECT_TRUE(tree.getBooleanValue("on", false));
    EXPECT_FALSE(tree.getBooleanValue("off", true));
    // "maybe" is neither a true nor a false spelling, so the default is returned, here true.
    EXPECT_TRUE(tree.getBooleanValue("odd", true));
    EXPECT_FALSE(tree.getBooleanValue("absent", false));
    EXPECT_EQ(tree.getIntegerValue("n", 0), -12);
    EXPECT_EQ(tree.getIntegerValue("odd", 7), 7);

    // Copies are deep.
    KeyValue copy(tree);
    // The copy's child tree is its own, so the original's flag stays "TRUE".
    copy.getChildren("generic").setValue("flag", "false");
    EXPECT_TRUE(tree.getChildren("generic").getBooleanValue("flag", false));
}

TEST(KeyValue, ACopyAndItsOriginalChangeOnlyThemselves) {
    // A tree without child trees shares its entries with its copies; a tree with them is copied whole.
    KeyValue flat;
    flat.setValue("display-name", "true");
    flat.setValue("actor-name", "speed");
    KeyValue copy(flat);
    KeyValue assigned;
    assigned = flat;
    // A write on either side after the copy or assignment, by replacing or adding a key, shows up
    // only on the side written.
    copy.setValue("actor-name", "velocity");
    flat.setValue("allow-rename", "false");
    EXPECT_EQ(flat.getValue("actor-name"), "speed");
    EXPECT_EQ(copy.getValue("actor-name"), "velocity");
    EXPECT_EQ(assigned.getValue("actor-name"), "speed");
    EXPECT_FALSE(copy.hasValue("allow-rename"));
    EXPECT_FALSE(assigned.hasValue("allow-rename"));
    // A child tree added to the copy does not appear in the tree it was copied from, nor in the
    // tree assigned from it.
    copy.getChildren("Nested").setValue("x", "1");
    EXPECT_EQ(flat.getChild("nested"), nullptr);
    EXPECT_EQ(assigned.getChild("nested"), nullptr);
    KeyValue moved(std::move(assigned));
    EXPECT_EQ(moved.getValue("display-name"), "true");
    EXPECT_TRUE(assigned.isEmpty()); // a moved-from tree is empty
    // The moved-from tree can be used again, and what it now gets does not reach the tree that
    // took its entries.
    assigned.setValue("again", "1");
    EXPECT_FALSE(moved.hasValue("again"));

    // A child tree changed through a reference taken before the copy changes in its own tree only.
    KeyValue tree;
    KeyValue& child = tree.getChildren("child");
    child.setValue("x", "1");
    const KeyValue before(tree);
    // The write goes through a reference into tree's child taken before the copy, so before still
    // holds "1".
    child.setValue("x", "2");
    EXPECT_EQ(before.getChild("child")->getValue("x"), "1");
    EXPECT_EQ(tree.getChild("child")->getValue("x"), "2");
}

TEST(KeyValue, ALongTreeFindsEveryKeyInAnyCaseAndKeepsTheOrderOfFirstUse) {
    KeyValue tree;
    constexpr int keys = 300;
    // Keys are set from 299 down to 0, so the order of first use, and the expected iteration
    // order, runs Key299 to Key0.
    for (int i = keys - 1; i >= 0; --i)
        tree.setValue("Key" + std::to_string(i), std::to_string(i));
    for (int i = 0; i < keys; i += 2)
        tree.setValue("KEY" + std::to_string(i), "even");
    // A child tree named like the value key7 sits beside that value and does not add to entries(),
    // which stays at 300.
    tree.getChildren("key7").setValue("inner", "1");
    KeyValue copy(tree);
    // The same checks run on the original and on the copy, which has a child tree.
    for (const KeyValue* t : {static_cast<const KeyValue*>(&tree), static_cast<const KeyValue*>(&copy)}) {
        ASSERT_EQ(t->entries().size(), static_cast<std::size_t>(keys));
        int expected = keys - 1;
        for (const auto& [key, entry] : t->entries()) {
            EXPECT_EQ(key, "Key" + std::to_string(expected));
            EXPECT_EQ(entry.value(), expected % 2 == 0 ? "even" : std::to_string(expected));
            --expected;
        }
        for (int i = 0; i < keys; ++i)
            EXPECT_TRUE(t->hasValue("kEy" + std::to_string(i))) << i;
        EXPECT_FALSE(t->hasValue("key" + std::to_string(keys)));
        // "key" is a prefix of every stored key, yet it is not found: a lookup matches whole keys
        // only.
        EXPECT_FALSE(t->hasValue("key"));
        EXPECT_EQ(t->getChild("KEY7")->getValue("inner"), "1");
    }
    copy.setValue("extra", "1");
    EXPECT_TRUE(copy.hasValue("EXTRA"));
    EXPECT_FALSE(tree.hasValue("extra"));
}

TEST(KeyValue, BooleanValuesAreTrimmedAndReadInAnyCaseAndOtherTextGivesTheDefault) {
    const struct {
        const char* text;
        int value; // 1 true, 0 false, -1 the default
    } cases[] = {{"true", 1},   {" TRUE\t", 1}, {"True", 1},   {"1", 1},      {"\n1 ", 1},     {"false", 0},
                 {"FaLsE ", 0}, {"0", 0},       {" 0", 0},     {"", -1},      {"   ", -1},     {"tru", -1},
                 {"truex", -1}, {"t rue", -1},  {"10", -1},    {"yes", -1},   {"01", -1},     {"fals", -1},
                 {"falsey", -1}};
    for (const auto& c : cases) {
        KeyValue tree;
        tree.setValue("Key", c.text);
        for (const bool defaultValue : {false, true}) {
            // A case of -1 takes the given default, so "tru" gives false, then true; the others
            // ignore the default, so "0" gives false both times.
            const bool expected = c.value < 0 ? defaultValue : c.value == 1;
            EXPECT_EQ(tree.getBooleanValue("KEY", defaultValue), expected) << '"' << c.text << '"';
        }
    }
    KeyValue tree;
    // The fifth character is a zero byte, and the value is kept at its full length of 5, so it is
    // not read as "true" and each default comes back.
    tree.setValue("Key", std::string("true\0", 5));
    EXPECT_FALSE(tree.getBooleanValue("key", false));
    EXPECT_TRUE(tree.getBooleanValue("key", true));
    // A key that differs from another only in the case of its last character is found as that one.
    tree.setValue("flag-a", "1");
    // These two keys differ only in the case of their last letter, so each lookup must find its
    // own key and not its neighbour.
    tree.setValue("flag-B", "0");
    EXPECT_TRUE(tree.getBooleanValue("FLAG-A", false));
    EXPECT_FALSE(tree.getBooleanValue("flag-b", true));
}

TEST(KeyValue, RoundTripsThroughXmlInInsertionOrder) {
    KeyValue tree;
    tree.setValue("zeta", "1");
    tree.getChildren("Generic").setValue("executionMode", "codeGeneration");
    // The value holds characters that XML must escape, plus non-ASCII bytes, to check that they
    // come back unchanged.
    tree.getChildren("Generic").getChildren("Nested").setValue("deep", "<&\"\xC3\xA4>");
    tree.setValue("alpha", "");
    tree.getChildren("skill"); // an empty child tree survives too
    // Generic now holds both a value and a child tree under the same key, and both must survive
    // the round trip.
    tree.setValue("Generic", "both a value and a tree");

    // The project file declares the kv prefix on its root, as the host writes it.
    util::XmlSerializer serializer;
    // The root declares the kv namespace, as the file the tree is written into would.
    const std::string root = "<md:model xmlns:md=\"urn:model\" xmlns:kv=\"urn:host:keyvalue\"/>";
    Document document(serializer.loadFromMem(root.data(), root.size(), true, "root.xml"));
    lumutil::gen::XMLGenerator writer(document->getDocumentElement());
    xercesc::DOMElement* settings = writer.appendElement("md:settings");
    writer.setAttribute(settings, "kv:key", "settings");
    tree.toXml(settings);
    const std::string text = serializer.saveToString(document.get());
    // After the start of md:settings no xmlns:kv appears, so toXml relied on the declaration
    // inherited from the root.
    EXPECT_EQ(text.find("xmlns:kv", text.find("md:settings")), std::string::npos) << text;
    // The first "Generic" comes before "alpha", which was set after Generic's child tree was made,
    // so the output follows first use, not the alphabet.
    EXPECT_LT(text.find("\"zeta\""), text.find("\"Generic\"")) << text;
    EXPECT_LT(text.find("\"Generic\""), text.find("\"alpha\"")) << text;

    // Read back with namespace processing: the kv prefix was declared by the writer.
    const Document reread(serializer.loadFromMem(text.data(), text.size(), true, "settings.xml"));
    // The tree is rebuilt from the md:settings element, the first element child of the parsed
    // root.
    const KeyValue back(reread->getDocumentElement()->getFirstElementChild());
    EXPECT_EQ(back, tree);
    EXPECT_EQ(back.getChild("generic")->getChild("nested")->getValue("DEEP"), "<&\"\xC3\xA4>");
    EXPECT_EQ(back.getValue("generic"), "both a value and a tree");
    EXPECT_TRUE(back.getChild("SKILL") && back.getChild("skill")->isEmpty());
    // A null element gives an empty tree.
    EXPECT_TRUE(KeyValue(nullptr).isEmpty());

    // Without a declaration in the document the writer declares its own namespace.
    xercesc::DOMImplementation* implementation = xercesc::DOMImplementationRegistry::getDOMImplementation(u"LS");
    // This document is created without any kv declaration, so reading it back with namespace
    // processing only works if toXml declares the prefix itself.
    Document bare(implementation->createDocument(u"urn:model", u"md:settings", nullptr));
    tree.toXml(bare->getDocumentElement());
    const std::string bareText = serializer.saveToString(bare.get());
    const Document bareBack(serializer.loadFromMem(bareText.data(), bareText.size(), true, "bare.xml"));
    EXPECT_EQ(KeyValue(bareBack->getDocumentElement()), tree);
}
