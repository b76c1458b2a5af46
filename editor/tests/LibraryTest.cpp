// The component library of a diagram over a project with the "Generic" device, the variables device, the
// robot and the lamp box of fixtures/library: the rows and their order, the unit-variant rows with their
// quantities, use counts, colours and drag flags as units come and go, the rows of global variables, the
// device and variant signals, and the drag payload that a drop onto the diagram reads.

#include "LibraryFixture.h"

#include <editor/componentlibrary/DragPayload.h>
#include <editor/project/actions/DeviceActions.h>
#include <editor/project/actions/GlobalVariableActions.h>

#include <engine/device/model/VariableDevice.h>
#include <engine/model/GlobalVariable.h>

#include <QBrush>
#include <QDataStream>
#include <QFileInfo>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

using namespace editor_test;
using wirebench::componentlibrary::ActorVariantItemType;
using wirebench::componentlibrary::DeviceItemType;

// Adds helpers that read back what the engine offers and what the library shows, so each row check
// can be compared with the engine's own list.
class LibraryTest : public LibraryFixture {
protected:
    /// The names of the variants the instance offers to the diagram's program and shows, in their order.
    QStringList shownVariants(const DevicePtr& device) const {
        // Only variants bound to the fixture's program with a visible GUI flag count. The order is
        // that of the instance's boundActorVariants.
        QStringList names;
        for (const auto& entry : device->deviceInstance()->boundActorVariants())
            if (entry.second->getModel() == program().get() && entry.second->getGuiInfo().visible)
                names.append(QString::fromStdU16String(entry.second->getName().str()));
        return names;
    }
    /// The variant names of the variant rows below the row.
    static QStringList variantNames(const QStandardItem* row) {
        // Only children of ActorVariantItemType count, so a sub-device row such as the socket is
        // skipped. The name comes from VariantNameRole, not from the shown text, which may be a
        // display name.
        QStringList names;
        for (int child = 0; child < row->rowCount(); ++child)
            if (row->child(child)->type() == ActorVariantItemType)
                names.append(row->child(child)->data(wirebench::componentlibrary::VariantNameRole).toString());
        return names;
    }
    void addGlobalVariable(const QString& name) {
        // Each call pushes its own undo entry, so one undo removes only the most recently added
        // variable.
        project->push(new wirebench::project::actions::AddGlobalVariable(name, "float", project));
    }
};

