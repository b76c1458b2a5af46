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

#include <xercesc/dom/DOMElement.hpp>

namespace lumgen {
namespace sdf {

using util::XmlString;
using XERCES_CPP_NAMESPACE::DOMElement;

namespace {

XmlString text(const std::string& value) { return XmlString(value); }

/// Appends an element to its parent only when it has children.
void appendIfFilled(DOMElement* parent, DOMElement* container) {
    if (container->getFirstChild())
        parent->appendChild(container);
    else
        container->release();
}

} // namespace

XMLGenerator::XMLGenerator(DOMElement* element,
                           std::shared_ptr<lumgen::gen::session::SerializationIdSession> session)
    : lumutil::gen::XMLGenerator(element), session_(std::move(session)) {}

XMLGenerator::~XMLGenerator() = default;

void XMLGenerator::visitModel(const std::shared_ptr<Model>& model) {
    DOMElement* sdf = appendElement("md:sdf");
    setAttribute(sdf, "md:name", model->getName());
    setAttribute(sdf, "md:id", text(model->getIdentifier(*session_)));
    if (model->protection() != Protection_None)
        setAttribute(sdf, "md:protected", text(std::to_string(static_cast<std::int32_t>(model->protection()))));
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
    DOMElement* units = appendElement("md:units");
    DOMElement* edges = appendElement("md:edges");
    try {
        setCurrentElement(units);
        for (SDFGraph::Vertex vertex : graph->getGraph().vertices())
            vertex->bundle.actor->acceptGenerator(*this);
        setCurrentElement(edges);
        for (SDFGraph::Edge edge : graph->getGraph().edges()) {
            const SDFedgeBundle& bundle = edge->bundle;
            DOMElement* element = appendElement(edges, "md:edge");
            setAttribute(element, "md:id", text(session_->addEdge(bundle.id)));
            setAttribute(element, "md:prod", text(std::to_string(bundle.production)));
            setAttribute(element, "md:cons", text(std::to_string(bundle.consumption)));
            setAttribute(element, "md:delay", text(std::to_string(bundle.delay)));
            DOMElement* from = appendElement(element, "md:from");
            setAttribute(from, "md:unit", text(SDFAdjacencyList::source(edge)->bundle.actor->getIdentifier(*session_)));
            setAttribute(from, "md:con", text(bundle.outConnector->getVarName()));
            DOMElement* to = appendElement(element, "md:to");
            setAttribute(to, "md:unit", text(SDFAdjacencyList::target(edge)->bundle.actor->getIdentifier(*session_)));
            setAttribute(to, "md:con", text(bundle.inConnector->getVarName()));
        }
    } catch (...) {
        setCurrentElement(previous);
        throw;
    }
    setCurrentElement(previous);
}

void XMLGenerator::visitActor(const std::shared_ptr<Actor>& actor) {
    // The unit element joins the document once it is complete.
    DOMElement* parent = currentElement();
    DOMElement* unit = createElement(parent, "md:unit");
    try {
        setAttribute(unit, "md:id", text(actor->getIdentifier(*session_)));
        const auto actorType = ActorTypeRegistry::singleton().get(actor->getTypeId());
        setAttribute(unit, "md:type", actorType ? actorType->getXmlId() : XmlString());
        setAttribute(unit, "md:name", actor->getName());
        const device::model::DeviceInstance* instance = actor->getDeviceInstance();
        setAttribute(unit, "md:deviceInstanceName", instance ? instance->instanceName() : XmlString());
        const auto variant = actor->getActorVariant();
        setAttribute(unit, "md:variantName", variant ? variant->getName() : XmlString());

        // Containers are made in the unit but appended only when they hold an entry.
        const auto writeVarExprs = [&](const char* tag, auto begin, auto end, bool withValue, bool connector) {
            if (begin == end)
                return;
            DOMElement* container = createElement(unit, tag);
            for (auto it = begin; it != end; ++it)
                appendVarExpr(container, *it->second, withValue, connector);
            appendIfFilled(unit, container);
        };
        writeVarExprs("md:stateVarExprs", actor->getStateVariablesBegin(), actor->getStateVariablesEnd(), false,
                      false);
        writeVarExprs("md:inVarExprs", actor->getInConnectorsBegin(), actor->getInConnectorsEnd(), true, true);
        writeVarExprs("md:outVarExprs", actor->getOutConnectorsBegin(), actor->getOutConnectorsEnd(), false, true);

        if (const auto& specialization = actor->getActorTypeSpecialization())
            setAttribute(unit, "md:utspec", text(specialization->getIdentifier(*session_, nullptr)));
    } catch (...) {
        unit->release();
        throw;
    }
    parent->appendChild(unit);
}

void XMLGenerator::appendVarExpr(DOMElement* container, lumgen::model::Variable& variable, bool withValue,
                                 bool connector) const {
    DOMElement* expression = appendElement(container, "md:varExpr");
    if (withValue)
        setAttribute(expression, "md:value", text(variable.read().toString()));
    setAttribute(expression, "md:varname", text(variable.getVarName()));
    if (connector) {
        const auto& info = static_cast<Connector&>(variable).getInfo();
        appendVarProperty(expression, lumgen::model::Variable::visibleProperty,
                          orvek::core::variant::Variant(info ? info->visible() : true).toString());
    }
    appendVarProperty(expression, lumgen::model::Variable::debugProperty,
                      variable.getProperty(lumgen::model::Variable::debugProperty).toString());
}

void XMLGenerator::appendVarProperty(DOMElement* target, const std::string& name, const std::string& value) const {
    DOMElement* property = appendElement(target, "md:varProperty");
    setAttribute(property, "md:name", text(name));
    setAttribute(property, "md:value", text(value));
}

void XMLGenerator::visitActorTypeSpecialization(const std::shared_ptr<ActorTypeSpecialization>& specialization) {
    DOMElement* parent = currentElement();
    DOMElement* element = createElement(parent, "md:utspec");
    try {
        setAttribute(element, "md:id", text(specialization->getIdentifier(*session_, nullptr)));
        if (const lumgen::model::TypeRegistry* types = specialization->getUnitTypes())
            for (auto it = types->getByXmlIdBegin(); it != types->getByXmlIdEnd(); ++it) {
                const auto& type = lumgen::model::TypeRegistry::valueFromIterator(it);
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
