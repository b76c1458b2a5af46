/*
 * Gives the public Simulator its behaviour by owning one Server through a pointer to an Impl and
 * forwarding each operation to it unchanged. The three send methods are the exceptions: each
 * builds one protocol frame with a Writer and hands the finished bytes to Server::send.
 */
#include <vantrosim/Simulator.h>

#include "Server.h"

namespace vantrosim {

// Impl adds nothing of its own; it inherits Server and its constructor, so Simulator holds the
// whole server as one owned object.
struct Simulator::Impl : Server {
    using Server::Server;
};

Simulator::Simulator(Options options) : impl_(std::make_unique<Impl>(std::move(options))) {}

// Defaulted here, where Impl is a complete type, because the unique_ptr must see the full type to
// destroy the Server.
Simulator::~Simulator() = default;

void Simulator::start()
{
    impl_->start();
}

void Simulator::stop()
{
    impl_->stop();
}

std::uint16_t Simulator::port() const
{
    return impl_->port();
}

std::uint16_t Simulator::httpPort() const
{
    return impl_->httpPort();
}

const World& Simulator::world() const
{
    return impl_->world();
}

Robot Simulator::robot() const
{
    return impl_->robot();
}

void Simulator::modifyRobot(const std::function<void(Robot&)>& change)
{
    impl_->modifyRobot(change);
}

void Simulator::pressPowerButton()
{
    impl_->pressPowerButton();
}

void Simulator::pressArmStoreButton()
{
    impl_->pressArmStoreButton();
}

void Simulator::raiseChargerError(unsigned int charger, const std::string& text)
{
    impl_->raiseChargerError(charger, text);
}

void Simulator::sendKordanChargerJson(const std::string& json)
{
    impl_->send(protocol::Writer(protocol::Type::KordanChargerJson).bytes(json.data(), json.size()).finish());
}

void Simulator::sendFleetMessage(unsigned int kind, const std::string& data)
{
    // The cast keeps only the low byte of kind, so a kind of 300 goes out as 44.
    impl_->send(protocol::Writer(protocol::Type::Factory4Message)
                    .u8(static_cast<std::uint8_t>(kind))
                    .bytes(data.data(), data.size())
                    .finish());
}

void Simulator::sendRobotLog(int level, const std::string& text)
{
    impl_->send(protocol::Writer(protocol::Type::RobotLog).i32(level).text(text).finish());
}

bool Simulator::hasClient() const
{
    return impl_->hasClient();
}

unsigned int Simulator::clientsServed() const
{
    return impl_->clientsServed();
}

bool Simulator::waitForClient(bool connected, std::chrono::milliseconds within) const
{
    return impl_->waitForClient(connected, within);
}

void Simulator::dropClient()
{
    impl_->dropClient();
}

std::vector<CommandRecord> Simulator::commands() const
{
    return impl_->commands();
}

void Simulator::clearCommands()
{
    impl_->clearCommands();
}

std::vector<Upload> Simulator::uploads() const
{
    return impl_->uploads();
}

std::vector<Pose> Simulator::path() const
{
    return impl_->path();
}

} // namespace vantrosim
