#pragma once

// The fixture of the component library's tests: the editor library started on the shipped data folder
// (SystemFixture.h), with the robot's plug-ins on the search path, and the lamp box of
// fixtures/library loaded once besides (a top-level device with one slot for a lamp, a variant it hides,
// a hidden socket as sub-device, skill levels and search words). Per test a new project made by the project
// manager (the "Generic" device, then the variables device) with its diagram "Step1".

#include "SystemFixture.h"

#include <editor/componentlibrary/ActorVariantItem.h>
#include <editor/componentlibrary/DeviceItem.h>
#include <editor/componentlibrary/DragPayload.h>
#include <editor/componentlibrary/Library.h>
#include <editor/project/Device.h>
#include <editor/project/Project.h>
#include <editor/sdf/model/ActorItem.h>
#include <editor/sdf/model/Model.h>
#include <editor/sdf/model/DragActorDescriptor.h>

#include <engine/device/model/DeviceInstance.h>
#include <engine/device/model/DeviceTypeRegistry.h>
#include <engine/model/Project.h>
#include <engine/sdf/ActorTypeRegistry.h>
#include <engine/sdf/ActorVariantDescriptor.h>
#include <engine/sdf/Model.h>

#include <QMimeData>
#include <QStandardItem>
#include <QUndoStack>

#include <filesystem>
#include <memory>

namespace editor_test {

inline const char* const robotTypeId = "Orvek GmbH Vantro";
inline const char* const lampBoxTypeId = "Orvek GmbH Library Test Lamp Box";
inline const char* const socketTypeId = "Orvek GmbH Library Test Socket";

class LibraryFixture : public SystemFixture {
protected:
    using Library = wirebench::componentlibrary::Library;
    using DeviceItem = wirebench::componentlibrary::DeviceItem;
    using ActorVariantItem = wirebench::componentlibrary::ActorVariantItem;
    using DevicePtr = wirebench::project::DevicePtr;

    static void SetUpTestSuite() {
        static bool loaded = false;
        if (loaded)
            return;
        loaded = true;
        const std::filesystem::path folder(qEnvironmentVariable("VANVIEW_SOURCE_DIR").toStdString() +
                                           "/editor/tests/fixtures/library");
        lumgen::sdf::ActorTypeRegistry::singleton().loadActorTypes(folder / "units");
        lumgen::device::model::DeviceTypeRegistry::singleton().loadDeviceTypes(folder / "devices");
    }

    void SetUp() override {
        project = manager().createNewProject();
        ASSERT_TRUE(project);
    }

    std::shared_ptr<lumgen::sdf::Model> program() const {
        return std::static_pointer_cast<lumgen::sdf::Model>(
            lumgen::model::Project::sdfModelFromIterator(project->lumgenProject()->getSDFModelsBegin()));
    }
    std::shared_ptr<wirebench::sdf::model::Model> diagram() const { return project->getModelController(program()); }
    Library& library() const { return *diagram()->library(); }
    QUndoStack& stack() const { return *project->undoStack(); }

    static lumgen::device::model::DeviceTypeId typeId(const char* xmlId) {
        const auto type = lumgen::device::model::DeviceTypeRegistry::singleton().getByXmlId(util::XmlString(xmlId));
        EXPECT_TRUE(type) << xmlId;
        return type ? type->getId() : lumgen::device::model::DeviceTypeId::fromValue(~0u);
    }
    /// A device of the type added as the add menu adds it (pushed on the undo stack).
    DevicePtr addDevice(const char* xmlId) { return project->addDevice(typeId(xmlId)); }
    /// The project's device of the type, or the variables device for null.
    DevicePtr device(const char* xmlId) const {
        for (const DevicePtr& device : project->devices()) {
            const auto& type = device->deviceInstance()->deviceType();
            if (xmlId ? type && type->getXmlId() == util::XmlString(xmlId) : !type)
                return device;
        }
        return DevicePtr();
    }

    /// The texts of column 0 of the rows below the item (the top level for null).
    QStringList rows(const QStandardItem* parent = nullptr) const {
        const QStandardItem* below = parent ? parent : library().invisibleRootItem();
        QStringList texts;
        for (int row = 0; row < below->rowCount(); ++row)
            texts.append(below->child(row)->text());
        return texts;
    }
    /// The top-level row of that text; null when none.
    DeviceItem* deviceRow(const QString& text) const {
        const int row = rows().indexOf(text);
        return row < 0 ? nullptr : static_cast<DeviceItem*>(library().item(row));
    }
    /// The cell of the row of that text in the column below the row.
    static QStandardItem* cell(const QStandardItem* parent, const QString& text, int column = 0) {
        for (int row = 0; row < parent->rowCount(); ++row)
            if (parent->child(row)->text() == text)
                return parent->child(row, column);
        return nullptr;
    }

    /// The variant of that name that the instance offers to the diagram's program.
    std::shared_ptr<lumgen::sdf::ActorVariantDescriptor> variant(const DevicePtr& device, const char* name) const {
        for (const auto& entry : device->deviceInstance()->boundActorVariants())
            if (entry.second->getModel() == program().get() && entry.second->getName() == util::XmlString(name))
                return entry.second;
        return nullptr;
    }
    /// The model index of the variant cell (column 0) of that variant; invalid when no row shows it.
    QModelIndex variantIndex(const DevicePtr& device, const char* name) const {
        const auto found = variant(device, name);
        const ActorVariantItem* shown = found ? library().findVariant(found->getId()) : nullptr;
        return shown ? shown->index() : QModelIndex();
    }
    /// Drags the variant's row onto the diagram as the diagram view does: the library's payload read into a
    /// descriptor, which the diagram takes only when it came from its own library; the drop pushes "Add
    /// unit". False when the library gave no payload or another diagram's.
    bool dropUnit(const DevicePtr& device, const char* name) {
        const std::unique_ptr<QMimeData> data(library().mimeData({variantIndex(device, name)}));
        wirebench::sdf::model::DragActorDescriptor descriptor;
        if (!wirebench::componentlibrary::readDragPayload(*data, descriptor) || descriptor.owner != diagram().get())
            return false;
        if (!diagram()->actorDragEnter(descriptor, QPointF(60, 60)))
            return false;
        diagram()->actorDropped(QPointF(60, 60));
        return true;
    }

    wirebench::project::Project* project = nullptr;
};

} // namespace editor_test
