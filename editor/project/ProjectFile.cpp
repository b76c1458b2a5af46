// The editor project's file: the engine's part of the document merged with the editor's "md:layout"
// (the chart's and each diagram's layout), read and written with one serialisation-id session, plain
// (".tbp2") or gzip-compressed (".tbpx").

#include <editor/project/Project.h>

#include <editor/project/Texts.h>
#include <editor/project/ViewAccess.h>
#include <editor/project/settings/Skill.h>
#include <editor/sdf/model/Model.h>
#include <editor/sfc/model/Model.h>

#include <engine/gen/CleanupGenerator.h>
#include <engine/gen/XMLGenerator.h>
#include <engine/gen/session/SerializationIdSession.h>
#include <engine/model/GlobalVariable.h>
#include <engine/model/Project.h>
#include <engine/model/ProjectFile.h>
#include <engine/sdf/Model.h>
#include <engine/sfc/Model.h>

#include <lumutil/DOMUtil.h>
#include <lumutil/Exception.h>
#include <lumutil/Files.h>
#include <lumutil/Log.h>
#include <lumutil/XmlSerializer.h>

#include <xercesc/dom/DOM.hpp>
#include <xercesc/util/XMLUni.hpp>

#include <QFile>
#include <QSettings>
#include <QUndoStack>

