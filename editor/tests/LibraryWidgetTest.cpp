// The library widget offscreen over a project with the robot and the lamp box: the tree's clicks and
// context menus, the robot's dialog plug-in opened from the tree, the device buttons' enabling and their
// add, rename and remove through the undo stack, the device name validator, saving a device type, the
// search field and filter proxy, and the debugging mode. When VANVIEW_SCREENSHOT_DIR names a folder the
// widget is saved there.

#include "LibraryFixture.h"

#include <editor/componentlibrary/AddMenu.h>
#include <editor/componentlibrary/Buttons.h>
#include <editor/componentlibrary/Filter.h>
#include <editor/componentlibrary/ItemProxy.h>
#include <editor/componentlibrary/LibraryWidget.h>
#include <editor/componentlibrary/RenameDeviceValidator.h>
#include <editor/componentlibrary/TreeView.h>
#include <editor/HelpSystem.h>
#include <editor/device/DeviceTypeRegistry.h>
#include <editor/gui/RenameDialog.h>

#include <orvek/qt/FileDialog.h>
#include <orvek/qt/Menu.h>
#include <orvek/qt/MessageBox.h>

#include <QDialog>
#include <QDialogButtonBox>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace editor_test;
using wirebench::componentlibrary::Buttons;
using wirebench::componentlibrary::LibraryWidget;
using wirebench::componentlibrary::TreeView;

// Expected tool tip of the Remove and Rename buttons while no device is chosen, and of every
// disabled button in the other cases below; tests compare it together with the enabled flag.
const char* const noDevice = "This operation is currently not available, because no device is selected.";
const char* const variableDevice = "This operation is not available for the variable device.";
const char* const debugging = "This operation is not available during debugging.";

// Each test starts from the fixture's project with the robot device added and a shown widget;
// menus and message boxes are intercepted so nothing blocks and their texts can be checked.
class LibraryWidgetTest : public LibraryFixture {
protected:
    void SetUp() override {
        LibraryFixture::SetUp();
        // Registering the pointer type lets QSignalSpy store the Device* argument of deviceClicked
        // so tests can read it back with value<Device*>().
        qRegisterMetaType<wirebench::project::Device*>();
        // The robot is added before the widget is built, so the widget's tree already holds the
        // rows "Generic", "Variables" and "Vantro" in that order.
        robot = addDevice(robotTypeId);
        ASSERT_TRUE(robot);
        // The widget is built on the fixture's library model and project, so it must be destroyed
        // before the fixture tears them down (see TearDown).
        widget = std::make_unique<LibraryWidget>(nullptr, &library(), project);
        widget->resize(320, 560);
        widget->show();
        // The replacement menu runner records one entry per opened menu, with "-" for separators,
        // and returns nullptr so no action is chosen; the previous runner is kept for TearDown.
        previousMenu = orvek::qt::setMenuRunner([this](QMenu& menu, const QPoint&) {
            menus.emplace_back();
            for (QAction* action : menu.actions())
                menus.back().append(action->isSeparator() ? QString("-") : action->text());
            return nullptr;
        });
        // Every message box is answered with Ok at once and its text is appended to boxes, so a
        // test can check which warnings appeared.
        previousBox = orvek::qt::MessageBox::setHandler([this](const orvek::qt::MessageBox::Request& request) {
            boxes.append(request.text);
            return QMessageBox::Ok;
        });
    }
    // Runners and handlers are restored first, dialog and file-name runners are cleared because
    // some tests set them, and only then is the widget reset ahead of the fixture's own teardown.
    void TearDown() override {
        orvek::qt::setMenuRunner(previousMenu);
        orvek::qt::MessageBox::setHandler(previousBox);
        orvek::qt::setDialogRunner({});
        orvek::qt::setFileNameRunner({});
        widget.reset();
        LibraryFixture::TearDown();
    }

