#pragma once

#include <engine/device/gen/DeviceInstanceVisitor.h>
#include <engine/gen/GenericVisitor.h>
#include <engine/gen/ProjectVisitor.h>

#include <lumutil/gen/XMLGenerator.h>

#include <memory>

namespace lumgen {

namespace gen {
namespace session {
class SerializationIdSession;
} // namespace session
} // namespace gen

namespace model {
class VariableType;
} // namespace model
} // namespace lumgen

namespace util {
class XmlTexts;
} // namespace util

namespace lumgen {

/// Writes the engine's part of a project file below the element it is made on (the document's
/// md:model): md:settings, md:variables, md:device, md:utspecs, md:sdfs and md:sfcs, in that order
/// and each also when empty.
///
///     lumgen::XMLGenerator writer(root, lumgen::gen::session::SerializationIdSession::create());
///     project->acceptGenerator(writer);
///
/// The programs and the unit-type specialisations in use are written by the data-flow and
/// sequence-chart writers with the same id session, which the host may go on using for parts of its
/// own. Device types are not written (embedded md:type elements are only read), nor is the
/// Variables device. Exceptions of the session, the model and the DOM pass through; what was
/// appended before stays in the document.
class XMLGenerator : public lumutil::gen::XMLGenerator,
                     public gen::GenericVisitor,
                     public gen::ProjectVisitor,
                     public device::gen::DeviceInstanceVisitor {
public:
    XMLGenerator(DOMElement* element, std::shared_ptr<gen::session::SerializationIdSession> session);
    XMLGenerator(const XMLGenerator&) = default;
    XMLGenerator(XMLGenerator&&) = default;
    XMLGenerator& operator=(const XMLGenerator&) = default;
    XMLGenerator& operator=(XMLGenerator&&) = default;
    ~XMLGenerator() override;

    /// Code templates and types are not part of a project file.
    void visitCodeTemplate(const std::shared_ptr<CodeTemplate>& codeTemplate) override;
    /// Meant to set md:platform on the current element to the platform's XML id; platforms are not
    /// part of the engine yet, so nothing is written.
    void visitPlatform(const std::shared_ptr<gen::build::Platform>& platform) override;
    void visitType(const std::shared_ptr<model::Type>& type) override;
    /// Appends md:variable (var:varname, var:type) with var:default holding the current value: the
    /// form of a global variable.
    void visitVariable(const std::shared_ptr<model::Variable>& variable) override;

    void visitProject(const std::shared_ptr<model::Project>& project) override;
    /// Appends md:settings (kv:key "settings") holding the settings tree.
    void visitProjectSettings(const std::shared_ptr<model::ProjectSettings>& settings) override;

    /// Appends md:instance with its dynamic inputs and outputs, configuration values and dynamic
    /// units; an instance without a device type (the Variables device) is skipped.
    void visitDeviceInstance(std::shared_ptr<device::model::DeviceInstance> instance) override;

    const std::shared_ptr<gen::session::SerializationIdSession>& session() const { return session_; }
    /// Writes the units and edges of the programs into these texts (see sdf::XMLGenerator::setTexts);
    /// null: as nodes.
    void setTexts(util::XmlTexts* texts) { texts_ = texts; }

private:
    /// Writes a dynamic input or output onto the element: name, type, the initial value of the
    /// current type choice (with the choices of a template), access and visibility.
    void visitVariableType(const std::shared_ptr<model::VariableType>& variableType, DOMElement* target);

    std::shared_ptr<gen::session::SerializationIdSession> session_;
    util::XmlTexts* texts_ = nullptr;
};

} // namespace lumgen
