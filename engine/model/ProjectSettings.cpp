/*
 * Defines the key names of the project settings and of their code-generation group, and implements
 * ProjectSettings as a KeyValue tree that can be made empty or from an XML element, copied, moved,
 * handed to a project generator and printed. Copy and move pass only the KeyValue part along and
 * construct every other base afresh, so the self reference is never taken over from the source.
 * Printing walks the tree depth first through printTree, which builds each group's path prefix as
 * it descends. acceptGenerator calls shared_from_this, so it relies on the object being held by a
 * shared_ptr, as both create overloads give.
 */
#include <engine/model/ProjectSettings.h>

#include <engine/gen/ProjectVisitor.h>
#include <engine/model/Exceptions.h>

#include <ostream>

namespace lumgen {
namespace model {

const std::string ProjectSettings::GENERIC = "generic";
const std::string ProjectSettings::CODEGEN = "codegen";
const std::string ProjectSettings::DEBUGGER = "debugger";
const std::string ProjectSettings::SKILL = "skill";
const std::string ProjectSettings::UPLOADER = "uploader";

namespace {

// For each entry the value line is written before the subtree, so a key with both a value and a
// group first prints "path key = value" and then its children under "path key/". For example,
// "generic" holding "executionMode" = x prints "generic/executionMode = x".
void printTree(std::ostream& out, const util::KeyValue& tree, const std::string& path) {
    for (const auto& [key, entry] : tree.entries()) {
        if (entry.hasValue())
            out << path << key << " = " << entry.value() << '\n';
        if (entry.child())
            printTree(out, *entry.child(), path + key + "/");
    }
}

} // namespace

std::shared_ptr<ProjectSettings> ProjectSettings::create() { return std::make_shared<ProjectSettings>(); }

std::shared_ptr<ProjectSettings> ProjectSettings::create(const XERCES_CPP_NAMESPACE::DOMElement* element) {
    return std::make_shared<ProjectSettings>(element);
}

ProjectSettings::ProjectSettings() = default;

ProjectSettings::ProjectSettings(const XERCES_CPP_NAMESPACE::DOMElement* element) : util::KeyValue(element) {}

// Every base except KeyValue is default-constructed, so the copy starts with its own self
// reference and not the source's.
ProjectSettings::ProjectSettings(const ProjectSettings& other)
    : util::SharedForThisBase(), util::SharedForThisEnabled<ProjectSettings>(), lumutil::gen::Generatable(),
      util::KeyValue(other), util::Printable() {}

ProjectSettings::ProjectSettings(ProjectSettings&& other) noexcept
    : util::SharedForThisBase(), util::SharedForThisEnabled<ProjectSettings>(), lumutil::gen::Generatable(),
      util::KeyValue(std::move(other)), util::Printable() {}

// Only the tree is replaced; the self reference stays with this object.
ProjectSettings& ProjectSettings::operator=(const ProjectSettings& other) {
    util::KeyValue::operator=(other);
    return *this;
}

ProjectSettings& ProjectSettings::operator=(ProjectSettings&& other) noexcept {
    util::KeyValue::operator=(std::move(other));
    return *this;
}

ProjectSettings::~ProjectSettings() = default;

// The dynamic_cast accepts only generators that also implement ProjectVisitor.
void ProjectSettings::acceptGenerator(lumutil::gen::Generator& generator) {
    auto* visitor = dynamic_cast<gen::ProjectVisitor*>(&generator);
    if (!visitor)
        throw gen::NoProjectVisitor();
    visitor->visitProjectSettings(shared_from_this());
}

// The empty starting path makes top-level keys print without a leading "/".
void ProjectSettings::print(std::ostream& out) const { printTree(out, *this, std::string()); }

} // namespace model

namespace gen {
namespace build {

const std::string CodegenSettings::DEBUG = "debug";
const std::string CodegenSettings::IGNORE_PRG_ID = "ignore_program_id";
const std::string CodegenSettings::NO_CLEAN = "no_clean";
const std::string CodegenSettings::NO_COMPILE = "no_compile";
const std::string CodegenSettings::NO_UPLOAD = "no_upload";
const std::string CodegenSettings::OUTPUT_DIRECTORY = "output_directory";
const std::string CodegenSettings::PLATFORM = "platform";
const std::string CodegenSettings::PREFIX = "prefix";
const std::string CodegenSettings::SERVICE = "service";
const std::string CodegenSettings::TOOLCHAIN = "toolchain";

} // namespace build
} // namespace gen
} // namespace lumgen
