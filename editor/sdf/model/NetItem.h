#pragma once

#include <editor/sdf/model/ModelItem.h>

#include <engine/model/UniqueId.h>
#include <engine/sdf/EdgePlace.h>

#include <QList>
#include <QMap>

#include <memory>
#include <utility>

namespace lumgen {
class SDFedge;
} // namespace lumgen

namespace wirebench {
namespace sdf {
namespace model {

class ConnectorItem;

/// A net (ItemKind NetKind): one engine edge from an output connector to an input connector, with the
/// line that joins them under its lines container (LinesKind). The lines of a net form a tree; a leaf
/// line ends at a destination connector. Every net the editor builds has one destination and one line.
///
/// Answers IndexRole, KindRole, NetLinesRole (the direct children of its lines container) and
/// NetSourceRole; accepts nothing.
class NetItem : public ModelItem {
public:
    using EdgeId = util::UniqueId<lumgen::SDFedge>;
    using Destinations = QMap<ModelItem*, EdgeId>;
    /// Where the edges stood in the engine graph, by destination connector item.
    using Places = QMap<ModelItem*, lumgen::sdf::EdgePlace>;

    /// A net from the source to the destination connector over the engine edge, attached under the
    /// parent after its lines container. The line itself is made by the model (Model::createLine).
    static std::shared_ptr<NetItem> create(Model* model, ModelItem* parent, ModelItem* source, ModelItem* destination,
                                           const EdgeId& edge);
    ~NetItem() override;

    const Ptr& linesItem() const { return linesItem_; }
    /// The output connector item the net starts at.
    ModelItem* source() const { return source_; }
    /// Destination connector item to the id of the engine edge that reaches it.
    const Destinations& destinationEdges() const { return destinations_; }
    /// The id of the edge into that destination; a fresh id, which names no edge, for a connector that
    /// is no destination of this net.
    EdgeId edgeId(const ModelItem* connector) const;
    /// The destination connectors reached from the line `from` (a line of the net), else from the net's
    /// first line.
    QList<ConnectorItem*> destinations(const Ptr& from = Ptr()) const;
    /// Walks the lines breadth-first from `from` (empty: the net's first line) and fills what is wanted
    /// (a null pointer: not wanted): the lines met, the destination connectors of the leaves, and each
    /// destination's leaf line.
    void collect(QList<Ptr>* lines, QList<ConnectorItem*>* destinations, QMap<ConnectorItem*, Ptr>* leafOf,
                 const Ptr& from = Ptr()) const;

    /// Where the model's removeNet found the net's edges; insertNet takes them back (empty after).
    void setPlaces(const Places& places) { places_ = places; }
    Places takePlaces() { return std::exchange(places_, Places()); }

    QVariant data(DataRole role) const override;
    /// "md:net" with, for the destination of the first line, an "md:edge" child naming the edge by
    /// its serialisation id.
    void writeXml(XERCES_CPP_NAMESPACE::DOMElement* parent, const SessionPtr& session) const override;

private:
    NetItem(Model* model, ModelItem* parent, ModelItem* source);

    Ptr linesItem_;
    ModelItem* source_;
    Destinations destinations_;
    Places places_;
};

/// A line of a net (ItemKind LineKind) from the item at its source side to the item at its destination
/// side (connectors). It holds no geometry: GeometryRole is computed from the two positions.
///
/// Answers NameRole (the edge id in decimal when the line leads to exactly one destination, else
/// empty), LineStartRole, LineEndRole, GeometryRole, LineNetRole and CarriesAllRole; accepts
/// LineStartRole and LineEndRole (GeometryRole is written only to announce a move).
class LineItem : public ModelItem {
public:
    /// A line attached under the parent (a lines container or a line). Only Model::createLine makes
    /// lines; it then tells both connectors.
    static std::shared_ptr<LineItem> create(Model* model, ModelItem* parent, const ModelIndex& start,
                                            const ModelIndex& end);
    ~LineItem() override;

    const ModelIndex& start() const { return start_; }
    const ModelIndex& end() const { return end_; }
    /// The nearest ancestor that is a net.
    NetItem* net() const;

    QVariant data(DataRole role) const override;
    void setData(const QVariant& value, DataRole role) override;

private:
    LineItem(Model* model, ModelItem* parent, const ModelIndex& start, const ModelIndex& end);

    ModelIndex start_;
    ModelIndex end_;
};

} // namespace model
} // namespace sdf
} // namespace wirebench
