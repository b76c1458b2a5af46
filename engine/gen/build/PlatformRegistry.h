#pragma once

#include <engine/gen/build/Platform.h>
#include <engine/model/Observer.h>
#include <engine/model/Registry.h>

#include <lumutil/XmlString.h>

#include <filesystem>
#include <map>
#include <memory>

namespace lumgen {
namespace gen {
namespace build {

/// The process-wide registry of platforms, by numeric id and by XML id (each refusing a second
/// platform), and the table of base names by which platform files resolve paths.
///
/// A platform file "platform.xml" (names matched as written, prefixes included; the root element's
/// name is not checked; a missing attribute reads as the empty text):
///
///     <pt:platform pt:id="host-linux">
///       <pt:files>
///         <pt:toolchains> <pt:tc pt:id="host-gcc"/> </pt:toolchains>
///         <pt:templates> <pt:tmpl path:base="platform" path:path="t.xml" path:dest="main.c"/> </pt:templates>
///         <pt:libraries/> <pt:sources/> <pt:headers/>        (pt:lib, pt:src, pt:hdr children)
///       </pt:files>
///       <pt:paths> <pt:ldpaths/> <pt:inclpaths/> </pt:paths>  (pt:ldpath, pt:inclpath children)
///       <pt:clockFrequencies/> <pt:defines/>                   (optional; pt:clockFrequency, pt:define)
///     </pt:platform>
///
/// A path:path resolves against its path:base: "platform" is the platform's folder, a base name of
/// the table its directory; any other base leaves the path as written.
///
/// Every platform that loadPlatform registers is announced with TypeRegistered (55, the XML id as
/// util::XmlString). The registry has no lock: the host fills it on its starting thread before a
/// generation run and only reads it afterwards.
class PlatformRegistry : public util::Registry<Platform::Id, std::shared_ptr<Platform>>,
                         public lumgen::observer::Observable {
public:
    using PlatformPtr = std::shared_ptr<Platform>;

    /// The one registry, made on first use.
    static PlatformRegistry& singleton();

    /// Empties both indexes.
    void init();
    /// Empties both indexes and the base-path table.
    void done();

    /// Reads every file named exactly "platform.xml" below the directory, depth first, entries in
    /// name order; a directory reached again through a link is walked once. A file that fails is
    /// logged ("Error loading platform: " and the reason, which names the file and the position)
    /// and the walk goes on. A missing path or one that is not a directory loads nothing.
    void loadPlatforms(const std::filesystem::path& directory);
    /// Reads one platform file and registers the platform. A file that cannot be parsed is logged
    /// at the error level and nothing is registered; a duplicate id is logged as a warning and the
    /// first platform stays. Throws util::Exception, naming the file and the position, when a
    /// required element is missing; nothing is registered then.
    void loadPlatform(const std::filesystem::path& file);

    /// Sets or replaces the directory of a base name.
    void addBasePath(const util::XmlString& name, const std::filesystem::path& directory);
    /// Registers without notification; false, registering nothing, when either id is taken.
    bool addPlatform(const Platform::Id& id, const util::XmlString& xmlId, const PlatformPtr& platform);

    /// The platform, or null.
    PlatformPtr getPlatform(const Platform::Id& id) const { return get(id); }
    PlatformPtr getPlatform(const util::XmlString& xmlId) const { return get(xmlId); }

    ~PlatformRegistry() override;

private:
    PlatformRegistry();
    PlatformRegistry(const PlatformRegistry&) = delete;
    PlatformRegistry& operator=(const PlatformRegistry&) = delete;

    std::map<util::XmlString, std::filesystem::path> basePaths_;
};

} // namespace build
} // namespace gen
} // namespace lumgen
