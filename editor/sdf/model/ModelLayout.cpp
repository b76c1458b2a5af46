// The diagram's layout in the project file: the element "md:sdf" below "md:layout/md:sdfs" that holds where
// each unit block stands, its size and name display, the nets that are drawn, the free texts, the display
// mode and the tab's window state. Units and edges are named by the ids of the file's serialisation-id
// session, the ids the engine's part of the same document gives them.

#include <editor/project/Texts.h>
#include <editor/sdf/model/ActorItem.h>
#include <editor/sdf/model/Model.h>

#include <engine/gen/session/SerializationIdSession.h>
#include <engine/sdf/Actor.h>
#include <engine/sdf/Model.h>

#include <lumutil/DOMUtil.h>
#include <lumutil/Exception.h>
#include <lumutil/Log.h>
#include <lumutil/gen/XMLGenerator.h>

#include <xercesc/dom/DOM.hpp>

#include <string>

namespace wirebench {
namespace sdf {
namespace model {

using util::DOMUtil;
using util::XmlString;
using XERCES_CPP_NAMESPACE::DOMElement;
using XERCES_CPP_NAMESPACE::DOMNode;

namespace {

// Attribute text of an integer; for example, 3 becomes "3".
XmlString number(int value) { return XmlString(std::to_string(value)); }

/// Whether the node is an element of that qualified name.
bool isElement(const DOMNode* node, const char* name) {
    return node && node->getNodeType() == DOMNode::ELEMENT_NODE && DOMUtil::getName(node) == XmlString(name);
}

/// The first connector of the unit item in the role's list (InputsRole, OutputsRole) whose name is the
/// given one; empty when there is none.
Model::ItemPtr connectorNamed(const Model& model, const ModelIndex& unit, DataRole side, const QString& name) {
    // Reads the unit's connector list through the model's data role and compares each connector's
    // NameRole with the name. The first match wins, so of two connectors with the same name the
    // earlier one in the list is returned.
    for (const ModelIndex& connector : model.data(unit, side).value<ModelIndexList>())
        if (model.data(connector, NameRole).toString() == name)
            return model.item(connector);
    return nullptr;
}

} // namespace

const QMap<QString, const DOMElement*>& EngineEdges::of(const DOMElement* layoutElement) {
    // The map is built once per EngineEdges object. Later calls return it unchanged even when
    // given another layout element, so one object can serve every program read from the same
    // document.
    if (gathered_)
        return elements_;
    // Looked up by the attribute itself, so that no schema or ID marking is needed; of equal ids the last counts.
    elements_.clear();
    // Searches from the document root rather than from the layout element, because the edges sit
    // in the engine's part of the document, under md:sdfs/md:sdf/md:edges.
    const DOMElement* root = layoutElement->getOwnerDocument()->getDocumentElement();
    const DOMElement* programs = root ? DOMUtil::getUniqueChildElementByName(root, XmlString("md:sdfs"), false) : nullptr;
    // A missing md:sdfs or md:edges is asked for with the optional flag, and only leaves the map
    // without those edges.
    if (programs)
        for (const DOMElement* program : DOMUtil::getChildElementsByName(programs, XmlString("md:sdf")))
            if (const DOMElement* list = DOMUtil::getUniqueChildElementByName(program, XmlString("md:edges"), false))
                for (const DOMElement* edge : DOMUtil::getChildElementsByName(list, XmlString("md:edge")))
                    elements_.insert(project::toQString(DOMUtil::getAttribute(edge, XmlString("md:id"))), edge);
    gathered_ = true;
    return elements_;
}

// Reads the display mode before init and the layout after it. When no shared EngineEdges is
// passed, a local one serves this call only, so the document's edges are gathered again for this
// model.
std::shared_ptr<Model> Model::create(const std::shared_ptr<lumgen::sdf::Model>& program, const DOMElement* element,
                                     project::Project* project, const SessionPtr& session, EngineEdges* edges) {
    registerMetaTypes();
    std::shared_ptr<Model> model(new Model(program, project));
    model->readDisplayMode(element);
    model->init();
    EngineEdges own;
    model->readLayout(element, session, edges ? *edges : own);
    return model;
}

void Model::readDisplayMode(const DOMElement* element) {
    // Starts from Plain. md:showToolTips is read after md:showData, so when both are true the
    // tool-tip mode wins. A missing md:showData skips both reads and leaves Plain, while a missing
    // md:showToolTips alone keeps a ShowData already read.
    displayMode_ = Plain;
    // A missing attribute ends the reading of the two; what was read stays.
    try {
        if (DOMUtil::getBooleanAttribute(element, XmlString("md:showData")))
            displayMode_ = ShowData;
        else if (displayMode_ == ShowData)
            displayMode_ = Plain;
        if (DOMUtil::getBooleanAttribute(element, XmlString("md:showToolTips")))
            displayMode_ = ShowToolTips;
        else if (displayMode_ == ShowToolTips)
            displayMode_ = Plain;
    } catch (const util::Exception&) {
    }
}

void Model::readLayout(const DOMElement* element, const SessionPtr& session, EngineEdges& engineEdges) {
    // The view state is optional. It is stored as hex text, which is decoded back to the bytes
    // that saveLayout wrote.
    if (const DOMElement* view = DOMUtil::getUniqueChildElementByName(element, XmlString("md:sdfViewLayout"), false))
        viewState_ =
            QByteArray::fromHex(project::toQString(DOMUtil::getAttribute(view, XmlString("md:data"))).toLatin1());

    // Maps each engine unit placed by this layout to its new item's index, so that readNet can
    // find the connectors at an edge's two ends.
    QMap<lumgen::sdf::Actor*, ModelIndex> units;
    // The units, nets and texts lists are asked for with the required flag, unlike the optional
    // elements, which are read with false.
    const DOMElement* unitList = DOMUtil::getUniqueChildElementByName(element, XmlString("md:units"), true);
    for (const DOMElement* unit : DOMUtil::getChildElementsByName(unitList, XmlString("md:unit"))) {
        // Unlike width and height, no catch guards x and y, so a missing one ends the whole read
        // with its exception.
        const int x = DOMUtil::getIntAttribute(unit, XmlString("md:x"));
        const int y = DOMUtil::getIntAttribute(unit, XmlString("md:y"));
        int width = -1;
        int height = -1;
        // Width and height are optional. If width is missing, both stay -1; if only height is
        // missing, width keeps its read value and height stays -1.
        try {
            width = DOMUtil::getIntAttribute(unit, XmlString("md:width"));
            height = DOMUtil::getIntAttribute(unit, XmlString("md:height"));
        } catch (const util::Exception&) {
        }
        // Only the exact value "visible" shows the name; any other value hides it.
        const bool nameShown = DOMUtil::getAttribute(unit, XmlString("md:nameDisplay")) == XmlString("visible");
        const XmlString id = DOMUtil::getAttribute(unit, XmlString("md:unit"));
        lumgen::sdf::Actor* actor = session->getActor(id);
        const std::shared_ptr<lumgen::sdf::Actor> engineUnit = actor ? actor->getPtr() : nullptr;
        // A unit the session does not know, or one belonging to another program, is logged and
        // skipped, so a layout naming stale units still loads the rest.
        if (!engineUnit || engineUnit->getModel() != engine_.get()) {
            lumutil::Log::singleton() << lumutil::Log::Warning << lumutil::Log::logFile(unit) << "The layout names unit \""
                                      << id << "\", which the program \"" << engine_->getName()
                                      << "\" does not have; it is left out." << '\n';
            continue;
        }
        const auto item =
            createActorItem(engineUnit, QPointF(x, y), QSize(width, height), nameShown, false);
        units.insert(engineUnit.get(), item->index());
        // The dialog layout is optional; when present, its object name is stored on the item under
        // DialogObjectNameRole.
        if (const DOMElement* dialog =
                DOMUtil::getUniqueChildElementByName(unit, XmlString("md:unitDialogLayout"), false))
            item->setData(project::toQString(DOMUtil::getAttribute(dialog, XmlString("md:objectName"))),
                          DialogObjectNameRole);
    }

    const DOMElement* netList = DOMUtil::getUniqueChildElementByName(element, XmlString("md:nets"), true);
    // Nets are read only after every unit item exists, so both ends of an edge can be resolved.
    // With a shared EngineEdges, this call is a lookup after the first program.
    const QMap<QString, const DOMElement*>& edges = engineEdges.of(element);
    for (const DOMElement* net : DOMUtil::getChildElementsByName(netList, XmlString("md:net")))
        readNet(net, session, units, edges);

    // Free texts need x, y and text; they are read last and are independent of units and nets.
    const DOMElement* textList = DOMUtil::getUniqueChildElementByName(element, XmlString("md:texts"), true);
    for (const DOMElement* text : DOMUtil::getChildElementsByName(textList, XmlString("md:text")))
        createText(QPointF(DOMUtil::getIntAttribute(text, XmlString("md:x")),
                           DOMUtil::getIntAttribute(text, XmlString("md:y"))),
                   project::toQString(DOMUtil::getAttribute(text, XmlString("md:text"))));
}

// Walks the net element recursively. md:net and md:point are containers whose children are visited
// in document order, any other node is ignored, and each md:edge becomes one net from its engine
// edge's source connector to its destination connector.
void Model::readNet(const DOMNode* node, const SessionPtr& session, const QMap<lumgen::sdf::Actor*, ModelIndex>& units,
                    const QMap<QString, const DOMElement*>& edges) {
    if (isElement(node, "md:net") || isElement(node, "md:point")) {
        for (const DOMNode* child = node->getFirstChild(); child; child = child->getNextSibling())
            readNet(child, session, units, edges);
        return;
    }
    if (!isElement(node, "md:edge"))
        return;
    const auto* element = static_cast<const DOMElement*>(node);
    const XmlString id = DOMUtil::getAttribute(element, XmlString("md:edge"));
    // The session id gives the edge to hand to createNet. The engine's md:edge element with the
    // same md:id supplies the edge's two ends.
    const EdgeId edge = session->getEdge(id);
    const DOMElement* engineEdge = edges.value(project::toQString(id), nullptr);
    const DOMElement* from =
        engineEdge ? DOMUtil::getUniqueChildElementByName(engineEdge, XmlString("md:from"), false) : nullptr;
    const DOMElement* to = engineEdge ? DOMUtil::getUniqueChildElementByName(engineEdge, XmlString("md:to"), false) : nullptr;
    ItemPtr source;
    ItemPtr destination;
    // A null session edge, an id with no engine element, or an element lacking md:from or md:to
    // leaves both ends empty, which leads to the warning below.
    if (!edge.isNull() && from && to) {
        lumgen::sdf::Actor* sourceUnit = session->getActor(DOMUtil::getAttribute(from, XmlString("md:unit")));
        lumgen::sdf::Actor* destinationUnit = session->getActor(DOMUtil::getAttribute(to, XmlString("md:unit")));
        // Ends in units that the layout left out are rejected here, because connectors are only
        // looked up through the items placed above.
        if (units.contains(sourceUnit) && units.contains(destinationUnit)) {
            // The source is looked for among the unit's outputs and the destination among its
            // inputs, each matched by its md:con name.
            source = connectorNamed(*this, units.value(sourceUnit), OutputsRole,
                                    project::toQString(DOMUtil::getAttribute(from, XmlString("md:con"))));
            destination = connectorNamed(*this, units.value(destinationUnit), InputsRole,
                                         project::toQString(DOMUtil::getAttribute(to, XmlString("md:con"))));
        }
    }
    if (!source || !destination) {
        lumutil::Log::singleton() << lumutil::Log::Warning << lumutil::Log::logFile(element)
                                  << "The layout's net over edge \"" << id << "\" names no edge between units of the program \""
                                  << engine_->getName() << "\"; it is left out." << '\n';
        return;
    }
    createNet(source, destination, edge);
}

// Appends one md:sdf element for this program under sdfs. It holds the program's session id, the
// tab attributes, the display flags, the view state and the three item lists, in the order that
// readLayout reads them.
void Model::saveLayout(DOMElement* sdfs, const SessionPtr& session, const QByteArray& viewState, int tab, bool active) {
    const lumutil::gen::XMLGenerator writer(sdfs);
    DOMElement* element = writer.appendElement(sdfs, XmlString("md:sdf"));
    writer.setAttribute(element, XmlString("md:sdfmodel"), XmlString(session->getSDFModelId(engine_.get())));
    // A negative tab writes no md:tab attribute, and an inactive tab writes no md:active
    // attribute.
    if (tab >= 0)
        writer.setAttribute(element, XmlString("md:tab"), number(tab));
    if (active)
        writer.setAttribute(element, XmlString("md:active"), XmlString("true"));
    // Both display flags are always written, and at most one of them is true, as readDisplayMode
    // expects.
    writer.setAttribute(element, XmlString("md:showData"), XmlString(displayMode_ == ShowData ? "true" : "false"));
    writer.setAttribute(element, XmlString("md:showToolTips"),
                        XmlString(displayMode_ == ShowToolTips ? "true" : "false"));

    // A non-empty viewState replaces the stored one.
    if (!viewState.isEmpty())
        viewState_ = viewState;
    // Written as hex text, which readLayout decodes with QByteArray::fromHex.
    writer.setAttribute(writer.appendElement(element, XmlString("md:sdfViewLayout")), XmlString("md:data"),
                        XmlString(viewState.toHex().toStdString()));
    // Each container's children append their own elements to a fresh list. An item that only has
    // the base writeXml adds nothing.
    const struct {
        const char* name;
        const ItemPtr& container;
    } parts[] = {{"md:units", units_}, {"md:nets", nets_}, {"md:texts", texts_}};
    for (const auto& part : parts) {
        DOMElement* list = writer.appendElement(element, XmlString(part.name));
        for (const ItemPtr& item : part.container->children())
            item->writeXml(list, session);
    }
}

} // namespace model
} // namespace sdf
} // namespace wirebench
