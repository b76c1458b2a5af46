/*
 * Builds the diagram items for nets and their lines. A net keeps its source connector, a map from
 * destination connectors to engine edge ids, and a lines container whose subtree of lines collect
 * walks breadth-first. The net's destinations, and a line's NameRole and CarriesAllRole, all go
 * through that walk. A line stores only the model indexes of its two ends, so its geometry and its
 * net are worked out on each read. Saving writes one edge, found through the first line's
 * destination and named by the session.
 */
#include <editor/sdf/model/NetItem.h>

#include <editor/sdf/model/ConnectorItem.h>
#include <editor/sdf/model/Model.h>

#include <engine/gen/session/SerializationIdSession.h>

#include <lumutil/gen/XMLGenerator.h>

#include <QLineF>
#include <QQueue>

namespace wirebench {
namespace sdf {
namespace model {

// ---- nets ----

NetItem::NetItem(Model* model, ModelItem* parent, ModelItem* source)
    : ModelItem(model, parent, NetKind), source_(source) {}

NetItem::~NetItem() = default;

std::shared_ptr<NetItem> NetItem::create(Model* model, ModelItem* parent, ModelItem* source, ModelItem* destination,
                                         const EdgeId& edge) {
    // The constructor is private, so the net is made with new and wrapped here. The lines
    // container must exist before attach, because data, collect and writeXml use linesItem_
    // without a null check.
    std::shared_ptr<NetItem> net(new NetItem(model, parent, source));
    // The container comes first, so that its attachment is announced before the net's.
    net->linesItem_ = ModelItem::create(model, net.get(), LinesKind);
    // The destination is recorded before attach, so edgeId already answers for it when the net is
    // announced.
    net->destinations_.insert(destination, edge);
    net->attach();
    return net;
}

NetItem::EdgeId NetItem::edgeId(const ModelItem* connector) const {
    // destinations_ is keyed by non-const pointers, so const is cast away only for the lookup. A
    // connector not in the map yields a default-constructed EdgeId.
    return destinations_.value(const_cast<ModelItem*>(connector), EdgeId());
}

QList<ConnectorItem*> NetItem::destinations(const Ptr& from) const {
    QList<ConnectorItem*> found;
    // Only a line is taken as a start. Any other item, or none, makes collect start from the net's
    // first line.
    collect(nullptr, &found, nullptr, from && from->kind() == LineKind ? from : Ptr());
    return found;
}

void NetItem::collect(QList<Ptr>* lines, QList<ConnectorItem*>* destinations, QMap<ConnectorItem*, Ptr>* leafOf,
                      const Ptr& from) const {
    // With no start given and an empty lines container, child(0) is empty, and the walk returns
    // with nothing filled.
    const Ptr start = from ? from : linesItem_->child(0);
    if (!start)
        return;
    QQueue<Ptr> queue;
    queue.enqueue(start);
    while (!queue.isEmpty()) {
        const Ptr item = queue.dequeue();
        if (lines && item->kind() == LineKind)
            lines->append(item);
        // Inner lines only queue their children, so the order is breadth-first. For example, a
        // root with two leaf children yields the root, then both leaves in child order. Only
        // leaves count as reaching a destination.
        if (!item->children().isEmpty()) {
            for (const Ptr& child : item->children())
                queue.enqueue(child);
        } else if (destinations) {
            // Read from the line itself: the lines of a detached net are not in the registry.
            const auto end = model()->item(static_cast<const LineItem*>(item.get())->end());
            // A leaf whose end resolves to nothing, or to an item that is not a connector, is
            // skipped. The destination list can therefore be shorter than the number of leaves.
            if (auto* connector = dynamic_cast<ConnectorItem*>(end.get())) {
                destinations->append(connector);
                if (leafOf)
                    leafOf->insert(connector, item);
            }
        }
    }
}

QVariant NetItem::data(DataRole role) const {
    switch (role) {
    case NetLinesRole:
        return QVariant::fromValue(indexesOf(linesItem_->children()));
    case NetSourceRole:
        return QVariant::fromValue(source_->index());
    default:
        return ModelItem::data(role);
    }
}

void NetItem::writeXml(XERCES_CPP_NAMESPACE::DOMElement* parent, const SessionPtr& session) const {
    const lumutil::gen::XMLGenerator writer(parent);
    XERCES_CPP_NAMESPACE::DOMElement* element = writer.appendElement(parent, "md:net");
    // The "md:net" element is already appended, so the early returns below leave it without an
    // "md:edge" child.
    const Ptr line = linesItem_->child(0);
    if (!line)
        return;
    // The destination is read through the model's LineEndRole for the first line. Only that one
    // destination is written, even when the map holds more.
    const Ptr destination = model()->item(toModelIndex(model()->data(line->index(), LineEndRole)));
    if (!destination || destination->kind() != ConnectorKind)
        return;
    writer.setAttribute(writer.appendElement(element, "md:edge"), "md:edge",
                        util::XmlString(session->getEdgeId(edgeId(destination.get()))));
}

// ---- lines ----

LineItem::LineItem(Model* model, ModelItem* parent, const ModelIndex& start, const ModelIndex& end)
    : ModelItem(model, parent, LineKind), start_(start), end_(end) {}

LineItem::~LineItem() = default;

std::shared_ptr<LineItem> LineItem::create(Model* model, ModelItem* parent, const ModelIndex& start,
                                           const ModelIndex& end) {
    return attachNew(new LineItem(model, parent, start, end));
}

NetItem* LineItem::net() const {
    // Lines may hang under other lines, so the walk climbs parents until it finds a net. A line
    // with no net ancestor gets null.
    for (ModelItem* item = parentItem(); item; item = item->parentItem())
        if (auto* net = dynamic_cast<NetItem*>(item))
            return net;
    return nullptr;
}

QVariant LineItem::data(DataRole role) const {
    const NetItem* owner = net();
    switch (role) {
    case NameRole: {
        if (!owner)
            return QString();
        // The walk starts from this line. For example, a leaf line reaching one connector shows
        // that edge's id in decimal, and a branch reaching two connectors shows empty text.
        const auto reached = owner->destinations(self());
        return reached.size() == 1 ? QString::number(owner->edgeId(reached.first()).value()) : QString();
    }
    case LineStartRole:
        return QVariant::fromValue(start_);
    case LineEndRole:
        return QVariant::fromValue(end_);
    case GeometryRole:
        return QLineF(model()->data(start_, PositionRole).toPointF(), model()->data(end_, PositionRole).toPointF());
    case LineNetRole:
        return owner ? QVariant::fromValue(owner->index()) : QVariant();
    case CarriesAllRole:
        // Compares counts only: true when the subtree from this line reaches as many destinations
        // as the net's first line does. The first line itself is always true.
        return owner && owner->destinations(self()).size() == owner->destinations().size();
    default:
        return ModelItem::data(role);
    }
}

void LineItem::setData(const QVariant& value, DataRole role) {
    // Every other role, GeometryRole included, is ignored here; the geometry is computed anew from
    // the end positions on each read.
    if (role == LineStartRole)
        start_ = toModelIndex(value);
    else if (role == LineEndRole)
        end_ = toModelIndex(value);
}

} // namespace model
} // namespace sdf
} // namespace wirebench
