// The editor's unit-type registry, pictures: library and block pictures of variants from the variant's
// or the type's pictures, searched in the device type's folder first; composed pictures with overlays at
// coordinates, at anchors and from image maps, compared by pixels; faulty overlays left out with their
// messages; the placeholder when there is no picture.

#include "RegistryFixture.h"

#include <engine/device/model/DeviceInstance.h>
#include <engine/device/model/DeviceType.h>
#include <engine/model/Project.h>

#include <common/LogCapture.h>

#include <QPainter>

#include <utility>
#include <vector>

namespace {

using editor_test::RegistryFixture;
using editor_test::solid;
using editor_test::unitXml;
using Overlays = wirebench::sdf::ActorTypeRegistry::Overlays;
using wirebench::sdf::ActorTypeRegistry;

// Converting to ARGB32 makes every comparison see one pixel format, whatever format the pixmap
// came in.
QImage imageOf(const QPixmap& pixmap) { return pixmap.toImage().convertToFormat(QImage::Format_ARGB32); }

// Each triple becomes one overlay: file name, source (rectangle text or image-map key) and
// destination (rectangle text or anchor), kept in the given order.
Overlays overlays(const QList<std::array<const char*, 3>>& items) {
    Overlays result;
    for (const auto& item : items) {
        auto overlay = std::make_shared<lumgen::model::GuiInfo::IconSpecItem>();
        overlay->filename = item[0];
        overlay->source = item[1];
        overlay->dest = item[2];
        result.push_back(overlay);
    }
    return result;
}

/// A picture of four quadrants: red, green above; blue, yellow below.
QImage quadrants(int size) {
    QImage image(size, size, QImage::Format_ARGB32);
    QPainter painter(&image);
    // The four quadrants cover the image only for even sizes; for odd ones the last row and column
    // are not painted.
    const int half = size / 2;
    painter.fillRect(0, 0, half, half, Qt::red);
    painter.fillRect(half, 0, half, half, Qt::green);
    painter.fillRect(0, half, half, half, Qt::blue);
    painter.fillRect(half, half, half, half, Qt::yellow);
    return image;
}

class PicturesTest : public RegistryFixture {
protected:
    void SetUp() override {
        RegistryFixture::SetUp();
        // start() runs after the fixture's own SetUp.
        start();
    }

    /// A device instance of a type whose folder is `folder` (below the test's folder).
    std::shared_ptr<lumgen::device::model::DeviceInstance> deviceIn(const QString& folder) {
        // The type's folder is the test folder joined with folder, and its description file is
        // named "device.xml". The type is kept in deviceTypes_, so it lives for the whole test.
        const auto type = lumgen::device::model::DeviceType::create(
            util::XmlString(folder.toStdString()), folder_.path(folder).toStdString(), "device.xml");
        deviceTypes_.push_back(type);
        return lumgen::device::model::DeviceInstance::create(type, project_.get(), util::XmlString("device"));
    }

    /// A variant of the type offered by `instance` (none: without device) with these pictures.
    std::shared_ptr<lumgen::sdf::ActorVariantDescriptor>
    variantWith(const char* typeXmlId, lumgen::device::model::DeviceInstance* instance, const QString& picture,
                const Overlays& pictureOverlays = {}, const QString& block = QString()) {
        // A variant with a device enters its project's registry; the test looks variants up there.
        variants_ = project_->actorVariantRegistry();
        // The variant gets the unit id of typeXmlId and the fixed name "v".
        const auto made = lumgen::sdf::ActorVariantDescriptor::create(nullptr, instance, util::XmlString("v"),
                                                                      unitId(typeXmlId), {}, {}, nullptr);
        if (!instance)
            variants_->add(made->getId(), util::XmlString(made->getId().toString()), made);
        // iconFile is the library picture, iconSpec the overlays and schematicIconFile the block
        // picture; an empty block leaves the variant without a block picture of its own.
        lumgen::model::GuiInfo& info = made->editGuiInfo();
        info.iconFile = picture.toStdString();
        info.iconSpec = std::make_shared<Overlays>(pictureOverlays);
        info.schematicIconFile = block.toStdString();
        return made;
    }

