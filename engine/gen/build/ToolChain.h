#pragma once

#include <engine/model/Registry.h>
#include <engine/model/Type.h>
#include <engine/model/UniqueId.h>

#include <lumutil/Configurable.h>
#include <lumutil/SharedForThisEnabled.h>
#include <lumutil/XmlString.h>
#include <lumutil/gen/c/CInclude.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace lumgen {
namespace gen {
namespace build {

/// One cross-compiler installation that can build a generated tree: the CMake makefile generator
/// and optional CMake tool-chain file, the make, compiler, linker and archiver commands with their
/// flags, preprocessor defines, the C type name and includes of each data type, the uploaders and
/// debuggers that work with it, a configuration (whose variables its defines may name as
/// "${name}") and the environments of the configure and build steps. Read once, then only read.
class ToolChain : public util::SharedForThisEnabled<ToolChain>,
                  public util::Configurable,
                  public util::Registrable<util::UniqueId<ToolChain>> {
public:
    using Id = util::UniqueId<ToolChain>;
    /// Ids in first-seen order, each once.
    using UploaderContainer = std::vector<util::XmlString>;
    using DebuggerContainer = std::vector<util::XmlString>;
    using TypeNames = std::map<lumgen::model::TypeId, std::string>;
    using TypeIncludes = std::map<lumgen::model::TypeId, lumutil::gen::c::CIncludeContainer>;
    /// Macro name to value.
    using Defines = std::map<std::string, std::string>;

    /// A tool chain with a fresh numeric id.
    static std::shared_ptr<ToolChain> create(const util::XmlString& xmlId, const util::XmlString& architecture,
                                             const util::XmlString& makefileGenerator,
                                             const util::XmlString& makeCommand, const util::XmlString& makeFlags,
                                             const util::XmlString& cmakeToolChainFile,
                                             const util::XmlString& compilerCommand,
                                             const util::XmlString& compilerFlags,
                                             const util::XmlString& linkerCommand, const util::XmlString& linkerFlags,
                                             const util::XmlString& archiverCommand,
                                             const util::XmlString& archiverFlags);
    ~ToolChain() override;

    const util::XmlString& architecture() const { return architecture_; }
    const util::XmlString& makefileGenerator() const { return makefileGenerator_; }
    const util::XmlString& makeCommand() const { return makeCommand_; }
    const util::XmlString& makeFlags() const { return makeFlags_; }
    /// Empty when the tool chain names none.
    const util::XmlString& cmakeToolChainFile() const { return cmakeToolChainFile_; }
    const util::XmlString& compilerCommand() const { return compilerCommand_; }
    const util::XmlString& compilerFlags() const { return compilerFlags_; }
    const util::XmlString& linkerCommand() const { return linkerCommand_; }
    const util::XmlString& linkerFlags() const { return linkerFlags_; }
    const util::XmlString& archiverCommand() const { return archiverCommand_; }
    const util::XmlString& archiverFlags() const { return archiverFlags_; }
    const UploaderContainer& uploaders() const { return uploaders_; }
    const DebuggerContainer& debuggers() const { return debuggers_; }
    const TypeNames& typeNames() const { return typeNames_; }
    const TypeIncludes& typeIncludes() const { return typeIncludes_; }
    const Defines& defines() const { return defines_; }
    const util::KeyValueFilter& configureEnvironment() const { return configureEnvironment_; }
    const util::KeyValueFilter& buildEnvironment() const { return buildEnvironment_; }

    /// The C type name of the type (by its effective id); empty when the tool chain maps none.
    std::string getCTypeName(const lumgen::model::TypeId& type) const;
    /// The includes that the type's C name needs; null when the tool chain maps none.
    const lumutil::gen::c::CIncludeContainer* getCIncludes(const lumgen::model::TypeId& type) const;

    // ---- filled by the reader ----
    /// Adds the id unless listed.
    void addUploader(const util::XmlString& id);
    void addDebugger(const util::XmlString& id);
    /// Sets the type's C name (a later one replaces it) and makes sure it has an include container.
    void setCTypeName(const lumgen::model::TypeId& type, const std::string& name);
    /// Adds the include to the type's container unless it holds an equal one.
    void addCInclude(const lumgen::model::TypeId& type, const lumutil::gen::c::CIncludeContainer::IncludePtr& include);
    /// A repeated name keeps the last value.
    void setDefine(const std::string& name, const std::string& value) { defines_[name] = value; }
    void setConfigureEnvironment(const util::KeyValueFilter& filter) { configureEnvironment_ = filter; }
    void setBuildEnvironment(const util::KeyValueFilter& filter) { buildEnvironment_ = filter; }

private:
    ToolChain(const util::XmlString& xmlId, const util::XmlString& architecture);

    util::XmlString architecture_;
    util::XmlString makefileGenerator_;
    util::XmlString makeCommand_;
    util::XmlString makeFlags_;
    util::XmlString cmakeToolChainFile_;
    util::XmlString compilerCommand_;
    util::XmlString compilerFlags_;
    util::XmlString linkerCommand_;
    util::XmlString linkerFlags_;
    util::XmlString archiverCommand_;
    util::XmlString archiverFlags_;
    UploaderContainer uploaders_;
    DebuggerContainer debuggers_;
    TypeNames typeNames_;
    TypeIncludes typeIncludes_;
    Defines defines_;
    util::KeyValueFilter configureEnvironment_;
    util::KeyValueFilter buildEnvironment_;
};

} // namespace build
} // namespace gen
} // namespace lumgen
