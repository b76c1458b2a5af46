// The device-type designer on device types read from files of the test: the registry tree lists the types
// with their sub-devices from other files; composing copies registered types into the new device and its
// sub-device tables, removing takes them out again and never leaves the tree empty; the window's buttons
// and clicks drive both trees and the properties tree; saving writes the first top-level type as a
// device-type file that the engine's registry reads back, after which the designer composes the reloaded
// type. When VANVIEW_SCREENSHOT_DIR names a folder, the window is saved there, in English and German.

#include "RegistryFixture.h"

#include <editor/device/designer/DesignerWindow.h>
#include <editor/device/designer/DeviceTypeWrapper.h>
#include <editor/device/designer/NewDeviceTreeModel.h>
#include <editor/device/designer/PropertiesTreeModel.h>
#include <editor/device/designer/TreeModel.h>
#include <editor/project/Texts.h>

#include <engine/device/model/DeviceTypeRegistry.h>
#include <engine/model/VariableType.h>

#include <common/LogCapture.h>

#include <lumutil/DOMUtil.h>
#include <lumutil/PluginInfo.h>
#include <lumutil/XmlSerializer.h>

#include <orvek/qt/FileDialog.h>

#include <QDir>
#include <QFile>
#include <QItemSelectionModel>
#include <QPushButton>
#include <QStandardItem>
#include <QTest>
#include <QTreeView>

#include <xercesc/dom/DOM.hpp>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

using editor_test::RegistryFixture;
using lumgen::device::model::DeviceTypePtr;
using util::XmlString;
using wirebench::device::designer::DesignerWindow;
using wirebench::device::designer::DeviceTypeWrapper;
using wirebench::device::designer::NewDeviceTreeModel;
using wirebench::device::designer::PropertiesTreeModel;
using wirebench::project::toQString;

/// A device-type file with every prefix that the reader needs declared.
QByteArray deviceXml(const QString& id, const QString& attributes, const QString& content) {
    // Fills the three placeholders in order: the xml id, raw extra attributes on the root element,
    // and the element's content.
    return QString(R"(<?xml version="1.0" encoding="UTF-8"?>
<dev:device xmlns:dev="http://vanview.invalid/schema/device" xmlns:md="http://vanview.invalid/schema/model"
            xmlns:var="http://vanview.invalid/schema/variable" xmlns:plugin="http://vanview.invalid/schema/plugin"
            dev:id="%1" %2>%3</dev:device>
)")
        .arg(id, attributes, content)
        .toUtf8();
}

// The motor has no toplevel attribute; the properties test reads its Toplevel as false.
const char* const motorXml = R"(
  <dev:config>
    <dev:configvar var:type="int32" var:varname="speed">
      <var:default var:val="5"/><var:access>read-write</var:access><var:visibility>visible</var:visibility>
    </dev:configvar>
  </dev:config>
  <dev:plugins><dev:plugin plugin:type="dialog" plugin:library="dev_motor_ui"/></dev:plugins>
  <dev:guiinfo>
    <dev:description><dev:icon dev:filename="motor.png"/><dev:name>Motor</dev:name></dev:description>
  </dev:guiinfo>)";

// Two motors from another file around a battery defined in place.
const char* const robotXml = R"(
  <dev:inputs>
    <dev:input var:type="int32" var:varname="bumper">
      <var:default var:val="0"/><var:access>read-only</var:access><var:visibility>visible</var:visibility>
    </dev:input>
  </dev:inputs>
  <dev:subdevices>
    <dev:deviceref dev:id="Test Motor" dev:instanceName="left"/>
    <dev:device dev:id="Test Robot Battery"/>
    <dev:deviceref dev:id="Test Motor" dev:instanceName="right"/>
  </dev:subdevices>
  <dev:plugins><dev:plugin plugin:type="simulation" plugin:library="dev_robot_sim"/></dev:plugins>
  <dev:guiinfo><dev:description><dev:icon dev:filename="robot.png"/><dev:name>Robot</dev:name>
    <dev:detailed>Drives about</dev:detailed></dev:description></dev:guiinfo>)";

