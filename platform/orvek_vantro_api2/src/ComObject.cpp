/*
 * Binds a component to the connection core registered under an id and forwards its commands to
 * that core. Binding leaves the old core, joins the new one, publishes it, then calls the rebound
 * hook; bindMutex_ keeps binding and destruction apart, while coreMutex_ guards only core_ and
 * id_.
 */
#include <orvek/vantro/api2/ComObject.h>

#include "ComCore.h"

namespace orvek::vantro::api2 {

ComObject::ComObject(detail::Kind kind) : kind_(kind) {}

ComObject::~ComObject()
{
    std::lock_guard<std::mutex> bindLock(bindMutex_);
    std::shared_ptr<detail::ComCore> left;
    {
        std::lock_guard<std::mutex> lock(coreMutex_);
        // Unregistering runs outside coreMutex_, so a callback reading core() while a pump holds
        // the connection lock cannot deadlock with this destructor.
        left = std::move(core_);
    }
    if (left) {
        left->unregisterObject(this);
    }
}

void ComObject::setComId(ComId id)
{
    std::lock_guard<std::mutex> bindLock(bindMutex_);
    std::shared_ptr<detail::ComCore> joined = detail::ComCore::find(id);
    std::shared_ptr<detail::ComCore> left;
    {
        std::lock_guard<std::mutex> lock(coreMutex_);
        left = core_;
        // Same core, including none at all: only the id changes and rebound is not called.
        if (left == joined) {
            id_ = id;
            return;
        }
    }
    if (left) {
        left->unregisterObject(this);
    }
    if (joined) {
        joined->registerObject(this);
    }
    {
        std::lock_guard<std::mutex> lock(coreMutex_);
        core_ = joined;
        id_ = id;
    }
    rebound(left.get(), joined.get());
}

ComId ComObject::comId() const
{
    std::lock_guard<std::mutex> lock(coreMutex_);
    return id_;
}

std::shared_ptr<detail::ComCore> ComObject::core() const
{
    std::lock_guard<std::mutex> lock(coreMutex_);
    return core_;
}

void ComObject::send(protocol::Writer& frame) const
{
    if (std::shared_ptr<detail::ComCore> bound = core()) {
        bound->send(frame);
    }
}

void ComObject::rebound(detail::ComCore*, detail::ComCore*) {}

} // namespace orvek::vantro::api2
