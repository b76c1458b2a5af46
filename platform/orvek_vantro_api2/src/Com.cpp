/*
 * Com is the user-facing handle of one connection: it owns a shared ComCore, attaches itself so
 * the core can call its callbacks, and forwards each call to the core. Each process method
 * dispatches the queued events of one group of events, or of all groups, on the calling thread.
 */
#include <orvek/vantro/api2/Com.h>

#include "ComCore.h"

namespace orvek::vantro::api2 {

Com::Com(const char* name, bool keepAlive, bool logTraffic)
    : core_(detail::ComCore::create(name ? name : "", keepAlive, logTraffic))
{
    core_->attach(this);
}

Com::~Com()
{
    core_->disconnect();
    // The core is disconnected before this Com is detached, and attach waits on the core's
    // dispatch lock, so a pump running on another thread ends first.
    core_->attach(nullptr);
}

void Com::setAddress(const std::string& address)
{
    core_->setAddress(address);
}

std::string Com::address() const
{
    return core_->address();
}

void Com::connectToServer(bool blocking)
{
    core_->connect(blocking);
}

void Com::disconnectFromServer()
{
    core_->disconnect();
}

bool Com::isConnected() const
{
    return core_->isConnected();
}

std::uint16_t Com::uploadPort() const
{
    return core_->uploadPort();
}

bool Com::isSimulator() const
{
    return core_->isSimulator();
}

ComId Com::id() const
{
    return core_->id();
}

void Com::processEvents()
{
    core_->pump(detail::AllGroups);
}

void Com::processComEvents()
{
    core_->pump(detail::ComGroup);
}

void Com::processPowerButtonEvents()
{
    core_->pump(detail::PowerButtonGroup);
}

void Com::processChargerEvents()
{
    core_->pump(detail::ChargerGroup);
}

void Com::processFactory4Events()
{
    core_->pump(detail::Factory4Group);
}

void Com::comErrorEvent(const char*) {}
void Com::comConnectedEvent() {}
void Com::comClosedEvent() {}
void Com::comLogEvent(const char*, int) {}

} // namespace orvek::vantro::api2
