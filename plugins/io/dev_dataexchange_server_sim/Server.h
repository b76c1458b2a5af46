#pragma once

// The data-exchange server device ("Orvek GmbH Data Exchange Server"): a network server through which other
// programs exchange channel values with a running project. Connecting listens on the configured port (on the
// loopback address unless "address" names another); every reader unit variant X of the device instance is a
// channel X whose latest received value each read writes to the device input X; each write sends the device
// outputs Xw that units use as channel X. Messages to the device's observers: role 1000 with an error text,
// 1001 and 1002 with the address and port of a client that connected or disconnected.

#include <orvek/dataexchange/server/Server.h>

#include <plugin/simulation/Device.h>

#include <QObject>

#include <memory>

namespace dataexchangeserver {

/// Threads: the server and its sockets live on the thread that made the device (the thread that loads projects),
/// whose event loop serves the clients; open and close run there. read and write run on the execution thread:
/// they read the configuration (which guards itself) and hand values to the server's thread through sendData.
/// The server's signals call the slots directly on the server's thread. simulationDirectExec and the variant
/// changes may come from the editor's thread; the configuration guards itself and the clients hear of its changes
/// on the server's thread.
class Server : public QObject, public plugin::simulation::Device {
    Q_OBJECT

public:
    Server(plugin::simulation::DeviceDelegate& delegate, plugin::simulation::Device* parent);
    /// Closes the server without reporting the disconnection.
    ~Server() override;

    /// One channel per reader unit variant of the instance, named by the variant, of the reader's type.
    void init() override;
    /// Listens on "port" at "address" (empty: the loopback address); the outcome is reported through the
    /// server's signals (connected, or role 1000).
    void open() override;
    /// Stops listening and disconnects the clients; reported as disconnected.
    void close() override;
    void start() override;
    void stop() override;
    /// Writes the latest value of each input's channel to the input (an input whose channel has no value yet keeps
    /// its own); for an input without a channel, writes "Configuration does not contain a channel with name "
    /// and the name to the state variable "error".
    void read() override;
    /// Sends each output whose unit variant a unit uses, as the channel named by the output without its last
    /// character; then passes "queuedSendingInterval" to the server.
    void write() override;
    /// A writer variant (of a writer unit type, or an id ending in "w" of no reader type) is ignored; a reader
    /// variant adds its channel, whatever its name ends in; then the base notification.
    void on_actorVariantAdded(const char* variant, const char* unitType) override;
    /// A writer variant (an id ending in "w" that names no channel) is ignored; otherwise the channel goes,
    /// then the base notification.
    void on_actorVariantRemoved(const char* variant) override;
    /// Command 0: whether the server listens; 1: adds the orvek::dataexchange::configuration::Item the argument
    /// holds (another argument adds the empty item, which is refused), answering addItem's result; 2: removes the
    /// channel the argument names, answering removeItem's result; another command: an empty value.
    orvek::core::Variant simulationDirectExec(const orvek::core::Variant& command,
                                              const orvek::core::Variant& argument) override;
    /// Whether the server listens.
    bool isConnected() const override;

private slots:
    void on_server_serverError(QAbstractSocket::SocketError error, const QString& text);
    void on_server_clientError(QAbstractSocket::SocketError error, const QString& text);
    void on_server_clientConnected(const QHostAddress& address, quint16 port);
    void on_server_clientDisconnected(const QHostAddress& address, quint16 port);
    void on_server_dataReceived(const QString& name, orvek::dataexchange::DataType type,
                                const orvek::core::variant::Variant& value);
    void on_server_listening();
    void on_server_closed();

private:
    std::unique_ptr<orvek::dataexchange::server::Server> server_;
};

} // namespace dataexchangeserver
