// The library and block pictures of the shipped unit types after a full start-up of the editor library
// on the data folder, compared by pixels with their picture files, and the placeholder of a type without
// any picture. When VANVIEW_SCREENSHOT_DIR names a folder, the test saves there a picture of the
// library in English and German and the block pictures, to be looked at.

#include "EditorTest.h"

#include <editor/EditorStartup.h>
#include <editor/sdf/ActorTypeRegistry.h>

#include <engine/sdf/ActorType.h>
#include <engine/sdf/ActorTypeRegistry.h>
#include <engine/sdf/ActorVariantDescriptor.h>
#include <engine/sdf/ActorVariantRegistry.h>

#include <orvek/qt/translation/Manager.h>

#include <gtest/gtest.h>

#include <QDir>
#include <QFont>
#include <QPainter>
#include <QSettings>

#include <map>

namespace {

using wirebench::sdf::ActorTypeRegistry;

QImage imageOf(const QPixmap& pixmap) { return pixmap.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied); }

/// A picture file as the registry holds it: loaded into a pixmap, as the registry loads it, so that both sides of a
/// comparison take the same conversions (another of Qt's routines need not agree on semi-transparent pixels on
/// every processor).
QImage fileImage(const QString& path) { return imageOf(QPixmap(path)); }

/// The library as the component library lists it: each type's picture beside its translated name.
QImage librarySheet(const std::vector<std::pair<QPixmap, QString>>& entries) {
    const int rowHeight = 40;
    QImage sheet(420, rowHeight * static_cast<int>(entries.size()) + 8, QImage::Format_ARGB32);
    sheet.fill(Qt::white);
    QPainter painter(&sheet);
    QFont font("DejaVu Sans");
    font.setPixelSize(13);
    painter.setFont(font);
    int y = 4;
    for (const auto& entry : entries) {
        const QPixmap& picture = entry.first;
        painter.drawPixmap(4 + (32 - std::min(picture.width(), 32)) / 2, y + (rowHeight - picture.height()) / 2, picture);
        painter.drawText(QRect(48, y, 368, rowHeight), Qt::AlignLeft | Qt::AlignVCenter, entry.second);
        y += rowHeight;
    }
    return sheet;
}

class ScreensTest : public ::testing::Test {
protected:
    void SetUp() override {
        editor_test::application();
        editor_test::clearSettings();
        previousDirectory_ = QDir::currentPath();
    }
    void TearDown() override {
        wirebench::singletons_done();
        QDir::setCurrent(previousDirectory_);
        orvek::qt::translation::Manager::singleton().setLanguage(QString());
    }

    QString previousDirectory_;
    editor_test::TempFolder folder_;
};

TEST_F(ScreensTest, TheShippedUnitTypesHaveTheirPicturesAndATypeWithoutAnyGetsThePlaceholder) {
    const QString data = qEnvironmentVariable("VANVIEW_SOURCE_DIR") + "/vanview2";
    folder_.write("Plain.unit/unit.xml", R"(<unit:unitdescription xmlns:unit="u"><unit:unittypes>
<unit:unittype unit:id="Test Plain"><unit:typeTemplates/><unit:connectors><unit:in/><unit:out/></unit:connectors>
<unit:state/><unit:guiinfo><unit:description><unit:name>Plain (no picture)</unit:name></unit:description></unit:guiinfo>
</unit:unittype></unit:unittypes></unit:unitdescription>)");
    QDir::setCurrent(data);
    QSettings().setValue("language", "en");
    wirebench::readIni("vanview2.ini");
    QSettings().setValue("unitsdir", "units;" + folder_.path());
    wirebench::singletons_init(nullptr, 4);
    wirebench::loadSystem(4);

    ActorTypeRegistry& units = ActorTypeRegistry::singleton();
    const auto variants = lumgen::sdf::ActorVariantRegistry::create();
    std::map<std::string, ActorTypeRegistry::VariantId> byType;
    const auto& engineUnits = lumgen::sdf::ActorTypeRegistry::singleton();
    for (auto entry = engineUnits.getByXmlIdBegin(); entry != engineUnits.getByXmlIdEnd(); ++entry) {
        const auto variant = lumgen::sdf::ActorVariantDescriptor::create(nullptr, nullptr, util::XmlString("v"),
                                                                         entry->second->getId(), {}, {}, nullptr);
        variants->add(variant->getId(), util::XmlString(variant->getId().toString()), variant);
        byType[entry->first.toStdString()] = variant->getId();
    }
    // Every shipped type and the test's own.
    ASSERT_EQ(byType.size(), size_t(editor_test::declaredUnitTypes(data + "/units").size() + 1));
    const auto picture = [&](const char* type) { return imageOf(units.picture(variants, byType.at(type))); };
    const auto block = [&](const char* type) { return imageOf(units.schematicPicture(variants, byType.at(type))); };

    EXPECT_EQ(picture("Orvek GmbH Lua Script"), fileImage(data + "/units/custom/LuaScript.unit/luascript.png"));
    EXPECT_EQ(block("Orvek GmbH Lua Script"), fileImage(data + "/units/custom/LuaScript.unit/luascript_block.png"));
    const QImage reader = fileImage(data + "/units/variables/GlobalVariableReader.unit/reader.png");
    EXPECT_EQ(block("Orvek GmbH Global Variable Reader"), reader);
    EXPECT_EQ(block("Orvek GmbH Global Variable Reader Pose"), reader);
    EXPECT_EQ(block("Orvek GmbH Input Interface"), fileImage(data + "/units/interfaces/InputInterface.unit/input.png"));
    EXPECT_EQ(&units.picture(variants, byType.at("Test Plain")), &units.placeholder());
    EXPECT_EQ(block("Test Plain"), editor_test::solid(25, 25, Qt::lightGray).convertToFormat(QImage::Format_ARGB32_Premultiplied));
    for (const auto& entry : byType) {
        if (entry.first != "Test Plain") {
            EXPECT_NE(&units.picture(variants, entry.second), &units.placeholder()) << entry.first;
        }
    }

    const QString screenshots = qEnvironmentVariable("VANVIEW_SCREENSHOT_DIR");
    if (screenshots.isEmpty())
        return;
    QDir().mkpath(screenshots);
    for (const char* language : {"en", "de"}) {
        orvek::qt::translation::Manager::singleton().setLanguage(language);
        std::vector<std::pair<QPixmap, QString>> entries;
        for (const auto& entry : byType)
            entries.emplace_back(units.picture(variants, entry.second),
                                 units.displayName(engineUnits.getId(util::XmlString(entry.first))));
        EXPECT_TRUE(librarySheet(entries).save(QDir(screenshots).filePath(QString("library_%1.png").arg(language))));
    }
    for (const char* type : {"Orvek GmbH Lua Script", "Orvek GmbH Global Variable Reader", "Orvek GmbH Output Interface",
                             "Test Plain"}) {
        const QString name = QString("block_%1.png").arg(QString(type).remove("Orvek GmbH ").replace(' ', '_'));
        EXPECT_TRUE(units.schematicPicture(variants, byType.at(type)).save(QDir(screenshots).filePath(name)));
    }
}

} // namespace
