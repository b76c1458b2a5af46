#pragma once

// The fixture of the tests of the editor project and its diagram models: the engine and the editor's
// registries started once for the test program with the system's type list and global-variable units,
// the unit types and the "Generic" device of editor/tests/fixtures, and the test plug-in test_ui (its
// unit type, its device type, its editor module on the plug-in search path); per test a new editor
// project, a view that records what the project asks of it, the engine log captured, and helpers that
// write the engine's part of the project as the engine's project writer writes it. The "Generic" device offers
// the system's type cast too.

#include "ProjectDocuments.h"
#include "RegistryFixture.h"

#include <editor/HelpSystem.h>
#include <editor/project/Project.h>
#include <editor/project/ViewAccess.h>
#include <editor/sdf/model/ActorItem.h>
#include <editor/sdf/model/ConnectorItem.h>
#include <editor/sdf/model/Model.h>
#include <editor/sdf/model/NetItem.h>
#include <editor/sdf/model/TextItem.h>

#include <engine/device/model/DeviceInstance.h>
#include <engine/device/model/DeviceTypeRegistry.h>
#include <engine/gen/XMLGenerator.h>
#include <engine/gen/session/SerializationIdSession.h>
#include <engine/model/Project.h>
#include <engine/model/ProjectFile.h>
#include <engine/sdf/Actor.h>
#include <engine/sdf/ActorTypeRegistry.h>
#include <engine/sdf/ActorVariantDescriptor.h>
#include <engine/sdf/ActorVariantRegistry.h>
#include <engine/sdf/Model.h>
#include <engine/sdf/SDFGraph.h>

#include <common/LogCapture.h>

#include <lumutil/PluginLoader.h>
#include <lumutil/XmlSerializer.h>

#include <xercesc/dom/DOM.hpp>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QUndoStack>

#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace editor_test {

/// Starts the engine once for the test program with the types the project tests use.
class ProjectEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        application();
        clearSettings();
        QSettings().setValue("translationsdir", sandbox() + "/translations");
        QSettings().setValue("helpdir", sandbox() + "/help");
        QSettings().setValue("Models/SDF/DefaultTimeSlice", 0.01);
        QDir().mkpath(sandbox() + "/help");
        QFile help(sandbox() + "/help/helpcontext.xml");
        help.open(QIODevice::WriteOnly);
        help.write(R"(<helpcontexts>
  <topic id="Orvek GmbH Test UI Unit/dialog"><main value="20"/><sub name="advanced" value="21"/></topic>
</helpcontexts>)");
        help.close();
        RegistryFixture::startEngine();
        wirebench::HelpSystem::init(4);
        util::PluginLoader::singleton().addGlobalSearchPath(qEnvironmentVariable("VANVIEW_BUILD_DIR").toStdString());
        const std::filesystem::path source(qEnvironmentVariable("VANVIEW_SOURCE_DIR").toStdString());
        auto& units = lumgen::sdf::ActorTypeRegistry::singleton();
        units.loadActorTypes(source / "vanview2" / "units" / "variables");
        units.loadActorTypes(source / "vanview2" / "units" / "conversion");
        units.loadActorTypes(source / "editor" / "tests" / "fixtures" / "units");
        units.loadActorTypes(source / "pluginbase" / "testplugins" / "test_ui" / "types" / "units");
        auto& devices = lumgen::device::model::DeviceTypeRegistry::singleton();
        devices.loadDeviceTypes(source / "editor" / "tests" / "fixtures" / "devices");
        devices.loadDeviceTypes(source / "pluginbase" / "testplugins" / "test_ui" / "types" / "devices");
    }
    void TearDown() override {
        wirebench::HelpSystem::done();
        RegistryFixture::stopEngine();
    }
};

inline ::testing::Environment* const projectEnvironment =
    ::testing::AddGlobalTestEnvironment(new ProjectEnvironment);

/// The project's view as the project sees it: it records the calls and keeps the raise setting.
class RecordingView : public wirebench::project::ViewAccess {
public:
    void removeSDFView(wirebench::sdf::model::Model* model) override { removed.push_back(model); }
    void on_raiseView(const std::shared_ptr<lumgen::sdf::Model>& program, bool activate) override {
        raised.emplace_back(program.get(), activate);
    }
    bool raiseTabOnModelChange() const override { return raise; }
    void setRaiseTabOnModelChange(bool raise) override {
        this->raise = raise;
        raiseChanges.push_back(raise);
    }

    std::vector<wirebench::sdf::model::Model*> removed;
    std::vector<std::pair<lumgen::sdf::Model*, bool>> raised;
    std::vector<bool> raiseChanges;
    bool raise = true;
};

/// What a slot connected to dataChanged saw: index, role and, read at once, the item's kind.
struct Change {
    wirebench::sdf::model::ModelIndex index;
    wirebench::sdf::model::DataRole role;
    bool operator==(const Change& other) const { return index == other.index && role == other.role; }
};

