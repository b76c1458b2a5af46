#pragma once

// A client of the data-exchange protocol for tests: it connects to a server on the loopback address, sends
// Data messages or any bytes, and collects the messages it receives. It runs on the thread that made it and
// processes that thread's events while it waits, so a server on the same thread is served meanwhile. Every wait
// is bounded.

#include <orvek/dataexchange/protocol/Message.h>

#include <QByteArray>
#include <QTcpSocket>

#include <deque>
#include <functional>
#include <optional>
#include <string>

namespace dataexchangetest {

class TestClient {
public:
    using Message = orvek::dataexchange::protocol::Message;

    /// Connects to 127.0.0.1 at the port; false when no connection came about in time.
    bool connectTo(quint16 port, int timeoutMs = 5000);
    bool isConnected() const { return socket_.state() == QAbstractSocket::ConnectedState; }
    /// Waits until the server closed the connection; false when it is still open after the time.
    bool waitForDisconnected(int timeoutMs = 5000);
    void disconnect() { socket_.abort(); }

    /// Sends a Data message.
    void sendData(const std::string& name, orvek::dataexchange::DataType type,
                  const orvek::core::variant::Variant& value);
    /// Sends the bytes as they are.
    void sendRaw(const QByteArray& bytes);

    /// The next message received, after waiting for it at most the time.
    std::optional<Message> next(int timeoutMs = 5000);
    /// The first message (received already or until the time is up) for which the condition holds; the
    /// messages before it are dropped.
    std::optional<Message> waitFor(const std::function<bool(const Message&)>& condition, int timeoutMs = 5000);
    /// The first Data message of the channel.
    std::optional<Message> waitForData(const std::string& name, int timeoutMs = 5000);
    /// The messages received so far and not taken yet.
    std::deque<Message> take();
    /// What the server sent that was no message (the test fails on it).
    const std::string& problem() const { return problem_; }

    /// Processes this thread's events for a while.
    static void pump(int milliseconds);

private:
    /// Decodes what has arrived.
    void receive();

    QTcpSocket socket_;
    QByteArray input_;
    std::deque<Message> received_;
    std::string problem_;
};

} // namespace dataexchangetest