// Writes three device-type files, loads them into the engine's registry and opens designer windows
// for the tests; the log is cleared after loading, so checks see only messages from later steps.
class DesignerTest : public RegistryFixture {
protected:
    void SetUp() override {
        RegistryFixture::SetUp();
        // The files are written before start(), and the robot file refers to the motor file by id.
        folder_.write("devices/Motor.xml", deviceXml("Test Motor", "", motorXml));
        folder_.write("devices/Robot.xml", deviceXml("Test Robot", "dev:toplevel=\"true\"", robotXml));
        folder_.write("devices/Sensor.xml", deviceXml("Test Sensor", "dev:toplevel=\"true\"", ""));
        start();
        // The window's own texts in English; the German test loads the catalogues itself.
        orvek::qt::translation::Manager::singleton().setLanguage(QString());
        registry().loadDeviceTypes(folder_.path("devices").toStdString());
        // Motor, robot and sensor are registered; the battery defined inside the robot file is not
        // counted.
        ASSERT_EQ(registry().size(), 3u);
        log_.clear();
    }
    // The window is destroyed before the fixture shuts down, and the dialog answer is reset so a
    // later test does not get this test's answer.
    void TearDown() override {
        window_.reset();
        orvek::qt::setFileNameRunner(nullptr);
        RegistryFixture::TearDown();
    }

    // The registry is a process-wide singleton, filled in SetUp from this test's folder.
    static lumgen::device::model::DeviceTypeRegistry& registry() {
        return lumgen::device::model::DeviceTypeRegistry::singleton();
    }

    // Makes a fresh window and replaces any earlier one; the helpers below dereference window_, so
    // a test must call this first.
    DesignerWindow& open() {
        window_ = std::make_unique<DesignerWindow>();
        return *window_;
    }
    NewDeviceTreeModel& composed() const { return *window_->newDeviceModel(); }
    /// The top-level item of the new-device tree at the row.
    QModelIndex top(int row = 0) const { return composed().index(row, 0); }
    DeviceTypePtr typeAt(const QModelIndex& index) const { return composed().deviceType(index); }

    /// The xml ids of the types below an item of the new-device tree, in row order.
    std::vector<std::string> composedBelow(const QModelIndex& parent) const {
        std::vector<std::string> ids;
        for (int row = 0; row < composed().rowCount(parent); ++row)
            ids.push_back(typeAt(composed().index(row, 0, parent))->getXmlId().toStdString());
        return ids;
    }
    /// The texts of the first column below an index of a model, in row order.
    static std::vector<std::string> textsBelow(const QAbstractItemModel& model, const QModelIndex& parent) {
        std::vector<std::string> texts;
        for (int row = 0; row < model.rowCount(parent); ++row)
            texts.push_back(model.index(row, 0, parent).data().toString().toStdString());
        return texts;
    }
    /// The keys of a type's sub-device table, in their order.
    static std::vector<std::string> subdeviceKeys(const DeviceTypePtr& type) {
        std::vector<std::string> keys;
        for (const auto& entry : type->subdevices())
            keys.push_back(entry.first.toStdString());
        return keys;
    }
    /// The row of the registry tree's top level that shows the xml id.
    QModelIndex registered(const char* xmlId) const {
        // findItems looks only at the top level of column 0 for an exact text match; with no match
        // the index is invalid, which the save test uses to check that a new type got listed.
        const auto found = window_->treeModel()->findItems(xmlId);
        return found.isEmpty() ? QModelIndex() : found.front()->index();
    }

    // Matches level and text exactly against the captured entries.
    bool logged(lumutil::Log::LogMessageVerbosity level, const std::string& text) const {
        const auto entries = log_.entries();
        return std::find(entries.begin(), entries.end(), lumgen::test::LogCapture::Entry(level, text)) != entries.end();
    }

