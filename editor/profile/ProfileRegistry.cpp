/*
 * Reads profile files into the process-wide registry and announces each profile it offers.
 * loadProfiles walks a directory tree depth first through loadProfilesRec and hands each ".xml"
 * file to loadProfile. loadProfile parses the file and passes a "pro:profiles" root to
 * loadProfilesElement. That method makes one profile per "pro:profile" child, fills its settings
 * through loadProfileElement and passes it to addProfile, which stores it in the registry base and
 * notifies observers. scanned_ is the only state shared during a walk; init and done only empty
 * the registry.
 */
#include <editor/profile/ProfileRegistry.h>

#include <lumutil/DOMUtil.h>
#include <lumutil/Exception.h>
#include <lumutil/Log.h>
#include <lumutil/XmlSerializer.h>

#include <xercesc/dom/DOM.hpp>

#include <exception>
#include <memory>
#include <system_error>

namespace wirebench {
namespace profile {

namespace fs = std::filesystem;

using lumutil::Log;
using util::DOMUtil;
using util::XmlString;
using XERCES_CPP_NAMESPACE::DOMDocument;
using XERCES_CPP_NAMESPACE::DOMElement;
using XERCES_CPP_NAMESPACE::DOMNode;

namespace {

// Frees a parsed Xerces document through its own release call when the owning unique_ptr goes, on
// every way out of loadProfile, including exceptions thrown while its profiles are read.
struct DocumentRelease {
    void operator()(DOMDocument* document) const { document->release(); }
};

} // namespace

ProfileRegistry::ProfileRegistry() = default;

ProfileRegistry::~ProfileRegistry() = default;

ProfileRegistry& ProfileRegistry::singleton() {
    static ProfileRegistry registry;
    return registry;
}

void ProfileRegistry::init() { clear(); }

void ProfileRegistry::done() { clear(); }

// Clearing scanned_ before and after the walk makes each call start afresh and leaves the set
// empty, so a directory read by an earlier call is read again.
void ProfileRegistry::loadProfiles(const fs::path& directory) {
    scanned_.clear();
    loadProfilesRec(directory);
    scanned_.clear();
}

void ProfileRegistry::loadProfilesRec(const fs::path& directory) {
    std::error_code error;
    if (!fs::is_directory(directory, error))
        return;
    // A link back up the tree would otherwise make the walk go round.
    const fs::path canonical = fs::canonical(directory, error);
    // When canonical fails, the check is skipped and the directory is still read; the iterator's
    // constructor below then sets error afresh.
    if (!error && !scanned_.insert(canonical).second)
        return;

    fs::directory_iterator entry(directory, error);
    const fs::directory_iterator end;
    // The error_code overload of increment stops the loop at the first failure to list more
    // entries instead of throwing; that failure is logged once after the loop.
    for (; !error && entry != end; entry.increment(error)) {
        // A throw while one entry is handled, such as a profile without settings, is logged here
        // and the walk goes on with the next entry.
        try {
            const fs::path& path = entry->path();
            if (entry->is_directory())
                loadProfilesRec(path);
            else if (entry->is_regular_file() && path.extension() == ".xml")
                loadProfile(path);
        } catch (const std::exception& exception) {
            Log::singleton() << Log::Error << "Error loading profile: " << exception.what() << '\n';
        }
    }
    if (error)
        Log::singleton() << Log::Error << "Error loading profile: " << directory.string() << ": " << error.message()
                         << '\n';
}

void ProfileRegistry::loadProfile(const fs::path& file) {
    std::unique_ptr<DOMDocument, DocumentRelease> document;
    try {
        document.reset(util::XmlSerializer().load(file.string()));
    } catch (const util::Exception& exception) {
        Log::singleton() << Log::Error << exception.getMessage() << '\n';
        return;
    }
    const DOMElement* root = document->getDocumentElement();
    // Only a root named exactly "pro:profiles", prefix included, is read; a file with any other
    // root adds nothing and logs nothing.
    if (root && DOMUtil::getName(root) == XmlString("pro:profiles"))
        loadProfilesElement(root);
}

void ProfileRegistry::loadProfilesElement(const DOMElement* root) {
    // Every child counts, the last one included, whether or not white space follows it.
    for (const DOMNode* node = root->getFirstChild(); node; node = node->getNextSibling()) {
        if (node->getNodeType() != DOMNode::ELEMENT_NODE || DOMUtil::getName(node) != XmlString("pro:profile"))
            continue;
        const auto* element = static_cast<const DOMElement*>(node);
        const XmlString xmlId = DOMUtil::getAttribute(element, "pro:id");
        // The profile is made before its settings are read; when loadProfileElement throws, this
        // profile is dropped and the loop ends, so later siblings in the same file are not read.
        const ProfilePtr profile = Profile::create(xmlId);
        loadProfileElement(element, *profile);
        addProfile(profile->getId(), xmlId, profile);
    }
}

void ProfileRegistry::loadProfileElement(const DOMElement* element, Profile& profile) {
    // The whole settings tree is replaced by the one built from the "pro:settings" element.
    profile.setSettings(util::KeyValue(DOMUtil::getUniqueChildElementByName(element, "pro:settings", true)));
}

void ProfileRegistry::addProfile(const ProfileId& id, const XmlString& xmlId, const ProfilePtr& profile) {
    add(id, xmlId, profile);
    // The notification follows add whatever add did with the profile, so observers hear of every
    // offered profile, with its xml id wrapped in a Variant as payload.
    notify(lumgen::observer::TypeRegistered, this, orvek::core::variant::Variant(xmlId));
}

} // namespace profile
} // namespace wirebench