    // Each test gets a fresh project, and variantWith points variants_ at that project's registry.
    std::shared_ptr<lumgen::model::Project> project_ = lumgen::model::Project::create();
    std::vector<std::shared_ptr<lumgen::device::model::DeviceType>> deviceTypes_;
};

TEST_F(PicturesTest, AVariantWithoutAnyPictureGetsThePlaceholderForBoth) {
    loadUnits("plain.unit", unitXml({{"Plain", "Plain"}}));
    const auto plain = variant("Plain");
    const QPixmap& library = units().picture(variants_, plain->getId());
    // The placeholder comes back by reference, as one shared object for both the library and block
    // queries.
    EXPECT_EQ(&library, &units().placeholder());
    EXPECT_EQ(&units().schematicPicture(variants_, plain->getId()), &units().placeholder());
    // The placeholder is a 25x25 light grey picture.
    EXPECT_EQ(imageOf(library), solid(25, 25, Qt::lightGray));
}

TEST_F(PicturesTest, TheTypesIconServesForBlocksWhenTheTypeHasNoBlockPicture) {
    folder_.writeImage("icon.unit/icon.png", solid(20, 20, Qt::red));
    loadUnits("icon.unit", unitXml({{"Icon", "Icon"}}, R"(<unit:icon unit:filename="icon.png"/>)"));
    folder_.writeImage("both.unit/icon.png", solid(20, 20, Qt::red));
    folder_.writeImage("both.unit/block.png", solid(30, 10, Qt::blue));
    loadUnits("both.unit", unitXml({{"Both", "Both"}}, R"(<unit:icon unit:filename="icon.png"/>
<unit:schematicIcon unit:filename="block.png"/>)"));

    const auto icon = variant("Icon");
    EXPECT_EQ(imageOf(units().picture(variants_, icon->getId())), solid(20, 20, Qt::red));
    // "Icon" declares no block picture, so the block query falls back to the type's icon, while
    // "Both" gets its own blue block.
    EXPECT_EQ(imageOf(units().schematicPicture(variants_, icon->getId())), solid(20, 20, Qt::red));
    const auto both = variant("Both");
    EXPECT_EQ(imageOf(units().picture(variants_, both->getId())), solid(20, 20, Qt::red));
    EXPECT_EQ(imageOf(units().schematicPicture(variants_, both->getId())), solid(30, 10, Qt::blue));
}

TEST_F(PicturesTest, AnIconThatDoesNotLoadStandsAsANullPicture) {
    loadUnits("lost.unit", unitXml({{"Lost", "Lost"}}, R"(<unit:icon unit:filename="gone.png"/>)"));
    const auto lost = variant("Lost");
    const QPixmap& picture = units().picture(variants_, lost->getId());
    // A named icon that fails to load does not fall back to the placeholder; it stays a null
    // pixmap.
    EXPECT_NE(&picture, &units().placeholder());
    EXPECT_TRUE(picture.isNull());
}

TEST_F(PicturesTest, VariantPicturesAreSearchedInTheDeviceFolderFirstAndBlocksFallBackToThem) {
    loadUnits("search.unit", unitXml({{"Search", "Search"}}));
    folder_.writeImage("search.unit/pic.png", solid(8, 8, Qt::green));
    folder_.writeImage("robot/pic.png", solid(8, 8, Qt::blue));
    const auto device = deviceIn("robot");

    const auto offered = variantWith("Search", device.get(), "pic.png");
    // pic.png exists in the unit folder (green) and in the device type's folder (blue). Blue wins,
    // so the device folder is searched first.
    EXPECT_EQ(imageOf(units().picture(variants_, offered->getId())), solid(8, 8, Qt::blue));
    // No block picture anywhere: the library picture stands for the block.
    EXPECT_EQ(imageOf(units().schematicPicture(variants_, offered->getId())), solid(8, 8, Qt::blue));

    const auto alone = variantWith("Search", nullptr, "pic.png");
    // Without a device only the unit folder applies, giving green.
    EXPECT_EQ(imageOf(units().picture(variants_, alone->getId())), solid(8, 8, Qt::green));

    const auto missing = variantWith("Search", nullptr, "nowhere.png");
    // A file found nowhere yields the placeholder, unlike the type icon that fails to load in the
    // test above.
    EXPECT_EQ(&units().picture(variants_, missing->getId()), &units().placeholder());
}

TEST_F(PicturesTest, OverlaysAreDrawnAtTheirAnchorsAndCoordinates) {
    const QStringList folders{folder_.path("art")};
    folder_.writeImage("art/anchor_base.png", solid(32, 32, Qt::white));
    folder_.writeImage("art/anchor_red.png", solid(10, 8, Qt::red));
    folder_.writeImage("art/anchor_green.png", solid(4, 4, Qt::green));

    const QPixmap composed = ActorTypeRegistry::composePicture(
        "anchor_base.png", folders,
        overlays({{"anchor_red.png", "(0,0,10,8)", "[rb]"}, {"anchor_green.png", "(0,0,4,4)", "[lt]"},
                  {"anchor_green.png", "(0,0,4,4)", "(10,2,4,4)"}}));
    QImage expected = solid(32, 32, Qt::white);
    QPainter painter(&expected);
    // "[rb]" puts the 10x8 red at the bottom right, x = 32 - 10 = 22 and y = 32 - 8 = 24. "[lt]"
    // puts the green at (0,0), and the rectangle (10,2,4,4) puts the second green at x 10, y 2.
    painter.fillRect(22, 24, 10, 8, Qt::red);
    painter.fillRect(0, 0, 4, 4, Qt::green);
    painter.fillRect(10, 2, 4, 4, Qt::green);
    painter.end();
    EXPECT_EQ(imageOf(composed), expected);
}

TEST_F(PicturesTest, ASourceDrawnIntoASmallerTargetIsScaled) {
    const QStringList folders{folder_.path("art")};
    folder_.writeImage("art/scale_base.png", solid(16, 16, Qt::white));
    folder_.writeImage("art/scale_quadrants.png", quadrants(16));
    const QImage composed = imageOf(ActorTypeRegistry::composePicture(
        "scale_base.png", folders, overlays({{"scale_quadrants.png", "(0,0,16,16)", "(8,8,8,8)"}})));
    // The 16x16 source is drawn into the 8x8 box at (8,8), so each quadrant shrinks to 4x4: red on
    // 8..11 and green on 12..15 across. (7,7) lies outside the box and stays white, and the
    // sampled pixels sit inside the quadrants, away from their borders.
    EXPECT_EQ(composed.pixelColor(7, 7), QColor(Qt::white));
    EXPECT_EQ(composed.pixelColor(9, 9), QColor(Qt::red));
    EXPECT_EQ(composed.pixelColor(14, 9), QColor(Qt::green));
    EXPECT_EQ(composed.pixelColor(9, 14), QColor(Qt::blue));
    EXPECT_EQ(composed.pixelColor(14, 14), QColor(Qt::yellow));
}

TEST_F(PicturesTest, SourcesNamedInAnImageMapAreCutFromItsPicture) {
    const QStringList folders{folder_.path("art")};
    folder_.writeImage("art/map_base.png", solid(8, 8, Qt::white));
    folder_.writeImage("art/sheet.png", quadrants(8));
    // Written without blanks between the elements.
    folder_.write("art/sheet.map",
                  R"(<maps xmlns:map="m"><map:imageMap map:image="sheet.png"><map:item map:name="red" map:left="0" map:top="0" map:width="4" map:height="4"/><map:item map:name="yellow" map:left=" 4" map:top="4x" map:width="4" map:height="4"/></map:imageMap></maps>)");

    ActorTypeRegistry::ImageMap table;
    // Loading a map file yields the whole image it names and fills the table with the named
    // rectangles.
    EXPECT_EQ(imageOf(ActorTypeRegistry::loadPicture("sheet.map", folders, &table)), quadrants(8));
    EXPECT_EQ(table.value("red"), QRect(0, 0, 4, 4));
    EXPECT_EQ(table.value("yellow"), QRect(4, 4, 4, 4));

    const QImage composed = imageOf(ActorTypeRegistry::composePicture(
        "map_base.png", folders, overlays({{"sheet.map", "yellow", "[lt]"}, {"sheet.map", "red", "[rb]"}})));
    QImage expected = solid(8, 8, Qt::white);
    QPainter painter(&expected);
    painter.fillRect(0, 0, 4, 4, Qt::yellow);
    painter.fillRect(4, 4, 4, 4, Qt::red);
    painter.end();
    EXPECT_EQ(composed, expected);
}

TEST_F(PicturesTest, FaultyOverlaysAreLeftOutWithTheirMessages) {
    const QStringList folders{folder_.path("art")};
    folder_.writeImage("art/fault_red.png", solid(4, 4, Qt::red));
    struct Case {
        const char* file;
        const char* source;
        const char* destination;
        std::string message; // empty: left out silently
    };
    // Three numbers in a source, two in a destination, an unknown destination word, an unknown or
    // empty map key and a missing file are each logged. Anchors with a bad letter in either
    // position are dropped without a message.
    const Case cases[] = {
        {"fault_red.png", "(1,2,3)", "[lt]", "Error parsing source coordinates \"(1,2,3)\"!"},
        {"fault_red.png", "(0,0,2,2)", "(1,2)", "Error parsing destination coordinates \"(1,2)\"!"},
        {"fault_red.png", "(0,0,2,2)", "middle", "Error parsing destination \"middle\"!"},
        {"fault_red.png", "key", "[lt]", "Unknown source map key \"key\"!"},
        {"fault_red.png", "", "[lt]", "Unknown source map key \"\"!"},
        {"fault_gone.png", "(0,0,2,2)", "[lt]", "Error loading overlay file \"fault_gone.png\"!"},
        {"fault_red.png", "(0,0,2,2)", "[xt]", ""},
        {"fault_red.png", "(0,0,2,2)", "[lx]", ""},
    };
    int index = 0;
    for (const Case& c : cases) {
        // A base of its own per case: composed pictures are cached by their names.
        const QString base = QString("fault_base%1.png").arg(index++);
        folder_.writeImage("art/" + base, solid(8, 8, Qt::white));
        lumgen::test::LogCapture log;
        const QImage composed =
            imageOf(ActorTypeRegistry::composePicture(base, folders, overlays({{c.file, c.source, c.destination}})));
        // Every faulty overlay leaves the 8x8 white base untouched.
        EXPECT_EQ(composed, solid(8, 8, Qt::white)) << c.destination;
        // Exactly the expected message, or none at all.
        EXPECT_EQ(log.texts(), c.message.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.message});
    }
}

TEST_F(PicturesTest, AMapThatLacksItsImageMapOrDoesNotReadGivesNoPicture) {
    const QStringList folders{folder_.path("art")};
    // This file parses but lacks an imageMap element, while the next one has an unclosed root and
    // does not parse.
    const QString empty = folder_.write("art/empty.map", "<maps xmlns:map=\"m\"><map:other/></maps>");
    const QString broken = folder_.write("art/broken.map", "<maps>");
    lumgen::test::LogCapture log;
    EXPECT_TRUE(ActorTypeRegistry::loadPicture("empty.map", folders, nullptr).isNull());
    EXPECT_TRUE(ActorTypeRegistry::loadPicture("broken.map", folders, nullptr).isNull());
    const auto texts = log.texts();
    // One message per call, in call order.
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0], "Map file \"" + empty.toStdString() + "\" lacks a <map:imageMap> element!");
    // Only the prefix is checked, since the parser's own text follows it.
    EXPECT_EQ(texts[1].rfind("Error loading map file: ", 0), 0u) << texts[1];
}

