/*
 * Tests the device-type writer: an XMLGenerator built on a caller's document element is passed to
 * DeviceType::acceptGenerator and fills that element with the type's containers. Each test builds
 * the element from deviceFile, runs the writer, then walks the result with the small DOM helpers
 * below. An empty type must yield every container in a fixed order. A type loaded from files must
 * save, reload through the fixture's registry and compare equal under expectSameType. A type built
 * in code must get defaults, references or a logged omission where the model lacks data.
 */
#include "DeviceFixtures.h"

#include <engine/device/model/DeviceType.h>
#include <engine/device/model/DeviceTypeRegistry.h>
#include <engine/gen/device/XMLGenerator.h>
#include <engine/model/VariableType.h>
#include <engine/sdf/ActorVariantDescriptor.h>

#include <common/Xml.h>

#include <lumutil/DOMUtil.h>
#include <lumutil/PluginInfo.h>
#include <lumutil/XmlSerializer.h>

#include <gtest/gtest.h>
#include <xercesc/dom/DOM.hpp>

#include <memory>
#include <string>
#include <vector>

using lumgen::device::model::DeviceType;
using lumgen::model::VariableType;
using lumgen::sdf::ActorVariantDescriptor;
using lumgen::test::deviceFile;
using lumgen::test::DeviceTypesTest;
using lumgen::test::TempTree;
using lumgen::test::XmlDocument;
using util::DOMUtil;
using util::XmlString;
using xercesc::DOMElement;

