// The dialogs of the subprogram import, offscreen on an editor project: the device mapping offers each project
// device of a type to one imported device at a time and holds OK back while an imported device that could be
// assigned is not; the list of subprograms greys out those whose devices the mapping does not supply, with the
// missing devices in their tool tips, and enables "Import" only while something is selected.

#include "ProjectFixture.h"

#include <editor/project/Device.h>
#include <editor/views/import/DeviceMappingDialog.h>
#include <editor/views/import/SdfDialog.h>

#include <engine/device/model/DeviceType.h>

#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using editor_test::ProjectFixture;
using editor_test::screenshot;
using wirebench::project::import::DeviceMappingDialog;
using wirebench::project::import::SdfDialog;

namespace {

using Mapping = QMap<QString, QString>;

// The fixture adds devices to the editor project and reads the dialogs through their child
// widgets.
class ImportDialogsTest : public ProjectFixture {
protected:
    /// Adds a device of the type under the name; the type is made for the test when the registry has none.
    void addDevice(const char* typeId, const char* name) {
        // A type missing from the registry is created here and held in madeTypes_ for the
        // fixture's lifetime.
        auto type = lumgen::device::model::DeviceTypeRegistry::singleton().getByXmlId(util::XmlString(typeId));
        if (!type) {
            type = lumgen::device::model::DeviceType::create(util::XmlString(typeId), std::filesystem::path(),
                                                              std::filesystem::path());
            madeTypes_.push_back(type);
        }
        // The instance is made on the engine project, then wrapped and added to the editor
        // project.
        const auto instance = type->createDeviceInstance(project->lumgenProject().get(), util::XmlString(name));
        project->addDevice(wirebench::project::Device::create(instance, project.get()));
    }

