#pragma once

#include <engine/model/UniqueId.h>

#include <map>
#include <memory>

namespace lumgen {

class SDFedge;

namespace sdf {

class Connector;
class Port;

namespace gen {
namespace session {

/// Which port serves which edge of a data-flow program: entries of (edge id, source connector,
/// port) in ascending edge id. A real edge id occurs at most once; entries under the null id (ports
/// of connectors without edges) may repeat. All edges that leave one output connector share that
/// connector's port.
///
/// Lookups by edge id and by connector are logarithmic. The session does not lock: its owner
/// changes it only while nobody walks it (a run changes it under the program's exclusive lock).
class PortMappingSession {
public:
    using EdgeId = util::UniqueId<SDFedge>;
    using ConnectorPtr = std::shared_ptr<Connector>;
    using PortPtr = std::shared_ptr<Port>;

    struct Entry {
        ConnectorPtr connector;
        PortPtr port;
    };
    using Entries = std::multimap<EdgeId, Entry>;
    using const_iterator = Entries::const_iterator;

    static std::shared_ptr<PortMappingSession> create();
    PortMappingSession();
    PortMappingSession(const PortMappingSession&) = delete;
    PortMappingSession& operator=(const PortMappingSession&) = delete;
    ~PortMappingSession();

    /// Adds the entry. An entry under a real edge id replaces one filed under that id before.
    void add(const EdgeId& edge, const ConnectorPtr& connector, const PortPtr& port);
    /// Removes the entry of a real edge id; an unknown id is ignored.
    void remove(const EdgeId& edge);

    /// The port of the edge; empty when the edge is not mapped.
    PortPtr getPort(const EdgeId& edge) const;
    /// The source connector of the edge; empty when the edge is not mapped.
    ConnectorPtr getConnector(const EdgeId& edge) const;
    /// The port of the connector's first entry in edge-id order; empty when it has none.
    PortPtr findPort(const Connector& connector) const;
    PortPtr findPort(const ConnectorPtr& connector) const { return connector ? findPort(*connector) : nullptr; }
    /// How many entries use the port.
    std::size_t countEdges(const PortPtr& port) const;

    bool contains(const EdgeId& edge) const { return entries_.find(edge) != entries_.end(); }
    std::size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }
    const_iterator begin() const { return entries_.begin(); }
    const_iterator end() const { return entries_.end(); }

private:
    /// Removes the index entry of one mapping entry.
    void unindex(const EdgeId& edge, const Entry& entry);

    Entries entries_;
    /// Per connector, its entries' edge ids and ports in edge-id order.
    std::map<const Connector*, std::multimap<EdgeId, PortPtr>> byConnector_;
    /// Per port, how many entries use it.
    std::map<const Port*, std::size_t> usage_;
};

} // namespace session
} // namespace gen
} // namespace sdf
} // namespace lumgen