// Added devices get rows after Generic and Variables in the order they are added.
TEST_F(LibraryTest, ANewProjectShowsGenericThenTheVariablesAndAddedDevicesFollowWithTheirUnitVariants) {
    EXPECT_EQ(rows(), (QStringList{"Generic", "Variables"}));
    const DevicePtr robot = addDevice(robotTypeId);
    ASSERT_TRUE(robot);
    ASSERT_TRUE(addDevice(lampBoxTypeId));
    EXPECT_EQ(rows(), (QStringList{"Generic", "Variables", "Vantro", "Lamp box"}));

    // The robot's variants in the order the instance offers them, each row with its three cells.
    const DeviceItem* robotRow = deviceRow("Vantro");
    EXPECT_EQ(variantNames(robotRow), shownVariants(robot));
    // The robot has more than ten variant rows. Each row has three cells: the name, the number of
    // units still free ("*" when unlimited) and the use count.
    EXPECT_GT(robotRow->rowCount(), 10);
    EXPECT_EQ(robotRow->columnCount(), 3);
    EXPECT_EQ(robotRow->child(0, 1)->text(), "*") << "a variant without resource needs has no limit";
    EXPECT_EQ(robotRow->child(0, 2)->text(), "0");
    EXPECT_EQ(robotRow->text(), "Vantro");
    EXPECT_EQ(robotRow->data(wirebench::componentlibrary::TypeXmlIdRole).toString(), robotTypeId);
    EXPECT_EQ(robotRow->data(wirebench::componentlibrary::TypeCodeRole).toInt(), DeviceItemType);
    // A device row can be selected but not dragged. A variant row can also be dragged.
    EXPECT_EQ(robotRow->flags(), Qt::ItemIsSelectable | Qt::ItemIsEnabled);
    EXPECT_EQ(robotRow->child(0)->flags(), Qt::ItemIsSelectable | Qt::ItemIsDragEnabled | Qt::ItemIsEnabled);
    EXPECT_FALSE(robotRow->icon().isNull());

    // The lamp box: its socket first, then its shown variants; the hidden one has no row.
    const DeviceItem* box = deviceRow("Lamp box");
    // The socket sub-device comes first, then the shown variants. The variant the lamp box hides
    // has no row at all.
    EXPECT_EQ(rows(box), (QStringList{"Socket", "Lamp", "Free Lamp"}));
    EXPECT_EQ(rows(box->child(0)), QStringList{"Dimmer"});
    // "Lamp" has one free unit, which is the box's one slot. "Free Lamp" is unlimited.
    EXPECT_EQ(cell(box, "Lamp", 1)->text(), "1");
    EXPECT_EQ(cell(box, "Free Lamp", 1)->text(), "*");
    // The device row and the variant row carry their own skill levels, 5 and 10. Their keywords
    // start with the row's text, followed by the search words.
    EXPECT_EQ(box->data(wirebench::componentlibrary::SkillLevelRole).toUInt(), 5u);
    EXPECT_EQ(box->data(wirebench::componentlibrary::KeywordsRole).toStringList(),
              (QStringList{"Lamp box", "light", "box"}));
    const QStandardItem* lamp = cell(box, "Lamp");
    EXPECT_EQ(lamp->data(wirebench::componentlibrary::SkillLevelRole).toUInt(), 10u);
    EXPECT_EQ(lamp->data(wirebench::componentlibrary::KeywordsRole).toStringList(),
              (QStringList{"Lamp", "light", "bulb"}));
    EXPECT_EQ(lamp->data(wirebench::componentlibrary::TypeXmlIdRole).toString(), "Orvek GmbH Library Test Lamp");
    EXPECT_EQ(lamp->data(wirebench::componentlibrary::VariantNameRole).toString(), "Lamp");

    // The rows come back the same when the library is filled anew, and a reset is announced.
    QSignalSpy resets(&library(), &QAbstractItemModel::modelReset);
    const QStringList before = rows();
    // Reloading rebuilds the rows with exactly one modelReset, down to the lamp box's child rows.
    library().reload();
    EXPECT_EQ(resets.count(), 1);
    EXPECT_EQ(rows(), before);
    EXPECT_EQ(rows(deviceRow("Lamp box")), (QStringList{"Socket", "Lamp", "Free Lamp"}));
}

// A library fed Generic, robot, box and then Variables puts Variables in the third place, at index
// 2, not after the rows already there.
TEST_F(LibraryTest, TheVariablesDeviceGoesToTheThirdRowWhenTwoRowsAreThereAlready) {
    const DevicePtr robot = addDevice(robotTypeId);
    const DevicePtr box = addDevice(lampBoxTypeId);
    // A library filled in another device order, as a project file may give it.
    Library other(diagram().get());
    other.addDevice(device("Generic").get());
    other.addDevice(robot.get());
    other.addDevice(box.get());
    // device(nullptr) finds the variables device, the one without a device type.
    other.addDevice(device(nullptr).get());
    QStringList texts;
    for (int row = 0; row < other.rowCount(); ++row)
        texts.append(other.item(row)->text());
    EXPECT_EQ(texts, (QStringList{"Generic", "Vantro", "Variables", "Lamp box"}));
}

