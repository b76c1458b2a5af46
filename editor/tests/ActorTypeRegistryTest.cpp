// The editor's unit-type registry, texts: every unit type the engine registers gets its unit.xml's
// catalogue (each file read once), names and descriptions translate with it and fall back to the global
// catalogue, variants load their catalogue on first use and retry a failure on every call.

#include "RegistryFixture.h"

#include <orvek/qt/translation/Container.h>

#include <QCoreApplication>

namespace {

using editor_test::message;
using editor_test::MessageCapture;
using editor_test::RegistryFixture;
using editor_test::unitXml;

// Adds a global catalogue to the registry fixture.
class ActorTypeRegistryTest : public RegistryFixture {
protected:
    // Writes translations/global.xml under the test folder. Its "Beta" message is the fallback for
    // a type whose own catalogue lacks one. Tests call it before start(); the last test skips it,
    // and start() then logs that the file cannot be read.
    void writeGlobal() {
        folder_.write("translations/global.xml",
                      ("<tr:translations>" + message("Shared text", "Gemeinsamer Text") + message("Beta", "Beta (global)") +
                       "</tr:translations>")
                          .toUtf8());
    }
};

TEST_F(ActorTypeRegistryTest, TypesTranslateWithTheCatalogueOfTheirFileThenWithTheGlobalOne) {
    writeGlobal();
    start();
    // Captured before loading, so the registration messages are recorded.
    MessageCapture capture;
    // The catalogue of a.unit has "Alpha" and "Counts up" but no "Beta". A2Described therefore
    // takes "Beta (global)" from the global catalogue.
    loadUnits("a.unit", unitXml({{"A1", "Alpha"}, {"A2Described", "Beta"}}, QString(),
                                message("Alpha", "Alfa") + message("Counts up", "Zählt hoch")));
    // b.unit carries no catalogue of its own, so "Shared text" is found only in the global one.
    loadUnits("b.unit", unitXml({{"B", "Shared text"}}));

    EXPECT_EQ(units().displayName(unitId("A1")), "Alfa");
    EXPECT_EQ(units().displayName(unitId("A2Described")), "Beta (global)");
    EXPECT_EQ(units().description(unitId("A2Described")), QString::fromUtf8("Zählt hoch"));
    // A type without a description answers with an empty text, not a null one.
    EXPECT_EQ(units().description(unitId("A1")), "");
    EXPECT_EQ(units().typeName(unitId("A1")), "A1");
    EXPECT_EQ(units().displayName(unitId("B")), "Gemeinsamer Text");
    // A text found in neither catalogue comes back unchanged.
    EXPECT_EQ(units().translate(unitId("A1"), "Unknown"), "Unknown");

    // Both types of a.unit share the one catalogue read from it.
    ASSERT_TRUE(units().unitTranslation(unitId("A1")));
    EXPECT_EQ(units().unitTranslation(unitId("A1")), units().unitTranslation(unitId("A2Described")));
    const QString file = folder_.path("a.unit/unit.xml");
    // The two spaces match the registration message word for word.
    EXPECT_TRUE(capture.contains(QString("Actor registered %1  A1").arg(unitId("A1").value())));
    // Registering the second type of a.unit finds that file's catalogue already read.
    EXPECT_TRUE(capture.contains("translation already loaded from " + file));

    // Unknown ids answer with empty texts.
    EXPECT_EQ(units().displayName(ActorTypeRegistryTest::ActorTypeId::null()), "");
}

TEST_F(ActorTypeRegistryTest, OnlyTheRegistrationOfAKnownTypeIsTakenUp) {
    start();
    bool ok = true;
    // A number is not an XML string: the result is empty and ok is cleared. The first notification
    // below sends the same kind of payload.
    EXPECT_TRUE(wirebench::variantToXmlString(orvek::core::variant::Variant(5), ok).isEmpty());
    EXPECT_FALSE(ok);

    MessageCapture capture;
    // A number payload, an unknown type name and another event kind: none of the three may log
    // anything.
    units().on_notify(lumgen::observer::TypeRegistered, nullptr, orvek::core::variant::Variant(5));
    units().on_notify(lumgen::observer::TypeRegistered, nullptr, orvek::core::variant::Variant(util::XmlString("Nope")));
    units().on_notify(lumgen::observer::ValueChanged, nullptr, orvek::core::variant::Variant(util::XmlString("Nope")));
    EXPECT_TRUE(capture.messages().isEmpty()) << capture.messages().join("\n").toStdString();
}

TEST_F(ActorTypeRegistryTest, VariantsLoadTheirCatalogueOnceAndRetryABrokenOneOnEveryCall) {
    writeGlobal();
    start();
    loadUnits("good.unit", unitXml({{"G", "Good"}}, QString(), message("Speed", "Geschwindigkeit")));
    loadUnits("bad.unit",
              unitXml({{"X", "Broken"}}, QString(), R"(<tr:translations xmlns:tr="t"><tr:message/></tr:translations>)"));
    ASSERT_TRUE(unitType("X")) << "the engine skips the catalogue";
    EXPECT_FALSE(units().unitTranslation(unitId("X")));

    const auto good = variant("G");
    MessageCapture capture;
    // The variant's first lookup reuses the catalogue of good.unit and logs only that it was
    // already loaded.
    EXPECT_EQ(units().translateVariant(variants_, good->getId(), "Speed"), "Geschwindigkeit");
    EXPECT_EQ(units().translateVariant(variants_, good->getId(), "Beta"), "Beta (global)");
    EXPECT_EQ(units().variantTranslation(good->getId()), units().unitTranslation(unitId("G")));
    EXPECT_EQ(capture.messages(),
              QStringList{"variant translation already loaded from " + folder_.path("good.unit/unit.xml")});

    capture.clear();
    const auto broken = variant("X");
    // Each call tries the broken file again and logs the error. "Beta" comes back as it was, not
    // as the global "Beta (global)".
    EXPECT_EQ(units().translateVariant(variants_, broken->getId(), "Beta"), "Beta");
    EXPECT_EQ(units().translateVariant(variants_, broken->getId(), "Beta"), "Beta");
    EXPECT_EQ(capture.messages().count("no translation for Beta available"), 2);
    EXPECT_TRUE(capture.messages().first().startsWith("Error in translation file " + folder_.path("bad.unit/unit.xml")))
        << capture.messages().join("\n").toStdString();
    // Failed loads keep no catalogue, which is why every call retries.
    EXPECT_FALSE(units().variantTranslation(broken->getId()));
}

TEST_F(ActorTypeRegistryTest, WithoutGlobalCatalogueTheFailureIsLoggedAndTextsStayAsTheyAre) {
    start();
    // The log is read only after pending events are processed.
    QCoreApplication::processEvents();
    EXPECT_TRUE(orvek::qt::log::Log::singleton().entries().startsWith(
        "Cannot read translation file \"" + folder_.path("translations") + "/global.xml\": "));
    MessageCapture capture;
    // With no global catalogue the text comes back unchanged, with exactly one message.
    EXPECT_EQ(units().translateGlobal("Input"), "Input");
    EXPECT_EQ(capture.messages(), QStringList{"no global translation for Input available"});
}

} // namespace