TEST_F(PicturesTest, VariantsWithTheSameNamesShareTheComposedPictureThatWasBuiltFirst) {
    loadUnits("shared.unit", unitXml({{"Shared", "Shared"}}));
    folder_.writeImage("first/share_base.png", solid(8, 8, Qt::blue));
    folder_.writeImage("second/share_base.png", solid(8, 8, Qt::green));
    for (const char* folder : {"first", "second"})
        folder_.writeImage(QString(folder) + "/share_dot.png", solid(2, 2, Qt::red));
    const Overlays dot = overlays({{"share_dot.png", "(0,0,2,2)", "[lt]"}});
    const auto firstDevice = deviceIn("first");
    const auto secondDevice = deviceIn("second");
    // Both variants use the same base and overlay names but lie in different folders with blue and
    // green bases.
    const auto first = variantWith("Shared", firstDevice.get(), "share_base.png", dot);
    const QImage firstPicture = imageOf(units().picture(variants_, first->getId()));
    const auto second = variantWith("Shared", secondDevice.get(), "share_base.png", dot);
    // The second variant is served the picture cached for the first, because the key holds only
    // names.
    const QImage secondPicture = imageOf(units().picture(variants_, second->getId()));

    // (5,5) lies outside the 2x2 dot and shows the blue base; (0,0) is covered by the red dot.
    EXPECT_EQ(firstPicture.pixelColor(5, 5), QColor(Qt::blue));
    EXPECT_EQ(firstPicture.pixelColor(0, 0), QColor(Qt::red));
    EXPECT_EQ(secondPicture, firstPicture);
    // The key is made of the names: overlays read anew give the same key, another base or a field of an
    // overlay another one, also when a character only moves from one field to the next.
    const QByteArray key = ActorTypeRegistry::pictureKey("share_base.png", dot);
    EXPECT_EQ(key, ActorTypeRegistry::pictureKey("share_base.png", overlays({{"share_dot.png", "(0,0,2,2)", "[lt]"}})));
    // "(0,0,2,2)[" + "lt]" joins to the same text as "(0,0,2,2)" + "[lt]", so the key must keep
    // the fields apart to tell them from each other.
    for (const auto& [base, other] : std::vector<std::pair<QString, Overlays>>{
             {"share_base.png", overlays({{"share_dot.png", "(0,0,2,2)", "[rt]"}})},
             {"other_base.png", dot},
             {"share_base.png", overlays({{"share_dot.png", "(0,0,2,2)[", "lt]"}})},
             {"share_base.png", overlays({{"share_dot.png(", "0,0,2,2)", "[lt]"}})},
             {"share_base.png", Overlays()},
         })
        EXPECT_NE(key, ActorTypeRegistry::pictureKey(base, other)) << base.toStdString();
}

TEST_F(PicturesTest, RectanglesReadFourNumbersAsAtoiReadsThem) {
    struct Case {
        const char* text;
        bool ok;
        QRect rect;
    };
    // A fifth number is ignored, leading blanks are accepted and "a" reads as 0, as atoi would.
    // Fewer than four numbers fails.
    const Case cases[] = {
        {"(1,2,3,4)", true, QRect(1, 2, 3, 4)},     {"(1,2,3,4,5)", true, QRect(1, 2, 3, 4)},
        {"( 7, 8,9,10)", true, QRect(7, 8, 9, 10)}, {"(a,2,3,4)", true, QRect(0, 2, 3, 4)},
        {"(1,2,3)", false, QRect()},                {"()", false, QRect()},
    };
    for (const Case& c : cases) {
        QRect rect;
        EXPECT_EQ(ActorTypeRegistry::parseRect(c.text, rect), c.ok) << c.text;
        // The rectangle is compared only on success; after a failure its contents are not part of
        // the check.
        if (c.ok) {
            EXPECT_EQ(rect, c.rect) << c.text;
        }
    }
}

} // namespace
