/*
 * Implements the test client: every wait runs through pumpUntil, which alternates between checking
 * a condition and processing the calling thread's events, so a server living on the same thread
 * keeps working while the client waits. Incoming bytes collect in input_, and receive() cuts
 * complete frames off its front into the received_ queue; the waiting methods call receive() on
 * each round and then pick messages from that queue. Sending writes and flushes at once.
 */
#include <dataexchangetest/TestClient.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QThread>

namespace dataexchangetest {

namespace protocol = orvek::dataexchange::protocol;

namespace {

/// Processes events until the condition holds or the time is up; whether it holds.
bool pumpUntil(const std::function<bool()>& condition, int timeoutMs) {
    // The condition is checked before any event is processed, so one that already holds returns
    // true at once; each round processes events for up to 5 ms and then sleeps 1 ms.
    QElapsedTimer clock;
    clock.start();
    while (!condition()) {
        if (clock.elapsed() >= timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(1);
    }
    return true;
}

} // namespace

void TestClient::pump(int milliseconds) {
    // The condition never holds, so this always runs the full time.
    pumpUntil([] { return false; }, milliseconds);
}

bool TestClient::connectTo(quint16 port, int timeoutMs) {
    socket_.connectToHost(QHostAddress(QHostAddress::LocalHost), port);
    // Either end state stops the wait, so a refused connection returns false early instead of
    // after the timeout.
    return pumpUntil([this] { return socket_.state() == QAbstractSocket::ConnectedState ||
                                     socket_.state() == QAbstractSocket::UnconnectedState; },
                     timeoutMs) &&
           isConnected();
}

bool TestClient::waitForDisconnected(int timeoutMs) {
    return pumpUntil(
        [this] {
            // Decoding on each round keeps the messages that arrived just before the close.
            receive();
            return socket_.state() == QAbstractSocket::UnconnectedState;
        },
        timeoutMs);
}

void TestClient::sendData(const std::string& name, orvek::dataexchange::DataType type,
                          const orvek::core::variant::Variant& value) {
    sendRaw(protocol::encodeData(name, type, value));
}

void TestClient::sendRaw(const QByteArray& bytes) {
    socket_.write(bytes);
    // flush hands the bytes to the system without waiting for the event loop.
    socket_.flush();
}

void TestClient::receive() {
    input_.append(socket_.readAll());
    while (true) {
        Message message;
        std::size_t consumed = 0;
        std::string problem;
        const protocol::Decoded result = protocol::decode(input_.constData(), static_cast<std::size_t>(input_.size()),
                                                          message, consumed, problem);
        // A partial frame stays in input_ for the next call.
        if (result == protocol::Decoded::Incomplete)
            return;
        if (result != protocol::Decoded::Complete) {
            // On a bad frame the problem is kept for problem() and the whole buffer is dropped.
            problem_ = problem;
            input_.clear();
            return;
        }
        input_.remove(0, static_cast<int>(consumed));
        received_.push_back(std::move(message));
    }
}

std::optional<TestClient::Message> TestClient::next(int timeoutMs) {
    return waitFor([](const Message&) { return true; }, timeoutMs);
}

std::optional<TestClient::Message> TestClient::waitFor(const std::function<bool(const Message&)>& condition,
                                                       int timeoutMs) {
    std::optional<Message> found;
    pumpUntil(
        [&] {
            receive();
            // Messages before the first match are popped and discarded; those after it stay queued
            // for later calls.
            while (!received_.empty() && !found) {
                if (condition(received_.front()))
                    found = std::move(received_.front());
                received_.pop_front();
            }
            return found.has_value();
        },
        timeoutMs);
    return found;
}

std::optional<TestClient::Message> TestClient::waitForData(const std::string& name, int timeoutMs) {
    return waitFor(
        [&name](const Message& message) {
            return message.kind == protocol::MessageKind::Data && message.name == name;
        },
        timeoutMs);
}

std::deque<TestClient::Message> TestClient::take() {
    receive();
    std::deque<Message> taken;
    // Swapping leaves received_ empty.
    taken.swap(received_);
    return taken;
}

} // namespace dataexchangetest