    /// Answers the save question with the path and records the question.
    void answerSave(const QString& path) {
        // Stands in for the file dialog: it checks that a save question without a parent is asked,
        // records caption, directory and filter joined by "|", and returns the path; an empty path
        // stands for a cancelled question.
        orvek::qt::setFileNameRunner([this, path](orvek::qt::FileQuestion question, QWidget* parent,
                                                  const QString& caption, const QString& directory,
                                                  const QString& filter) {
            EXPECT_EQ(question, orvek::qt::FileQuestion::SaveFile);
            EXPECT_EQ(parent, nullptr);
            questions_.append(caption + "|" + directory + "|" + filter);
            return path;
        });
    }

    std::unique_ptr<DesignerWindow> window_;
    lumgen::test::LogCapture log_;
    QStringList questions_;
};

TEST_F(DesignerTest, TheRegistryTreeListsTheTypesWithTheirSubdevicesFromOtherFiles) {
    DesignerWindow& window = open();
    const auto& tree = *window.treeModel();

    EXPECT_EQ(textsBelow(tree, {}), (std::vector<std::string>{"Test Motor", "Test Robot", "Test Sensor"}));
    const QModelIndex robot = registered("Test Robot");
    // The battery is defined in the robot's own file and gets no item.
    EXPECT_EQ(textsBelow(tree, robot), (std::vector<std::string>{"Test Motor", "Test Motor"}));
    EXPECT_EQ(tree.deviceType(robot), registry().getByXmlId(XmlString("Test Robot")));
    EXPECT_EQ(tree.deviceType(tree.index(0, 0, robot))->getXmlId(), XmlString("Test Motor"));
    EXPECT_FALSE(tree.deviceType(QModelIndex()));
    EXPECT_FALSE(tree.flags(robot) & Qt::ItemIsEditable);
    EXPECT_TRUE(logged(lumutil::Log::Note, "Adding : \"Test Robot\""));

    // The object names through which the other tests find the window's trees and buttons.
    for (const char* name : {"devicesTreeView", "newDevicesTreeView"})
        EXPECT_TRUE(window.findChild<QTreeView*>(name)) << name;
    for (const char* name : {"addDeviceButton", "removeDeviceButton", "saveDeviceButton"})
        EXPECT_TRUE(window.findChild<QPushButton*>(name)) << name;
}

TEST_F(DesignerTest, TheNewDeviceStartsAsOneBlankTopLevelType) {
    open();
    ASSERT_EQ(composed().rowCount(), 1);
    const DeviceTypePtr blank = typeAt(top());
    ASSERT_TRUE(blank);
    EXPECT_EQ(blank->getXmlId(), XmlString("New Device"));
    EXPECT_TRUE(blank->isTopLevel());
    EXPECT_FALSE(blank->isAutoConnect());
    EXPECT_TRUE(blank->getDefinitionPath().empty());
    ASSERT_TRUE(blank->getPluginInfo());
    EXPECT_TRUE(blank->getPluginInfo()->empty());
    EXPECT_FALSE(composed().flags(top()) & Qt::ItemIsEditable);
    // The top item's sub-device key is its own xml id.
    EXPECT_EQ(composed().data(top(), NewDeviceTreeModel::SubdeviceKeyRole).toString(), "New Device");
    EXPECT_TRUE(logged(lumutil::Log::Note, "Adding device New Device"));
}

