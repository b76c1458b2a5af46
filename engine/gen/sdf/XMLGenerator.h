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
} // namespace lumgen

namespace util {
class XmlText;
class XmlTexts;
} // namespace util

namespace lumgen {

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
///
/// With texts given (setTexts), the units and the edges of a program are written as text for the
/// md:units and md:edges elements, which stay without children in the document, for
/// util::XmlSerializer::saveToMemory to write in their place: a large program costs far less so.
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

    /// Writes the units and edges of programs into these texts from now on (null: as nodes again).
    void setTexts(util::XmlTexts* texts) { texts_ = texts; }

private:
    class Elements;

    /// Writes md:varProperty (md:name, md:value).
    static void writeVarProperty(Elements& out, const std::string& name, const std::string& value);
    /// Writes an md:varExpr for the variable: the value when asked for, the name, "visible" when it
    /// is a connector, then "debug".
    static void writeVarExpr(Elements& out, lumgen::model::Variable& variable, bool withValue, bool connector);

    std::shared_ptr<lumgen::gen::session::SerializationIdSession> session_;
    util::XmlTexts* texts_ = nullptr;
    /// The text the units go into while a program's units are written as text.
    util::XmlText* text_ = nullptr;
};

} // namespace sdf
} // namespace lumgen
