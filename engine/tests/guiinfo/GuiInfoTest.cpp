/*
 * Builds GuiInfo values from small guiinfo XML elements and checks the fields they yield:
 * visibility, display name, plain and schematic icon files, icon specifications with their
 * overlays, and annotations. The checks cover defaults, fallbacks between the plain and the
 * schematic side, and several description elements in one element. ItemTypeInfo's description
 * getter and setter are tested alongside.
 */
#include <engine/model/GuiInfo.h>
#include <engine/model/ItemTypeInfo.h>

#include <common/Xml.h>

#include <gtest/gtest.h>

#include <string>

using lumgen::model::GuiInfo;
using lumgen::test::XmlDocument;
using util::XmlString;

namespace {

// Wraps the given attributes and content in a guiinfo root that declares the dev, desc and kv
// prefixes used by the tests. Callers start the attributes with a space.
GuiInfo read(const std::string& attributes, const std::string& content) {
    const XmlDocument document("<dev:guiinfo xmlns:dev=\"urn:dev\" xmlns:desc=\"urn:desc\" xmlns:kv=\"urn:kv\"" +
                               attributes + ">" + content + "</dev:guiinfo>");
    return GuiInfo(document.root());
}

} // namespace

TEST(GuiInfo, DefaultsAndVisibility) {
    const GuiInfo defaults;
    EXPECT_TRUE(defaults.visible);
    EXPECT_TRUE(defaults.displayName.isEmpty());
    EXPECT_FALSE(defaults.iconSpec);
    EXPECT_TRUE(defaults.annotations.isEmpty());

    // Only the exact lower-case value "hidden" hides. "Hidden", other values and a missing
    // attribute leave the info visible.
    EXPECT_FALSE(read(" dev:display=\"hidden\"", "").visible);
    EXPECT_TRUE(read(" dev:display=\"Hidden\"", "").visible);
    EXPECT_TRUE(read(" dev:display=\"shown\"", "").visible);
    EXPECT_TRUE(read("", "").visible);
}

TEST(GuiInfo, AnIconWithoutSchematicIconServesBoth) {
    const GuiInfo info = read("", "<dev:description><dev:name>Camera</dev:name>"
                                  "<dev:icon dev:filename=\"camera.png\"/></dev:description>");
    EXPECT_EQ(info.displayName, XmlString("Camera"));
    EXPECT_EQ(info.iconFile, "camera.png");
    EXPECT_EQ(info.schematicIconFile, "camera.png");

    // A schematic icon with an empty file name counts as none.
    const GuiInfo emptySchematic = read("", "<dev:description><dev:icon dev:filename=\"a.png\"/>"
                                            "<dev:schematicIcon dev:filename=\"\"/></dev:description>");
    // An empty schematic file name is ignored, so the schematic side falls back to the plain icon
    // file.
    EXPECT_EQ(emptySchematic.schematicIconFile, "a.png");

    const GuiInfo own = read("", "<dev:description><dev:icon dev:filename=\"a.png\"/>"
                                 "<dev:schematicIcon dev:filename=\"s.png\"/></dev:description>");
    EXPECT_EQ(own.schematicIconFile, "s.png");
}

// An iconSpec's baseFilename wins over an earlier plain icon. Children other than iconOverlay are
// skipped, and the overlays keep their document order.
TEST(GuiInfo, IconDescriptionsTakePrecedenceAndKeepTheirOverlaysInOrder) {
    const GuiInfo info =
        read("", "<dev:description>"
                 "<dev:icon dev:filename=\"ignored.png\"/>"
                 "<desc:iconSpec desc:baseFilename=\"base.png\">"
                 "<desc:iconOverlay desc:filename=\"one.png\" desc:source=\"0 0 8 8\" desc:dest=\"8 8\"/>"
                 "<desc:other/>"
                 "<desc:iconOverlay desc:filename=\"two.png\" desc:source=\"s\" desc:dest=\"d\"/>"
                 "</desc:iconSpec></dev:description>");
    EXPECT_EQ(info.iconFile, "base.png");
    ASSERT_TRUE(info.iconSpec);
    ASSERT_EQ(info.iconSpec->size(), 2u);
    EXPECT_EQ((*info.iconSpec)[0]->filename, "one.png");
    EXPECT_EQ((*info.iconSpec)[0]->source, "0 0 8 8");
    EXPECT_EQ((*info.iconSpec)[0]->dest, "8 8");
    EXPECT_EQ((*info.iconSpec)[1]->filename, "two.png");
    // Without a schematic icon the schematic side shares the icon description.
    EXPECT_EQ(info.schematicIconSpec, info.iconSpec);
    EXPECT_EQ(info.schematicIconFile, "base.png");
}

// Two description elements: the later name and schematic base file win, while the overlays of both
// accumulate, giving a.png and then b.png. Elements other than description are not read. The
// annotation stored as "color" is found with "Color".
TEST(GuiInfo, LaterDescriptionsOverrideAndIconListsAccumulate) {
    const GuiInfo info =
        read("", "<dev:description><dev:name>First</dev:name>"
                 "<desc:schematicIconSpec desc:baseFilename=\"s1.png\"><desc:iconOverlay desc:filename=\"a.png\"/>"
                 "</desc:schematicIconSpec></dev:description>"
                 "<dev:other><dev:name>Not read</dev:name></dev:other>"
                 "<dev:description><dev:name>Second</dev:name>"
                 "<desc:schematicIconSpec desc:baseFilename=\"s2.png\"><desc:iconOverlay desc:filename=\"b.png\"/>"
                 "</desc:schematicIconSpec></dev:description>"
                 "<dev:annotations><kv:value kv:key=\"color\" kv:value=\"red\"/></dev:annotations>");
    EXPECT_EQ(info.displayName, XmlString("Second"));
    EXPECT_EQ(info.schematicIconFile, "s2.png");
    ASSERT_TRUE(info.schematicIconSpec);
    ASSERT_EQ(info.schematicIconSpec->size(), 2u);
    EXPECT_EQ((*info.schematicIconSpec)[1]->filename, "b.png");
    EXPECT_FALSE(info.iconSpec);
    EXPECT_EQ(info.annotations.getValue("Color"), "red");
}

// The description given to the constructor is returned, and setDescription replaces it.
TEST(ItemTypeInfo, HoldsItsDescription) {
    lumgen::model::ItemTypeInfo info("speed in mm/s");
    EXPECT_EQ(info.description(), XmlString("speed in mm/s"));
    info.setDescription("other");
    EXPECT_EQ(info.description(), XmlString("other"));
}