    TreeView& tree() const { return *widget->treeView(); }
    Buttons& buttons() const { return *widget->buttons(); }
    /// Clicks the row of the library item in the tree (it is scrolled into view first).
    void click(const QStandardItem* item, Qt::MouseButton button = Qt::LeftButton) {
        tree().scrollTo(item->index());
        QTest::mouseClick(tree().viewport(), button, Qt::NoModifier, tree().visualRect(item->index()).center());
    }
    void doubleClick(const QStandardItem* item) {
        tree().scrollTo(item->index());
        QTest::mouseDClick(tree().viewport(), Qt::LeftButton, Qt::NoModifier, tree().visualRect(item->index()).center());
    }
    /// Enabled flags and tool tips of "Remove", "Rename..." and "Add".
    std::vector<std::pair<bool, QString>> states() const {
        // The order is fixed: index 0 is Remove, 1 is Rename and 2 is Add; the tests address the
        // buttons by these indexes.
        return {{buttons().removeButton()->isEnabled(), buttons().removeButton()->toolTip()},
                {buttons().renameButton()->isEnabled(), buttons().renameButton()->toolTip()},
                {buttons().addButton()->isEnabled(), buttons().addButton()->toolTip()}};
    }
    /// The texts of the add menu as it opens.
    QStringList addMenuTexts() const {
        auto* menu = buttons().addMenu();
        // The menu is never shown, so its aboutToShow slot is called directly to fill it for the
        // current device; each call rebuilds the list.
        menu->on_aboutToShow();
        QStringList texts;
        for (QAction* action : menu->actions())
            texts.append(action->isSeparator() ? QString("-") : action->text());
        return texts;
    }
    // Same filling as addMenuTexts; returns the first action whose text matches exactly, or
    // nullptr if none does.
    QAction* addMenuAction(const QString& text) const {
        auto* menu = buttons().addMenu();
        menu->on_aboutToShow();
        for (QAction* action : menu->actions())
            if (action->text() == text)
                return action;
        return nullptr;
    }

    DevicePtr robot;
    std::unique_ptr<LibraryWidget> widget;
    std::vector<QStringList> menus;
    QStringList boxes;
    orvek::qt::MenuRunner previousMenu;
    orvek::qt::MessageBox::Handler previousBox;
};

TEST_F(LibraryWidgetTest, ClickingRowsChoosesTheirDevicesAndTheButtonsSayWhatTheyCanDo) {
    // Records every deviceClicked emission; the first argument of the last one is the device the
    // latest click or key chose.
    QSignalSpy devices(&tree(), &TreeView::deviceClicked);
    EXPECT_EQ(states()[0], std::make_pair(false, QString(noDevice)));
    EXPECT_EQ(states()[1], std::make_pair(false, QString(noDevice)));
    EXPECT_EQ(states()[2], std::make_pair(true, QString()));

    // The "Variables" row belongs to the variable device, which the fixture looks up as
    // device(nullptr); its buttons stay off with their own tool tip.
    click(deviceRow("Variables"));
    EXPECT_EQ(buttons().currentDevice(), device(nullptr).get());
    EXPECT_EQ(states()[0], std::make_pair(false, QString(variableDevice)));
    EXPECT_EQ(states()[1], std::make_pair(false, QString(variableDevice)));

    click(deviceRow("Vantro"));
    EXPECT_EQ(buttons().currentDevice(), robot.get());
    EXPECT_EQ(buttons().currentDeviceInstance(), robot->deviceInstance().get());
    EXPECT_EQ(states()[0], std::make_pair(true, QString("Remove device Vantro")));
    EXPECT_EQ(states()[1], std::make_pair(true, QString("Rename device Vantro")));

    // A unit-variant row and the "Generic" device choose no device.
    click(deviceRow("Vantro")->child(0));
    EXPECT_EQ(devices.last().at(0).value<wirebench::project::Device*>(), nullptr);
    EXPECT_EQ(buttons().currentDeviceInstance(), nullptr);
    // The tree still remembers the variant row's owning device even though the buttons get none.
    EXPECT_EQ(tree().currentDevice(), robot.get()) << "the row's device, for the context menu";
    EXPECT_EQ(states()[0], std::make_pair(false, QString(noDevice)));
    click(deviceRow("Generic"));
    EXPECT_EQ(buttons().currentDevice(), nullptr);

    // The keyboard chooses as the mouse does.
    tree().collapseAll();
    tree().setCurrentIndex(deviceRow("Generic")->index());
    QTest::keyClick(&tree(), Qt::Key_Down);
    EXPECT_EQ(devices.last().at(0).value<wirebench::project::Device*>(), device(nullptr).get());
    EXPECT_EQ(buttons().currentDevice(), device(nullptr).get());

    // A reset of the library clears the buttons' device.
    click(deviceRow("Vantro"));
    ASSERT_EQ(buttons().currentDevice(), robot.get());
    // Reloading resets the model, which must drop the buttons' device pointer rather than leave it
    // pointing at a removed row.
    library().reload();
    EXPECT_EQ(buttons().currentDevice(), nullptr);
}

