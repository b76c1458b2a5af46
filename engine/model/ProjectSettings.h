#pragma once

#include <lumutil/KeyValue.h>
#include <lumutil/Printable.h>
#include <lumutil/SharedForThisEnabled.h>
#include <lumutil/gen/Generator.h>

#include <xercesc/util/XercesDefs.hpp>

#include <iosfwd>
#include <memory>
#include <string>

XERCES_CPP_NAMESPACE_BEGIN
class DOMElement;
XERCES_CPP_NAMESPACE_END

namespace lumgen {
namespace model {

/// The settings tree of a project: groups and text values under keys compared without regard to
/// case. The engine reads and writes "generic"/"executionMode" and the top-level "password"; the
/// editor keeps its skill-level settings under "skill". Copies are deep and get their own self
/// reference.
class ProjectSettings : public util::SharedForThisEnabled<ProjectSettings>,
                        public lumutil::gen::Generatable,
                        public util::KeyValue,
                        public util::Printable {
public:
    static const std::string GENERIC;  ///< "generic"
    static const std::string CODEGEN;  ///< "codegen"
    static const std::string DEBUGGER; ///< "debugger"
    static const std::string SKILL;    ///< "skill"
    static const std::string UPLOADER; ///< "uploader"

    /// An empty tree.
    static std::shared_ptr<ProjectSettings> create();
    /// The tree read from the kv: children of the element (null gives an empty tree).
    static std::shared_ptr<ProjectSettings> create(const XERCES_CPP_NAMESPACE::DOMElement* element);

    ProjectSettings();
    explicit ProjectSettings(const XERCES_CPP_NAMESPACE::DOMElement* element);
    ProjectSettings(const ProjectSettings& other);
    ProjectSettings(ProjectSettings&& other) noexcept;
    ProjectSettings& operator=(const ProjectSettings& other);
    ProjectSettings& operator=(ProjectSettings&& other) noexcept;
    ~ProjectSettings() override;

    /// Calls visitProjectSettings of a lumgen::gen::ProjectVisitor; throws gen::NoProjectVisitor for
    /// any other generator.
    void acceptGenerator(lumutil::gen::Generator& generator) override;
    /// One line per value: the path of group keys and the key joined by "/", " = " and the value.
    void print(std::ostream& out) const override;
};

} // namespace model

namespace gen {
namespace build {

/// The keys of the code-generation settings (the group ProjectSettings::CODEGEN). They are part of
/// the project file's vocabulary.
struct CodegenSettings {
    static const std::string DEBUG;             ///< "debug"
    static const std::string IGNORE_PRG_ID;     ///< "ignore_program_id"
    static const std::string NO_CLEAN;          ///< "no_clean"
    static const std::string NO_COMPILE;        ///< "no_compile"
    static const std::string NO_UPLOAD;         ///< "no_upload"
    static const std::string OUTPUT_DIRECTORY;  ///< "output_directory"
    static const std::string PLATFORM;          ///< "platform"
    static const std::string PREFIX;            ///< "prefix"
    static const std::string SERVICE;           ///< "service"
    static const std::string TOOLCHAIN;         ///< "toolchain"
};

} // namespace build
} // namespace gen
} // namespace lumgen