// Saving and reading back lists the variables device last, while the library shows it third.
// Removing a device and undoing must then restore the exact row order on either side of it.
TEST_F(LibraryTest, AnUndoneRemovalPutsTheRowBackAtItsPlaceAlsoWhenTheVariablesDeviceCameLast) {
    ASSERT_TRUE(addDevice(robotTypeId));
    ASSERT_TRUE(addDevice(lampBoxTypeId));
    const TempFolder folder;
    const QString path = folder.path("devices.tbp2");
    ASSERT_TRUE(project->saveAs(QFileInfo(path)));
    // Read from its file, the project lists the variables device last, and the library shows it third.
    project = manager().createProjectFromFile(QFileInfo(path));
    ASSERT_TRUE(project);
    ASSERT_EQ(project->devices().last(), device(nullptr));
    const QStringList read = rows();
    ASSERT_EQ(read, (QStringList{"Generic", "Vantro", "Variables", "Lamp box"}));

    // The robot's row comes back before the variables', the lamp box's after it.
    for (const char* typeId : {robotTypeId, lampBoxTypeId}) {
        SCOPED_TRACE(typeId);
        // Pushed straight onto the stack. After the removal, three rows remain; undo must give
        // back the order read from the file.
        stack().push(new wirebench::project::actions::RemoveDeviceInstance(device(typeId)));
        EXPECT_EQ(rows().size(), 3);
        stack().undo();
        EXPECT_EQ(rows(), read);
    }
}

// Item::device returns the owning device and reports through its flag whether the row stands for
// that device itself. Generic has no device; sub-device and variant rows belong to their top-level
// device without being its own row.
TEST_F(LibraryTest, TheDevicesOfTheRowsAreTheirOwnExceptGenericAndSubDevicesAndVariants) {
    const DevicePtr box = addDevice(lampBoxTypeId);
    struct Case {
        const QStandardItem* row;
        wirebench::project::Device* device;
        bool own;
    };
    const DeviceItem* boxRow = deviceRow("Lamp box");
    const Case cases[] = {{deviceRow("Generic"), nullptr, false},
                          {deviceRow("Variables"), device(nullptr).get(), true},
                          {boxRow, box.get(), true},
                          {boxRow->child(0), box.get(), false},
                          {cell(boxRow, "Lamp"), box.get(), false},
                          {cell(boxRow->child(0), "Dimmer"), box.get(), false}};
    for (const Case& expected : cases) {
        // Starts as the opposite of the expected flag, so a call that never writes it fails the
        // check.
        bool own = !expected.own;
        const auto* item = dynamic_cast<const wirebench::componentlibrary::Item*>(expected.row);
        ASSERT_TRUE(item);
        EXPECT_EQ(item->device(&own), expected.device) << expected.row->text().toStdString();
        EXPECT_EQ(own, expected.own) << expected.row->text().toStdString();
    }
    EXPECT_EQ(boxRow->deviceInstance(), box->deviceInstance().get());
    // The socket row carries HiddenRole true; the box row does not.
    EXPECT_TRUE(boxRow->child(0)->data(wirebench::componentlibrary::HiddenRole).toBool()) << "the socket";
    EXPECT_FALSE(boxRow->data(wirebench::componentlibrary::HiddenRole).toBool());
}

