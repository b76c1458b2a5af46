#pragma once

#include <orvek/vantro/api2/ComId.h>

#include <memory>
#include <mutex>

namespace orvek::vantro::api2 {

namespace detail {
class ComCore;
struct Event;
enum class Kind : unsigned char;
} // namespace detail

namespace protocol {
class Writer;
} // namespace protocol

/// The base of every robot component class: the binding to a connection. A component receives the events of its
/// kind that its connection's pump calls deliver (its callbacks run inside `Com::processEvents` and the other pumps,
/// on the thread that pumps) and sends its commands over that connection. A command given while the connection is
/// not up is dropped; commands report no outcome.
///
/// Threads: commands and `setComId` may be called from any thread, also while another thread pumps. Binding waits
/// for a pump under way on the old and the new connection to finish, so a component is never half bound. Destroy a
/// component while no other thread pumps its connection (a derived class's callbacks could otherwise run while it is
/// half destroyed), and never inside one of its own callbacks.
class ComObject {
public:
    ComObject(const ComObject&) = delete;
    ComObject& operator=(const ComObject&) = delete;

    /// Binds the component to the connection with that id, leaving the one it was bound to. A null id, or the id of
    /// a connection that no longer exists, leaves it unbound: it then receives nothing and its commands go nowhere.
    void setComId(ComId id);
    /// The id given last to `setComId`; null before.
    ComId comId() const;

protected:
    explicit ComObject(detail::Kind kind);
    virtual ~ComObject();

    /// The connection bound now, or null.
    std::shared_ptr<detail::ComCore> core() const;
    /// Sends a command frame over the bound connection; nothing happens when it is unbound or not connected.
    void send(protocol::Writer& frame) const;
    /// Called after each binding change, outside the pump lock, with the connections left and joined (either may be
    /// null); numbered components move their subscriptions here.
    virtual void rebound(detail::ComCore* left, detail::ComCore* joined);

private:
    friend class detail::ComCore;
    /// Delivers one event of this component's kind; runs inside a pump call.
    virtual void handleEvent(const detail::Event& event) = 0;

    const detail::Kind kind_;
    std::mutex bindMutex_;          // serialises setComId and destruction
    mutable std::mutex coreMutex_;  // guards core_ and id_ for readers on other threads
    std::shared_ptr<detail::ComCore> core_;
    ComId id_;
};

} // namespace orvek::vantro::api2