namespace wirebench {
namespace project {

using lumgen::model::ProjectFile;
using lumutil::Log;
using util::DOMUtil;
using util::XmlString;
using XERCES_CPP_NAMESPACE::DOMDocument;
using XERCES_CPP_NAMESPACE::DOMElement;

namespace {

/// The file's path for the file system.
std::string systemPath(const QFileInfo& file) { return QFile::encodeName(file.absoluteFilePath()).toStdString(); }

/// The file's path as the messages quote it.
std::string quoted(const QFileInfo& file) { return "\"" + file.absoluteFilePath().toStdString() + "\""; }

// Compares the end of the file name without regard to case, so a name whose suffix is written in
// capitals still matches.
bool hasSuffix(const QFileInfo& file, const char* suffix) {
    return file.fileName().endsWith(QLatin1String(suffix), Qt::CaseInsensitive);
}

/// The model namespace of written files and the XML Schema instance namespace.
std::string modelNamespace() {
    // Returns the URI of the first entry in ProjectFile::namespaces() whose prefix is "md", or an
    // empty string if there is none.
    for (const auto& [prefix, uri] : ProjectFile::namespaces())
        if (prefix == "md")
            return uri;
    return std::string();
}

const char* const schemaInstanceNamespace = "http://www.w3.org/2001/XMLSchema-instance";

/// The project's document as the serializer writes it.
std::string documentBytes(Project& project) {
    // Builds a fresh document, fills it through generateDOMTree and serialises it to memory.
    // saveAs and saveToMem both use it, so a file and the in-memory bytes come from the same
    // writing path.
    const ProjectFile::Document document = ProjectFile::createDocument();
    project.generateDOMTree(document.get());
    const std::vector<char> bytes = util::XmlSerializer().saveToMemory(document.get());
    return std::string(bytes.begin(), bytes.end());
}

} // namespace

// ---- loading ----

std::shared_ptr<DOMDocument> Project::load(const QFileInfo& file) {
    // The suffix decides how the file is read. The plain suffix reads it as is, and the compressed
    // suffix passes true to readDocument for the gzip form. Any other name is logged and gives
    // null. Exceptions from reading are not caught here; they reach the caller.
    const bool plain = hasSuffix(file, ProjectFile::PLAIN_SUFFIX);
    if (!plain && !hasSuffix(file, ProjectFile::COMPRESSED_SUFFIX)) {
        Log::singleton() << Log::Error << "Error loading file " << quoted(file) << ": the name ends neither in \""
                         << ProjectFile::PLAIN_SUFFIX << "\" nor in \"" << ProjectFile::COMPRESSED_SUFFIX << "\"\n";
        return nullptr;
    }
    ProjectFile::Document document = ProjectFile::readDocument(systemPath(file), !plain);
    // Hands the document from its unique owner to a shared_ptr that keeps ProjectFile's
    // DocumentRelease as deleter, so the document is freed the same way either way.
    return std::shared_ptr<DOMDocument>(document.release(), ProjectFile::DocumentRelease());
}

// Both out-parameters are optional and are reset before reading. The serialisation-id session
// lives only for this read: readProject resolves the layout's model references through it.
bool Project::createExistingProject(const QFileInfo& file, TabMap* tabs, int* activeTab) {
    if (tabs)
        tabs->clear();
    if (activeTab)
        *activeTab = -1;
    setFileInfo(file);
    session_ = lumgen::gen::session::SerializationIdSession::create();
    bool loaded = false;
    try {
        if (const std::shared_ptr<DOMDocument> document = load(file)) {
            readProject(*document, tabs, activeTab);
            loaded = true;
        }
    } catch (const std::exception& error) {
        Log::singleton() << Log::Error << "Error loading file " << quoted(file) << ": " << error.what() << '\n';
    }
    // Dropped whether or not the read succeeded, so no ids from this file outlive the load.
    session_.reset();
    // readProject may have filled some tabs before it threw, so they are cleared again on failure.
    if (!loaded) {
        if (tabs)
            tabs->clear();
        if (activeTab)
            *activeTab = -1;
        return false;
    }
    // Only after success does the project count as non-empty, and the undo history is cleared, so
    // the loaded state cannot be undone.
    setFileInfo(file);
    empty_ = false;
    undoStack_->clear();
    return true;
}

void Project::readProject(DOMDocument& document, TabMap* tabs, int* activeTab) {
    // The default time slice comes from the settings under "Models/SDF/DefaultTimeSlice" and is
    // 0.0 when the key is unset.
    const util::XTime timeSlice(QSettings().value("Models/SDF/DefaultTimeSlice", 0.0).toDouble());
    engineProject_ = ProjectFile::read(document, session_, timeSlice);
    observeEngineProject();

    const DOMElement* root = document.getDocumentElement();
    const DOMElement* layout = DOMUtil::getUniqueChildElementByName(root, XmlString("md:layout"), true);
    // The old skill object is deleted before its replacement is made from the newly read engine
    // settings.
    delete skill_;
    skill_ = new settings::Skill(this, *engineProject_->settings());
    // Tabs are collected only when both out-parameters were given.
    const bool wantsTabs = tabs && activeTab;

    const DOMElement* charts = DOMUtil::getUniqueChildElementByName(layout, XmlString("md:sfcs"), true);
    for (const DOMElement* element : DOMUtil::getChildElementsByName(charts, XmlString("md:sfc"))) {
        // The md:sfcmodel attribute is resolved to an engine chart through the session. The loop
        // then finds the engine project's shared pointer with the same address; a null chart skips
        // the loop.
        lumgen::sfc::Model* chart = session_->getSFCModel(DOMUtil::getAttribute(element, XmlString("md:sfcmodel")));
        for (auto it = engineProject_->getSFCModelsBegin(); chart && it != engineProject_->getSFCModelsEnd(); ++it) {
            const auto candidate =
                std::static_pointer_cast<lumgen::sfc::Model>(lumgen::model::Project::sfcModelFromIterator(it));
            if (candidate.get() != chart)
                continue;
            // Each matching element replaces sfcModel_. An active chart takes tab index 0.
            sfcModel_ = sfc::model::Model::create(candidate, element, this, session_);
            if (wantsTabs && DOMUtil::getAttribute(element, XmlString("md:active")) == XmlString("true"))
                *activeTab = 0;
        }
    }

    const DOMElement* diagrams = DOMUtil::getUniqueChildElementByName(layout, XmlString("md:sdfs"), true);
    // One set of edges is shared by every diagram created in this read.
    sdf::model::EngineEdges edges;
    for (const DOMElement* element : DOMUtil::getChildElementsByName(diagrams, XmlString("md:sdf"))) {
        const DataFlowProgramPtr program =
            sdfProgram(session_->getSDFModel(DOMUtil::getAttribute(element, XmlString("md:sdfmodel"))));
        if (!program)
            continue;
        addModel(program, element, edges);
        // A diagram without md:tab still gets its model, but no tab.
        if (!wantsTabs || !DOMUtil::hasAttribute(element, XmlString("md:tab")))
            continue;
        bool isNumber = false;
        // The value is trimmed before parsing, so " 3 " gives tab 3. "0", negatives and
        // non-numbers are ignored.
        const int tab = toQString(DOMUtil::getAttribute(element, XmlString("md:tab"))).trimmed().toInt(&isNumber);
        if (!isNumber || tab <= 0)
            continue;
        tabs->insert(tab, program);
        // An active diagram overrides a chart's 0; if several are active, the last one read wins.
        if (DOMUtil::getAttribute(element, XmlString("md:active")) == XmlString("true"))
            *activeTab = tab;
    }

    // Devices and global variables are taken from the engine project after all models exist. Each
    // variable is stored under its engine counterpart and announced through variableAdded.
    for (auto it = engineProject_->getDeviceInstancesBegin(); it != engineProject_->getDeviceInstancesEnd(); ++it)
        appendDevice(Device::create(lumgen::model::Project::deviceInstanceFromIterator(it), this));
    for (auto it = engineProject_->getGlobalVariablesBegin(); it != engineProject_->getGlobalVariablesEnd(); ++it) {
        const auto& variable = lumgen::model::Project::globalVariableFromIterator(it);
        const GlobalVariablePtr added = GlobalVariable::create(this, variable.get());
        globalVariables_[variable] = added;
        emit variableAdded(added);
    }
}

// A linear search turns a raw engine pointer into the project's shared pointer. It gives null for
// a null input, when there is no engine project, or when the program is not in the project.
Project::DataFlowProgramPtr Project::sdfProgram(const lumgen::sdf::Model* program) const {
    if (!program || !engineProject_)
        return nullptr;
    for (auto it = engineProject_->getSDFModelsBegin(); it != engineProject_->getSDFModelsEnd(); ++it) {
        const auto candidate =
            std::static_pointer_cast<lumgen::sdf::Model>(lumgen::model::Project::sdfModelFromIterator(it));
        if (candidate.get() == program)
            return candidate;
    }
    return nullptr;
}

void Project::addModel(const DataFlowProgramPtr& program, const DOMElement* element, sdf::model::EngineEdges& edges) {
    // operator[] inserts an empty entry first. A model is created and connected only when none
    // exists yet, so a program already present keeps its model.
    DiagramPtr& model = sdfModels_[program];
    if (!model) {
        model = sdf::model::Model::create(program, element, this, session_, &edges);
        connectModel(model);
    }
    // Emitted even when the model already existed.
    emit globalVariableRefsChanged();
}

// ---- writing ----

void Project::generateDOMTree(DOMDocument* document) {
    using namespace XERCES_CPP_NAMESPACE;
    DOMElement* root = document->getDocumentElement();
    const auto declare = [root](const std::string& name, const std::string& uri) {
        root->setAttributeNS(XMLUni::fgXMLNSURIName, XmlString(name).c_str(), XmlString(uri).c_str());
    };
    // Binds the xsi prefix, then sets xsi:schemaLocation to the md namespace paired with
    // "model.xsd". Of the other namespaces, only the kv, var and dev prefixes are declared here.
    declare("xmlns:xsi", schemaInstanceNamespace);
    root->setAttributeNS(XmlString(schemaInstanceNamespace).c_str(), XmlString("xsi:schemaLocation").c_str(),
                         XmlString(modelNamespace() + " model.xsd").c_str());
    for (const auto& [prefix, uri] : ProjectFile::namespaces())
        if (prefix == "kv" || prefix == "var" || prefix == "dev")
            declare("xmlns:" + prefix, uri);

    // One id session is shared by the engine writer and the layout writers, so the model ids in
    // md:layout agree with those in the engine part, as readProject expects.
    const auto session = lumgen::gen::session::SerializationIdSession::create();
    lumgen::XMLGenerator engineWriter(root, session);
    engineProject_->acceptGenerator(engineWriter);
    lumgen::CleanupGenerator cleanup;
    engineProject_->acceptGenerator(cleanup);

    const lumutil::gen::XMLGenerator writer(root);
    // The diagrams' element is appended before the charts' element. Reading finds both by name, so
    // their order does not matter there.
    DOMElement* layout = writer.appendElement(root, XmlString("md:layout"));
    DOMElement* diagrams = writer.appendElement(layout, XmlString("md:sdfs"));
    DOMElement* charts = writer.appendElement(layout, XmlString("md:sfcs"));
    // The engine's program order, so that the same project always gives the same file.
    for (const DiagramPtr& model : sdfModels()) {
        if (!model)
            continue;
        // Without a view, the layout is saved with an empty view state, tab -1, and not active.
        model->saveLayout(diagrams, session, view_ ? view_->sdfViewState(model.get()) : QByteArray(),
                          view_ ? view_->getTab(model.get()) : -1, view_ && view_->isActive(model.get()));
    }
    if (const auto chart = chartModel())
        chart->saveLayout(charts, session, view_ && view_->isActive(chart.get()));
}

// Writes to the current file, choosing compression by its name as saveAs does.
bool Project::save() { return saveAs(fileInfo_); }

bool Project::saveAs(const QFileInfo& file) {
    try {
        const std::string bytes = documentBytes(*this);
        // Only the plain suffix is written uncompressed; any other name is written
        // gzip-compressed.
        if (hasSuffix(file, ProjectFile::PLAIN_SUFFIX)) {
            util::writeFileAtomically(systemPath(file), bytes);
            Log::singleton() << Log::Note << "Uncompressed project saved to file " << quoted(file) << '\n';
        } else {
            util::writeFileAtomically(systemPath(file), ProjectFile::gzipCompress(bytes));
            Log::singleton() << Log::Note << "Compressed project saved to file " << quoted(file) << '\n';
        }
    } catch (const std::exception& error) {
        Log::singleton() << Log::Error << "Error writing to file " << quoted(file) << ": " << error.what() << '\n';
        // On failure, the file info, the undo stack's clean state and the layout flag are left as
        // they were.
        return false;
    }
    // After a successful write, the new path becomes the project's file, and the project is marked
    // unmodified in both undo and layout terms.
    setFileInfo(file);
    undoStack_->setClean();
    layoutModified_ = false;
    emit projectWasModified(this);
    return true;
}

// Gives the uncompressed document bytes and changes neither the file info nor the modified state.
QByteArray Project::saveToMem() {
    const std::string bytes = documentBytes(*this);
    Log::singleton() << Log::Note << "Generated XML string" << '\n';
    return QByteArray::fromStdString(bytes);
}

} // namespace project
} // namespace wirebench
