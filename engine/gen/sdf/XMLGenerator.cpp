/*
 * Writes data-flow programs as project-file XML, as DOM elements or, for units and edges when
 * texts are set, as text. visitModel appends md:sdf and makes it current for the graph.
 * visitSDFGraph appends md:units and md:edges, visits each unit into md:units and writes each edge
 * itself. visitActor writes one md:unit with its variable containers through writeVarExpr and
 * writeVarProperty, and Elements hides whether a write goes to the DOM or to text. The current
 * element and text_ are shared state that each visit changes and restores, also on exceptions.
 */
#include <engine/gen/sdf/XMLGenerator.h>

#include <engine/device/model/DeviceInstance.h>
#include <engine/gen/session/SerializationIdSession.h>
#include <engine/model/Type.h>
#include <engine/model/TypeRegistry.h>
#include <engine/model/Variable.h>
#include <engine/sdf/Actor.h>
#include <engine/sdf/ActorType.h>
#include <engine/sdf/ActorTypeRegistry.h>
#include <engine/sdf/ActorTypeSpecialization.h>
#include <engine/sdf/ActorVariantDescriptor.h>
#include <engine/sdf/Connector.h>
#include <engine/sdf/Model.h>
#include <engine/sdf/SDFGraph.h>

#include <lumutil/XmlText.h>

#include <xercesc/dom/DOMElement.hpp>

#include <vector>

namespace lumgen {
namespace sdf {

using util::XmlString;
using XERCES_CPP_NAMESPACE::DOMElement;

namespace {

// Wraps a std::string as the XmlString that the DOM setters take.
XmlString text(const std::string& value) { return XmlString(value); }

} // namespace

/// Where the elements of units and edges go: into the document below a parent, or straight into
/// text. An element joins its parent when it ends; one that an exception leaves open is dropped.
class XMLGenerator::Elements {
public:
    Elements(const lumutil::gen::XMLGenerator& writer, DOMElement* parent) : writer_(&writer), parent_(parent) {}
    explicit Elements(util::XmlText& text) : text_(&text) {}
    Elements(const Elements&) = delete;
    Elements& operator=(const Elements&) = delete;
    // Releases each element that was started and not ended; an ended element already hangs under
    // its open parent or under parent_.
    ~Elements() {
        for (DOMElement* element : open_)
            element->release();
    }