TEST_F(LibraryWidgetTest, ADeviceInUseCannotBeRemovedUntilItsLastUnitLeaves) {
    click(deviceRow("Vantro"));
    // Dropping a robot unit into a program puts the device in use, which disables Remove but not
    // Rename.
    ASSERT_TRUE(dropUnit(robot, "Orvek GmbH Vantro Motor"));
    EXPECT_EQ(states()[0],
              std::make_pair(false, QString("This operation is currently not available, because the device is in use.")));
    EXPECT_TRUE(states()[1].first);

    // The slot is called directly, bypassing the disabled button, to show that it refuses with a
    // message box instead of removing.
    buttons().on_removeButton_clicked();
    EXPECT_EQ(boxes, QStringList{"Device can not be removed since it is used in at least one SDF program."});
    EXPECT_EQ(rows().size(), 3);

    stack().undo(); // the unit leaves
    QCoreApplication::processEvents();
    EXPECT_EQ(states()[0], std::make_pair(true, QString("Remove device Vantro")));
    // Undoing the unit left its command on the stack; pushing the remove discards that undone
    // command, so the count stays the same with one command gone and one added.
    const int commands = stack().count();
    buttons().removeButton()->click();
    EXPECT_EQ(stack().count(), commands) << "the undone unit's command went";
    // The text at index - 1 is the most recently pushed command.
    EXPECT_EQ(stack().text(stack().index() - 1), "Remove device \"Vantro\".");
    EXPECT_EQ(rows(), (QStringList{"Generic", "Variables"}));
    EXPECT_EQ(buttons().currentDevice(), nullptr);
    EXPECT_EQ(states()[0], std::make_pair(false, QString(noDevice)));

    stack().undo();
    EXPECT_EQ(rows(), (QStringList{"Generic", "Variables", "Vantro"}));
    stack().redo();
    EXPECT_EQ(rows(), (QStringList{"Generic", "Variables"}));
}

TEST_F(LibraryWidgetTest, RenamingAsksForANameNoOtherDeviceHasAndPushesTheRename) {
    click(deviceRow("Vantro"));
    QStringList offered;
    // The dialog runner replaces exec: it tries each candidate in the line edit, records those
    // that enable OK, and accepts with the last one typed, so "Robby" must stay last to become the
    // new name.
    orvek::qt::setDialogRunner([&](QDialog& dialog) {
        auto& rename = dynamic_cast<wirebench::gui::RenameDialog&>(dialog);
        EXPECT_EQ(dialog.windowTitle(), "Rename device");
        EXPECT_EQ(rename.name(), "Vantro");
        const QPushButton* ok = rename.buttonBox()->button(QDialogButtonBox::Ok);
        // "Vantro" is the device's own name and counts as taken, "Generic" and "Variables" are
        // other devices, "Robby." has a rejected sign and "" is empty; only "Robby" enables OK.
        for (const char* text : {"Vantro", "Generic", "Variables", "Robby.", "", "Robby"}) {
            rename.lineEdit()->setText(text);
            if (ok->isEnabled())
                offered.append(text);
        }
        return static_cast<int>(QDialog::Accepted);
    });
    buttons().renameButton()->click();
    EXPECT_EQ(offered, QStringList{"Robby"});
    EXPECT_EQ(stack().text(stack().index() - 1), "Rename device \"Vantro\" to \"Robby\".");
    EXPECT_EQ(rows().last(), "Robby");
    EXPECT_EQ(states()[0], std::make_pair(true, QString("Remove device Robby")));
    stack().undo();
    EXPECT_EQ(rows().last(), "Vantro");

    // A cancelled dialog pushes nothing.
    orvek::qt::setDialogRunner([](QDialog&) { return static_cast<int>(QDialog::Rejected); });
    const int commands = stack().count();
    buttons().on_renameButton_clicked();
    EXPECT_EQ(stack().count(), commands);
}

