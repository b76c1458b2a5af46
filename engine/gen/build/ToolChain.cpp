/*
 * Builds ToolChain objects from XML descriptions and keeps them, with a current selection, in the
 * process-wide ToolChainRegistry. loadToolChains passes every ".xml" file below a directory to
 * loadToolChain, which parses it and reads each tc:toolchain child of the root into one tool
 * chain: its CMake settings, the four tool commands with flags, optional configuration and
 * environments, defines, C type mappings with their includes, uploaders and debuggers, and then
 * registers it. The current tool chain is kept as a numeric id and looked up again on each
 * getCurrent, so it yields a tool chain only while the registry still holds that id.
 */
#include <engine/gen/build/ToolChain.h>
#include <engine/gen/build/ToolChainRegistry.h>
#include <engine/model/TypeRegistry.h>

#include "DescriptionFiles.h"

#include <lumutil/DOMUtil.h>
#include <lumutil/Log.h>

#include <xercesc/dom/DOM.hpp>

#include <algorithm>

namespace lumgen {
namespace gen {
namespace build {

namespace fs = std::filesystem;

using lumgen::model::TypeId;
using lumutil::Log;
using lumutil::gen::c::CInclude;
using util::DOMUtil;
using util::XmlString;
using Element = XERCES_CPP_NAMESPACE::DOMElement;

// ---- the tool chain ----

ToolChain::ToolChain(const XmlString& xmlId, const XmlString& architecture)
    : util::Registrable<Id>(xmlId), architecture_(architecture) {}

std::shared_ptr<ToolChain> ToolChain::create(const XmlString& xmlId, const XmlString& architecture,
                                             const XmlString& makefileGenerator, const XmlString& makeCommand,
                                             const XmlString& makeFlags, const XmlString& cmakeToolChainFile,
                                             const XmlString& compilerCommand, const XmlString& compilerFlags,
                                             const XmlString& linkerCommand, const XmlString& linkerFlags,
                                             const XmlString& archiverCommand, const XmlString& archiverFlags) {
    // The constructor takes only the ids and the architecture; create, being a member, sets the
    // remaining strings directly on the new object.
    std::shared_ptr<ToolChain> toolChain(new ToolChain(xmlId, architecture));
    toolChain->makefileGenerator_ = makefileGenerator;
    toolChain->makeCommand_ = makeCommand;
    toolChain->makeFlags_ = makeFlags;
    toolChain->cmakeToolChainFile_ = cmakeToolChainFile;
    toolChain->compilerCommand_ = compilerCommand;
    toolChain->compilerFlags_ = compilerFlags;
    toolChain->linkerCommand_ = linkerCommand;
    toolChain->linkerFlags_ = linkerFlags;
    toolChain->archiverCommand_ = archiverCommand;
    toolChain->archiverFlags_ = archiverFlags;
    return toolChain;
}

ToolChain::~ToolChain() = default;

std::string ToolChain::getCTypeName(const TypeId& type) const {
    const auto found = typeNames_.find(type);
    // A type without a mapping gives the empty string, not an exception, so callers test for
    // empty.
    return found == typeNames_.end() ? std::string() : found->second;
}

const lumutil::gen::c::CIncludeContainer* ToolChain::getCIncludes(const TypeId& type) const {
    const auto found = typeIncludes_.find(type);
    // The pointer refers into typeIncludes_; std::map keeps it valid while entries are added,
    // until the entry is erased or the tool chain destroyed.
    return found == typeIncludes_.end() ? nullptr : &found->second;
}

namespace {

// Keeps first-seen order and drops repeats with a linear search, e.g. "a", "b", "a" leaves "a",
// "b".
void addOnce(std::vector<XmlString>& list, const XmlString& id) {
    if (std::find(list.begin(), list.end(), id) == list.end())
        list.push_back(id);
}

} // namespace

void ToolChain::addUploader(const XmlString& id) { addOnce(uploaders_, id); }
void ToolChain::addDebugger(const XmlString& id) { addOnce(debuggers_, id); }

void ToolChain::setCTypeName(const TypeId& type, const std::string& name) {
    typeNames_[type] = name;
    // Creates an empty container when none exists, so getCIncludes returns non-null for every type
    // with a C name, even one without includes.
    typeIncludes_[type];
}

void ToolChain::addCInclude(const TypeId& type, const lumutil::gen::c::CIncludeContainer::IncludePtr& include) {
    typeIncludes_[type].add(include);
}

// ---- the registry ----

ToolChainRegistry::ToolChainRegistry() : current_(ToolChain::Id::null()) {}
ToolChainRegistry::~ToolChainRegistry() = default;

ToolChainRegistry& ToolChainRegistry::singleton() {
    static ToolChainRegistry registry;
    return registry;
}

// Static, so it clears the singleton; the current id is left as it is.
void ToolChainRegistry::init() { singleton().clear(); }

void ToolChainRegistry::setCurrent(const ToolChain::Id& id) {
    ToolChainRegistry& registry = singleton();
    // An id the registry does not hold clears the selection instead of being kept.
    registry.current_ = registry.get(id) ? id : ToolChain::Id::null();
}

void ToolChainRegistry::setCurrent(const XmlString& xmlId) {
    const ToolChainPtr toolChain = singleton().get(xmlId);
    // The XML id is turned into the numeric id once; an unknown XML id clears the selection.
    singleton().current_ = toolChain ? toolChain->getId() : ToolChain::Id::null();
}

ToolChainRegistry::ToolChainPtr ToolChainRegistry::getCurrent() {
    const ToolChainRegistry& registry = singleton();
    // Looked up again each time, so a tool chain removed by init after setCurrent yields null.
    return registry.current_.isNull() ? nullptr : registry.get(registry.current_);
}

void ToolChainRegistry::loadToolChains(const fs::path& directory) {
    walkFiles(
        directory,
        [](const fs::path& file) {
            // The extension is compared exactly, so ".XML" is skipped; any file ending in ".xml"
            // is read as a tool-chain description, whatever its name.
            if (file.extension() == ".xml")
                singleton().loadToolChain(file);
        },
        [](const std::exception& error) {
            // Receives parse failures and anything loadToolChain throws, so the walk goes on with
            // the next file.
            Log::singleton() << Log::Error << "Error loading tool chain: " << error.what() << '\n';
        });
}

void ToolChainRegistry::loadToolChain(const fs::path& file) {
    // The parse error is not caught here; it reaches the caller, which in loadToolChains is the
    // failed callback.
    const auto document = parseDescription(file);
    // One file may hold several tool chains; a throw in one leaves the earlier ones registered and
    // skips the rest of the file.
    for (const Element* element : DOMUtil::getChildElementsByName(document->getDocumentElement(), "tc:toolchain"))
        loadToolChain(element, file);
}

void ToolChainRegistry::loadToolChain(const Element* element, const fs::path& file) {
    const XmlString id = DOMUtil::getAttribute(element, "tc:id");
    const XmlString architecture = DOMUtil::getAttribute(element, "tc:arch");

    const Element* cmake = DOMUtil::getUniqueChildElementByName(element, "tc:cmake", true);
    const XmlString makefileGenerator = DOMUtil::getAttribute(cmake, "tc:makefileGenerator");
    XmlString cmakeToolChainFile;
    if (const Element* cmakeFile = DOMUtil::getUniqueChildElementByName(cmake, "tc:toolchain", false)) {
        std::error_code ignored;
        // The folder of the description file, absolute and normalized; the base "toolchain" below
        // stands for it.
        const fs::path folder = fs::absolute(file, ignored).lexically_normal().parent_path();
        // No lookup is passed, so any other base keeps the path as written. Example: file
        // "/d/arm/tc.xml", base "toolchain", path "arm.cmake" gives "/d/arm/arm.cmake".
        cmakeToolChainFile = XmlString(
            resolvePath(DOMUtil::getAttribute(cmakeFile, "path:path"), DOMUtil::getAttribute(cmakeFile, "path:base"),
                        XmlString("toolchain"), folder, nullptr)
                .u8string());
    }
    // Reads one tool element: returns its tc:command and writes its tc:flags into `flags`.
    const auto command = [&](const char* name, XmlString& flags) {
        const Element* tool = DOMUtil::getUniqueChildElementByName(element, name, true);
        flags = DOMUtil::getAttribute(tool, "tc:flags");
        return DOMUtil::getAttribute(tool, "tc:command");
    };
    XmlString makeFlags, compilerFlags, linkerFlags, archiverFlags;
    const XmlString makeCommand = command("tc:make", makeFlags);
    const XmlString compilerCommand = command("tc:compiler", compilerFlags);
    const XmlString linkerCommand = command("tc:linker", linkerFlags);
    const XmlString archiverCommand = command("tc:archiver", archiverFlags);
    const ToolChainPtr toolChain =
        ToolChain::create(id, architecture, makefileGenerator, makeCommand, makeFlags, cmakeToolChainFile,
                          compilerCommand, compilerFlags, linkerCommand, linkerFlags, archiverCommand, archiverFlags);

    // Configuration and environments are optional; when absent the tool chain keeps its default
    // values.
    if (const Element* config = DOMUtil::getUniqueChildElementByName(element, "tc:config", false))
        toolChain->setConfig(util::Config(config));
    if (const Element* environment = DOMUtil::getUniqueChildElementByName(element, "tc:environment", false)) {
        if (const Element* configure =
                DOMUtil::getUniqueChildElementByName(environment, "tc:configureEnvironment", false))
            toolChain->setConfigureEnvironment(util::KeyValueFilter(configure));
        if (const Element* build = DOMUtil::getUniqueChildElementByName(environment, "tc:buildEnvironment", false))
            toolChain->setBuildEnvironment(util::KeyValueFilter(build));
    }

    // A repeated tc:name keeps the last tc:value.
    const Element* defines = DOMUtil::getUniqueChildElementByName(element, "tc:defines", true);
    for (const Element* define : DOMUtil::getChildElementsByName(defines, "tc:define"))
        toolChain->setDefine(DOMUtil::getAttribute(define, "tc:name").toStdString(),
                             DOMUtil::getAttribute(define, "tc:value").toStdString());

    const Element* maps = DOMUtil::getUniqueChildElementByName(element, "tc:ptmaps", true);
    for (const Element* map : DOMUtil::getChildElementsByName(maps, "tc:ptmap")) {
        const lumgen::model::TypePtr type =
            lumgen::model::TypeRegistry::singleton().getType(DOMUtil::getAttribute(map, "tc:typeid"));
        if (!type)
            continue;
        // Names and includes are keyed by this id, the key getCTypeName and getCIncludes look up.
        const TypeId typeId = type->getId(true);
        toolChain->setCTypeName(typeId, DOMUtil::getAttribute(map, "tc:name").toStdString());
        for (const Element* include : DOMUtil::getChildElementsByName(map, "tc:include")) {
            const XmlString kind = DOMUtil::getAttribute(include, "tc:type");
            const std::string includeFile = DOMUtil::getAttribute(include, "tc:file").toStdString();
            // Only "user" and "system" add an include; any other tc:type is skipped.
            if (kind == XmlString("user"))
                toolChain->addCInclude(typeId, CInclude::create(includeFile, lumutil::gen::c::UserInclude));
            else if (kind == XmlString("system"))
                toolChain->addCInclude(typeId, CInclude::create(includeFile, lumutil::gen::c::SystemInclude));
        }
    }

    // Uploaders and debuggers are read in document order; addOnce drops repeated ids.
    for (const Element* uploader : DOMUtil::getChildElementsByName(
             DOMUtil::getUniqueChildElementByName(element, "tc:uploaders", false), "tc:uploader"))
        toolChain->addUploader(DOMUtil::getAttribute(uploader, "tc:id"));
    for (const Element* debugger : DOMUtil::getChildElementsByName(
             DOMUtil::getUniqueChildElementByName(element, "tc:debuggers", false), "tc:debugger"))
        toolChain->addDebugger(DOMUtil::getAttribute(debugger, "tc:id"));

    // Registered under both ids and announced; a duplicate id is logged as a warning and this tool
    // chain dropped, the earlier one staying.
    registerDescription(*this, toolChain, "toolchain");
}

} // namespace build
} // namespace gen
} // namespace lumgen
