/*
 * Serves channel values to TCP clients: acceptClients takes each connection into clients_ and
 * sends it the configuration, readClient decodes a bounded number of frames per turn, and
 * handleMessage stores Data messages in the configuration or answers with an Error frame. Outgoing
 * values take another path: sendData keeps the latest value per name under pendingMutex_ and
 * queues scheduleSending on the server's thread, which batches the values into one buffer per
 * interval through sendPending. Only forgetClient erases from clients_, and because signal
 * handlers may drop clients or close the server, the code looks clients up again after emits that
 * can run such handlers.
 */
#include <orvek/dataexchange/server/Server.h>

#include <orvek/core/Log.h>

#include <QMetaObject>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <vector>

namespace orvek::dataexchange::server {

namespace {

/// Bytes taken from a client's socket before they are decoded: room for one whole frame of the largest size.
constexpr std::size_t inputLimit = protocol::headerSize + protocol::maxMessageSize;

QString peerName(const QHostAddress& address, quint16 port) {
    return address.toString() + QLatin1Char(':') + QString::number(port);
}

// Types passed as signal arguments need registering so that queued connections, which copy their
// arguments, can carry them across threads.
void registerTypes() {
    qRegisterMetaType<orvek::core::variant::Variant>("orvek::core::variant::Variant");
    qRegisterMetaType<orvek::dataexchange::DataType>("orvek::dataexchange::DataType");
    qRegisterMetaType<QAbstractSocket::SocketError>("QAbstractSocket::SocketError");
}

} // namespace

/// A connected client: its socket (a child of the server), where it connects from, and the bytes taken from
/// its socket that are not decoded yet.
struct Server::Client {
    QTcpSocket* socket = nullptr;
    QHostAddress address;
    quint16 port = 0;
    QByteArray input;
};

Server::Server(QObject* parent)
    : QObject(parent), configuration_(std::make_unique<configuration::Configuration>()),
      tcpServer_(new QTcpServer(this)), sendTimer_(new QTimer(this)) {
    registerTypes();
    sendTimer_->setSingleShot(true);
    connect(sendTimer_, &QTimer::timeout, this, &Server::sendPending);
    connect(tcpServer_, &QTcpServer::newConnection, this, &Server::acceptClients);
    connect(tcpServer_, &QTcpServer::acceptError, this,
            [this](QAbstractSocket::SocketError error) { emit serverError(error, tcpServer_->errorString()); });
    // Changes may come from any thread; the clients hear of them on the server's.
    connect(configuration_.get(), &configuration::Configuration::changed, this, &Server::announceConfiguration,
            Qt::QueuedConnection);
}

Server::~Server() {
    // Nobody hears of the clients and the server going at destruction.
    blockSignals(true);
    close();
}

void Server::setAddress(const QString& address) { addressText_ = address; }

bool Server::listen(int port, bool anyAddress) {
    // A repeated call reports success again without rebinding, even with another port or
    // anyAddress.
    if (tcpServer_->isListening()) {
        emit listening();
        return true;
    }
    // A failure is told as an error, and the server stays closed: whoever waits for it to listen hears so.
    const auto fail = [this](QAbstractSocket::SocketError error, const QString& text) {
        emit serverError(error, text);
        emit closed();
        return false;
    };
    if (port < 0 || port > 65535)
        return fail(QAbstractSocket::UnsupportedSocketOperationError, QStringLiteral("Invalid port %1").arg(port));
    // Local host unless anyAddress is set; a blank address text keeps it, while text that does not
    // parse fails instead of falling back.
    QHostAddress address(QHostAddress::LocalHost);
    if (anyAddress)
        address = QHostAddress(QHostAddress::Any);
    else if (!addressText_.trimmed().isEmpty() && !address.setAddress(addressText_.trimmed()))
        return fail(QAbstractSocket::HostNotFoundError, QStringLiteral("Invalid server address \"%1\"").arg(addressText_));
    if (!tcpServer_->listen(address, static_cast<quint16>(port)))
        return fail(tcpServer_->serverError(), tcpServer_->errorString());
    listening_ = true;
    emit listening();
    return true;
}

void Server::close() {
    if (!tcpServer_->isListening() && clients_.empty())
        return;
    tcpServer_->close();
    // Aborting a socket may emit disconnected and erase it from clients_, so the sockets are
    // copied first and QPointer skips any already destroyed.
    std::vector<QPointer<QTcpSocket>> sockets;
    for (const auto& [socket, client] : clients_)
        sockets.emplace_back(socket);
    for (const QPointer<QTcpSocket>& socket : sockets)
        if (socket)
            socket->abort();
    // A socket that reported no disconnection is forgotten all the same.
    while (!clients_.empty())
        forgetClient(clients_.begin()->first);
    sendTimer_->stop();
    // exchange reads and clears in one step, so closed is emitted once even if close runs again.
    const bool wasListening = listening_.exchange(false);
    if (wasListening)
        emit closed();
}

quint16 Server::serverPort() const { return tcpServer_->isListening() ? tcpServer_->serverPort() : 0; }

void Server::acceptClients() {
    while (QTcpSocket* socket = tcpServer_->nextPendingConnection()) {
        auto client = std::make_unique<Client>();
        client->socket = socket;
        client->address = socket->peerAddress();
        client->port = socket->peerPort();
        // A client that sends faster than it is read waits in its socket's buffer and then in the network.
        socket->setReadBufferSize(static_cast<qint64>(inputLimit));
        // The Client lives on the heap, so this reference holds across the move into the map until
        // forgetClient erases it.
        Client& added = *client;
        clients_.emplace(socket, std::move(client));
        // Handlers capture the socket, not the Client, and look it up again, since the client may
        // have been forgotten before they run.
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { readClient(socket); });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] { forgetClient(socket); });
        connect(socket, &QAbstractSocket::errorOccurred, this, [this, socket](QAbstractSocket::SocketError error) {
            // The peer's ordinary goodbye is no error.
            if (error != QAbstractSocket::RemoteHostClosedError && clients_.count(socket))
                emit clientError(error, socket->errorString());
        });
        emit clientConnected(added.address, added.port);
        // A handler of clientConnected may have closed the server; a client still present gets the
        // current configuration as its first frame.
        if (clients_.count(socket))
            sendFrame(added, protocol::encodeConfiguration(configuration_->items()));
    }
}

