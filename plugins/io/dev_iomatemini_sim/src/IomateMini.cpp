/*
 * Runs the mini USB box from a worker thread over its transport. connect stops any worker, opens
 * the bridge and repeats the setup request until the six-byte setup answer comes; only then does
 * run start. run reads replies byte by byte, keeps the input byte they carry and sends the
 * commands of commands_ in turn, until the box stays silent or a write fails, then closes the
 * bridge and emits closed. The input byte, the command texts and the reset flag are shared with
 * other threads, each under its own mutex.
 */
#include <orvek/iomatemini/IomateMini.h>

#include <QRegularExpression>
#include <QString>

#include <cstring>
#include <utility>

namespace orvek::iomatemini {

namespace {

constexpr char cr = '\r';
constexpr int setupAnswerLength = 6;
constexpr int setupTries = 5;
constexpr int openReadTimeoutMs = 200;
constexpr unsigned afterLineMs = 10;
constexpr unsigned resetPulseMs = 10;

/// Whether the reply is the setup answer: its first four and its last two bytes.
bool isSetupAnswer(const char* reply) {
    return std::memcmp(reply, IomateMini::setupAnswer, 4) == 0 &&
           std::memcmp(reply + 4, IomateMini::setupAnswer + 4, 2) == 0;
}

} // namespace

IomateMini::IomateMini(QObject* parent)
    : QThread(parent), transport_(std::make_unique<usbxpress::USBXpress>()) {}

IomateMini::~IomateMini() { stop(); }

void IomateMini::stop() {
    running_ = false;
    // The worker is joined before the bridge is closed, so run never uses a released handle; on a
    // thread never started, wait returns at once.
    wait();
    transport_->close();
}

bool IomateMini::connect(int readTimeoutMs) {
    readTimeoutMs_ = readTimeoutMs;
    // A running worker would share the transport, and open throws while the bridge is open, so
    // both are stopped first.
    stop();
    try {
        // Mode 1 accepts any description beginning with productText; the short 200 ms read
        // time-out only serves the setup exchange.
        transport_->open(productText, 1, 512000, 8, 0, 0, openReadTimeoutMs);
        transport_->flushBuffers();
        const int requestLength = static_cast<int>(std::strlen(setupRequest));
        bool answered = false;
        // Up to five tries; a reply shorter than six bytes, or with other bytes, counts as no
        // answer.
        for (int attempt = 0; attempt < setupTries && !answered; ++attempt) {
            transport_->write(setupRequest, requestLength);
            char reply[setupAnswerLength];
            answered = transport_->read(reply, setupAnswerLength) == setupAnswerLength && isSetupAnswer(reply);
        }
        if (!answered) {
            transport_->close();
            return false;
        }
        // The caller's time-out replaces the setup one only once the box has answered.
        transport_->setReadTimeout(static_cast<std::uint32_t>(readTimeoutMs));
    } catch (const usbxpress::USBXpressException&) {
        // A bridge that was opened but refused a setting is no connection either.
        transport_->close();
        return false;
    }
    running_ = true;
    start(QThread::InheritPriority);
    return true;
}

void IomateMini::close() { stop(); }

bool IomateMini::isConnected() const { return transport_->isOpen() && isRunning(); }

std::uint8_t IomateMini::input() const {
    std::lock_guard<std::mutex> lock(inputMutex_);
    return input_;
}

void IomateMini::setOutput(std::uint8_t value) {
    std::lock_guard<std::mutex> lock(commandMutex_);
    outputCommand_.setValue(value);
}

void IomateMini::requestReset() {
    std::lock_guard<std::mutex> lock(resetMutex_);
    resetRequested_ = true;
}

void IomateMini::resetDevice() {
    try {
        transport_->writeLatch(1, 0);
        QThread::msleep(resetPulseMs);
        transport_->writeLatch(1, 1);
    } catch (const usbxpress::USBXpressException&) {
    }
}

void IomateMini::takeReply(const QByteArray& line) {
    // Example: "EW1.0=0105\r" captures 0105, whose low byte 5 becomes the input; a line whose CR
    // was cut off at lineLimit does not match.
    static const QRegularExpression reply(QStringLiteral("EW(\\d).0=((\\d|[A-F]|[a-f]){4})\\r"));
    const QRegularExpressionMatch match = reply.match(QString::fromLatin1(line));
    if (!match.hasMatch() || match.lastCapturedIndex() != 3)
        return;
    bool ok = false;
    const unsigned word = match.captured(2).toUInt(&ok, 16);
    if (!ok)
        return;
    std::lock_guard<std::mutex> lock(inputMutex_);
    input_ = static_cast<std::uint8_t>(word & 0xff);
}

void IomateMini::run() {
    bool usable = true;
    try {
        transport_->setReadTimeout(static_cast<std::uint32_t>(readTimeoutMs_.load()));
    } catch (const usbxpress::USBXpressException&) {
        usable = false;
    }
    QByteArray line;
    line.reserve(lineLimit);
    std::size_t position = 0;
    int unanswered = 0;
    while (usable && running_) {
        bool reset = false;
        {
            std::lock_guard<std::mutex> lock(resetMutex_);
            // Taking and clearing the flag under the lock means a request arriving meanwhile waits
            // for the next round instead of being lost.
            reset = std::exchange(resetRequested_, false);
        }
        if (reset) {
            resetDevice();
            line.clear();
            position = 0;
            unanswered = 0;
        }

        char byte = 0;
        // A read that times out returns 0 and falls through to sending the next command.
        if (transport_->read(&byte, 1) == 1) {
            if (line.size() < lineLimit)
                line.append(byte);
            // Bytes without a line end keep the box alive without a new command.
            if (byte != cr)
                continue;
            if (line.startsWith('E'))
                takeReply(line);
            line.clear();
            QThread::msleep(afterLineMs);
            unanswered = 0;
        }

        {
            std::lock_guard<std::mutex> lock(commandMutex_);
            // The lock stays held through the write because setOutput rewrites this command's text
            // in place.
            const QByteArray& text = commands_[position]->text();
            if (transport_->write(text.constData(), text.size()) != text.size())
                break;
            transport_->write(&cr, 1);
            position = (position + 1) % std::size(commands_);
            ++unanswered;
        }
        // unanswered is reset by each complete line and grows by one per command sent, so the loop
        // ends after more than unansweredLimit commands with no line between them.
        if (unanswered > unansweredLimit)
            break;
    }
    // A box that went silent or away is closed here, so that the next connect starts afresh.
    transport_->close();
    running_ = false;
    emit closed();
}

} // namespace orvek::iomatemini