TEST_F(LibraryWidgetTest, TheDeviceNameValidatorAcceptsOnlyNewNamesOfLettersDigitsBlanksAndFourSigns) {
    wirebench::componentlibrary::RenameDeviceValidator validator(nullptr);
    // Names listed here are taken; the comparison is case sensitive, so "vantro" is accepted while
    // "Vantro" is not.
    validator.names = QStringList{"Vantro", "Generic"};
    // Invalid text yields Intermediate, not Invalid: a taken name, a dot, a bar, an empty string
    // and a non-ASCII letter such as "Ä" all stay Intermediate, while blanks, digits, "#", "_" and
    // "-" pass.
    const std::pair<const char*, QValidator::State> cases[] = {
        {"Robot 2", QValidator::Acceptable},     {"my#robot_one-2", QValidator::Acceptable},
        {"Vantro", QValidator::Intermediate},    {"vantro", QValidator::Acceptable},
        {"Robot.", QValidator::Intermediate},    {"", QValidator::Intermediate},
        {"left|right", QValidator::Intermediate}, {"Ärger", QValidator::Intermediate}};
    for (const auto& [text, state] : cases) {
        QString input = QString::fromUtf8(text);
        // validate takes the cursor position by reference; its value does not affect these cases.
        int position = 0;
        EXPECT_EQ(validator.validate(input, position), state) << text;
    }
}

TEST_F(LibraryWidgetTest, TheAddMenuOffersTopLevelTypesAndTheHiddenSubDevicesOfTheChosenDevice) {
    const QStringList offered = addMenuTexts();
    EXPECT_TRUE(offered.contains("Vantro"));
    EXPECT_TRUE(offered.contains("Lamp box"));
    EXPECT_TRUE(offered.contains("Generic"));
    EXPECT_FALSE(offered.contains("Socket")) << "not a top-level type";
    // With no device chosen the menu has no separator, because the sub-device section after it
    // only appears for a chosen device with hidden sub-devices.
    EXPECT_FALSE(offered.contains("-"));
    EXPECT_FALSE(offered.contains(QString())) << "a type without display name is not offered";

    // A device added from the menu starts with every sub-device shown.
    const int before = stack().count();
    // Triggering the action pushes exactly one add command, named after the type's display name.
    addMenuAction("Lamp box")->trigger();
    EXPECT_EQ(stack().count(), before + 1);
    EXPECT_EQ(stack().text(before), "Add device \"Lamp box\".");
    const DevicePtr box = device(lampBoxTypeId);
    ASSERT_TRUE(box);
    // The lamp box has its socket as first sub-device; a box added through the menu shows it.
    const auto& socket = box->deviceInstance()->subdevices().begin()->second;
    EXPECT_FALSE(socket->hidden());
    EXPECT_EQ(rows().last(), "Lamp box");
    EXPECT_TRUE(tree().isExpanded(deviceRow("Lamp box")->index())) << "a new device's row opens";

    // A box added otherwise keeps its socket hidden, which the menu then offers for the chosen box.
    stack().undo();
    const DevicePtr hiddenBox = addDevice(lampBoxTypeId);
    const auto& hiddenSocket = hiddenBox->deviceInstance()->subdevices().begin()->second;
    ASSERT_TRUE(hiddenSocket->hidden());
    QSignalSpy pnp(&wirebench::device::DeviceTypeRegistry::singleton(),
                   &wirebench::device::DeviceTypeRegistry::pnpDevicesChanged);
    click(deviceRow("Lamp box"));
    // Everything from the separator on is the hidden sub-devices section of the chosen box, here
    // only its socket.
    EXPECT_EQ(addMenuTexts().mid(addMenuTexts().indexOf("-")), (QStringList{"-", "Socket"}));
    addMenuAction("Socket")->trigger();
    EXPECT_FALSE(hiddenSocket->hidden());
    // Showing the socket must notify the registry's plug-and-play listeners exactly once, and
    // afterwards no hidden sub-device is left, so the separator disappears.
    EXPECT_EQ(pnp.count(), 1);
    EXPECT_EQ(addMenuTexts().indexOf("-"), -1);
}