namespace {

/// The document element the editor's "Save Device As" writes into, with every prefix declared.
const std::string emptyDevice = deviceFile("Written", "", "dev:toplevel=\"true\"");

// Returns the qualified names of the direct child elements in document order, so the tests check
// both which containers the writer emits and their order.
std::vector<std::string> childNames(const DOMElement* element) {
    std::vector<std::string> result;
    for (const DOMElement* child : DOMUtil::getChildElements(element))
        result.push_back(DOMUtil::getName(child).toStdString());
    return result;
}

// Tests chain this to walk paths such as dev:guiinfo then dev:description.
const DOMElement* child(const DOMElement* element, const char* name) {
    return DOMUtil::getUniqueChildElementByName(element, name, true);
}

// Converts to std::string so gtest can compare with plain literals and print mismatches.
std::string attribute(const DOMElement* element, const char* name) {
    return DOMUtil::getAttribute(element, name).toStdString();
}

// Returns the element's text content, e.g. "read-write" for a var:access element.
std::string text(const DOMElement* element) { return DOMUtil::getTextElementContent(element).toStdString(); }

/// Everything of two types that a device-type file carries, compared field by field.
void expectSameType(const DeviceType& expected, const DeviceType& actual) {
    // expectSameType recurses into subdevices, so every failure message names the nested type it
    // occurred in.
    SCOPED_TRACE("device type " + expected.getXmlId().toStdString());
    EXPECT_EQ(actual.getXmlId(), expected.getXmlId());
    EXPECT_EQ(actual.isTopLevel(), expected.isTopLevel());

    using Container = DeviceType::VariableTypeContainer;
    // Holds pointer pairs so that one loop checks inputs, outputs, state and config variables the
    // same way.
    const std::pair<const Container*, const Container*> containers[] = {
        {&expected.inputs(), &actual.inputs()},
        {&expected.outputs(), &actual.outputs()},
        {&expected.stateVariables(), &actual.stateVariables()},
        {&expected.configVariables(), &actual.configVariables()}};
    for (const auto& [want, have] : containers) {
        // The lock-step loop below advances both iterators together and stops only on the expected
        // end. A size mismatch must therefore end the function here, or the loop would step past
        // the end of the actual container.
        ASSERT_EQ(have->size(), want->size());
        // Relies on both containers iterating in the same order; the name check on the first field
        // catches any difference.
        for (auto w = want->begin(), h = have->begin(); w != want->end(); ++w, ++h) {
            EXPECT_EQ(h->first, w->first);
            // Types are compared by XML id and initial values by string form, so an int32 default
            // of 4 matches however it is stored.
            EXPECT_EQ(h->second->getType()->getXmlId(false), w->second->getType()->getXmlId(false));
            EXPECT_EQ(h->second->initialValue().toString(), w->second->initialValue().toString());
            EXPECT_EQ(h->second->accessMode(), w->second->accessMode());
            EXPECT_EQ(h->second->hidden(), w->second->hidden());
        }
    }

    // Resources are compared by key and quantity only; the address is not written, so a reloaded
    // copy reads 0 instead, which the round-trip test checks.
    ASSERT_EQ(actual.resources().size(), expected.resources().size());
    for (std::size_t i = 0; i < expected.resources().size(); ++i) {
        EXPECT_EQ(actual.resources()[i]->getKey(), expected.resources()[i]->getKey());
        EXPECT_EQ(actual.resources()[i]->getQuantity(), expected.resources()[i]->getQuantity());
    }

    // Subdevices are compared by key, by the second field of the entry, and by whether a type is
    // attached. Only resolved entries are compared recursively.
    ASSERT_EQ(actual.subdevices().size(), expected.subdevices().size());
    for (auto w = expected.subdevices().begin(), h = actual.subdevices().begin(); w != expected.subdevices().end();
         ++w, ++h) {
        EXPECT_EQ(h->first, w->first);
        EXPECT_EQ(h->second.second, w->second.second);
        // Presence is checked first so that the actual entry's type is only dereferenced when the
        // expected one has a type too.
        ASSERT_EQ(static_cast<bool>(h->second.first), static_cast<bool>(w->second.first));
        if (w->second.first)
            expectSameType(*w->second.first, *h->second.first);
    }

    ASSERT_EQ(actual.actorVariants().size(), expected.actorVariants().size());
    for (auto w = expected.actorVariants().begin(), h = actual.actorVariants().begin();
         w != expected.actorVariants().end(); ++w, ++h) {
        // Actor variants are compared by name, actor type id, connector and state expressions, and
        // resource requirements.
        const ActorVariantDescriptor& want = *w->second;
        const ActorVariantDescriptor& have = *h->second;
        EXPECT_EQ(have.getName(), want.getName());
        EXPECT_EQ(have.getActorTypeId(), want.getActorTypeId());
        EXPECT_EQ(have.getInConnectorExprs(), want.getInConnectorExprs());
        EXPECT_EQ(have.getStateVarExprs(), want.getStateVarExprs());
        EXPECT_EQ(have.getResourceRequirements(), want.getResourceRequirements());
        // The written file always names a specialization list for each unit. An expected variant
        // without one must therefore read back with an empty container, as the sum unit does in
        // the round-trip test.
        ASSERT_TRUE(have.getSpecialization()); // every written variant names a list, maybe an empty one
        EXPECT_EQ(have.getSpecialization()->getContainer(),
                  want.getSpecialization() ? want.getSpecialization()->getContainer()
                                           : lumgen::sdf::ActorTypeSpecializationContainer());
    }

    // The reloaded type must carry plugin info even when the expected type has none. Missing
    // expected info counts as an empty plugin list.
    ASSERT_EQ(static_cast<bool>(actual.getPluginInfo()), true);
    std::vector<std::pair<XmlString, XmlString>> wantPlugins, havePlugins;
    if (expected.getPluginInfo())
        wantPlugins.assign(expected.getPluginInfo()->begin(), expected.getPluginInfo()->end());
    havePlugins.assign(actual.getPluginInfo()->begin(), actual.getPluginInfo()->end());
    EXPECT_EQ(havePlugins, wantPlugins);

    // Of the GUI info, only the display name and icon file are compared.
    EXPECT_EQ(actual.guiInfo().displayName, expected.guiInfo().displayName);
    EXPECT_EQ(actual.guiInfo().iconFile, expected.guiInfo().iconFile);
}

} // namespace

// A freshly created type holds no variables, resources, units or plugins. It shows what the writer
// emits with nothing to write.
TEST_F(DeviceTypesTest, EmptyTypeWritesEveryContainerAndNoPlugins) {
    XmlDocument document(emptyDevice);
    const auto type = DeviceType::create("Empty", "/dir", "empty.xml");
    lumgen::device::gen::XMLGenerator writer(document.root());
    type->acceptGenerator(writer);

    // There are nine containers in this order, and no dev:plugins, because the new type has no
    // plugin entries.
    EXPECT_EQ(childNames(document.root()),
              (std::vector<std::string>{"dev:inputs", "dev:outputs", "dev:state", "dev:config", "dev:subdevices",
                                        "dev:provides", "dev:utspecs", "dev:units", "dev:guiinfo"}));
    // Every container except dev:guiinfo is written empty; dev:guiinfo always holds a
    // dev:description.
    for (const DOMElement* element : DOMUtil::getChildElements(document.root())) {
        if (DOMUtil::getName(element) != XmlString("dev:guiinfo")) {
            EXPECT_TRUE(childNames(element).empty()) << DOMUtil::getName(element);
        }
    }
    // With no display name or icon set, the description has no child elements.
    const DOMElement* description = child(child(document.root(), "dev:guiinfo"), "dev:description");
    EXPECT_TRUE(childNames(description).empty());
    // The element's own attributes are the caller's.
    EXPECT_EQ(attribute(document.root(), "dev:id"), "Written");
    // The writer adds no attributes to the root, such as dev:autoconnect.
    EXPECT_FALSE(DOMUtil::hasAttribute(document.root(), "dev:autoconnect"));
}

