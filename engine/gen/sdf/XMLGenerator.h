#pragma once

#include <engine/sdf/gen/SDFVisitor.h>

#include <lumutil/XmlString.h>
#include <lumutil/gen/XMLGenerator.h>

#include <memory>
#include <string>

namespace lumgen {
namespace gen {
namespace session {
class SerializationIdSession;
} // namespace session
} // namespace gen

namespace model {
class Variable;
} // namespace model

namespace sdf {

/// Writes data-flow programs (md:sdf with md:units and md:edges) and unit-type specialisations
/// (md:utspec) of a project file below the element it is made on, taking every id from the save's
/// id session:
///
///     sdf::XMLGenerator writer(sdfsElement, session);
///     program->acceptGenerator(writer);
///
/// A program calls visitModel, its graph visitSDFGraph, a unit visitActor and a specialisation
/// visitActorTypeSpecialization. Exceptions of the session, the model and the DOM pass through;
/// what was appended before stays.
class XMLGenerator : public lumutil::gen::XMLGenerator, public gen::SDFVisitor {
public:
    XMLGenerator(DOMElement* element, std::shared_ptr<lumgen::gen::session::SerializationIdSession> session);
    ~XMLGenerator() override;

    void visitActor(const std::shared_ptr<Actor>& actor) override;
    void visitActorTypeSpecialization(const std::shared_ptr<ActorTypeSpecialization>& specialization) override;
    void visitModel(const std::shared_ptr<Model>& model) override;
    void visitSDFGraph(const std::shared_ptr<SDFGraph>& graph) override;
    /// Schedules are not written.
    void visitSDFScheduleNode(const std::shared_ptr<SDFScheduleNode>& node) override;

private:
    /// Appends md:varProperty (md:name, md:value) to the element.
    void appendVarProperty(DOMElement* target, const std::string& name, const std::string& value) const;
    /// Appends an md:varExpr for the variable to the container: the value when asked for, the name,
    /// "visible" when it is a connector, then "debug".
    void appendVarExpr(DOMElement* container, lumgen::model::Variable& variable, bool withValue,
                       bool connector) const;

    std::shared_ptr<lumgen::gen::session::SerializationIdSession> session_;
};

} // namespace sdf
} // namespace lumgen