void Server::readClient(QTcpSocket* socket) {
    const auto found = clients_.find(socket);
    if (found == clients_.end())
        return;
    Client& client = *found->second;
    // Decoded messages are cut from the input only when more bytes are needed, and at the end of the turn.
    std::size_t offset = 0;
    const auto held = [&] { return static_cast<std::size_t>(client.input.size()) - offset; };
    // Only completed messages count against messagesPerTurn; the loop also ends on a drop, a
    // failed handling or input that is incomplete with nothing more to read.
    for (int taken = 0; taken < messagesPerTurn;) {
        protocol::Message message;
        std::size_t consumed = 0;
        std::string problem;
        switch (protocol::decode(client.input.constData() + offset, held(), message, consumed, problem)) {
        case protocol::Decoded::Incomplete:
            // Compacted before reading so the read can fill up to inputLimit; e.g. with 300 bytes
            // held, at most inputLimit - 300 are read.
            client.input.remove(0, static_cast<int>(offset));
            offset = 0;
            if (held() >= inputLimit || socket->bytesAvailable() <= 0)
                return;
            client.input.append(socket->read(static_cast<qint64>(inputLimit - held())));
            break;
        case protocol::Decoded::Malformed:
            dropClient(client, QStringLiteral("malformed message (%1)").arg(QString::fromStdString(problem)));
            return;
        case protocol::Decoded::Oversized:
            dropClient(client, QStringLiteral("oversized message (%1)").arg(QString::fromStdString(problem)));
            return;
        case protocol::Decoded::Complete:
            // E.g. three 20-byte frames move offset to 20, 40 and 60; the next Incomplete cuts all
            // 60 bytes at once.
            offset += consumed;
            ++taken;
            if (!handleMessage(client, message))
                return;
            break;
        }
    }
    client.input.remove(0, static_cast<int>(offset));
    // More may wait: the other clients' events come first.
    QMetaObject::invokeMethod(
        this, [this, guard = QPointer<QTcpSocket>(socket)] {
            // The socket may be gone by then; readClient also checks that it is still a client.
            if (guard)
                readClient(guard.data());
        },
        Qt::QueuedConnection);
}

bool Server::handleMessage(Client& client, const protocol::Message& message) {
    if (message.kind != protocol::MessageKind::Data) {
        dropClient(client, QStringLiteral("message of kind %1, which only a server sends")
                               .arg(static_cast<int>(message.kind)));
        return false;
    }
    const std::optional<configuration::Item> channel = configuration_->item(message.name);
    std::string refusal;
    if (!channel)
        refusal = "Unknown channel \"" + message.name + "\"";
    else if (channel->type() != message.type)
        refusal = "Channel \"" + message.name + "\" is of type " + dataTypeName(channel->type()) + ", not " +
                  dataTypeName(message.type);
    // A refusal keeps the client, which is told by an Error frame; false comes back only if it is
    // dropped for not reading.
    if (!refusal.empty())
        return sendFrame(client, protocol::encodeError(refusal));
    // The channel may have gone since the look-up: then nothing is stored and nothing announced.
    QTcpSocket* socket = client.socket;
    if (configuration_->setData(message.name, message.value))
        emit dataReceived(QString::fromStdString(message.name), message.type, message.value);
    // Whoever heard it may have closed the server.
    return clients_.count(socket) != 0;
}

