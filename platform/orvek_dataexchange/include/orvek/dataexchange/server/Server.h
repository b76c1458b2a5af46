#pragma once

// The data-exchange server: a TCP server through which clients exchange channel values with this program
// (protocol: PROTOCOL.md beside this library). It announces its configuration to every client when it connects
// and whenever the configuration changes, stores the values clients send for configured channels in the
// configuration, and sends the values given to sendData to every client.
//
// A client that sends a malformed or oversized message, a message kind a client may not send, or that does not
// read what it is sent, is disconnected with a log line and a clientError; its message changes nothing. A value
// for a channel that is not configured, or of another type than the channel's, is refused with an error message
// to that client only. No client can hold up the others: each is read a bounded number of messages at a time,
// and the bytes held for a client are bounded.

#include <orvek/dataexchange/DataType.h>
#include <orvek/dataexchange/configuration/Configuration.h>
#include <orvek/dataexchange/protocol/Message.h>

#include <orvek/core/variant/Variant.h>

#include <QAbstractSocket>
#include <QHostAddress>
#include <QObject>
#include <QString>

#include <atomic>
#include <chrono>
#include <cstddef>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>

class QTcpServer;
class QTcpSocket;
class QTimer;

namespace orvek::dataexchange::server {

/// Threads: the server lives on the thread that made it, whose event loop serves the sockets; listen, close
/// and the configuration's announcements run there. sendData and setQueuedSendingInterval may come from any
/// thread: the values wait in a map under `pendingMutex_` until the server's thread sends them; isListening reads
/// an atomic flag. The configuration guards itself. Signals are emitted on the server's thread, except
/// `serverError` from sendData for a value that no channel type can carry (the caller's thread).
class Server : public QObject {
    Q_OBJECT

public:
    /// Messages in a row taken from one client before the others get their turn.
    static constexpr int messagesPerTurn = 64;
    /// Bytes a client may leave unread before it is disconnected.
    static constexpr std::size_t maxUnsentBytes = 8u << 20;

    /// A server that does not listen yet, on the loopback address.
    explicit Server(QObject* parent = nullptr);
    /// Closes (see close).
    ~Server() override;

    /// The channels: those the server accepts, with the latest value received for each.
    configuration::Configuration& configuration() { return *configuration_; }

    /// The address that listen uses when not asked for every address: the loopback address for the empty text,
    /// else the address the text gives. An address that does not parse is kept as such, and listen then fails.
    void setAddress(const QString& address);
    QString address() const { return addressText_; }

    /// Listens on the port (0: one the system chooses) at every address when `anyAddress` is set, else at the
    /// address of setAddress. Success announces `listening`; a failure (also: a port outside 0 to 65535, an
    /// address that does not parse) announces `serverError` with the reason and then `closed`. Already
    /// listening: announces `listening` again and changes nothing.
    bool listen(int port, bool anyAddress);
    /// Disconnects every client (each announces `clientDisconnected`), stops listening and announces `closed`;
    /// nothing when not listening.
    void close();
    bool isListening() const { return listening_; }
    /// The port listened on; 0 when not listening.
    quint16 serverPort() const;
    /// The number of clients connected now.
    int clientCount() const { return static_cast<int>(clients_.size()); }

    /// Sends the value as channel `name` to every client: converted to the channel's type when the configuration
    /// has the channel, else in the type it is held as. Values wait for the server's thread, which sends them once
    /// the sending interval has passed since it last sent; of several values of one channel that wait, only the
    /// newest is sent. A value that fits no type is dropped with a serverError (once per channel).
    void sendData(const std::string& name, const core::Variant& value);
    /// The least time between two sendings, in milliseconds (0: as soon as the server's thread can).
    void setQueuedSendingInterval(unsigned int milliseconds);

signals:
    void serverError(QAbstractSocket::SocketError error, const QString& text);
    void clientError(QAbstractSocket::SocketError error, const QString& text);
    void clientConnected(const QHostAddress& address, quint16 port);
    void clientDisconnected(const QHostAddress& address, quint16 port);
    /// A client sent the value of a configured channel, which the configuration now holds.
    void dataReceived(const QString& name, orvek::dataexchange::DataType type,
                      const orvek::core::variant::Variant& value);
    void listening();
    void closed();

private:
    struct Client;

    void acceptClients();
    /// Takes up to messagesPerTurn messages from the client; queues another turn when more wait.
    void readClient(QTcpSocket* socket);
    /// Handles one message; false when the client was disconnected for it.
    bool handleMessage(Client& client, const protocol::Message& message);
    /// Queues the frame for the client; false when the client was disconnected for not reading.
    bool sendFrame(Client& client, const QByteArray& frame);
    /// Logs why, announces clientError and disconnects the client.
    void dropClient(Client& client, const QString& reason);
    void forgetClient(QTcpSocket* socket);
    void announceConfiguration();
    /// Queues the frames for every client.
    void sendToAll(const QByteArray& frames);
    /// Starts the flush timer for the time left of the sending interval.
    void scheduleSending();
    /// Sends the values that wait.
    void sendPending();

    std::unique_ptr<configuration::Configuration> configuration_;
    QTcpServer* tcpServer_;
    QTimer* sendTimer_;
    std::map<QTcpSocket*, std::unique_ptr<Client>> clients_;
    QString addressText_;
    std::atomic<bool> listening_{false};

    std::mutex pendingMutex_;
    std::map<std::string, std::pair<DataType, core::Variant>> pending_;
    std::set<std::string> refusedNames_;
    std::atomic<bool> sendingQueued_{false};
    std::atomic<unsigned int> intervalMs_{0};
    /// When the server last sent values (its thread only).
    std::chrono::steady_clock::time_point lastSent_;
};

} // namespace orvek::dataexchange::server