TEST_F(DesignerTest, ComposingEntersACopyOfTheRegisteredTypeAmongTheSubdevicesOfTheItemsType) {
    open();
    const DeviceTypePtr blank = typeAt(top());
    // Adds a copy of the registered robot below the given item and into the sub-device table of
    // that item's type.
    composed().on_deviceTypeAdded(XmlString("Test Robot"), top());

    const QModelIndex robotIndex = composed().index(0, 0, top());
    const DeviceTypePtr robot = typeAt(robotIndex);
    const DeviceTypePtr original = registry().getByXmlId(XmlString("Test Robot"));
    ASSERT_TRUE(robot);
    // A separate object with the same id and contents, whose parent pointer leads to the blank
    // type.
    EXPECT_NE(robot, original);
    EXPECT_EQ(robot->getXmlId(), original->getXmlId());
    EXPECT_EQ(robot->inputs().size(), 1u);
    EXPECT_EQ(robot->getParent(), blank.get());
    // Added without an instance name, the copy is entered under its xml id.
    EXPECT_EQ(subdeviceKeys(blank), (std::vector<std::string>{"Test Robot"}));
    EXPECT_EQ(blank->subdevices().at(XmlString("Test Robot")).first, robot);

    // The motors from the other file get items and fresh copies under their own instance names, in place.
    EXPECT_EQ(composedBelow(robotIndex), (std::vector<std::string>{"Test Motor", "Test Motor"}));
    // The table keeps the file's order: the references under their instance names, the battery
    // under its id; only the motors get tree items.
    EXPECT_EQ(subdeviceKeys(robot), (std::vector<std::string>{"left", "Test Robot Battery", "right"}));
    for (int row = 0; row < 2; ++row) {
        const QModelIndex motor = composed().index(row, 0, robotIndex);
        const QString key = motor.data(NewDeviceTreeModel::SubdeviceKeyRole).toString();
        // Each motor row's key finds the table entry that holds the same copy as the row.
        EXPECT_EQ(robot->subdevices().at(wirebench::project::toXmlString(key)).first, typeAt(motor));
        EXPECT_EQ(typeAt(motor)->getParent(), robot.get());
    }
    // The registered type is left as it was.
    EXPECT_EQ(original->subdevices().at(XmlString("left")).first, registry().getByXmlId(XmlString("Test Motor")));
    EXPECT_TRUE(logged(lumutil::Log::Note, "Adding device Test Robot"));
    EXPECT_TRUE(logged(lumutil::Log::Note, "Adding device Test Motor"));
}

TEST_F(DesignerTest, OneTypeAddedTwiceKeepsOneEntryForTheLaterCopyAndAnUnknownIdAddsABlankType) {
    open();
    const DeviceTypePtr blank = typeAt(top());
    composed().on_deviceTypeAdded(XmlString("Test Sensor"), top());
    composed().on_deviceTypeAdded(XmlString("Test Sensor"), top());
    composed().on_deviceTypeAdded(XmlString("No Such Type"), top());

    // Three rows: the sensor twice, and a blank New Device type for the unknown id.
    EXPECT_EQ(composedBelow(top()), (std::vector<std::string>{"Test Sensor", "Test Sensor", "New Device"}));
    // Only two keys, because the second sensor copy went in under the key of the first.
    EXPECT_EQ(subdeviceKeys(blank), (std::vector<std::string>{"Test Sensor", "No Such Type"}));
    // The surviving entry holds the later copy, the one in row 1.
    EXPECT_EQ(blank->subdevices().at(XmlString("Test Sensor")).first, typeAt(composed().index(1, 0, top())));
    EXPECT_EQ(blank->subdevices().at(XmlString("No Such Type")).first, typeAt(composed().index(2, 0, top())));
    EXPECT_TRUE(typeAt(composed().index(2, 0, top()))->isTopLevel());
}

