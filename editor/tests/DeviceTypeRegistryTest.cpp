// The editor's device-type registry: every device type the engine registers gets the catalogue of its
// file; subdevice types translate with the catalogues of their whole tree; instance and unit-variant names
// translate as the device shows them; icons come from the type's folder, the folder icon otherwise.

#include "RegistryFixture.h"

#include <engine/device/model/DeviceInstance.h>
#include <engine/model/Project.h>

#include <orvek/qt/translation/Container.h>

#include <QSignalSpy>

namespace {

using editor_test::message;
using editor_test::MessageCapture;
using editor_test::RegistryFixture;
using editor_test::solid;
using editor_test::unitXml;
using lumgen::device::model::DeviceTypeId;

// Builds one device file; subdevices are inserted as raw XML. An empty icon leaves out the icon
// element and an empty catalogue leaves out the translations element, so B has neither.
QByteArray deviceXml(const QString& id, bool topLevel, const QString& name, const QString& icon,
                     const QString& subdevices = QString(), const QString& catalogue = QString()) {
    // Only a non-empty icon name produces an icon element. B passes an empty string and so has no
    // icon file at all, which is the first fallback case in the icon test.
    const QString iconElement = icon.isEmpty() ? QString() : QString("<dev:icon dev:filename=\"%1\"/>").arg(icon);
    return QString(R"(<dev:device xmlns:dev="d" dev:id="%1" dev:toplevel="%2">
  <dev:subdevices>%3</dev:subdevices>
  <dev:guiinfo><dev:description><dev:name>%4</dev:name>%5</dev:description></dev:guiinfo>
  %6
</dev:device>)")
        .arg(id, topLevel ? "true" : "false", subdevices, name, iconElement,
             catalogue.isEmpty() ? QString() : "<tr:translations xmlns:tr=\"t\">" + catalogue + "</tr:translations>")
        .toUtf8();
}

// The global catalogue is written before start(), and the device files after it. The device files
// are read only when a test calls loadDevices(), so a test can attach spies and captures first.
class DeviceTypeRegistryTest : public RegistryFixture {
protected:
    void SetUp() override {
        RegistryFixture::SetUp();
        // The global catalogue holds only "Shared text". C and the instances or variants named
        // "Shared text" have no catalogue of their own that covers it, so they resolve through
        // this one to "Gemeinsamer Text".
        folder_.write("translations/global.xml",
                      ("<tr:translations>" + message("Shared text", "Gemeinsamer Text") + "</tr:translations>").toUtf8());
        start();

        // A holds an inline subdevice and a reference to S; B refers to S as well.
        folder_.write("devices/A.xml",
                      deviceXml("A", true, "Alpha", "a.png",
                                R"(<dev:device dev:id="Wheel"><dev:guiinfo><dev:description><dev:name>Wheel</dev:name>
                                   <dev:icon dev:filename="wheel.png"/></dev:description></dev:guiinfo></dev:device>
                                   <dev:deviceref dev:id="S" dev:instanceName="Front"/>)",
                                message("Alpha", "Alfa") + message("Wheel", "Rad") + message("Front", "Vorne")));
        // B has no icon and no catalogue. Its only catalogue texts come through its reference to
        // S.
        folder_.write("devices/B.xml", deviceXml("B", true, "Beta", QString(), R"(<dev:deviceref dev:id="S" dev:instanceName="Rear"/>)"));
        // No image named missing.png is ever written, so C's icon cannot load and must fall back
        // to the folder icon.
        folder_.write("devices/C.xml", deviceXml("C", true, "Shared text", "missing.png"));
        // S is not top-level, and its own catalogue translates only "Sensor". It has nothing for
        // "Front" or "Alpha".
        folder_.write("devices/S.xml", deviceXml("S", false, "Sensor", "s.png", QString(), message("Sensor", "Sensorik")));
        // Solid 16x16 colours let the icon test compare whole images pixel for pixel.
        folder_.writeImage("devices/a.png", solid(16, 16, Qt::red));
        folder_.writeImage("devices/s.png", solid(16, 16, Qt::blue));
        folder_.writeImage("devices/wheel.png", solid(16, 16, Qt::green));
    }

