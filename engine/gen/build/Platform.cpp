/*
 * Builds Platform objects from "platform.xml" descriptions and keeps them in the process-wide
 * PlatformRegistry. loadPlatforms walks a directory and passes every file of that name to
 * loadPlatform, which parses it, creates the platform with the folder of the file, fills its lists
 * in document order, resolving paths through resolvePath and the base-path table, and only then
 * registers and announces it. A base name must be added with addBasePath before loading for its
 * paths to resolve; init keeps that table, done empties it too.
 */
#include <engine/gen/GenericVisitor.h>
#include <engine/gen/build/Platform.h>
#include <engine/gen/build/PlatformRegistry.h>
#include <engine/model/Exceptions.h>

#include "DescriptionFiles.h"

#include <lumutil/DOMUtil.h>
#include <lumutil/Log.h>

#include <xercesc/dom/DOM.hpp>

#include <QDebug>

#include <algorithm>

namespace lumgen {
namespace gen {
namespace build {

namespace fs = std::filesystem;

using lumutil::Log;
using util::DOMUtil;
using util::XmlString;
using Element = XERCES_CPP_NAMESPACE::DOMElement;

// ---- the platform ----

Platform::Platform(const XmlString& xmlId, fs::path directory)
    : util::Registrable<Id>(xmlId), directory_(std::move(directory)) {}

std::shared_ptr<Platform> Platform::create(const XmlString& xmlId, const fs::path& directory) {
    // The constructor is private, so std::make_shared cannot reach it; every platform comes out
    // owned by a shared_ptr, which shared_from_this in acceptGenerator needs.
    return std::shared_ptr<Platform>(new Platform(xmlId, directory));
}

Platform::~Platform() = default;

void Platform::acceptGenerator(lumutil::gen::Generator& generator) {
    auto* visitor = dynamic_cast<GenericVisitor*>(&generator);
    if (!visitor)
        throw NoGenericVisitor();
    visitor->visitPlatform(util::SharedForThisEnabled<Platform>::shared_from_this());
}

bool Platform::supportsToolChain(const XmlString& toolChainId) const {
    // Linear search over the XML ids in document order; a listed repeat does not change the
    // result.
    return std::find(toolChainIds_.begin(), toolChainIds_.end(), toolChainId) != toolChainIds_.end();
}

// ---- the registry ----

namespace {

// The base name that stands for the folder of the platform file itself.
const XmlString platformBase("platform");

/// Calls read(child) for every child of `list` named `name`.
template <class Read>
void forEachChild(const Element* list, const char* name, Read read) {
    for (const Element* child : DOMUtil::getChildElementsByName(list, name))
        read(child);
}

} // namespace

PlatformRegistry::PlatformRegistry() = default;
PlatformRegistry::~PlatformRegistry() = default;

PlatformRegistry& PlatformRegistry::singleton() {
    // A function-local static is built on the first call, once even when threads race.
    static PlatformRegistry registry;
    return registry;
}

// Only the indexes are emptied: base paths added before init survive it.
void PlatformRegistry::init() { clear(); }

void PlatformRegistry::done() {
    clear();
    basePaths_.clear();
}

void PlatformRegistry::addBasePath(const XmlString& name, const fs::path& directory) { basePaths_[name] = directory; }

bool PlatformRegistry::addPlatform(const Platform::Id& id, const XmlString& xmlId, const PlatformPtr& platform) {
    return add(id, xmlId, platform);
}

void PlatformRegistry::loadPlatforms(const fs::path& directory) {
    walkFiles(
        directory,
        [this](const fs::path& file) {
            // Every walked file is printed to the Qt debug output, not only the ones that are
            // loaded.
            qDebug("%s", file.string().c_str());
            if (file.filename() == "platform.xml")
                loadPlatform(file);
        },
        [](const std::exception& error) {
            // Also receives exceptions that loadPlatform lets through after parsing, so one bad
            // file does not stop the walk.
            Log::singleton() << Log::Error << "Error loading platform: " << error.what() << '\n';
        });
}

void PlatformRegistry::loadPlatform(const fs::path& file) {
    std::shared_ptr<XERCES_CPP_NAMESPACE::DOMDocument> document;
    try {
        document = parseDescription(file);
    } catch (const util::Exception& error) {
        Log::singleton() << Log::Error << error.what() << '\n';
        return;
    }
    const Element* root = document->getDocumentElement();
    std::error_code ignored;
    // Absolute and normalized, e.g. "boards/../x/platform.xml" read from "/w" gives "/w/x"; when
    // absolute fails it yields an empty path and the file's own parent is used as written.
    fs::path folder = fs::absolute(file, ignored).lexically_normal().parent_path();
    if (folder.empty())
        folder = file.parent_path();
    const PlatformPtr platform = Platform::create(DOMUtil::getAttribute(root, "pt:id"), folder);

    // Resolves an element's path:path against its path:base: "platform" means `folder`, a name in
    // basePaths_ its directory, and an unknown name, for which the lookup returns the empty path,
    // keeps the path as written.
    const auto resolve = [&](const Element* element) {
        return resolvePath(DOMUtil::getAttribute(element, "path:path"), DOMUtil::getAttribute(element, "path:base"),
                           platformBase, folder, [this](const XmlString& base) {
                               const auto found = basePaths_.find(base);
                               return found == basePaths_.end() ? fs::path() : found->second;
                           });
    };
    // Each list is read in document order and appended, so repeated entries stay in the platform's
    // vectors.
    const Element* files = DOMUtil::getUniqueChildElementByName(root, "pt:files", true);
    forEachChild(DOMUtil::getUniqueChildElementByName(files, "pt:toolchains", true), "pt:tc",
                 [&](const Element* tc) { platform->addToolChainId(DOMUtil::getAttribute(tc, "pt:id")); });
    forEachChild(DOMUtil::getUniqueChildElementByName(files, "pt:templates", true), "pt:tmpl",
                 [&](const Element* tmpl) {
                     // Only the template source is resolved; the destination keeps the text of
                     // path:dest.
                     platform->addTemplate(resolve(tmpl), toPath(DOMUtil::getAttribute(tmpl, "path:dest")));
                 });
    forEachChild(DOMUtil::getUniqueChildElementByName(files, "pt:libraries", true), "pt:lib",
                 [&](const Element* lib) { platform->addLibrary(resolve(lib)); });
    forEachChild(DOMUtil::getUniqueChildElementByName(files, "pt:sources", true), "pt:src",
                 [&](const Element* src) { platform->addSource(resolve(src)); });
    forEachChild(DOMUtil::getUniqueChildElementByName(files, "pt:headers", true), "pt:hdr",
                 [&](const Element* hdr) { platform->addHeader(resolve(hdr)); });
    const Element* paths = DOMUtil::getUniqueChildElementByName(root, "pt:paths", true);
    forEachChild(DOMUtil::getUniqueChildElementByName(paths, "pt:ldpaths", true), "pt:ldpath",
                 [&](const Element* path) { platform->addLibraryPath(resolve(path)); });
    forEachChild(DOMUtil::getUniqueChildElementByName(paths, "pt:inclpaths", true), "pt:inclpath",
                 [&](const Element* path) { platform->addIncludePath(resolve(path)); });
    forEachChild(DOMUtil::getUniqueChildElementByName(root, "pt:clockFrequencies", false), "pt:clockFrequency",
                 [&](const Element* frequency) {
                     // Keyed by the pt:value text; a repeated value keeps the last pt:string.
                     platform->setClockFrequency(DOMUtil::getAttribute(frequency, "pt:value"),
                                                 DOMUtil::getAttribute(frequency, "pt:string"));
                 });
    forEachChild(DOMUtil::getUniqueChildElementByName(root, "pt:defines", false), "pt:define",
                 [&](const Element* define) {
                     platform->setDefine(DOMUtil::getAttribute(define, "pt:name").toStdString(),
                                         DOMUtil::getAttribute(define, "pt:value").toStdString());
                 });

    // Registered only after every element was read, so a throw above leaves the registry
    // unchanged; a duplicate id is logged and the new platform dropped.
    registerDescription(*this, platform, "platform");
}

} // namespace build
} // namespace gen
} // namespace lumgen
