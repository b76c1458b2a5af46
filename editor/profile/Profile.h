#pragma once

#include <engine/model/Registry.h>
#include <engine/model/UniqueId.h>

#include <lumutil/KeyValue.h>
#include <lumutil/SharedForThisEnabled.h>
#include <lumutil/XmlString.h>

#include <memory>

namespace wirebench {
namespace profile {
class Profile;
} // namespace profile
} // namespace wirebench

namespace util {

/// Profiles have no null id: the first profile of a process gets id 0.
template <>
struct UniqueIdTraits<wirebench::profile::Profile> {
    static constexpr bool hasNull = false;
};

} // namespace util

namespace wirebench {
namespace profile {

using ProfileId = util::UniqueId<Profile>;

/// A named bundle of settings read from a profile file: its numeric id, drawn from a process-wide
/// counter when the profile is made (the first profile gets 0), its xml id (the name in its file)
/// and its settings tree. Profiles are made by create and always held through shared pointers.
class Profile : public util::Registrable<ProfileId>, public util::SharedForThisEnabled<Profile> {
public:
    /// A new profile with the next numeric id, the xml id and empty settings.
    static std::shared_ptr<Profile> create(const util::XmlString& xmlId);
    ~Profile() override;
    Profile(const Profile&) = delete;
    Profile& operator=(const Profile&) = delete;

    const util::KeyValue& settings() const { return settings_; }
    util::KeyValue& settings() { return settings_; }
    /// Replaces the whole settings tree.
    void setSettings(const util::KeyValue& settings) { settings_ = settings; }

private:
    explicit Profile(const util::XmlString& xmlId);

    util::KeyValue settings_;
};

using ProfilePtr = std::shared_ptr<Profile>;

} // namespace profile
} // namespace wirebench