    void loadDevices() {
        // Loads every device file in the folder through the engine's singleton registry. The
        // editor registry's deviceTypeAdded signal fires during this call.
        lumgen::device::model::DeviceTypeRegistry::singleton().loadDeviceTypes(folder_.path("devices").toStdString());
    }

    // Looks a loaded type up by its XML id. id() dereferences the result unchecked, so it is only
    // used with ids of files written in SetUp.
    static std::shared_ptr<lumgen::device::model::DeviceType> deviceType(const char* xmlId) {
        return lumgen::device::model::DeviceTypeRegistry::singleton().getByXmlId(util::XmlString(xmlId));
    }
    static DeviceTypeId id(const char* xmlId) { return deviceType(xmlId)->getId(); }

    // Renders at the 16x16 size of the test images and converts to one fixed format, so equality
    // compares pixels rather than formats.
    static QImage iconImage(const QIcon& icon) { return icon.pixmap(16, 16).toImage().convertToFormat(QImage::Format_ARGB32); }
};

TEST_F(DeviceTypeRegistryTest, TypesTranslateWithTheCataloguesOfTheirTreeAndFallBackToTheGlobalOne) {
    // The spy is attached before loading so that it counts every addition made by loadDevices().
    QSignalSpy added(&devices(), &wirebench::device::DeviceTypeRegistry::deviceTypeAdded);
    MessageCapture capture;
    loadDevices();

    // Four files give four signals: A, B, C and S. The inline Wheel type, although it has an id of
    // its own, adds no signal.
    EXPECT_EQ(added.count(), 4);
    EXPECT_EQ(devices().deviceTypeDisplayName(id("A")), "Alfa");
    // Neither S's catalogue nor the global one has "Beta", so the name stays as written.
    EXPECT_EQ(devices().deviceTypeDisplayName(id("B")), "Beta");
    // C has no catalogue, so the global one answers.
    EXPECT_EQ(devices().deviceTypeDisplayName(id("C")), "Gemeinsamer Text");
    EXPECT_EQ(devices().deviceTypeDisplayName(id("S")), "Sensorik");
    EXPECT_EQ(devices().deviceTypeXmlId(id("A")), "A");
    // An unknown id yields a null QString, not an empty one, for both the name and the XML id.
    EXPECT_TRUE(devices().deviceTypeDisplayName(DeviceTypeId::fromValue(999999)).isNull());
    EXPECT_TRUE(devices().deviceTypeXmlId(DeviceTypeId::fromValue(999999)).isNull());

    // Both parents of S took S's texts into their trees' catalogues.
    EXPECT_EQ(devices().translateForDeviceType(id("A"), "Sensor"), "Sensorik");
    // B has no catalogue of its own, yet it translates "Sensor" through its reference to S.
    EXPECT_EQ(devices().translateForDeviceType(id("B"), "Sensor"), "Sensorik");
    // The inline subdevice translates with its parent's catalogue.
    const auto wheel = deviceType("A")->subdevices().find(util::XmlString("Wheel"))->second.first;
    // The inline type shares A's translator object, not merely an equal catalogue.
    EXPECT_EQ(devices().translator(wheel->getId()), devices().translator(id("A")));
    EXPECT_EQ(devices().translateForDeviceType(wheel->getId(), "Wheel"), "Rad");
    // S was first taken up under A, then registered on its own with its own catalogue.
    EXPECT_TRUE(capture.contains("Overriding already registered translation for device S."));
    // After the override, S's translator lacks A's "Alpha". S's own catalogue therefore replaced
    // the tree catalogue it first got under A.
    EXPECT_FALSE(devices().translator(id("S"))->contains("Alpha"));
}

TEST_F(DeviceTypeRegistryTest, IconsComeFromTheTypesFolderOrAreTheFolderIcon) {
    loadDevices();
    // a.png sits in the same devices folder as A.xml.
    EXPECT_EQ(iconImage(devices().icon(id("A"))), solid(16, 16, Qt::red));
    EXPECT_EQ(iconImage(devices().icon(id("S"))), solid(16, 16, Qt::blue));
    const auto wheel = deviceType("A")->subdevices().find(util::XmlString("Wheel"))->second.first;
    // An inline subdevice's icon is also looked up in its parent file's folder.
    EXPECT_EQ(iconImage(devices().icon(wheel->getId())), solid(16, 16, Qt::green));
    // Without an icon file, or with one that does not load.
    EXPECT_EQ(iconImage(devices().icon(id("B"))), iconImage(devices().defaultIcon()));
    // C names an icon that does not exist, and it gets the same image as B, which names no icon.
    EXPECT_EQ(iconImage(devices().icon(id("C"))), iconImage(devices().defaultIcon()));
    // The folder icon also provides a pixmap for the On state.
    EXPECT_FALSE(devices().defaultIcon().pixmap(16, 16, QIcon::Normal, QIcon::On).isNull());
}