// Loads a robot type from files, writes it into a new document and checks its structure. It then
// saves that document, reloads it and compares the result with the original.
TEST_F(DeviceTypesTest, WrittenTypeReadsBackEqual) {
    TempTree tree;
    // The '%' is a placeholder for the unit's dev:name. Each unit references the utspec list
    // "choice", which sets T to float and A to bool.
    const std::string unitGain = "<dev:unit dev:type=\"Orvek GmbH Gain\" dev:name=\"%\" dev:utspec=\"choice\">"
                                 "<dev:inConnectorExprs><md:varExpr md:varname=\"gain\" md:value=\"2.5\"/>"
                                 "</dev:inConnectorExprs><dev:stateVarExprs><md:varExpr md:varname=\"memory\" "
                                 "md:value=\"3\"/></dev:stateVarExprs><dev:unitRequirements><dev:resource "
                                 "dev:name=\"Wheel\" dev:quantity=\"2\"/><dev:resource dev:name=\"Axle\"/>"
                                 "</dev:unitRequirements></dev:unit>";
    // Replaces the single '%' in a copy of the template. For example, gain("Arm gain") yields
    // dev:name="Arm gain".
    const auto gain = [&](const std::string& name) {
        std::string unit = unitGain;
        return unit.replace(unit.find('%'), 1, name);
    };
    // Motor lives in its own file under lib/, so the robot's dev:deviceref to Motor resolves
    // through the registry and not inline.
    tree.write("lib/motor.xml", deviceFile("Motor", "<dev:provides><dev:resource dev:class=\"Motor\" "
                                                    "dev:name=\"M\"/></dev:provides>"));
    tree.write(
        "robot.xml",
        deviceFile("Robot",
                   "<dev:inputs><dev:input var:type=\"int32\" var:varname=\"b\"><var:default var:val=\"4\"/>"
                   "<var:access>read-only</var:access></dev:input>"
                   "<dev:input var:type=\"bool\" var:varname=\"a\"/></dev:inputs>"
                   "<dev:outputs><dev:output var:type=\"float\" var:varname=\"speed\"><var:default var:val=\"1.5\"/>"
                   "<var:visibility>hidden</var:visibility></dev:output></dev:outputs>"
                   "<dev:state><dev:statevar var:type=\"string\" var:varname=\"status\"><var:default var:val=\"idle\"/>"
                   "</dev:statevar></dev:state>"
                   "<dev:config><dev:configvar var:type=\"uint8\" var:varname=\"port\"><var:default var:val=\"7\"/>"
                   "</dev:configvar></dev:config>"
                   "<dev:subdevices><dev:deviceref dev:id=\"Motor\" dev:instanceName=\"left\"/>"
                   "<dev:device dev:id=\"Arm\" dev:toplevel=\"true\"><dev:provides><dev:resource dev:class=\"Joint\" "
                   "dev:name=\"J\" dev:quantity=\"3\"/></dev:provides><dev:units>" +
                       gain("Arm gain") +
                       "</dev:units></dev:device>"
                       "<dev:device dev:id=\"Hand\"/></dev:subdevices>"
                       "<dev:provides><dev:resource dev:class=\"Wheel\" dev:name=\"Wheel\" dev:address=\"5\" "
                       "dev:quantity=\"4\"/><dev:resource dev:class=\"Axle\" dev:name=\"Axle\"/></dev:provides>"
                       "<dev:utspecs><dev:utspec md:id=\"choice\"><md:spec md:type=\"T\" md:curr=\"float\"/>"
                       "<md:spec md:type=\"A\" md:curr=\"bool\"/></dev:utspec></dev:utspecs>"
                       "<dev:units>" +
                       gain("Gain") + gain("Second gain") +
                       "<dev:unit dev:type=\"Orvek GmbH Sum\"/></dev:units>"
                       "<dev:plugins><dev:plugin plugin:type=\"simulation\" plugin:library=\"dev_robot_sim\"/>"
                       "<dev:plugin plugin:type=\"dialog\" plugin:library=\"dev_robot_ui\"/></dev:plugins>"
                       "<dev:guiinfo><dev:description><dev:icon dev:filename=\"icons/robot.png\"/>"
                       "<dev:name>Robot</dev:name></dev:description></dev:guiinfo>",
                   "dev:toplevel=\"true\""));
    // Loading must log nothing. On failure, the first log message is printed.
    registry().loadDeviceTypes(tree.root());
    ASSERT_TRUE(log.entries().empty()) << log.texts().front();
    const auto robot = registered("Robot");
    ASSERT_TRUE(robot);

    // The target document carries the same id and toplevel attribute, since the writer fills only
    // child elements.
    XmlDocument document(deviceFile("Robot", "", "dev:toplevel=\"true\""));
    lumgen::device::gen::XMLGenerator writer(document.root());
    robot->acceptGenerator(writer);
    EXPECT_TRUE(log.entries().empty());

    const DOMElement* root = document.root();
    // dev:plugins appears between dev:units and dev:guiinfo, because the robot has plugin entries.
    EXPECT_EQ(childNames(root),
              (std::vector<std::string>{"dev:inputs", "dev:outputs", "dev:state", "dev:config", "dev:subdevices",
                                        "dev:provides", "dev:utspecs", "dev:units", "dev:plugins", "dev:guiinfo"}));
    // The reference to another file stays one; the inline subdevices are written in place.
    const DOMElement* subdevices = child(root, "dev:subdevices");
    // Motor, defined in another file, stays a dev:deviceref. Arm and Hand, defined inside
    // robot.xml, are written out in full.
    EXPECT_EQ(childNames(subdevices), (std::vector<std::string>{"dev:deviceref", "dev:device", "dev:device"}));
    const auto inlineDevices = DOMUtil::getChildElementsByName(subdevices, "dev:device");
    // Arm had dev:toplevel="true" in the source and keeps it; Hand had none and gets none.
    EXPECT_EQ(attribute(inlineDevices[0], "dev:toplevel"), "true");
    EXPECT_FALSE(DOMUtil::hasAttribute(inlineDevices[1], "dev:toplevel"));
    // The inline Arm gets eight containers, with neither dev:utspecs nor dev:plugins, although it
    // carries a unit.
    EXPECT_EQ(childNames(inlineDevices[0]),
              (std::vector<std::string>{"dev:inputs", "dev:outputs", "dev:state", "dev:config", "dev:subdevices",
                                        "dev:provides", "dev:units", "dev:guiinfo"}));
    // The address is not written; the hidden read-write variable says so.
    const DOMElement* wheel = DOMUtil::getChildElementsByName(child(root, "dev:provides"), "dev:resource")[0];
    // The source gave the Wheel resource dev:address="5"; the written resource has no address at
    // all.
    EXPECT_FALSE(DOMUtil::hasAttribute(wheel, "dev:address"));
    const DOMElement* speed = child(child(root, "dev:outputs"), "dev:output");
    // The source speed output had only a default and a visibility. The writer adds an explicit
    // var:access of read-write, placed between them.
    EXPECT_EQ(childNames(speed), (std::vector<std::string>{"var:default", "var:access", "var:visibility"}));
    EXPECT_EQ(text(child(speed, "var:access")), "read-write");
    EXPECT_EQ(text(child(speed, "var:visibility")), "hidden");
    // Variants with equal choices share one list; a variant without choices names an empty one.
    const auto utspecs = DOMUtil::getChildElementsByName(child(root, "dev:utspecs"), "dev:utspec");
    // Three units yield two lists: both gain units make the same choices and share one list, and
    // the sum unit gets an empty one.
    ASSERT_EQ(utspecs.size(), 2u);
    // The id is the unit type's name with underscores for spaces, followed by the chosen types
    // bool and float.
    EXPECT_EQ(attribute(utspecs[0], "md:id"), "Orvek_GmbH_Gain_bool_float");
    EXPECT_EQ(childNames(utspecs[0]), (std::vector<std::string>{"md:spec", "md:spec"}));
    EXPECT_EQ(attribute(utspecs[1], "md:id"), "Orvek_GmbH_Sum");
    EXPECT_TRUE(childNames(utspecs[1]).empty());
    const auto units = DOMUtil::getChildElementsByName(child(root, "dev:units"), "dev:unit");
    // Unit 1 is "Second gain" and references the shared list. Unit 2, the sum unit, had no
    // dev:name, so the written name is its type name. Its expression and requirement containers
    // are written even though they are empty.
    ASSERT_EQ(units.size(), 3u);
    EXPECT_EQ(attribute(units[1], "dev:utspec"), "Orvek_GmbH_Gain_bool_float");
    EXPECT_EQ(attribute(units[2], "dev:name"), "Orvek GmbH Sum");
    EXPECT_EQ(childNames(units[2]), (std::vector<std::string>{"dev:inConnectorExprs", "dev:stateVarExprs",
                                                               "dev:unitRequirements"}));

    // Saved and read back, the type is the one that was written.
    TempTree saved;
    // Saving into a fresh tree gives the copy a new definition path, which the last check
    // compares.
    const std::filesystem::path path = saved.root() / "robot.xml";
    util::XmlSerializer().save(root->getOwnerDocument(), path.string());
    xercesc::DOMDocument* reread = util::XmlSerializer().load(path.string(), true);
    // The reread DOM is released before the copy is used. The loaded type must therefore not
    // depend on that document.
    const auto copy = registry().loadDeviceType(reread->getDocumentElement(), path);
    reread->release();
    // The Motor reference resolves against the registry, which still holds Motor from the first
    // load.
    EXPECT_TRUE(copy->resolveSubdeviceReferences(registry()));
    EXPECT_TRUE(log.entries().empty()) << log.texts().front();
    expectSameType(*robot, *copy);
    // The unwritten address reads back as 0, not the source's 5.
    EXPECT_EQ(copy->resources()[0]->getAddress(), 0);
    EXPECT_EQ(copy->getDefinitionPath(), path);
}