// "Lamp" has a limit of one. Dropping one unit brings its free count from 1 to 0 and its use count
// from 0 to 1. The three cells are greyed and lose their drag flag, and the whole block of rows
// below the box is repainted. Undo and redo switch this back and forth.
TEST_F(LibraryTest, AUnitThatTakesTheLastSlotGraysItsVariantAndStopsItsDragUntilItLeaves) {
    const DevicePtr box = addDevice(lampBoxTypeId);
    const DeviceItem* boxRow = deviceRow("Lamp box");
    QStandardItem* lamp = cell(boxRow, "Lamp");
    // Watches dataChanged from before the drop, so the repaint of the drop is caught.
    QSignalSpy repaints(&library(), &QAbstractItemModel::dataChanged);

    ASSERT_TRUE(dropUnit(box, "Lamp"));
    // Only the first ten characters are compared; the unit's name follows the quote.
    EXPECT_EQ(stack().text(stack().count() - 1).left(10), "Add unit \"");
    EXPECT_EQ(cell(boxRow, "Lamp", 1)->text(), "0");
    EXPECT_EQ(cell(boxRow, "Lamp", 2)->text(), "1");
    EXPECT_EQ(lamp->data(Qt::ForegroundRole).value<QBrush>().color(), QColor(Qt::gray));
    for (int column = 0; column < 3; ++column)
        EXPECT_FALSE(cell(boxRow, "Lamp", column)->flags() & Qt::ItemIsDragEnabled) << column;
    // "Free Lamp" has no limit, so it stays draggable and keeps the default foreground.
    EXPECT_TRUE(cell(boxRow, "Free Lamp")->flags() & Qt::ItemIsDragEnabled);
    EXPECT_FALSE(cell(boxRow, "Free Lamp")->data(Qt::ForegroundRole).isValid());
    // All variant rows of the device repaint, columns 0 to 2.
    const auto repaintsRange = [&] {
        // Looks for one dataChanged whose range runs under the box row from row 0, column 0 to the
        // last row, column 2. Row 0 is the socket, so the range spans every child row.
        for (const QList<QVariant>& signal : repaints) {
            const auto first = signal.at(0).value<QModelIndex>();
            const auto last = signal.at(1).value<QModelIndex>();
            if (first.parent() == boxRow->index() && first.row() == 0 && first.column() == 0 &&
                last.row() == boxRow->rowCount() - 1 && last.column() == 2)
                return true;
        }
        return false;
    };
    EXPECT_TRUE(repaintsRange());
    // The slot is taken, so the diagram refuses a second drop of "Lamp" and dropUnit returns
    // false.
    EXPECT_FALSE(dropUnit(box, "Lamp")) << "the engine makes no second unit for the one slot";

    // Cleared so that only the signals of the undo are searched.
    repaints.clear();
    stack().undo();
    // Pending events are handled before the cells are read.
    QCoreApplication::processEvents();
    EXPECT_EQ(cell(boxRow, "Lamp", 1)->text(), "1");
    EXPECT_EQ(cell(boxRow, "Lamp", 2)->text(), "0");
    EXPECT_TRUE(lamp->flags() & Qt::ItemIsDragEnabled);
    EXPECT_FALSE(lamp->data(Qt::ForegroundRole).isValid());
    EXPECT_TRUE(repaintsRange());

    stack().redo();
    QCoreApplication::processEvents();
    EXPECT_FALSE(lamp->flags() & Qt::ItemIsDragEnabled);
    stack().undo();
    QCoreApplication::processEvents();
    EXPECT_TRUE(lamp->flags() & Qt::ItemIsDragEnabled);

    // A library filled anew while the slot is taken shows it so at once.
    stack().redo();
    // After a reload the cell is looked up again, not read through the old lamp pointer.
    library().reload();
    const QStandardItem* refilled = cell(deviceRow("Lamp box"), "Lamp");
    EXPECT_FALSE(refilled->flags() & Qt::ItemIsDragEnabled);
    EXPECT_EQ(refilled->data(Qt::ForegroundRole).value<QBrush>().color(), QColor(Qt::gray));
}

