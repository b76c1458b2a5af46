// Taking data-flow programs over from another project file: listing what the file offers, and importing
// chosen programs with the global variables they use and their diagram layouts as one undo entry.

#include <editor/project/Project.h>

#include <editor/project/Texts.h>
#include <editor/project/actions/GlobalVariableActions.h>
#include <editor/project/actions/ProgramActions.h>
#include <editor/sdf/model/Model.h>

#include <engine/gen/session/SerializationIdSession.h>
#include <engine/model/Project.h>
#include <engine/sdf/Actor.h>
#include <engine/sdf/Model.h>
#include <engine/sdf/SDFGraph.h>

#include <lumutil/DOMUtil.h>
#include <lumutil/Log.h>

#include <xercesc/dom/DOM.hpp>

#include <set>

namespace wirebench {
namespace project {

namespace roles = lumgen::observer;
using lumutil::Log;
using util::DOMUtil;
using util::XmlString;
using XERCES_CPP_NAMESPACE::DOMDocument;
using XERCES_CPP_NAMESPACE::DOMElement;

namespace {

/// Tells each unit of the program that it leaves the project (GraphElementRemoved 20), as the editor does for a
/// program it takes out, so that the units' device variants count them no longer.
void announceUnitsLeaving(const std::shared_ptr<lumgen::sdf::Model>& program) {
    const auto& graph = program->getSDFGraph();
    for (const auto vertex : graph->getGraph().vertices()) {
        const auto unit = graph->getActor(vertex);
        unit->notify(roles::GraphElementRemoved, program.get(), orvek::core::variant::Variant(unit));
    }
}

void logLoadError(const QFileInfo& file, const std::exception& error) {
    Log::singleton() << Log::Error << "Error loading file \"" << file.absoluteFilePath().toStdString()
                     << "\": " << error.what() << '\n';
}

} // namespace

bool Project::getSDFsAndDevs(const QFileInfo& file, QMap<QString, QStringList>* programs,
                             QMap<QString, QString>* devices) {
    if (!programs || !devices)
        return false;
    programs->clear();
    devices->clear();
    session_ = lumgen::gen::session::SerializationIdSession::create();
    bool listed = false;
    try {
        if (const std::shared_ptr<DOMDocument> document = load(file)) {
            lumgen::model::Project::ProgramDevices programDevices;
            lumgen::model::Project::DeviceTypeIds deviceTypes;
            lumgen::model::Project::getSDFsAndDevs(document->getDocumentElement(), &programDevices, &deviceTypes,
                                                   session_);
            for (const auto& [program, used] : programDevices) {
                QStringList names;
                for (const XmlString& device : used)
                    names.append(toQString(device));
                programs->insert(toQString(program), names);
            }
            for (const auto& [device, type] : deviceTypes)
                devices->insert(toQString(device), toQString(type));
            listed = true;
        }
    } catch (const std::exception& error) {
        logLoadError(file, error);
    }
    session_.reset();
    return listed;
}

void Project::importSDFsIntoProject(const QFileInfo& file, const QStringList& names,
                                    const QMap<QString, QString>& devices) {
    if (names.isEmpty() || !engineProject_)
        return;
    session_ = lumgen::gen::session::SerializationIdSession::create();
    bool macroOpen = false;
    try {
        const std::shared_ptr<DOMDocument> document = load(file);
        if (document) {
            DOMElement* root = document->getDocumentElement();
            lumgen::model::Project::ProgramNames programNames;
            for (const QString& name : names)
                programNames.append(toXmlString(name));
            beginUndoMacro(nullptr, tr("Add subprograms"));
            macroOpen = true;

            const auto used = lumgen::model::Project::getUsedVars(root, programNames);
            for (const auto& [name, typeAndDefault] : used) {
                const QString variableName = toQString(name);
                if (getGlobalVariable(variableName))
                    continue;
                push(new actions::AddGlobalVariable(variableName, typeAndDefault.first.toStdString(), this));
                if (!typeAndDefault.second.isEmpty())
                    if (const GlobalVariablePtr added = getGlobalVariable(variableName))
                        push(new actions::SetGlobalVariableValue(added, typeAndDefault.second));
            }

            lumgen::model::Project::DeviceMapping mapping;
            for (auto it = devices.begin(); it != devices.end(); ++it)
                mapping.insert(toXmlString(it.key()), toXmlString(it.value()));

            // The engine adds the programs it reads; the editor takes them out again at once (their units
            // leaving the project) and adds each through a command below, so that the import is undone as a
            // whole and each diagram gets the model read from its layout. The editor does not hear of the
            // engine's own adding and removing.
            const auto programAt = [](lumgen::model::Project::const_sdf_iterator it) {
                return std::static_pointer_cast<lumgen::sdf::Model>(lumgen::model::Project::sdfModelFromIterator(it));
            };
            std::set<DataFlowProgramPtr> before;
            for (auto it = engineProject_->getSDFModelsBegin(); it != engineProject_->getSDFModelsEnd(); ++it)
                before.insert(programAt(it));
            std::vector<DataFlowProgramPtr> imported;
            engineProject_->deregisterObserver(roles::ProgramAdded, this);
            engineProject_->deregisterObserver(roles::ProgramRemoved, this);
            const auto takeBack = [&] {
                for (auto it = engineProject_->getSDFModelsBegin(); it != engineProject_->getSDFModelsEnd(); ++it)
                    if (!before.count(programAt(it)))
                        imported.push_back(programAt(it));
                for (const DataFlowProgramPtr& program : imported) {
                    engineProject_->removeSDFModel(program);
                    announceUnitsLeaving(program);
                }
                engineProject_->registerObserver(roles::ProgramAdded, this);
                engineProject_->registerObserver(roles::ProgramRemoved, this);
            };
            try {
                engineProject_->importSDFsIntoProject(root, programNames, mapping, session_);
            } catch (...) {
                takeBack();
                throw;
            }
            takeBack();

            const DOMElement* layout = DOMUtil::getUniqueChildElementByName(root, XmlString("md:layout"), true);
            const DOMElement* diagrams = DOMUtil::getUniqueChildElementByName(layout, XmlString("md:sdfs"), true);
            sdf::model::EngineEdges edges;
            for (const DOMElement* element : DOMUtil::getChildElementsByName(diagrams, XmlString("md:sdf"))) {
                lumgen::sdf::Model* program =
                    session_->getSDFModel(DOMUtil::getAttribute(element, XmlString("md:sdfmodel")));
                for (const DataFlowProgramPtr& candidate : imported)
                    if (candidate.get() == program)
                        sdfModels_[candidate] = sdf::model::Model::create(candidate, element, this, session_, &edges);
            }
            // In the order the engine read them; a program without layout gets a plain diagram.
            for (const DataFlowProgramPtr& program : imported)
                addSDFModel(program);
        }
    } catch (const std::exception& error) {
        logLoadError(file, error);
    }
    if (macroOpen)
        endUndoMacro(nullptr, true);
    session_.reset();
}

} // namespace project
} // namespace wirebench