    /// The texts of a combo's entries.
    static QStringList entries(const QComboBox* combo) {
        QStringList texts;
        for (int i = 0; i < combo->count(); ++i)
            texts << combo->itemText(i);
        return texts;
    }
    static QList<QComboBox*> combos(const QDialog& dialog) { return dialog.findChildren<QComboBox*>(); }
    static bool okEnabled(const QDialog& dialog) {
        // The OK button of the dialog's only button box.
        return dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->isEnabled();
    }
    /// The texts of the labels the dialog shows.
    static QStringList labels(const QDialog& dialog) {
        QStringList texts;
        for (const QLabel* label : dialog.findChildren<QLabel*>())
            texts << label->text();
        return texts;
    }
    static QPushButton* importButton(const SdfDialog& dialog) {
        // The button is found by its text "Import"; nullptr means the dialog has none.
        for (QPushButton* button : dialog.findChildren<QPushButton*>())
            if (button->text() == "Import")
                return button;
        return nullptr;
    }
    /// Clicks the list's item as a user does.
    static void click(QListWidget* list, int row) {
        // The click goes to the viewport at the item's centre, so selection follows mouse
        // handling, where greyed items refuse it.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(row)).center());
    }

private:
    std::vector<std::shared_ptr<lumgen::device::model::DeviceType>> madeTypes_;
};

TEST_F(ImportDialogsTest, TheMappingShowsOneRowPerImportedDeviceInNameOrderWithItsType) {
    // Rows are sorted by imported name: "alpha" comes before "zeta" though it was passed second.
    DeviceMappingDialog dialog({{"zeta", "Generic"}, {"alpha", "Camera"}}, project.get());
    EXPECT_EQ(dialog.windowTitle(), "Device mapping");
    // The dialog has neither a context-help button nor minimise/maximise buttons.
    EXPECT_FALSE(dialog.windowFlags() & (Qt::WindowContextHelpButtonHint | Qt::WindowMinMaxButtonsHint));
    // Three header labels come first, then the name and type of each row.
    EXPECT_EQ(labels(dialog), QStringList({"Device name", "Device type", "Assigned device", "alpha", "Camera", "zeta",
                                           "Generic"}));
    ASSERT_EQ(combos(dialog).size(), 2);
    // The project has no camera: that row stays unassigned without holding OK back; the Generic row must be chosen.
    EXPECT_EQ(entries(combos(dialog)[0]), QStringList({"(unassigned)"}));
    EXPECT_FALSE(combos(dialog)[0]->isEnabled());
    EXPECT_EQ(entries(combos(dialog)[1]), QStringList({"(unassigned)", "Generic"}));
    EXPECT_TRUE(combos(dialog)[1]->isEnabled());
    EXPECT_FALSE(okEnabled(dialog));
    combos(dialog)[1]->setCurrentIndex(1);
    EXPECT_TRUE(okEnabled(dialog));
    // getMapping maps an imported name to a project device name, and unassigned rows are left out.
    EXPECT_EQ(dialog.getMapping(), Mapping({{"zeta", "Generic"}}));
    screenshot(dialog, "import_device_mapping");
}

TEST_F(ImportDialogsTest, AProjectDeviceIsAssignedToOneImportedDeviceAtATime) {
    DeviceMappingDialog dialog({{"first", "Generic"}, {"second", "Generic"}}, project.get());
    QComboBox* first = combos(dialog)[0];
    QComboBox* second = combos(dialog)[1];
    EXPECT_FALSE(okEnabled(dialog));

    // Choosing the one Generic device takes it out of the other row, which is left with
    // "(unassigned)" and disabled. The first row keeps its own choice.
    first->setCurrentIndex(first->findText("Generic"));
    EXPECT_EQ(entries(second), QStringList({"(unassigned)"}));
    EXPECT_FALSE(second->isEnabled());
    EXPECT_EQ(entries(first), QStringList({"(unassigned)", "Generic"}));
    EXPECT_EQ(first->currentText(), "Generic");
    EXPECT_TRUE(okEnabled(dialog));
    EXPECT_EQ(dialog.getMapping(), Mapping({{"first", "Generic"}}));

    // Given back, the device is offered to both again, and OK waits for a choice.
    first->setCurrentIndex(0);
    EXPECT_EQ(entries(second), QStringList({"(unassigned)", "Generic"}));
    EXPECT_TRUE(second->isEnabled());
    EXPECT_FALSE(okEnabled(dialog));
    second->setCurrentIndex(1);
    EXPECT_EQ(entries(first), QStringList({"(unassigned)"}));
    EXPECT_EQ(dialog.getMapping(), Mapping({{"second", "Generic"}}));
}

// The devices are offered in the order the project added them, not alphabetically.
TEST_F(ImportDialogsTest, DevicesOfOneTypeAreOfferedInTheProjectsOrderAndKeepTheirChoices) {
    const char* type = "Orvek GmbH Test UI Device";
    addDevice(type, "Spare");
    addDevice(type, "Another");
    addDevice(type, "Third");
    DeviceMappingDialog dialog({{"a", type}, {"b", type}}, project.get());
    EXPECT_EQ(entries(combos(dialog)[0]), QStringList({"(unassigned)", "Spare", "Another", "Third"}));
    combos(dialog)[1]->setCurrentIndex(combos(dialog)[1]->findText("Spare"));
    combos(dialog)[0]->setCurrentIndex(combos(dialog)[0]->findText("Another"));
    // Each combo lists the devices the other combo has not taken, plus its own choice.
    EXPECT_EQ(entries(combos(dialog)[0]), QStringList({"(unassigned)", "Another", "Third"}));
    EXPECT_EQ(entries(combos(dialog)[1]), QStringList({"(unassigned)", "Spare", "Third"}));
    EXPECT_EQ(combos(dialog)[0]->currentText(), "Another");
    EXPECT_EQ(combos(dialog)[1]->currentText(), "Spare");
    EXPECT_TRUE(okEnabled(dialog));
    EXPECT_EQ(dialog.getMapping(), Mapping({{"a", "Another"}, {"b", "Spare"}}));
}

// A project device of type MyFuncBlocks is always mapped onto itself, even with no imported
// devices. Without a project, the mapping is empty.
TEST_F(ImportDialogsTest, AProjectWithItsOwnFunctionBlocksAlwaysMapsThemOntoThemselves) {
    addDevice("MyFuncBlocks", "Blocks");
    DeviceMappingDialog dialog({{"MyFuncBlocks", "MyFuncBlocks"}, {"g", "Generic"}}, project.get());
    combos(dialog)[0]->setCurrentIndex(1);
    combos(dialog)[1]->setCurrentIndex(1);
    EXPECT_EQ(dialog.getMapping(), Mapping({{"MyFuncBlocks", "MyFuncBlocks"}, {"g", "Generic"}}));

    DeviceMappingDialog withoutImported({}, project.get());
    EXPECT_TRUE(okEnabled(withoutImported));
    EXPECT_EQ(withoutImported.getMapping(), Mapping({{"MyFuncBlocks", "MyFuncBlocks"}}));
    DeviceMappingDialog plain({}, nullptr);
    EXPECT_TRUE(plain.getMapping().isEmpty());
}

TEST_F(ImportDialogsTest, SubprogramsWhoseDevicesAreNotSuppliedAreGreyedWithTheMissingDevicesInTheirToolTips) {
    // The map orders the subprograms by key, so the list shows a, b, c.
    const QMap<QString, QStringList> programs{{"b", {"Variables", "Cam", "Arm"}}, {"a", {"Generic", "Variables"}},
                                              {"c", {}}};
    // The second map gives each imported device's type; the third is the device mapping, which
    // supplies only Generic here.
    SdfDialog dialog(programs, {{"Cam", "Camera"}, {"Generic", "Generic"}}, {{"Generic", "Generic"}});
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), "Available subprograms");
    auto* list = dialog.findChild<QListWidget*>();
    ASSERT_EQ(list->count(), 3);
    EXPECT_EQ(list->item(0)->text(), "a");
    EXPECT_EQ(list->item(1)->text(), "b");
    EXPECT_EQ(list->item(2)->text(), "c");
    EXPECT_TRUE(list->item(0)->flags() & Qt::ItemIsSelectable);
    EXPECT_TRUE(list->item(0)->toolTip().isEmpty());
    // "b" needs Cam, which the mapping does not supply, and Arm, which has no known type and so
    // shows "()". "Variables" is never listed as missing.
    EXPECT_FALSE(list->item(1)->flags() & (Qt::ItemIsSelectable | Qt::ItemIsEnabled));
    EXPECT_EQ(list->item(1)->toolTip(), "Required but unavailable devices:\n\nCam (Camera)\nArm ()");
    // "c" requires no devices, so it stays enabled.
    EXPECT_TRUE(list->item(2)->flags() & Qt::ItemIsEnabled);
    EXPECT_EQ(labels(dialog),
              QStringList({"Items which are grayed out cannot be imported due to improper device configuration."}));

    // A click toggles an item; a greyed one cannot be picked.
    QPushButton* import = importButton(dialog);
    EXPECT_FALSE(import->isEnabled());
    click(list, 1);
    EXPECT_FALSE(import->isEnabled());
    click(list, 2);
    click(list, 0);
    EXPECT_TRUE(import->isEnabled());
    // The selection follows click order, "c" before "a", not the order of the list.
    EXPECT_EQ(dialog.getSelection(), QStringList({"c", "a"}));
    screenshot(dialog, "import_subprograms");
    // Clicking again deselects, and with nothing selected, Import turns off.
    click(list, 2);
    click(list, 0);
    EXPECT_FALSE(import->isEnabled());
    EXPECT_TRUE(dialog.getSelection().isEmpty());
}