TEST_F(DesignerTest, RemovingTakesItemsAndSubdeviceEntriesAlongAndKeepsOneTopLevelType) {
    open();
    const DeviceTypePtr blank = typeAt(top());
    composed().on_deviceTypeAdded(XmlString("Test Robot"), top());
    const QModelIndex robotIndex = composed().index(0, 0, top());
    const DeviceTypePtr robot = typeAt(robotIndex);

    // Removing the left motor row also drops the "left" entry; one row is left, since the battery
    // has no item.
    composed().on_deviceTypeRemoved(composed().index(0, 0, robotIndex)); // the left motor
    EXPECT_EQ(subdeviceKeys(robot), (std::vector<std::string>{"Test Robot Battery", "right"}));
    EXPECT_EQ(composed().rowCount(robotIndex), 1);

    // Removing the robot row empties the blank type's table.
    composed().on_deviceTypeRemoved(robotIndex);
    EXPECT_TRUE(blank->subdevices().empty());
    EXPECT_EQ(composed().rowCount(top()), 0);

    log_.clear();
    // An invalid index only logs a note and changes nothing.
    composed().on_deviceTypeRemoved(QModelIndex());
    EXPECT_TRUE(logged(lumutil::Log::Note, "invalid QModelIndex!!"));
    EXPECT_EQ(composed().rowCount(), 1);

    composed().on_deviceTypeAdded(XmlString("Test Sensor"), top());
    // Removing the only top-level row puts a new blank type in its place, so the tree never
    // becomes empty.
    composed().on_deviceTypeRemoved(top());
    ASSERT_EQ(composed().rowCount(), 1);
    EXPECT_NE(typeAt(top()), blank);
    EXPECT_EQ(typeAt(top())->getXmlId(), XmlString("New Device"));
    EXPECT_EQ(composed().rowCount(top()), 0);
}

TEST_F(DesignerTest, TheButtonsAddTheSelectedTypesBelowTheCurrentItemAndRemoveTheSelectedItems) {
    DesignerWindow& window = open();
    auto* devices = window.findChild<QTreeView*>("devicesTreeView");
    auto* newDevices = window.findChild<QTreeView*>("newDevicesTreeView");
    devices->selectionModel()->select(registered("Test Sensor"), QItemSelectionModel::Select);
    devices->selectionModel()->select(registered("Test Motor"), QItemSelectionModel::Select);
    // The new-device tree starts with its top item current, so added types go below it.
    EXPECT_EQ(newDevices->currentIndex(), top());

    // Adding puts each selected registered type below the current item, in selection order.
    window.findChild<QPushButton*>("addDeviceButton")->click();
    EXPECT_EQ(composedBelow(top()), (std::vector<std::string>{"Test Sensor", "Test Motor"}));
    EXPECT_TRUE(logged(lumutil::Log::Note, "You selected device \"Test Motor\""));

    // A parent and its child selected together: the child goes with its parent.
    newDevices->selectionModel()->select(top(), QItemSelectionModel::Select);
    // Row 1 below the top item is the motor just added, a child of the selected top row.
    newDevices->selectionModel()->select(composed().index(1, 0, top()), QItemSelectionModel::Select);
    const DeviceTypePtr before = typeAt(top());
    window.findChild<QPushButton*>("removeDeviceButton")->click();
    ASSERT_EQ(composed().rowCount(), 1);
    EXPECT_NE(typeAt(top()), before);
    EXPECT_EQ(composed().rowCount(top()), 0);
}

