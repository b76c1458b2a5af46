#pragma once

#include <engine/model/Registry.h>
#include <engine/model/UniqueId.h>

#include <lumutil/Configurable.h>
#include <lumutil/SharedForThisEnabled.h>
#include <lumutil/XmlString.h>
#include <lumutil/gen/Generator.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace lumgen {
namespace gen {
namespace build {

/// One embedded target board as its "platform.xml" describes it: the tool chains that can build
/// for it, the code templates that become files of a generated tree, and the libraries, sources,
/// headers, library and include directories, clock frequencies and preprocessor defines that a
/// build for it needs. Paths are resolved when the file is read (see PlatformRegistry); template
/// destinations are kept as written. Read once, then only read.
class Platform : public util::Registrable<util::UniqueId<Platform>>,
                 public util::SharedForThisEnabled<Platform>,
                 public util::Configurable,
                 public lumutil::gen::Generatable {
public:
    using Id = util::UniqueId<Platform>;
    using ToolChainIds = std::vector<util::XmlString>;
    /// Source file (resolved) and destination path as written.
    using Template = std::pair<std::filesystem::path, std::filesystem::path>;
    using Templates = std::vector<Template>;
    using Paths = std::vector<std::filesystem::path>;
    /// Frequency text to display text.
    using ClockFrequencies = std::map<util::XmlString, util::XmlString>;
    /// Macro name to value.
    using Defines = std::map<std::string, std::string>;

    /// A platform with a fresh numeric id, the XML id and the folder of its description.
    static std::shared_ptr<Platform> create(const util::XmlString& xmlId, const std::filesystem::path& directory);
    ~Platform() override;

    /// Calls visitPlatform of a lumgen::gen::GenericVisitor with this platform; any other
    /// generator: gen::NoGenericVisitor.
    void acceptGenerator(lumutil::gen::Generator& generator) override;

    const std::filesystem::path& directory() const { return directory_; }
    const ToolChainIds& toolChainIds() const { return toolChainIds_; }
    /// Whether the platform lists the tool chain's XML id.
    bool supportsToolChain(const util::XmlString& toolChainId) const;
    const Templates& templates() const { return templates_; }
    const Paths& libraries() const { return libraries_; }
    const Paths& sources() const { return sources_; }
    const Paths& headers() const { return headers_; }
    const Paths& libraryPaths() const { return libraryPaths_; }
    const Paths& includePaths() const { return includePaths_; }
    const ClockFrequencies& clockFrequencies() const { return clockFrequencies_; }
    const Defines& defines() const { return defines_; }

    // ---- filled by the reader, in document order; repeats are kept where noted ----
    void addToolChainId(const util::XmlString& id) { toolChainIds_.push_back(id); }
    void addTemplate(const std::filesystem::path& source, const std::filesystem::path& destination) {
        templates_.emplace_back(source, destination);
    }
    void addLibrary(const std::filesystem::path& path) { libraries_.push_back(path); }
    void addSource(const std::filesystem::path& path) { sources_.push_back(path); }
    void addHeader(const std::filesystem::path& path) { headers_.push_back(path); }
    void addLibraryPath(const std::filesystem::path& path) { libraryPaths_.push_back(path); }
    void addIncludePath(const std::filesystem::path& path) { includePaths_.push_back(path); }
    /// A repeated frequency keeps the last text.
    void setClockFrequency(const util::XmlString& value, const util::XmlString& text) { clockFrequencies_[value] = text; }
    /// A repeated name keeps the last value.
    void setDefine(const std::string& name, const std::string& value) { defines_[name] = value; }

private:
    Platform(const util::XmlString& xmlId, std::filesystem::path directory);

    std::filesystem::path directory_;
    ToolChainIds toolChainIds_;
    Templates templates_;
    Paths libraries_;
    Paths sources_;
    Paths headers_;
    Paths libraryPaths_;
    Paths includePaths_;
    ClockFrequencies clockFrequencies_;
    Defines defines_;
};

} // namespace build
} // namespace gen
} // namespace lumgen