TEST_F(DeviceTypeRegistryTest, InstanceNamesTranslateWithTheFirstCatalogueUpTheTreeThatHasThem) {
    loadDevices();
    const auto project = lumgen::model::Project::create();
    // The instance name "Alpha" matches A's catalogue, so it translates like the type name.
    const auto alpha = lumgen::device::model::DeviceInstance::create(deviceType("A"), project.get(), util::XmlString("Alpha"));
    ASSERT_TRUE(alpha);
    EXPECT_EQ(devices().deviceInstanceDisplayName(alpha.get()), "Alfa");
    const auto front = alpha->subdevices().find(util::XmlString("Front"))->second;
    // S's own catalogue lacks "Front"; its parent's has it.
    EXPECT_EQ(devices().deviceInstanceDisplayName(front.get()), "Vorne");
    // The instance overload reports the XML id of the instance's type, S, not the name of the
    // instance.
    EXPECT_EQ(devices().deviceTypeXmlId(front.get()), "S");

    // C has no catalogue, so the walk up the tree ends at the global catalogue.
    const auto other = lumgen::device::model::DeviceInstance::create(deviceType("C"), project.get(), util::XmlString("Shared text"));
    EXPECT_EQ(devices().deviceInstanceDisplayName(other.get()), "Gemeinsamer Text");
    // A null instance gives null strings instead of crashing.
    EXPECT_TRUE(devices().deviceInstanceDisplayName(nullptr).isNull());
    EXPECT_TRUE(devices().deviceTypeXmlId(static_cast<lumgen::device::model::DeviceInstance*>(nullptr)).isNull());
}

TEST_F(DeviceTypeRegistryTest, UnitVariantsShowTheUnitTypesNameTheirOwnOrTheirTranslatedName) {
    // Units are loaded before devices. Unit type U is named "Unit name", and its catalogue
    // translates that name.
    loadUnits("u.unit", unitXml({{"U", "Unit name"}}, QString(), message("Unit name", "Bausteinname")));
    loadDevices();
    const auto project = lumgen::model::Project::create();
    const auto alpha = lumgen::device::model::DeviceInstance::create(deviceType("A"), project.get(), util::XmlString("Alpha"));
    // Adds one dynamic variant of unit type U to the Alpha instance and returns the id of the
    // first variant the call returns. Only the name, the display-name flag and the shown text vary
    // between cases.
    const auto offer = [&](const char* name, bool displayName, const char* shown) {
        return alpha
            ->addDynamicActorVariant(util::XmlString(name), util::XmlString("U"), displayName, false, util::XmlString(),
                                     util::XmlString(shown), 0, nullptr)
            .front()
            ->getId();
    };
    const auto& variants = project->actorVariantRegistry();
    // Named like its unit type: the type's name, even with a display name of its own.
    EXPECT_EQ(devices().actorVariantDisplayName(variants, offer("U", true, "Shown")), "Bausteinname");
    // With any other name and the flag set, the shown text is used untranslated.
    EXPECT_EQ(devices().actorVariantDisplayName(variants, offer("Own", true, "My display")), "My display");
    // Without the flag, the variant's own name is translated through the device's catalogues:
    // "Alpha" gives A's "Alfa".
    EXPECT_EQ(devices().actorVariantDisplayName(variants, offer("Alpha", false, "")), "Alfa");
    // Falls through to the global catalogue, just as the type and instance names do.
    EXPECT_EQ(devices().actorVariantDisplayName(variants, offer("Shared text", false, "")), "Gemeinsamer Text");
    // A default-constructed VariantId gives a null string.
    EXPECT_TRUE(devices().actorVariantDisplayName(variants, wirebench::device::DeviceTypeRegistry::VariantId()).isNull());
}

} // namespace