TEST_F(DesignerTest, AClickShowsThePropertiesOfTheClickedType) {
    DesignerWindow& window = open();
    // The window is shown so the views have geometry and visualRect gives a point to click.
    window.show();
    auto* devices = window.findChild<QTreeView*>("devicesTreeView");
    const QModelIndex robotRow = registered("Test Robot");
    QTest::mouseClick(devices->viewport(), Qt::LeftButton, {}, devices->visualRect(robotRow).center());
    // The window tracks which tree was last clicked.
    EXPECT_EQ(window.currentModel(), window.treeModel());
    EXPECT_TRUE(logged(lumutil::Log::Note, "HEY, you clicked on the devices tree view!!"));

    const PropertiesTreeModel& properties = *window.propertiesModel();
    ASSERT_EQ(properties.deviceType(), registry().getByXmlId(XmlString("Test Robot")));
    // One Subdevice row for each table entry: left, the battery and right.
    EXPECT_EQ(textsBelow(properties, {}),
              (std::vector<std::string>{"XmlId", "Path", "Filename", "Toplevel", "Subdevice", "Subdevice", "Subdevice",
                                        "Plugin Info", "Gui Info"}));
    // Reads the value column, row 1, through the model's valueText.
    const auto value = [&](int row, const QModelIndex& parent = QModelIndex()) {
        return PropertiesTreeModel::valueText(properties.index(row, 1, parent)).toStdString();
    };
    EXPECT_EQ(value(0), "Test Robot");
    // Path is the folder the type was read from and Filename the file within it.
    EXPECT_EQ(value(1), folder_.path("devices").toStdString());
    EXPECT_EQ(value(2), "Robot.xml");
    EXPECT_EQ(value(3), "true");
    EXPECT_EQ(properties.index(4, 1).data().toString(), "Test Motor");
    EXPECT_EQ(properties.index(5, 1).data().toString(), "Test Robot Battery");
    // A sub-device row expands into the same properties for that type; the motor is not top-level.
    const QModelIndex firstMotor = properties.index(4, 0);
    EXPECT_EQ(textsBelow(properties, firstMotor).front(), "XmlId");
    EXPECT_EQ(value(0, firstMotor), "Test Motor");
    EXPECT_EQ(value(3, firstMotor), "false");
    // Plugin Info has one child per plugin type, with the library as its value.
    const QModelIndex plugins = properties.index(7, 0);
    EXPECT_EQ(textsBelow(properties, plugins), (std::vector<std::string>{"simulation"}));
    EXPECT_EQ(value(0, plugins), "dev_robot_sim");
    const QModelIndex guiInfo = properties.index(8, 0);
    EXPECT_EQ(textsBelow(properties, guiInfo), (std::vector<std::string>{"Name", "Detailed", "Icon"}));
    EXPECT_EQ(value(0, guiInfo), "Robot");
    EXPECT_EQ(value(1, guiInfo), "Drives about");
    EXPECT_EQ(value(2, guiInfo), "robot.png");
    EXPECT_EQ(properties.index(0, 0).data().toString(), "XmlId");
    EXPECT_FALSE(properties.flags(properties.index(0, 1)) & Qt::ItemIsEditable);

    auto* newDevices = window.findChild<QTreeView*>("newDevicesTreeView");
    // Clicking the new-device tree shows the blank type; its Filename is empty because it has no
    // definition path.
    QTest::mouseClick(newDevices->viewport(), Qt::LeftButton, {}, newDevices->visualRect(top()).center());
    EXPECT_EQ(window.currentModel(), window.newDeviceModel());
    EXPECT_TRUE(logged(lumutil::Log::Note, "HUHA, you clicked on the new devices tree view!!"));
    EXPECT_EQ(properties.deviceType(), typeAt(top()));
    EXPECT_EQ(value(0), "New Device");
    EXPECT_EQ(value(2), "");
}

