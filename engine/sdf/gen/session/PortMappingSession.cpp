/*
 * Keeps three structures in step: the entries by edge id, a per-connector index of edge ids to
 * ports, and a per-port count of entries. add and remove update all three together, and unindex
 * erases emptied index entries, so findPort and countEdges only ever see live entries.
 */
#include <engine/sdf/gen/session/PortMappingSession.h>

#include <engine/sdf/Connector.h>
#include <engine/sdf/Port.h>

namespace lumgen {
namespace sdf {
namespace gen {
namespace session {

std::shared_ptr<PortMappingSession> PortMappingSession::create() { return std::make_shared<PortMappingSession>(); }

PortMappingSession::PortMappingSession() = default;

PortMappingSession::~PortMappingSession() = default;

void PortMappingSession::add(const EdgeId& edge, const ConnectorPtr& connector, const PortPtr& port) {
    // The null id is never removed first, so entries filed under it accumulate, one per call.
    if (!edge.isNull())
        remove(edge);
    entries_.emplace(edge, Entry{connector, port});
    // operator[] makes the connector's index on first use; a null connector is filed under the
    // null pointer.
    byConnector_[connector.get()].emplace(edge, port);
    // The count rises for every entry, so a port shared by three edges of one connector counts 3.
    ++usage_[port.get()];
}

void PortMappingSession::remove(const EdgeId& edge) {
    if (edge.isNull())
        return;
    const auto found = entries_.find(edge);
    if (found == entries_.end())
        return;
    unindex(edge, found->second);
    entries_.erase(found);
}

void PortMappingSession::unindex(const EdgeId& edge, const Entry& entry) {
    const auto connector = byConnector_.find(entry.connector.get());
    if (connector != byConnector_.end()) {
        auto& ports = connector->second;
        // remove passes only real edge ids, which have at most one entry, so at most one index
        // entry matches the id and port.
        for (auto it = ports.lower_bound(edge); it != ports.end() && it->first == edge; ++it)
            if (it->second == entry.port) {
                ports.erase(it);
                break;
            }
        // Without this erase, findPort would have to skip connectors whose index is empty.
        if (ports.empty())
            byConnector_.erase(connector);
    }
    const auto used = usage_.find(entry.port.get());
    // Once the count reaches zero the port is dropped, and countEdges then answers 0 from its
    // absence.
    if (used != usage_.end() && --used->second == 0)
        usage_.erase(used);
}

PortMappingSession::PortPtr PortMappingSession::getPort(const EdgeId& edge) const {
    const auto found = entries_.find(edge);
    return found == entries_.end() ? nullptr : found->second.port;
}

PortMappingSession::ConnectorPtr PortMappingSession::getConnector(const EdgeId& edge) const {
    const auto found = entries_.find(edge);
    return found == entries_.end() ? nullptr : found->second.connector;
}

PortMappingSession::PortPtr PortMappingSession::findPort(const Connector& connector) const {
    const auto found = byConnector_.find(&connector);
    return found == byConnector_.end() || found->second.empty() ? nullptr : found->second.begin()->second;
}

std::size_t PortMappingSession::countEdges(const PortPtr& port) const {
    const auto found = usage_.find(port.get());
    return found == usage_.end() ? 0 : found->second;
}

} // namespace session
} // namespace gen
} // namespace sdf
} // namespace lumgen