// Dragging a variant row writes 16 bytes under one MIME type: the diagram's address, then the type
// id, then the variant id.
TEST_F(LibraryTest, TheDragPayloadIsSixteenBigEndianBytesThatOnlyTheOwnDiagramTakes) {
    const DevicePtr box = addDevice(lampBoxTypeId);
    EXPECT_EQ(library().mimeTypes(), QStringList{"application/x-dragactordescriptor"});
    const auto lamp = variant(box, "Lamp");
    // The device row in the list adds nothing; only the variant index gives the payload.
    const std::unique_ptr<QMimeData> data(
        library().mimeData({deviceRow("Lamp box")->index(), variantIndex(box, "Lamp")}));
    EXPECT_EQ(data->formats(), QStringList{"application/x-dragactordescriptor"});
    const QByteArray bytes = data->data("application/x-dragactordescriptor");
    ASSERT_EQ(bytes.size(), 16);
    // Reads the bytes from the offset, most significant first. For example, 00 00 00 07 at offset
    // 8 gives 7.
    const auto bigEndian = [&](int offset, int size) {
        quint64 value = 0;
        for (int i = 0; i < size; ++i)
            value = (value << 8) | static_cast<quint8>(bytes[offset + i]);
        return value;
    };
    // Bytes 0 to 7 hold the diagram's address, 8 to 11 the actor type id and 12 to 15 the variant
    // id.
    EXPECT_EQ(bigEndian(0, 8), reinterpret_cast<quintptr>(diagram().get()));
    EXPECT_EQ(bigEndian(8, 4), lamp->getActorTypeId().value());
    EXPECT_EQ(bigEndian(12, 4), lamp->getId().value());

    wirebench::sdf::model::DragActorDescriptor descriptor;
    ASSERT_TRUE(wirebench::componentlibrary::readDragPayload(*data, descriptor));
    EXPECT_EQ(descriptor.owner, diagram().get());
    EXPECT_EQ(descriptor.type, lamp->getActorTypeId());
    EXPECT_EQ(descriptor.variant, lamp->getId());

    // A later variant index replaces the payload of an earlier one; other rows add nothing.
    const std::unique_ptr<QMimeData> two(
        library().mimeData({variantIndex(box, "Lamp"), variantIndex(box, "Free Lamp")}));
    ASSERT_TRUE(wirebench::componentlibrary::readDragPayload(*two, descriptor));
    EXPECT_EQ(descriptor.variant, variant(box, "Free Lamp")->getId());
    // A selection without variant rows gives no format at all, and reading it fails.
    const std::unique_ptr<QMimeData> none(library().mimeData({deviceRow("Generic")->index()}));
    EXPECT_TRUE(none->formats().isEmpty());
    EXPECT_FALSE(wirebench::componentlibrary::readDragPayload(*none, descriptor));
    QMimeData shortData;
    // Twelve bytes are too few for the 16-byte layout, so reading fails.
    shortData.setData("application/x-dragactordescriptor", bytes.left(12));
    EXPECT_FALSE(wirebench::componentlibrary::readDragPayload(shortData, descriptor));

    // The library of another diagram writes its own model: this diagram refuses that drop.
    const auto second = lumgen::sdf::Model::create(project->lumgenProject().get(), util::XmlString("Second"));
    project->addSDFModel(second);
    const auto secondDiagram = project->getModelController(second);
    ASSERT_TRUE(secondDiagram);
    ASSERT_NE(secondDiagram->library()->rowCount(), 0);
    const ActorVariantItem* secondLamp = nullptr;
    // Finds the "Lamp" variant that the box offers to the second program, and that variant's row
    // in the second library.
    for (const auto& entry : box->deviceInstance()->boundActorVariants())
        if (entry.second->getModel() == second.get() && entry.second->getName() == lamp->getName())
            secondLamp = secondDiagram->library()->findVariant(entry.second->getId());
    ASSERT_TRUE(secondLamp);
    const std::unique_ptr<QMimeData> foreign(secondDiagram->library()->mimeData({secondLamp->index()}));
    ASSERT_TRUE(wirebench::componentlibrary::readDragPayload(*foreign, descriptor));
    // The payload names the second diagram as owner; dropUnit's owner check would refuse it for
    // this diagram.
    EXPECT_EQ(descriptor.owner, secondDiagram.get());
    EXPECT_NE(descriptor.owner, diagram().get());
}

// The reader and writer rows of each variable are sorted by name regardless of the order of
// adding. A name changed on the engine variable shows the next time the row's text is read.
TEST_F(LibraryTest, TheRowsOfGlobalVariablesAreSortedByNameAndShowARenameAtTheNextRepaint) {
    addGlobalVariable("zeta");
    addGlobalVariable("alpha");
    addGlobalVariable("mid");
    const DeviceItem* variables = deviceRow("Variables");
    EXPECT_EQ(rows(variables), (QStringList{"alpha reader", "alpha writer", "mid reader", "mid writer",
                                            "zeta reader", "zeta writer"}));
    // The engine variable renamed behind the library's back: the text follows without any signal.
    const auto alpha = project->lumgenProject()->globalVariableByName("alpha");
    ASSERT_TRUE(alpha);
    // Renamed on the engine side only. No action is pushed and no signal is sent, yet the row text
    // already shows "beta".
    alpha->setVarName("beta");
    EXPECT_EQ(variables->child(0)->text(), "beta reader");

    stack().undo(); // the variable "mid" goes, with its rows
    // The undo removes the last added variable, "mid", leaving beta and zeta.
    EXPECT_EQ(rows(variables), (QStringList{"beta reader", "beta writer", "zeta reader", "zeta writer"}));
    stack().redo();
    // Redo puts the "mid" rows back between beta and zeta, at places 2 and 3.
    EXPECT_EQ(rows(variables).mid(2, 2), (QStringList{"mid reader", "mid writer"}));
}