TEST_F(ImportDialogsTest, WithEverySubprogramGreyedTheDialogSaysWhyAndImportStaysDisabled) {
    SdfDialog dialog({{"x", {"Cam"}}, {"y", {"Arm", "Variables"}}}, {{"Cam", "Camera"}, {"Arm", "Arm"}}, {});
    dialog.show();
    // When every subprogram is greyed, the note changes to say that nothing can be imported.
    EXPECT_EQ(labels(dialog), QStringList({"Due to the device configuration there is no subprogram that can be "
                                           "imported into this project."}));
    auto* list = dialog.findChild<QListWidget*>();
    // Only "Arm" is listed; "Variables" never counts as missing.
    EXPECT_EQ(list->item(1)->toolTip(), "Required but unavailable devices:\n\nArm (Arm)");
    click(list, 0);
    click(list, 1);
    EXPECT_FALSE(importButton(dialog)->isEnabled());
    EXPECT_TRUE(dialog.getSelection().isEmpty());
}

TEST_F(ImportDialogsTest, WithNothingGreyedOrNothingToOfferTheDialogShowsNoNote) {
    SdfDialog none({}, {}, {});
    EXPECT_EQ(none.findChild<QListWidget*>()->count(), 0);
    // With nothing greyed, or nothing offered, the dialog shows no note at all.
    EXPECT_TRUE(labels(none).isEmpty());
    SdfDialog variablesOnly({{"v", {"Variables"}}}, {}, {});
    EXPECT_TRUE(labels(variablesOnly).isEmpty());
    EXPECT_TRUE(variablesOnly.findChild<QListWidget*>()->item(0)->flags() & Qt::ItemIsSelectable);
    // A selectable item alone does not enable Import; something must be selected first.
    EXPECT_FALSE(importButton(variablesOnly)->isEnabled());
}

} // namespace