bool Server::sendFrame(Client& client, const QByteArray& frame) {
    if (frame.isEmpty())
        return true;
    // Qt's unwritten bytes plus this frame may not pass maxUnsentBytes, so a client that stops
    // reading is dropped instead of growing the buffer.
    if (static_cast<std::size_t>(client.socket->bytesToWrite()) + static_cast<std::size_t>(frame.size()) >
        maxUnsentBytes) {
        dropClient(client, QStringLiteral("it does not read what it is sent"));
        return false;
    }
    client.socket->write(frame);
    return true;
}

void Server::dropClient(Client& client, const QString& reason) {
    const QString text = QStringLiteral("Data exchange client %1 disconnected: %2")
                             .arg(peerName(client.address, client.port), reason);
    core::Log::singleton().write(core::Log::Warning, text.toStdString());
    QTcpSocket* socket = client.socket;
    emit clientError(QAbstractSocket::UnknownSocketError, text);
    // A clientError handler may already have forgotten the client; if not, abort may still forget
    // it through disconnected, and forgetClient then finds nothing.
    if (clients_.count(socket)) {
        socket->abort();
        forgetClient(socket);
    }
}

void Server::forgetClient(QTcpSocket* socket) {
    const auto found = clients_.find(socket);
    if (found == clients_.end())
        return;
    const QHostAddress address = found->second->address;
    const quint16 port = found->second->port;
    clients_.erase(found);
    // Cuts every connection from the socket to this server, so late readyRead or error signals
    // from it reach nothing.
    socket->disconnect(this);
    // Deleted later because this often runs inside one of the socket's own signals.
    socket->deleteLater();
    emit clientDisconnected(address, port);
}

void Server::announceConfiguration() { sendToAll(protocol::encodeConfiguration(configuration_->items())); }

void Server::sendToAll(const QByteArray& frames) {
    // A client dropped for not reading leaves the map meanwhile.
    std::vector<QPointer<QTcpSocket>> sockets;
    for (const auto& [socket, client] : clients_)
        sockets.emplace_back(socket);
    for (const QPointer<QTcpSocket>& socket : sockets) {
        const auto found = socket ? clients_.find(socket.data()) : clients_.end();
        if (found != clients_.end())
            sendFrame(*found->second, frames);
    }
}

void Server::sendData(const std::string& name, const core::Variant& value) {
    const std::optional<configuration::Item> channel = configuration_->item(name);
    // A known channel fixes the type; for any other name the type comes from the value.
    DataType type = channel ? channel->type() : dataTypeOf(value);
    core::Variant converted = toChannelValue(value, type);
    if (converted.isEmpty()) {
        bool first = false;
        {
            std::lock_guard<std::mutex> lock(pendingMutex_);
            // insert tells whether the name is new, so each refused name is reported once however
            // often it is sent.
            first = refusedNames_.insert(name).second;
        }
        if (first)
            emit serverError(QAbstractSocket::UnknownSocketError,
                             QStringLiteral("Value of type %1 cannot be sent as channel \"%2\"")
                                 .arg(QString::fromStdString(value.typeName()), QString::fromStdString(name)));
        return;
    }
    {
        std::lock_guard<std::mutex> lock(pendingMutex_);
        // A later value for the name replaces an unsent one, so only the latest goes out.
        pending_[name] = {type, std::move(converted)};
    }
    // Only the call that turns the flag on queues scheduleSending; e.g. three calls before the
    // event loop runs queue one, and one batch carries their latest values.
    if (!sendingQueued_.exchange(true))
        QMetaObject::invokeMethod(this, &Server::scheduleSending, Qt::QueuedConnection);
}

void Server::setQueuedSendingInterval(unsigned int milliseconds) { intervalMs_ = milliseconds; }

void Server::scheduleSending() {
    using namespace std::chrono;
    // E.g. interval 100 ms and last sending 40.4 ms ago: 59.6 ms remain, duration_cast cuts that
    // to 59 and the timer waits 60, so it never fires before due.
    const auto due = lastSent_ + milliseconds(intervalMs_.load());
    const auto now = steady_clock::now();
    // A timer already running is left as it is; its sendPending takes the values queued meanwhile.
    if (due <= now)
        sendPending();
    else if (!sendTimer_->isActive())
        sendTimer_->start(static_cast<int>(duration_cast<milliseconds>(due - now).count()) + 1);
}

void Server::sendPending() {
    // Cleared first so a sendData during this sending queues another round.
    sendingQueued_ = false;
    std::map<std::string, std::pair<DataType, core::Variant>> values;
    {
        std::lock_guard<std::mutex> lock(pendingMutex_);
        values.swap(pending_);
    }
    // Counted as a sending even when nothing goes out, so the interval starts again from now.
    lastSent_ = std::chrono::steady_clock::now();
    if (values.empty() || clients_.empty())
        return;
    QByteArray frames;
    // The map puts the frames in name order, and each client gets them all in one write; a value
    // the encoder cannot carry adds nothing.
    for (const auto& [name, value] : values)
        frames.append(protocol::encodeData(name, value.first, value.second));
    sendToAll(frames);
}

} // namespace orvek::dataexchange::server