TEST_F(DesignerTest, AComposedTypeIsSavedAndReloadedIntoTheRegistryAndTheDesigner) {
    DesignerWindow& window = open();
    composed().on_deviceTypeAdded(XmlString("Test Robot"), top());
    composed().on_deviceTypeAdded(XmlString("Test Sensor"), top());
    // Saving writes the first top-level type, whatever is current.
    window.findChild<QTreeView*>("newDevicesTreeView")->setCurrentIndex(composed().index(1, 0, top()));
    const QString path = folder_.path("saved/Composed.xml");
    // The folder is made first; a missing folder makes the save fail, as the last save test shows.
    QDir().mkpath(folder_.path("saved"));
    answerSave(path);
    window.findChild<QPushButton*>("saveDeviceButton")->click();

    // One question, asked with directory "." and a filter for xml files.
    EXPECT_EQ(questions_, QStringList{"Save device as|.|Lumlab devices (*.xml)"});
    EXPECT_TRUE(logged(lumutil::Log::Note, "DeviceType New Device"));
    EXPECT_TRUE(logged(lumutil::Log::Note, "DeviceType saved to file \"" + path.toStdString() + "\""));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    // The document element's attributes (the XML library writes them in name order).
    const QString rootTag = text.section('>', 1, 1);
    for (const char* attribute :
         {"xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\"",
          "xsi:schemaLocation=\"http://vanview.invalid/schema/device device.xsd\"",
          "xmlns:md=\"http://vanview.invalid/schema/model\"", "dev:id=\"New Device\"", "dev:toplevel=\"true\""})
        EXPECT_TRUE(rootTag.contains(attribute)) << attribute << "\n" << text.toStdString();
    EXPECT_TRUE(text.startsWith("<?xml")) << text.toStdString();

    // The engine's registry reads the file; its references resolve to the registered types.
    registry().loadDeviceTypes(folder_.path("saved").toStdString());
    const DeviceTypePtr reloaded = registry().getByXmlId(XmlString("New Device"));
    ASSERT_TRUE(reloaded);
    EXPECT_TRUE(reloaded->isTopLevel());
    EXPECT_EQ(subdeviceKeys(reloaded), (std::vector<std::string>{"Test Robot", "Test Sensor"}));
    EXPECT_EQ(reloaded->subdevices().at(XmlString("Test Robot")).first, registry().getByXmlId(XmlString("Test Robot")));

    // The open designer lists it, and composing it gives its sub-devices back.
    EXPECT_TRUE(registered("New Device").isValid());
    // Without a parent item the reloaded type becomes a second top-level row, row 1.
    composed().on_deviceTypeAdded(XmlString("New Device"));
    const QModelIndex copy = top(1);
    // The copy carries the path of the file it was read from.
    EXPECT_EQ(typeAt(copy)->getDefinitionPath().string(), path.toStdString());
    EXPECT_EQ(composedBelow(copy), (std::vector<std::string>{"Test Robot", "Test Sensor"}));
    // Its robot row again expands into the two motors.
    EXPECT_EQ(composedBelow(composed().index(0, 0, copy)), (std::vector<std::string>{"Test Motor", "Test Motor"}));
}

TEST_F(DesignerTest, ACopyIsSavedWithItsOwnContentsAndTopLevelFlag) {
    open();
    // A copy of the robot as the first top-level type: its battery is written in place, its motors as
    // references.
    composed().on_deviceTypeAdded(XmlString("Test Robot"));
    composed().on_deviceTypeRemoved(top());
    composed().on_deviceTypeAdded(XmlString("Test Motor"));
    ASSERT_EQ(typeAt(top())->getXmlId(), XmlString("Test Robot"));
    const QString path = folder_.path("Robot copy.xml");
    answerSave(path);
    window_->on_saveDeviceButton_clicked();

    const util::XmlSerializer parser;
    std::unique_ptr<xercesc::DOMDocument, void (*)(xercesc::DOMDocument*)> document(
        parser.load(path.toStdString()), [](xercesc::DOMDocument* d) { d->release(); });
    // Reads the saved element into a type without registering it, so its references are left
    // unresolved.
    const DeviceTypePtr read = registry().loadDeviceType(document->getDocumentElement(), path.toStdString());
    EXPECT_EQ(read->getXmlId(), XmlString("Test Robot"));
    EXPECT_TRUE(read->isTopLevel());
    EXPECT_EQ(read->inputs().size(), 1u);
    EXPECT_EQ(subdeviceKeys(read), (std::vector<std::string>{"left", "Test Robot Battery", "right"}));
    EXPECT_TRUE(read->subdevices().at(XmlString("Test Robot Battery")).first);
    EXPECT_FALSE(read->subdevices().at(XmlString("left")).first); // a reference, resolved on registration
    EXPECT_EQ(read->subdevices().at(XmlString("left")).second, XmlString("Test Motor"));
    EXPECT_EQ(read->getPluginInfo()->getPluginLibraryName(XmlString("simulation")), XmlString("dev_robot_sim"));
    EXPECT_EQ(read->guiInfo().displayName, XmlString("Robot"));
    // Resolving the references against the registry succeeds, since Test Motor is registered.
    EXPECT_TRUE(read->resolveSubdeviceReferences(registry()));

    // The motor is no top-level type, and its copy says so.
    composed().on_deviceTypeRemoved(top());
    composed().on_deviceTypeRemoved(top()); // the fresh blank type added by the removal before
    ASSERT_EQ(typeAt(top())->getXmlId(), XmlString("Test Motor"));
    // Saves the motor copy to the same path, replacing the robot file.
    window_->on_saveDeviceButton_clicked();
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll().contains("dev:toplevel=\"false\""));
}