TEST_F(LibraryWidgetTest, TheContextMenuOffersPropertiesHelpAndTheDevicesOwnActions) {
    // Four right clicks open four context menus, recorded in this order by the fixture's menu
    // runner: Generic, Variables, a Vantro unit variant and Vantro itself.
    click(deviceRow("Generic"), Qt::RightButton);
    click(deviceRow("Variables"), Qt::RightButton);
    click(deviceRow("Vantro")->child(0), Qt::RightButton);
    click(deviceRow("Vantro"), Qt::RightButton);
    ASSERT_EQ(menus.size(), 4u);
    // The help entry's text is taken from the help system itself, so the checks do not depend on
    // its wording.
    const QString help = wirebench::HelpSystem::singleton().helpAction(QString())->text();
    EXPECT_EQ(menus[0], QStringList{help}) << "no properties for the generic device";
    // The variable device's menu ends with its own action after a separator.
    EXPECT_EQ(menus[1], (QStringList{"&Properties...", help, "-", "A&dd"}));
    EXPECT_FALSE(menus[2].contains("&Properties..."));
    EXPECT_EQ(menus[2].first(), help);
    EXPECT_EQ(menus[3].mid(0, 2), (QStringList{"&Properties...", help}));
}

TEST_F(LibraryWidgetTest, TheRobotsDialogPlugInOpensFromPropertiesAndFromADoubleClick) {
    // Queried with false, the dialog widget is still null before the double click, so the query
    // itself does not create it.
    EXPECT_EQ(robot->widget("dialog", false), nullptr);
    doubleClick(deviceRow("Vantro"));
    QWidget* dialog = robot->widget("dialog", false);
    ASSERT_TRUE(dialog) << "the robot's editor plug-in gives its dialog";
    EXPECT_TRUE(dialog->isVisible());
    dialog->hide();
    click(deviceRow("Vantro"));
    tree().on_propertiesAction_triggered();
    EXPECT_TRUE(dialog->isVisible());
    // Properties reuses the widget the double click created rather than making a second one.
    EXPECT_EQ(robot->widget("dialog", false), dialog);

    // The "Generic" device has no dialog: a double click chooses no device and opens nothing.
    doubleClick(deviceRow("Generic"));
    EXPECT_EQ(buttons().currentDevice(), nullptr);

    dialog->hide();
    // Generic is collapsed and Vantro chosen so the saved image shows the robot's row; screenshot
    // writes only when VANVIEW_SCREENSHOT_DIR is set.
    tree().collapse(deviceRow("Generic")->index());
    click(deviceRow("Vantro"));
    screenshot(*widget, "componentlibrary");
}

TEST_F(LibraryWidgetTest, ADeviceTypeIsSavedAsADeviceTypeFileAndAFailureIsLogged) {
    editor_test::TempFolder folder;
    const QString target = folder.path("robot.xml");
    QString caption;
    // The file-name runner answers the save question with a path in the temporary folder and
    // records the title and filter it was asked with.
    orvek::qt::setFileNameRunner([&](orvek::qt::FileQuestion, QWidget*, const QString& title, const QString&,
                                     const QString& filter) {
        caption = title + " / " + filter;
        return target;
    });
    QAction action;
    // The save slot reads the device type id from the action's data, so the action carries the
    // robot type's id as unsigned.
    action.setData(static_cast<unsigned>(typeId(robotTypeId).value()));
    buttons().on_saveMenu_triggered(&action);
    EXPECT_EQ(caption, "Save Device As / LumLab devices (*.xml)");
    QFile file(target);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray written = file.readAll();
    EXPECT_TRUE(written.contains("<dev:device ")) << written.left(300).toStdString();
    EXPECT_TRUE(written.contains("dev:id=\"Orvek GmbH Vantro\""));
    EXPECT_TRUE(written.contains("dev:toplevel=\"true\""));
    EXPECT_TRUE(logged("DeviceType saved to file \"" + target.toStdString() + "\""));

    // A path inside folders that do not exist makes the write fail; the error is logged and no
    // file appears.
    const QString missing = folder.path("no/such/folder/robot.xml");
    orvek::qt::setFileNameRunner([&](orvek::qt::FileQuestion, QWidget*, const QString&, const QString&,
                                     const QString&) { return missing; });
    buttons().on_saveMenu_triggered(&action);
    EXPECT_TRUE(logged("Error writing to file \"" + missing.toStdString() + "\": ")) << logText();
    EXPECT_FALSE(QFile::exists(missing));
}

