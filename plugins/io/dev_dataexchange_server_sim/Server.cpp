#include "Server.h"

#include <orvek/core/TextEnd.h>
#include <orvek/dataexchange/configuration/Item.h>

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

namespace dataexchangeserver {

namespace {

using orvek::core::Variant;
using orvek::core::text::endsWith;
using orvek::dataexchange::DataType;
using orvek::dataexchange::configuration::Item;

// The roles of the messages to the device's observers.
constexpr auto ErrorMessage = static_cast<plugin::plugin::DataRole>(1000);
constexpr auto ClientConnected = static_cast<plugin::plugin::DataRole>(1001);
constexpr auto ClientDisconnected = static_cast<plugin::plugin::DataRole>(1002);

/// The channel type of a reader unit type, by the ending of its id (tested in this order); none for another type.
std::optional<DataType> readerType(const char* unitType) {
    static const std::pair<const char*, DataType> endings[] = {
        {"Reader U32", DataType::U32},         {"Reader I32", DataType::I32},
        {"Reader Float32", DataType::Float32}, {"Reader String", DataType::String},
        {"Reader Float Array", DataType::FloatArray},
    };
    const std::string id = unitType ? unitType : "";
    for (const auto& [ending, type] : endings)
        if (endsWith(id, ending))
            return type;
    return std::nullopt;
}

/// Writer variants are named by their channel and the letter "w"; a reader's channel may end in "w" too
/// ("flow"), so the unit type decides where it is known.
bool isWriterId(const char* variant) { return variant && endsWith(variant, "w"); }

bool isWriterType(const char* unitType) {
    return unitType && std::string(unitType).find("Data Exchange Writer") != std::string::npos;
}

std::string textOf(const Variant& value) {
    if (const auto* text = value.get<std::string>())
        return *text;
    return value.isEmpty() ? std::string() : value.toString();
}

/// A pair of a client's address (as text) and port, as the messages carry it.
Variant peer(const QHostAddress& address, quint16 port) {
    return Variant(std::pair<std::string, std::uint16_t>(address.toString().toStdString(), port));
}

} // namespace

Server::Server(plugin::simulation::DeviceDelegate& delegate, plugin::simulation::Device* parent)
    : Device(delegate, parent), server_(std::make_unique<orvek::dataexchange::server::Server>()) {
    qRegisterMetaType<orvek::core::variant::Variant>("orvek::core::variant::Variant");
    qRegisterMetaType<orvek::dataexchange::DataType>("orvek::dataexchange::DataType");
    qRegisterMetaType<QAbstractSocket::SocketError>("QAbstractSocket::SocketError");
    // The slots run on the thread that emits, as the library's signals come.
    using Library = orvek::dataexchange::server::Server;
    using Self = dataexchangeserver::Server;
    const Library* server = server_.get();
    const auto direct = Qt::DirectConnection;
    QObject::connect(server, &Library::serverError, this, &Self::on_server_serverError, direct);
    QObject::connect(server, &Library::clientError, this, &Self::on_server_clientError, direct);
    QObject::connect(server, &Library::clientConnected, this, &Self::on_server_clientConnected, direct);
    QObject::connect(server, &Library::clientDisconnected, this, &Self::on_server_clientDisconnected, direct);
    QObject::connect(server, &Library::dataReceived, this, &Self::on_server_dataReceived, direct);
    QObject::connect(server, &Library::listening, this, &Self::on_server_listening, direct);
    QObject::connect(server, &Library::closed, this, &Self::on_server_closed, direct);
}

Server::~Server() {
    // The device goes: its server's last words reach nobody.
    server_->disconnect(this);
    server_.reset();
}

void Server::init() {
    char** names = nullptr;
    char** unitTypes = nullptr;
    int count = 0;
    getActorVariants(&names, &unitTypes, &count);
    for (int i = 0; i < count && names && unitTypes; ++i)
        if (const std::optional<DataType> type = readerType(unitTypes[i]))
            server_->configuration().addItem(names[i] ? names[i] : "", *type);
}

void Server::open() {
    server_->setAddress(QString::fromStdString(textOf(readConfigVariable("address"))));
    server_->listen(readConfigVariable("port").toInt(), false);
}

void Server::close() { server_->close(); }

void Server::start() {}

void Server::stop() {}

void Server::read() {
    char** names = nullptr;
    int count = 0;
    getInputs(&names, &count);
    for (int i = 0; i < count && names; ++i) {
        const std::string name = names[i] ? names[i] : "";
        if (!server_->configuration().contains(name)) {
            writeStateVariable("error", Variant("Configuration does not contain a channel with name " + name));
            continue;
        }
        // Before its first value a channel has nothing to give; the input keeps what it holds.
        const Variant value = server_->configuration().data(name);
        if (!value.isEmpty())
            writeInput(name.c_str(), value);
    }
}

void Server::write() {
    char** names = nullptr;
    int count = 0;
    getOutputs(&names, &count);
    for (int i = 0; i < count && names; ++i) {
        if (!names[i] || getActorVariantGlobalUseCount(names[i]) <= 0)
            continue;
        const std::string name = names[i];
        server_->sendData(name.substr(0, name.empty() ? 0 : name.size() - 1), readOutput(names[i]));
    }
    server_->setQueuedSendingInterval(readConfigVariable("queuedSendingInterval").toUInt());
}

void Server::on_actorVariantAdded(const char* variant, const char* unitType) {
    if (isWriterType(unitType) || (isWriterId(variant) && !readerType(unitType)))
        return;
    if (const std::optional<DataType> type = readerType(unitType))
        server_->configuration().addItem(variant ? variant : "", *type);
    Device::on_actorVariantAdded(variant, unitType);
}

void Server::on_actorVariantRemoved(const char* variant) {
    // A reader's variant is known by its channel; any other id ending in "w" is a writer's.
    if (isWriterId(variant) && !server_->configuration().contains(variant))
        return;
    server_->configuration().removeItem(variant ? variant : "");
    Device::on_actorVariantRemoved(variant);
}

Variant Server::simulationDirectExec(const Variant& command, const Variant& argument) {
    switch (command.toInt()) {
    case 0:
        return Variant(server_->isListening());
    case 1: {
        const Item* item = argument.get<Item>();
        return Variant(server_->configuration().addItem(item ? *item : Item()));
    }
    case 2:
        return Variant(server_->configuration().removeItem(textOf(argument)));
    default:
        return Variant();
    }
}

bool Server::isConnected() const { return server_->isListening(); }

void Server::on_server_serverError(QAbstractSocket::SocketError, const QString& text) {
    postMessage(ErrorMessage, Variant(text.toStdString()));
}

void Server::on_server_clientError(QAbstractSocket::SocketError, const QString& text) {
    postMessage(ErrorMessage, Variant(text.toStdString()));
}

void Server::on_server_clientConnected(const QHostAddress& address, quint16 port) {
    postMessage(ClientConnected, peer(address, port));
}

void Server::on_server_clientDisconnected(const QHostAddress& address, quint16 port) {
    postMessage(ClientDisconnected, peer(address, port));
}

void Server::on_server_dataReceived(const QString&, DataType, const orvek::core::variant::Variant&) {}

void Server::on_server_listening() { connected(); }

void Server::on_server_closed() { disconnected(); }

} // namespace dataexchangeserver