TEST_F(DesignerTest, ACancelledQuestionWritesNothingAndAFailedSaveIsLoggedAsAnError) {
    open();
    answerSave(QString());
    window_->on_saveDeviceButton_clicked();
    EXPECT_EQ(questions_.size(), 1);
    // rfind with position 0 tests for a prefix; no entry starts with "DeviceType", so nothing was
    // written.
    for (const auto& entry : log_.entries())
        EXPECT_EQ(entry.second.rfind("DeviceType", 0), std::string::npos) << entry.second;

    // A folder that does not exist, so writing the file must fail.
    const QString path = folder_.path("missing/folder/New.xml");
    answerSave(path);
    window_->on_saveDeviceButton_clicked();
    EXPECT_FALSE(QFile::exists(path));
    std::vector<std::string> errors;
    for (const auto& [level, text] : log_.entries())
        if (level == lumutil::Log::Error)
            errors.push_back(text);
    ASSERT_EQ(errors.size(), 1u);
    // The single error starts with the file name and the failure text.
    EXPECT_EQ(errors[0].rfind("Error writing to file \"" + path.toStdString() + "\": Could not save", 0), 0u)
        << errors[0];
    // A failed save leaves the designer's tree as it was.
    EXPECT_EQ(composed().rowCount(), 1);
}

TEST_F(DesignerTest, TheWrapperTravelsInAVariant) {
    // The type must be registered before it can be looked up by name.
    DeviceTypeWrapper::registerMetaType();
    EXPECT_NE(QMetaType::type("wirebench::device::designer::DeviceTypeWrapper"), int(QMetaType::UnknownType));
    const DeviceTypePtr motor = registry().getByXmlId(XmlString("Test Motor"));
    EXPECT_EQ(DeviceTypeWrapper::fromVariant(QVariant::fromValue(DeviceTypeWrapper(motor))).deviceType(), motor);
    // A variant holding something else, or nothing, gives an empty wrapper.
    EXPECT_TRUE(DeviceTypeWrapper::fromVariant(QVariant(3)).isEmpty());
    EXPECT_TRUE(DeviceTypeWrapper::fromVariant(QVariant()).isEmpty());
}

TEST_F(DesignerTest, TheWindowSpeaksTheUsersLanguage) {
    DesignerWindow& window = open();
    composed().on_deviceTypeAdded(XmlString("Test Robot"), top());
    window.findChild<QTreeView*>("newDevicesTreeView")->expandAll();
    window.on_devicesTreeView_clicked(registered("Test Robot"));
    window.show();
    editor_test::screenshot(window, "device_type_designer");

    // Switches the running application to German; the open window must retranslate its texts
    // without being reopened.
    ASSERT_TRUE(editor_test::speakGerman());
    EXPECT_EQ(window.windowTitle(), "Gerätetyp-Designer");
    EXPECT_EQ(window.findChild<QPushButton*>("addDeviceButton")->text(), "&Hinzufügen");
    EXPECT_EQ(window.treeModel()->headerData(0, Qt::Horizontal).toString(), "Gerätetypen");
    EXPECT_EQ(window.propertiesModel()->headerData(1, Qt::Horizontal).toString(), "Wert");
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest); // the buttons take their new widths
    editor_test::screenshot(window, "device_type_designer_de");
}

} // namespace
