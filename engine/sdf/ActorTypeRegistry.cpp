/*
 * Finds unit folders (names ending in .unit) under a directory tree and reads each folder's
 * unit.xml into BasicActorType objects. Each accepted type is registered in this registry and
 * announced to observers. For each unit:unittype, loadType reads in a fixed order: type templates,
 * then inputs, outputs and state variables, which may use those templates, then optional GUI data,
 * plug-in info and code templates. Errors in one unit definition usually drop just that unit. A
 * duplicate variable name, though, throws and ends the reading of the whole file. The static set
 * of plug-in kinds is filled at construction and by init, and emptied by done.
 */
#include <engine/sdf/ActorTypeRegistry.h>

#include <engine/model/DataRole.h>
#include <engine/model/Type.h>
#include <engine/model/TypeRegistry.h>
#include <engine/model/VariableType.h>
#include <engine/sdf/ActorType.h>
#include <engine/sdf/CodeTemplate.h>

#include <lumutil/DOMUtil.h>
#include <lumutil/Exception.h>
#include <lumutil/KeyValue.h>
#include <lumutil/Log.h>
#include <lumutil/PluginInfo.h>
#include <lumutil/Side.h>

#include <xercesc/dom/DOM.hpp>

#include <map>

namespace lumgen {
namespace sdf {

namespace fs = std::filesystem;

using lumgen::model::TypePtr;
using lumgen::model::TypeRegistry;
using lumgen::model::TypeTemplate;
using lumgen::model::VariableType;
using lumutil::Log;
using util::DOMUtil;
using util::XmlString;
using XERCES_CPP_NAMESPACE::DOMNode;

namespace {

/// What the readers of connectors and state variables differ in.
struct VariableKind {
    // Tag name of the entries inside the list element.
    const char* element;
    // Phrase used to name the entry in log and exception messages.
    const char* what;
};

// Indices into variableKinds; the order here must match the array's rows.
enum { InputConnectors = 0, OutputConnectors = 1, StateVariables = 2 };

// Inputs and outputs share one tag because the enclosing unit:in or unit:out element tells them
// apart.
const VariableKind variableKinds[] = {
    {"unit:connector", "input connector"},
    {"unit:connector", "output connector"},
    {"unit:statevar", "state variable"},
};

/// The child elements of unit:codegen by code template role.
const char* const codeTemplateElements[] = {"unit:global", "unit:local", "unit:start", "unit:step", "unit:stop"};

/// The unit:description child of a unit:info element; null when it has none.
const XERCES_CPP_NAMESPACE::DOMElement* infoDescription(const XERCES_CPP_NAMESPACE::DOMElement* info) {
    return DOMUtil::getUniqueChildElementByName(info, "unit:description", false);
}

/// Calls handle(input, entry, name, connector) for every `entryName` child of the required unit:in
/// and then unit:out of `connectors`, with the name in its unit:varname and the input or output
/// connector type of that name (empty when the unit type has none).
template <class Handle>
void forEachConnectorEntry(const BasicActorType& type, const XERCES_CPP_NAMESPACE::DOMElement* connectors,
                           const char* entryName, Handle handle) {
    // Inputs are walked before outputs. loadGuiInfoConnectors relies on this order for its
    // position counters.
    for (const bool input : {true, false}) {
        const auto* list = DOMUtil::getUniqueChildElementByName(connectors, input ? "unit:in" : "unit:out", true);
        for (const auto* entry : DOMUtil::getChildElementsByName(list, entryName)) {
            // The GUI sections name variables with unit:varname, while definitions use
            // var:varname.
            const std::string name = util::CharString(DOMUtil::getAttribute(entry, "unit:varname")).str();
            handle(input, entry, name, input ? type.getInputConnector(name) : type.getOutputConnector(name));
        }
    }
}

// Deleter that hands the DOM document back through release(). A shared_ptr also calls its deleter
// on a null pointer, hence the check.
struct DocumentRelease {
    void operator()(XERCES_CPP_NAMESPACE::DOMDocument* document) const {
        if (document)
            document->release();
    }
};

} // namespace

// Plug-in kinds passed to PluginInfo::create for every unit read.
std::set<XmlString> ActorTypeRegistry::_pluginTypes;

ActorTypeRegistry::ActorTypeRegistry() { fillPluginTypes(); }

void ActorTypeRegistry::fillPluginTypes() { _pluginTypes = {"simulation", "dialog", "schematic"}; }

ActorTypeRegistry::~ActorTypeRegistry() = default;

// Built on first call and kept until program exit.
ActorTypeRegistry& ActorTypeRegistry::singleton() {
    static ActorTypeRegistry registry;
    return registry;
}

// done() emptied the kinds: a start-up after a shut-down needs them again.
void ActorTypeRegistry::init() { fillPluginTypes(); }

void ActorTypeRegistry::done() {
    // The code templates hold parsed documents, which must go before the parser shuts down, also
    // where units of a program that outlives the registry still hold their unit type.
    for (auto it = getByIdBegin(); it != getByIdEnd(); ++it)
        if (const auto& type = valueFromIterator(it))
            type->clearCodeTemplates();
    // The registry is now empty, and _pluginTypes stays empty until init runs.
    clear();
    _pluginTypes.clear();
}

// Returns Id::null() for an xml id no registered unit type has.
ActorTypeRegistry::Id ActorTypeRegistry::getId(const XmlString& xmlId) const {
    const std::shared_ptr<ActorType> type = get(xmlId);
    return type ? type->getId() : Id::null();
}

// A new visited set per call, so a later load walks the tree again.
void ActorTypeRegistry::loadActorTypes(const fs::path& directory) {
    Visited visited;
    addDirectory(directory, visited);
}

void ActorTypeRegistry::addDirectory(const fs::path& directory, Visited& visited) {
    // "units/a.unit/" names the folder a.unit.
    const fs::path path =
        directory.has_filename() || !directory.has_parent_path() ? directory : directory.parent_path();
    // A path that is not a directory is ignored without a log entry.
    if (!fs::is_directory(path))
        return;
    // The given folder may itself be a unit, in which case it is read and nothing below it is
    // walked.
    if (path.extension() == ".unit") {
        addUnit(path);
        return;
    }
    // A link back into the tree would make the walk endless: every directory is walked once.
    std::error_code error;
    // When the canonical form cannot be found, the directory is walked without being recorded.
    const fs::path canonical = fs::canonical(path, error);
    if (!error && !visited.insert(canonical).second)
        return;

    for (const fs::directory_entry& entry : fs::directory_iterator(path)) {
        // A failure on one entry is logged, and the loop goes on with the next sibling.
        try {
            const fs::path& child = entry.path();
            if (!fs::is_directory(child))
                continue;
            if (child.extension() == ".unit") {
                addUnit(child);
            } else {
                const std::string name = child.filename().string();
                // Folders whose names start with '.' are not descended into.
                if (!name.empty() && name.front() != '.')
                    addDirectory(child, visited);
            }
        } catch (const std::exception& exception) {
            Log::singleton() << Log::Error << "Unable to load unit \"" << exception.what() << "\"" << '\n';
        }
    }
}

// A folder without unit.xml is skipped silently.
void ActorTypeRegistry::addUnit(const fs::path& unitFolder) {
    const fs::path file = unitFolder / "unit.xml";
    if (!fs::is_regular_file(file) && !fs::is_symlink(file))
        return;
    // Only util::Exception is caught here; other exceptions reach addDirectory's handler.
    try {
        loadTypes(file);
    } catch (const util::Exception& exception) {
        Log::singleton() << Log::Error << "Unable to load unit(s) from file \"" << file.string() << "\":\""
                         << exception.what() << "\"" << '\n';
    }
}

// When types is given, each unit type that this call registers is appended to it. Duplicates are
// not appended.
void ActorTypeRegistry::loadTypes(const fs::path& file, ActorTypes* types) {
    Log::singleton() << Log::Verbose << "Loading units from \"" << file.string() << "\"" << '\n';

    std::shared_ptr<Document> document;
    try {
        // The document is shared with the code templates built from it, so it lives as long as the
        // last of them.
        document = std::shared_ptr<Document>(serializer_.load(file.string(), true), DocumentRelease());
    } catch (const util::Exception& exception) {
        Log::singleton() << Log::Error << exception.what() << '\n';
        return;
    }
    const Element* root = document ? document->getDocumentElement() : nullptr;
    if (!root)
        return;

    // Scans the root's children by node name for unit:unittypes; a missing one throws, which
    // addUnit logs.
    const DOMNode* unitTypes = root->getFirstChild();
    static const XmlString unitTypesName("unit:unittypes");
    while (unitTypes && XmlString(unitTypes->getNodeName()) != unitTypesName)
        unitTypes = unitTypes->getNextSibling();
    if (!unitTypes)
        throw util::Exception("The document element has no child element unit:unittypes!");

    static const XmlString unitTypeName("unit:unittype");
    // Text, comment and any other elements between the unit types are skipped.
    for (const DOMNode* node = unitTypes->getFirstChild(); node; node = node->getNextSibling()) {
        if (node->getNodeType() != DOMNode::ELEMENT_NODE || XmlString(node->getNodeName()) != unitTypeName)
            continue;
        // A null result means the definition was refused and the reason already logged.
        const std::shared_ptr<ActorType> type = loadType(document, static_cast<const Element*>(node), file);
        if (!type)
            continue;
        // On a duplicate id, the type registered first stays, and this one is neither announced
        // nor returned.
        if (!addType(type->getId(), type->getXmlId(), type)) {
            Log::singleton() << Log::Warning << "Could not register unit \"" << type->getXmlId() << "\": duplicate ID."
                             << '\n';
            continue;
        }
        // Observers hear of a unit type only after it is registered.
        notify(lumgen::observer::TypeRegistered, this, orvek::core::variant::Variant(type->getXmlId()));
        if (types)
            types->push_back(type);
    }
}

// Returns null on a refused definition, dropping the half-built type. Exceptions from
// loadVariables pass to the caller.
std::shared_ptr<ActorType> ActorTypeRegistry::loadType(const std::shared_ptr<Document>& document,
                                                       const Element* element, const fs::path& file) {
    const XmlString id = DOMUtil::getAttribute(element, "unit:id");
    const std::shared_ptr<ActorType> result = BasicActorType::create(id);
    // BasicActorType::create builds a BasicActorType, so the downcast holds.
    BasicActorType& type = static_cast<BasicActorType&>(*result);
    Log& log = Log::singleton();

    // Type templates come first: connectors and state variables may use them.
    const Element* templates = DOMUtil::getUniqueChildElementByName(element, "unit:typeTemplates", true);
    for (const Element* templateElement : DOMUtil::getChildElementsByName(templates, "unit:typeTemplate")) {
        const XmlString name = DOMUtil::getAttribute(templateElement, "var:typename");
        const XmlString defaultName = DOMUtil::getAttribute(
            DOMUtil::getUniqueChildElementByName(templateElement, "var:default", true), "var:type");
        const auto typeTemplate = std::dynamic_pointer_cast<TypeTemplate>(TypeTemplate::create(name));
        // The template is registered before its specializations are read, so later templates and
        // the variables can name it.
        type.addType(typeTemplate->getId(true), name, typeTemplate);

        for (const Element* child : DOMUtil::getChildElements(templateElement)) {
            const XmlString tag = DOMUtil::getName(child);
            if (tag == XmlString("var:specialization")) {
                const XmlString typeName = DOMUtil::getAttribute(child, "var:type");
                const TypePtr specialization = type.getType(typeName);
                // An unknown specialization type refuses the whole unit.
                if (!specialization) {
                    log << Log::Error << Log::logFile(child) << "Unknown data type \"" << typeName
                        << "\" used in type specialization specification of actor type \"" << id << "\"!" << '\n';
                    return nullptr;
                }
                typeTemplate->addSpecialization(specialization->getId(false));
            } else if (tag == XmlString("var:specializationGroup")) {
                const XmlString groupName = DOMUtil::getAttribute(child, "var:group");
                const TypeRegistry& list = TypeRegistry::singleton();
                const auto group = list.findGroup(groupName);
                // An unknown group is logged and only that entry is skipped; the unit is still
                // read.
                if (group == list.getGroupsEnd()) {
                    log << Log::Error << Log::logFile(child) << "Data type group \"" << groupName
                        << "\" has not been defined in types.xml!" << '\n';
                    continue;
                }
                for (auto member = TypeRegistry::getGroupTypesBegin(group);
                     member != TypeRegistry::getGroupTypesEnd(group); ++member)
                    typeTemplate->addSpecialization(*member);
            }
        }

        // The default must exist and be among the allowed specializations. For example, a template
        // allowing int and float with default double is refused.
        const TypePtr defaultType = type.getType(defaultName);
        if (!defaultType) {
            log << Log::Error << Log::logFile(templateElement) << "Unknown specialization \"" << defaultName
                << "\" used in definition of unit \"" << id << "\"!" << '\n';
            return nullptr;
        }
        const lumgen::model::TypeId defaultId = defaultType->getId(false);
        if (!typeTemplate->hasSpecialization(defaultId)) {
            log << Log::Error << Log::logFile(templateElement) << "Invalid specialization \"" << defaultName
                << "\" used in definition of unit \"" << id << "\" (type template \"" << name
                << "\" does not allow this data type)!" << '\n';
            return nullptr;
        }
        // A new template starts on its default.
        typeTemplate->setCurrentSpecializationId(defaultId);
        typeTemplate->setDefaultSpecializationId(defaultId);
    }

    const Element* connectors = DOMUtil::getUniqueChildElementByName(element, "unit:connectors", true);
    // Inputs, then outputs, then state variables. On a shared name the first one added keeps it,
    // and the later one throws from loadVariables. That exception ends the reading of the file in
    // addUnit, while types already registered from it stay.
    if (!loadVariables(type, DOMUtil::getUniqueChildElementByName(connectors, "unit:in", true), InputConnectors))
        return nullptr;
    if (!loadVariables(type, DOMUtil::getUniqueChildElementByName(connectors, "unit:out", true), OutputConnectors))
        return nullptr;
    if (!loadVariables(type, DOMUtil::getUniqueChildElementByName(element, "unit:state", true), StateVariables))
        return nullptr;

    // GUI data is optional; without it, connectors keep the positions given when they were added.
    if (const Element* guiInfo = DOMUtil::getUniqueChildElementByName(element, "unit:guiinfo", false))
        loadGuiInfo(type, guiInfo);

    // The file's parent path is the unit folder. _pluginTypes is empty between done and init.
    type.getInfo()->pluginInfo = util::PluginInfo::create(
        file.parent_path().string(), DOMUtil::getUniqueChildElementByName(element, "unit:plugins", false), "unit",
        _pluginTypes);

    if (const Element* codegen = DOMUtil::getUniqueChildElementByName(element, "unit:codegen", false)) {
        // Role numbers index codeTemplateElements; a role without its element keeps no template.
        for (int role = ActorType::Global; role <= ActorType::Stop; ++role)
            if (const Element* snippet =
                    DOMUtil::getUniqueChildElementByName(codegen, codeTemplateElements[role], false))
                type.setCodeTemplate(role, CodeTemplate::create(document, snippet));
    }

    log << Log::Verbose << "Loaded unit \"" << id << "\"" << '\n';
    return result;
}

// kind indexes variableKinds. Returns false on an unknown type or refused initial values, and
// throws on a name already in use.
bool ActorTypeRegistry::loadVariables(BasicActorType& type, const Element* list, int kind) {
    const VariableKind& variableKind = variableKinds[kind];
    for (const Element* element : DOMUtil::getChildElementsByName(list, variableKind.element)) {
        const std::string name = util::CharString(DOMUtil::getAttribute(element, "var:varname")).str();
        const XmlString typeName = DOMUtil::getAttribute(element, "var:type");
        const TypePtr variableType = type.getType(typeName);
        if (!variableType) {
            Log::singleton() << Log::Error << Log::logFile(element) << "Unknown type \"" << typeName
                             << "\" used in definition of " << variableKind.what << " \"" << name << "\"!" << '\n';
            return false;
        }
        std::shared_ptr<VariableType> variable;
        switch (kind) {
        case InputConnectors:
            variable = type.addInputConnector(variableType, name);
            break;
        case OutputConnectors:
            variable = type.addOutputConnector(variableType, name);
            break;
        // StateVariables.
        default:
            variable = type.addStateVariable(variableType, name);
            break;
        }
        // Here a null result can only mean the name was taken.
        if (!variable)
            throw util::Exception("Could not add " + std::string(variableKind.what) + " " + name +
                                  ". Unit variable names must be unique!");
        // A refused initial value has been logged by the reader of initial values.
        if (!VariableType::loadInitialValues(&type, variable, element))
            return false;
    }
    return true;
}

void ActorTypeRegistry::loadGuiInfo(BasicActorType& type, const Element* guiInfo) {
    if (const Element* connectors = DOMUtil::getUniqueChildElementByName(guiInfo, "unit:connectors", false))
        loadGuiInfoConnectors(type, connectors);
    if (const Element* state = DOMUtil::getUniqueChildElementByName(guiInfo, "unit:state", false))
        loadGuiInfoStateVariables(type, state);
    // Every unit:description is read in turn, so a later one overwrites the name and icons set by
    // an earlier one.
    for (const Element* description : DOMUtil::getChildElementsByName(guiInfo, "unit:description"))
        loadGuiDescription(type, description);
    if (const Element* annotations = DOMUtil::getUniqueChildElementByName(guiInfo, "unit:annotations", false))
        type.getInfo()->annotations = util::KeyValue(annotations);
}

// Replaces the positions set when connectors were added. The counters are keyed by the raw side
// text, so inputs a, b and output c on "left" get 0, 1, 2, while output d on "right" gets 0.
void ActorTypeRegistry::loadGuiInfoConnectors(BasicActorType& type, const Element* connectors) {
    // Inputs and outputs on the same side text share one counter of positions, inputs first.
    std::map<XmlString, std::uint32_t> positions;
    forEachConnectorEntry(
        type, connectors, "unit:layout",
        [&](bool input, const Element* layout, const std::string& name,
            const std::shared_ptr<ConnectorType>& connector) {
            // An unknown name only warns; the unit is still accepted.
            if (!connector) {
                Log::singleton() << Log::Warning
                                 << (input ? "Unknown input connector \"" : "Unknown output connector \"") << name
                                 << "\" referenced in GUI specification of actor type \"" << type.getXmlId() << "\""
                                 << '\n';
                return;
            }
            const XmlString side = DOMUtil::getAttribute(layout, "unit:side");
            ConnectorTypeInfo& info = *connector->getInfo();
            info.setSide(util::sideFromXmlString(side));
            // Anything but the exact text "hidden" leaves the connector shown.
            info.setVisible(DOMUtil::getAttribute(layout, "unit:display") != XmlString("hidden"));
            info.setValueVisible(DOMUtil::getAttribute(layout, "unit:valueDisplay") != XmlString("hidden"));
            info.setPosition(positions[side]++);
        });
}

void ActorTypeRegistry::loadGuiInfoStateVariables(BasicActorType&, const Element*) {
    // The layout of state variables carries nothing the system uses.
}

// Each part is optional, and a missing one keeps what an earlier description set.
void ActorTypeRegistry::loadGuiDescription(BasicActorType& type, const Element* description) {
    ActorTypeInfo& info = *type.getInfo();
    if (const Element* name = DOMUtil::getUniqueChildElementByName(description, "unit:name", false))
        info.name = DOMUtil::getTextElementContent(name);
    if (const Element* icon = DOMUtil::getUniqueChildElementByName(description, "unit:icon", false))
        info.icon = DOMUtil::getAttribute(icon, "unit:filename").toStdString();
    if (const Element* icon = DOMUtil::getUniqueChildElementByName(description, "unit:schematicIcon", false))
        info.schematicIcon = DOMUtil::getAttribute(icon, "unit:filename").toStdString();
    if (const Element* connectors = DOMUtil::getUniqueChildElementByName(description, "unit:connectors", false))
        loadGuiDescriptionConnectors(type, connectors);
    if (const Element* state = DOMUtil::getUniqueChildElementByName(description, "unit:state", false))
        loadGuiDescriptionStateVariables(type, state);
}

void ActorTypeRegistry::loadGuiDescriptionConnectors(BasicActorType& type, const Element* connectors) {
    forEachConnectorEntry(
        type, connectors, "unit:info",
        [](bool, const Element* info, const std::string&, const std::shared_ptr<ConnectorType>& connector) {
            const Element* text = infoDescription(info);
            if (connector && text)
                connector->getInfo()->setDescription(DOMUtil::getTextElementContent(text));
        });
}

// State variables are matched by unit:varname. Unknown names and entries without a description are
// skipped silently.
void ActorTypeRegistry::loadGuiDescriptionStateVariables(BasicActorType& type, const Element* state) {
    for (const Element* info : DOMUtil::getChildElementsByName(state, "unit:info")) {
        const std::string name = util::CharString(DOMUtil::getAttribute(info, "unit:varname")).str();
        const std::shared_ptr<StateVariableType> variable = type.getStateVariable(name);
        const Element* text = infoDescription(info);
        if (variable && text)
            variable->description()->setDescription(DOMUtil::getTextElementContent(text));
    }
}

} // namespace sdf
} // namespace lumgen