// Builds a type in code with data the file format cannot carry directly, and checks how the writer
// handles each case.
TEST_F(DeviceTypesTest, WriterFallsBackWhereTheModelLacksWhatTheFileNeeds) {
    const auto type = DeviceType::create("Made", "/dir", "made.xml");
    // A variable made without initial values is written with its type's default.
    type->addConfigVariable(lumgen::model::TypeRegistry::singleton().getType(XmlString("int32")), "level");
    // A subdevice entry left unresolved has no file of its own: it is written as a reference.
    const auto inner = DeviceType::create("Inner", "/dir", "made.xml");
    // This entry has a null type, so the writer can only emit a reference to it by id and instance
    // name.
    inner->addSubdevice("Missing", nullptr, "gone");
    type->addSubdevice("Inner", inner, "Inner");
    // A variant whose unit type left the unit library cannot be written.
    type->actorVariants().add(ActorVariantDescriptor::create(nullptr, nullptr, "Orphan",
                                                             ActorVariantDescriptor::ActorTypeId::null(), {}, {},
                                                             nullptr));

    // The generator is given the shared emptyDevice element, the same one used in the first test.
    XmlDocument document(emptyDevice);
    lumgen::device::gen::XMLGenerator writer(document.root());
    type->acceptGenerator(writer);

    const DOMElement* level = child(child(document.root(), "dev:config"), "dev:configvar");
    // No initial value was given, so the writer uses int32's default, which is written as "0".
    EXPECT_EQ(attribute(child(level, "var:default"), "var:val"), "0");
    // Inner shares made.xml with its parent and is written inline as dev:device, like Arm and Hand
    // in the previous test.
    const DOMElement* innerElement = child(child(document.root(), "dev:subdevices"), "dev:device");
    const DOMElement* reference = child(child(innerElement, "dev:subdevices"), "dev:deviceref");
    EXPECT_EQ(attribute(reference, "dev:id"), "Missing");
    EXPECT_EQ(attribute(reference, "dev:instanceName"), "gone");
    // The orphan variant is dropped, leaving dev:units empty, and exactly one message is logged
    // for it.
    EXPECT_TRUE(childNames(child(document.root(), "dev:units")).empty());
    EXPECT_EQ(log.texts(),
              std::vector<std::string>{
                  "Actor variant \"Orphan\" is not written: its actor type is no longer in the unit library!"});
}