// A variant added to a device appears as the last row, showing its display name. A variant renamed
// while not last moves to the end, and removal drops its row. Signals for a variant or device
// without a row leave the rows unchanged.
TEST_F(LibraryTest, AnOfferedVariantAppearsAtTheEndAndARenamedOneMovesToTheEndOfItsDevice) {
    const DevicePtr box = addDevice(lampBoxTypeId);
    const DeviceItem* boxRow = deviceRow("Lamp box");
    ASSERT_TRUE(box->addActorVariant("Extra", "Orvek GmbH Library Test Lamp", false, true, "", "Extra lamp"));
    EXPECT_EQ(variantNames(boxRow), (QStringList{"Lamp", "Free Lamp", "Extra"}));
    // The row shows the display name "Extra lamp", while VariantNameRole keeps "Extra".
    EXPECT_EQ(rows(boxRow).last(), "Extra lamp");

    box->setActorVariantDisplayName("Extra", "Big lamp", false);
    EXPECT_EQ(rows(boxRow).last(), "Big lamp");
    const auto extra = variant(box, "Extra");
    ASSERT_TRUE(extra);
    // A renamed variant that is not the last one moves to the end.
    QList<QStandardItem*> first = const_cast<DeviceItem*>(boxRow)->takeRow(3);
    const_cast<DeviceItem*>(boxRow)->insertRow(1, first);
    ASSERT_EQ(variantNames(boxRow), (QStringList{"Extra", "Lamp", "Free Lamp"}));
    // The slot is called directly on the rows as they were rearranged by hand.
    library().on_deviceVariantRenamed(box, extra->getId());
    EXPECT_EQ(variantNames(boxRow), (QStringList{"Lamp", "Free Lamp", "Extra"}));

    box->removeActorVariant("Extra");
    EXPECT_EQ(variantNames(boxRow), (QStringList{"Lamp", "Free Lamp"}));
    // Signals for a variant without row, or for a device without row, change nothing.
    library().on_deviceVariantRemoved(box, extra->getId());
    library().on_deviceVariantRenamed(box, extra->getId());
    library().on_deviceVariantInserted(DevicePtr(), extra->getId());
    EXPECT_EQ(variantNames(boxRow), (QStringList{"Lamp", "Free Lamp"}));
}

// Undoing the addition of a device removes its row, and redo brings it back with its variant rows.
// Renaming the instance updates the row's text with a dataChanged at the device row.
TEST_F(LibraryTest, ADeviceRemovedAndPutBackByUndoLeavesAndReturnsWithItsRow) {
    const DevicePtr robot = addDevice(robotTypeId);
    ASSERT_EQ(rows().size(), 3);
    stack().undo();
    EXPECT_EQ(rows(), (QStringList{"Generic", "Variables"}));
    stack().redo();
    EXPECT_EQ(rows(), (QStringList{"Generic", "Variables", "Vantro"}));
    EXPECT_EQ(variantNames(deviceRow("Vantro")), shownVariants(robot));
    // The renamed device's row shows the new name.
    QSignalSpy repaints(&library(), &QAbstractItemModel::dataChanged);
    robot->deviceInstance()->setInstanceName(util::XmlString("Robby"));
    EXPECT_EQ(rows().last(), "Robby");
    ASSERT_FALSE(repaints.isEmpty());
    // The first repaint after the rename is at the device row itself.
    EXPECT_EQ(repaints.first().at(0).value<QModelIndex>(), deviceRow("Robby")->index());
}

} // namespace
