/*
 * Builds profiles only through create, which wraps the object from the private constructor in a
 * shared pointer; the registrable base takes the xml id.
 */
#include <editor/profile/Profile.h>

namespace wirebench {
namespace profile {

Profile::Profile(const util::XmlString& xmlId) : util::Registrable<ProfileId>(xmlId) {}

Profile::~Profile() = default;

std::shared_ptr<Profile> Profile::create(const util::XmlString& xmlId) {
    return std::shared_ptr<Profile>(new Profile(xmlId));
}

} // namespace profile
} // namespace wirebench
