#pragma once

#include <editor/profile/Profile.h>

#include <engine/model/Observer.h>
#include <engine/model/Registry.h>

#include <lumutil/XmlString.h>

#include <xercesc/util/XercesDefs.hpp>

#include <filesystem>
#include <set>

XERCES_CPP_NAMESPACE_BEGIN
class DOMElement;
XERCES_CPP_NAMESPACE_END

namespace wirebench {
namespace profile {

/// The process-wide registry of profiles, by numeric id and by xml id; a second profile under either
/// id is refused, the first one stays. Every profile offered to it, stored or not, is announced with
/// TypeRegistered (55), the registry as source and the profile's xml id (util::XmlString) as payload.
///
/// Profile files are XML documents rooted at "pro:profiles":
///
///     <pro:profiles xmlns:pro="..." xmlns:kv="...">
///       <pro:profile pro:id="beginner">
///         <pro:settings> ... a settings tree (util::KeyValue) ... </pro:settings>
///       </pro:profile>
///     </pro:profiles>
///
/// Names are compared as written, prefix included. A file with another root element adds nothing;
/// child nodes of the root other than "pro:profile" are skipped.
///
/// The editor fills the registry nowhere itself: a host that wants profiles calls loadProfiles.
///
/// Threads: GUI thread only; the observable's own mutex guards its observers during a notification.
class ProfileRegistry : public lumgen::observer::Observable, public util::Registry<ProfileId, ProfilePtr> {
public:
    using Registry = util::Registry<ProfileId, ProfilePtr>;

    /// The one registry, made on first use and destroyed at process exit.
    static ProfileRegistry& singleton();
    ~ProfileRegistry() override;

    /// Empty both maps; observers are not told.
    void init();
    void done();

    /// Reads every profile file (a regular file whose name ends in ".xml", in this case) below the
    /// directory, sub-directories depth first, in the order the file system lists them. A failure
    /// while one entry is handled is logged as the error "Error loading profile: " with its message,
    /// and the walk goes on; a file that does not parse is logged with the parser's message and adds
    /// nothing. A missing path or one that is no directory reads nothing and logs nothing. A directory
    /// reached a second time through a link is not read again.
    void loadProfiles(const std::filesystem::path& directory);

    /// Offers the profile under both ids (refused when either is taken) and announces it with
    /// TypeRegistered (55) whether or not it was stored.
    void addProfile(const ProfileId& id, const util::XmlString& xmlId, const ProfilePtr& profile);

    /// The profile under the id; empty when there is none.
    ProfilePtr getProfile(const ProfileId& id) const { return get(id); }
    ProfilePtr getProfile(const util::XmlString& xmlId) const { return get(xmlId); }

    /// The entry an iterator of either map stands at (getByIdBegin..getByIdEnd in ascending numeric id,
    /// getByXmlIdBegin..getByXmlIdEnd in ascending xml id).
    static const ProfilePtr& profileFromIterator(const Registry::id_const_iterator& it) { return it->second; }
    static const ProfilePtr& profileFromIterator(const Registry::xmlid_const_iterator& it) { return it->second; }
    static const ProfileId& profileIdFromIterator(const Registry::id_const_iterator& it) { return it->first; }
    static const util::XmlString& profileXmlIdFromIterator(const Registry::xmlid_const_iterator& it) {
        return it->first;
    }

private:
    ProfileRegistry();

    void loadProfilesRec(const std::filesystem::path& directory);
    /// Parses one file and hands a "pro:profiles" root to loadProfilesElement. A file that does not
    /// parse is logged as an error and skipped; faults of its profiles are passed on.
    void loadProfile(const std::filesystem::path& file);
    /// Makes, reads, offers and announces every "pro:profile" child of the root, in document order.
    /// Throws util::Exception at a profile without "pro:settings"; the profiles before it stay.
    void loadProfilesElement(const XERCES_CPP_NAMESPACE::DOMElement* root);
    /// Replaces the profile's settings by the tree of the element's one "pro:settings" child; throws
    /// util::Exception naming the element when there is none.
    static void loadProfileElement(const XERCES_CPP_NAMESPACE::DOMElement* element, Profile& profile);

    /// The directories read by the running loadProfiles.
    std::set<std::filesystem::path> scanned_;
};

} // namespace profile
} // namespace wirebench