/// Records a diagram model's dataChanged.
class ChangeRecorder {
public:
    explicit ChangeRecorder(wirebench::sdf::model::Model& model) {
        QObject::connect(&model, &wirebench::sdf::model::Model::dataChanged, &context_,
                         [this](wirebench::sdf::model::ModelIndex index, wirebench::sdf::model::DataRole role) {
                             changes.push_back({index, role});
                         });
    }
    /// The indexes announced with the role, in order.
    std::vector<wirebench::sdf::model::ModelIndex> with(wirebench::sdf::model::DataRole role) const {
        std::vector<wirebench::sdf::model::ModelIndex> found;
        for (const Change& change : changes)
            if (change.role == role)
                found.push_back(change.index);
        return found;
    }
    /// The roles announced for the index, in order.
    std::vector<wirebench::sdf::model::DataRole> of(const wirebench::sdf::model::ModelIndex& index) const {
        std::vector<wirebench::sdf::model::DataRole> found;
        for (const Change& change : changes)
            if (change.index == index)
                found.push_back(change.role);
        return found;
    }

    std::vector<Change> changes;

private:
    QObject context_;
};

class ProjectFixture : public ::testing::Test {
protected:
    using Model = wirebench::sdf::model::Model;
    using ModelIndex = wirebench::sdf::model::ModelIndex;
    using ItemPtr = wirebench::sdf::model::ModelItem::Ptr;

    void SetUp() override {
        project = std::make_unique<wirebench::project::Project>();
        project->createPlainProject();
        project->setView(&view);
    }

    void TearDown() override {
        project.reset();
        QCoreApplication::sendPostedEvents();
    }

    /// The engine's part of the project as the engine's project writer writes it.
    std::string engineXml() const { return projectXml(*project->lumgenProject()); }

    QUndoStack& stack() const { return *project->undoStack(); }

    /// The subprogram "Step1" of the new project and its diagram model.
    std::shared_ptr<lumgen::sdf::Model> firstProgram() const {
        return std::static_pointer_cast<lumgen::sdf::Model>(lumgen::model::Project::sdfModelFromIterator(
            project->lumgenProject()->getSDFModelsBegin()));
    }
    std::shared_ptr<Model> diagram() const { return project->getModelController(firstProgram()); }

    /// The project's device instance of the type; null when there is none.
    lumgen::device::model::DeviceInstance* device(const char* typeId) const {
        const auto& engine = *project->lumgenProject();
        for (auto it = engine.getDeviceInstancesBegin(); it != engine.getDeviceInstancesEnd(); ++it) {
            const auto& instance = lumgen::model::Project::deviceInstanceFromIterator(it);
            if (instance->deviceType() && instance->deviceType()->getXmlId() == util::XmlString(typeId))
                return instance.get();
        }
        return nullptr;
    }

    /// The variant of that name that a device of the project offers to the program.
    std::shared_ptr<lumgen::sdf::ActorVariantDescriptor> variant(const char* name,
                                                                  const std::shared_ptr<lumgen::sdf::Model>& program) {
        const auto& variants = project->lumgenProject()->actorVariantRegistry();
        for (auto it = variants->getByIdBegin(); it != variants->getByIdEnd(); ++it) {
            const auto& found = variants->valueFromIterator(it);
            if (found->getModel() == program.get() && found->getName() == util::XmlString(name))
                return found;
        }
        return nullptr;
    }

    /// A unit of the named variant of the "Generic" device, made by the model (no command).
    std::shared_ptr<wirebench::sdf::model::ActorItem> createUnit(Model& model, const char* variantName,
                                                                  QPointF position = QPointF(60, 60)) {
        const auto found = variant(variantName, model.engine());
        EXPECT_TRUE(found) << variantName;
        return model.createActor(found->getActorTypeId(), position, QSize(), device("Generic"), found->getId(),
                                 false);
    }

    /// The connector item of the unit by name.
    static std::shared_ptr<wirebench::sdf::model::ConnectorItem> input(const wirebench::sdf::model::ActorItem& unit,
                                                                        const std::string& name) {
        return std::static_pointer_cast<wirebench::sdf::model::ConnectorItem>(
            unit.model()->item(unit.inputsByName().value(name, ModelIndex())));
    }
    static std::shared_ptr<wirebench::sdf::model::ConnectorItem> output(const wirebench::sdf::model::ActorItem& unit,
                                                                         const std::string& name) {
        return std::static_pointer_cast<wirebench::sdf::model::ConnectorItem>(
            unit.model()->item(unit.outputsByName().value(name, ModelIndex())));
    }

    lumgen::test::LogCapture log;
    RecordingView view;
    std::unique_ptr<wirebench::project::Project> project;
};

/// Whether two long texts (written projects, dumps) are equal; else the first line in which they differ.
inline ::testing::AssertionResult sameText(const std::string& actual, const std::string& expected) {
    if (actual == expected)
        return ::testing::AssertionSuccess();
    std::istringstream a(actual);
    std::istringstream e(expected);
    std::string lineA;
    std::string lineE;
    for (int line = 1;; ++line) {
        const bool moreA = static_cast<bool>(std::getline(a, lineA));
        const bool moreE = static_cast<bool>(std::getline(e, lineE));
        if (!moreA && !moreE)
            return ::testing::AssertionFailure() << "the texts differ in their line ends";
        if (!moreA || !moreE || lineA != lineE)
            return ::testing::AssertionFailure() << "line " << line << " is\n  " << (moreA ? lineA : "(none)")
                                                 << "\ninstead of\n  " << (moreE ? lineE : "(none)");
    }
}

/// The texts of the stack's commands, oldest first.
inline QStringList commandTexts(const QUndoStack& stack) {
    QStringList texts;
    for (int i = 0; i < stack.count(); ++i)
        texts.append(stack.text(i));
    return texts;
}

} // namespace editor_test