    // The parent is the innermost open element, or parent_ when none is open, but the element is
    // only appended in end, so one cut short by an exception never reaches the document.
    void start(const char* name) {
        if (text_)
            text_->start(name);
        else
            open_.push_back(writer_->createElement(open_.empty() ? parent_ : open_.back(), name));
    }
    void attribute(const char* name, const XmlString& value) {
        if (text_)
            text_->attribute(name, value);
        else
            writer_->setAttribute(open_.back(), name, value);
    }
    void attribute(const char* name, const std::string& value) {
        if (text_)
            text_->attribute(name, value);
        else
            writer_->setAttribute(open_.back(), name, text(value));
    }
    // Appends the innermost open element to the one outside it, or to parent_ when it was
    // outermost: start md:edge, start md:from, end, end puts md:from under md:edge and md:edge
    // under parent_.
    void end() {
        if (text_) {
            text_->end();
            return;
        }
        DOMElement* element = open_.back();
        open_.pop_back();
        (open_.empty() ? parent_ : open_.back())->appendChild(element);
    }

private:
    const lumutil::gen::XMLGenerator* writer_ = nullptr;
    DOMElement* parent_ = nullptr;
    util::XmlText* text_ = nullptr;
    /// The elements started and not yet ended, innermost last.
    std::vector<DOMElement*> open_;
};

XMLGenerator::XMLGenerator(DOMElement* element,
                           std::shared_ptr<lumgen::gen::session::SerializationIdSession> session)
    : lumutil::gen::XMLGenerator(element), session_(std::move(session)) {}

XMLGenerator::~XMLGenerator() = default;

void XMLGenerator::visitModel(const std::shared_ptr<Model>& model) {
    DOMElement* sdf = appendElement("md:sdf");
    setAttribute(sdf, "md:name", model->getName());
    setAttribute(sdf, "md:id", text(model->getIdentifier(*session_)));
    // md:protected holds the protection as its integer value and is left out for Protection_None.
    if (model->protection() != Protection_None)
        setAttribute(sdf, "md:protected", text(std::to_string(static_cast<std::int32_t>(model->protection()))));
    // The graph appends to the current element, so md:sdf is made current for the visit. The
    // previous element comes back on return and on any exception, so later siblings land in the
    // right place.
    DOMElement* previous = currentElement();
    setCurrentElement(sdf);
    try {
        model->getSDFGraph()->acceptGenerator(*this);
    } catch (...) {
        setCurrentElement(previous);
        throw;
    }
    setCurrentElement(previous);
}

void XMLGenerator::visitSDFGraph(const std::shared_ptr<SDFGraph>& graph) {
    DOMElement* previous = currentElement();
    // Both containers are appended to the element current on entry before either is filled, so
    // md:units always precedes md:edges.
    DOMElement* units = appendElement("md:units");
    DOMElement* edges = appendElement("md:edges");
    // Resetting text_ makes a unit visited outside a graph write DOM nodes again.
    const auto restore = [this, previous] {
        setCurrentElement(previous);
        text_ = nullptr;
    };
    try {
        setCurrentElement(units);
        // With texts set, visitActor writes each unit into the text kept for md:units, which then
        // stays childless in the document.
        text_ = texts_ ? &texts_->of(units) : nullptr;
        for (SDFGraph::Vertex vertex : graph->getGraph().vertices())
            vertex->bundle.actor->acceptGenerator(*this);
        setCurrentElement(edges);
        // Edges are written here, not by a visitor; an empty graph leaves md:edges without
        // content.
        Elements out = texts_ ? Elements(texts_->of(edges)) : Elements(*this, edges);
        for (SDFGraph::Edge edge : graph->getGraph().edges()) {
            const SDFedgeBundle& bundle = edge->bundle;
            out.start("md:edge");
            // The session hands out the edge's id; md:from and md:to name the units by their
            // session ids and the connectors by variable name.
            out.attribute("md:id", session_->addEdge(bundle.id));
            out.attribute("md:prod", std::to_string(bundle.production));
            out.attribute("md:cons", std::to_string(bundle.consumption));
            out.attribute("md:delay", std::to_string(bundle.delay));
            out.start("md:from");
            out.attribute("md:unit", SDFAdjacencyList::source(edge)->bundle.actor->getIdentifier(*session_));
            out.attribute("md:con", bundle.outConnector->getVarName());
            out.end();
            out.start("md:to");
            out.attribute("md:unit", SDFAdjacencyList::target(edge)->bundle.actor->getIdentifier(*session_));
            out.attribute("md:con", bundle.inConnector->getVarName());
            out.end();
            out.end();
        }
    } catch (...) {
        restore();
        throw;
    }
    restore();
}

void XMLGenerator::visitActor(const std::shared_ptr<Actor>& actor) {
    // text_ is set only while visitSDFGraph writes units, so a unit visited on its own becomes a
    // DOM child of the current element.
    Elements out = text_ ? Elements(*text_) : Elements(*this, currentElement());
    out.start("md:unit");
    out.attribute("md:id", actor->getIdentifier(*session_));
    const auto actorType = ActorTypeRegistry::singleton().get(actor->getTypeId());
    // An unregistered type id, a unit without a device instance, or a unit without a variant each
    // give an empty attribute rather than no attribute.
    out.attribute("md:type", actorType ? actorType->getXmlId() : XmlString());
    out.attribute("md:name", actor->getName());
    const device::model::DeviceInstance* instance = actor->getDeviceInstance();
    out.attribute("md:deviceInstanceName", instance ? instance->instanceName() : XmlString());
    const auto variant = actor->getActorVariant();
    out.attribute("md:variantName", variant ? variant->getName() : XmlString());
    if (const auto& specialization = actor->getActorTypeSpecialization())
        out.attribute("md:utspec", specialization->getIdentifier(*session_, nullptr));

    // A container is written only when it holds an entry.
    const auto writeVarExprs = [&](const char* tag, auto begin, auto end, bool withValue, bool connector) {
        if (begin == end)
            return;
        out.start(tag);
        for (auto it = begin; it != end; ++it)
            writeVarExpr(out, *it->second, withValue, connector);
        out.end();
    };
    // A state variable's value is a setting of the unit that its dialog keeps there.
    writeVarExprs("md:stateVarExprs", actor->getStateVariablesBegin(), actor->getStateVariablesEnd(), true, false);
    // Input connectors keep their value and output connectors lose it; both are marked as
    // connectors, so the visible property is written.
    writeVarExprs("md:inVarExprs", actor->getInConnectorsBegin(), actor->getInConnectorsEnd(), true, true);
    writeVarExprs("md:outVarExprs", actor->getOutConnectorsBegin(), actor->getOutConnectorsEnd(), false, true);
    out.end();
}

void XMLGenerator::writeVarExpr(Elements& out, lumgen::model::Variable& variable, bool withValue, bool connector) {
    out.start("md:varExpr");
    if (withValue)
        out.attribute("md:value", variable.read().toString());
    out.attribute("md:varname", variable.getVarName());
    if (connector) {
        // The cast relies on callers passing connector only for a Connector. A connector without
        // info is written as visible.
        const auto& info = static_cast<Connector&>(variable).getInfo();
        writeVarProperty(out, lumgen::model::Variable::visibleProperty,
                         orvek::core::variant::Variant(info ? info->visible() : true).toString());
    }
    // debug is written for every variable, after visible, as the property's value turned to text.
    writeVarProperty(out, lumgen::model::Variable::debugProperty,
                     variable.getProperty(lumgen::model::Variable::debugProperty).toString());
    out.end();
}

void XMLGenerator::writeVarProperty(Elements& out, const std::string& name, const std::string& value) {
    out.start("md:varProperty");
    out.attribute("md:name", name);
    out.attribute("md:value", value);
    out.end();
}

void XMLGenerator::visitActorTypeSpecialization(const std::shared_ptr<ActorTypeSpecialization>& specialization) {
    DOMElement* parent = currentElement();
    // The element is not appended on creation. It joins parent only after every md:spec succeeds
    // and is released on an exception, so no half-written md:utspec enters the document.
    DOMElement* element = createElement(parent, "md:utspec");
    try {
        setAttribute(element, "md:id", text(specialization->getIdentifier(*session_, nullptr)));
        if (const lumgen::model::TypeRegistry* types = specialization->getUnitTypes())
            for (auto it = types->getByXmlIdBegin(); it != types->getByXmlIdEnd(); ++it) {
                const auto& type = lumgen::model::TypeRegistry::valueFromIterator(it);
                // Only type templates get an md:spec; md:type takes getXmlId(true) and md:curr
                // takes getXmlId(false) of the same type.
                if (!dynamic_cast<const lumgen::model::TypeTemplate*>(type.get()))
                    continue;
                DOMElement* spec = appendElement(element, "md:spec");
                setAttribute(spec, "md:type", type->getXmlId(true));
                setAttribute(spec, "md:curr", type->getXmlId(false));
            }
    } catch (...) {
        element->release();
        throw;
    }
    parent->appendChild(element);
}

void XMLGenerator::visitSDFScheduleNode(const std::shared_ptr<SDFScheduleNode>&) {}

} // namespace sdf
} // namespace lumgen