TEST_F(LibraryWidgetTest, TheSearchFieldPassesItsTermAfterADelayAndTheProxyKeepsMatchingRowsWithTheirDevices) {
    wirebench::componentlibrary::Filter filter(nullptr);
    QSignalSpy terms(&filter, &wirebench::componentlibrary::Filter::filterTermChanged);
    // Two quick edits must yield a single delayed signal carrying only the final term.
    filter.lineEdit()->setText("bul");
    filter.lineEdit()->setText("bulb");
    EXPECT_TRUE(terms.isEmpty());
    ASSERT_TRUE(waitFor([&] { return !terms.isEmpty(); }, std::chrono::seconds(5)));
    // Processing events a while longer shows that no second, late emission for the earlier "bul"
    // follows.
    keepProcessing(std::chrono::milliseconds(400));
    EXPECT_EQ(terms.count(), 1);
    EXPECT_EQ(terms.first().at(0).toString(), "bulb");

    ASSERT_TRUE(addDevice(lampBoxTypeId));
    wirebench::componentlibrary::ItemProxy proxy(nullptr);
    proxy.setSourceModel(&library());
    // The term is split on any whitespace with surrounding blanks dropped and the words' case
    // kept; matching against the rows still finds "Lamp box".
    proxy.on_filterTermChanged("  lamp \t LIGHT ");
    EXPECT_EQ(proxy.words(), (QStringList{"lamp", "LIGHT"}));
    QStringList top;
    for (int row = 0; row < proxy.rowCount(); ++row)
        top.append(proxy.index(row, 0).data().toString());
    EXPECT_EQ(top, QStringList{"Lamp box"});
    // The tree is switched to the proxy so the click below goes through proxy indexes, which must
    // still map to the lamp box device.
    tree().setModel(&proxy);
    tree().on_filterTermChanged("lamp");
    // Through the proxy, a row still names its device.
    QTest::mouseClick(tree().viewport(), Qt::LeftButton, Qt::NoModifier,
                      tree().visualRect(proxy.index(0, 0)).center());
    EXPECT_EQ(buttons().currentDevice(), device(lampBoxTypeId).get());
    // An empty term lets every top-level row of the library through again.
    proxy.on_filterTermChanged(QString());
    EXPECT_EQ(proxy.rowCount(), library().rowCount());
}

TEST_F(LibraryWidgetTest, WhileDebuggingTheLibraryGivesNoPayloadAndTheButtonsAreOff) {
    stack().undo(); // no robot to connect to
    const DevicePtr box = addDevice(lampBoxTypeId);
    click(deviceRow("Lamp box"));
    // Setting the start mode to debug before triggering start makes the project enter debug mode,
    // which is awaited because the mode change is not immediate.
    project->setStartMode(wirebench::project::Owner::Mode_Debug);
    project->startAllAction()->trigger();
    ASSERT_TRUE(waitFor([&] { return project->getMode() == wirebench::project::Owner::Mode_Debug; }));
    EXPECT_EQ(states()[0], std::make_pair(false, QString(debugging)));
    EXPECT_EQ(states()[1], std::make_pair(false, QString(debugging)));
    EXPECT_EQ(states()[2], std::make_pair(false, QString(debugging)));
    // While debugging, the library gives no mime data formats for a variant row, so nothing can be
    // dragged into a program.
    const std::unique_ptr<QMimeData> data(library().mimeData({variantIndex(box, "Lamp")}));
    EXPECT_TRUE(data->formats().isEmpty());

    // Terminating returns the project to edit mode, and the buttons come back on for the chosen
    // box.
    project->terminateAction()->trigger();
    ASSERT_TRUE(waitFor([&] { return project->getMode() == wirebench::project::Owner::Mode_Edit; }));
    EXPECT_EQ(states()[0], std::make_pair(true, QString("Remove device Lamp box")));
}

} // namespace
