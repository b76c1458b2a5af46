#pragma once

// The worker of the mini USB box: it owns the box's transport, performs the connect hand-shake and then polls
// the box with a text line protocol on a thread of its own. It sends the request for the input word and the
// current output word in turn, one command per pass, and stores the input byte of every reply "EW1.0=hhhh".
// A pass that gets no complete reply line within the read time-out sends the next command; six commands in a row
// without a reply, a command that cannot be written, or close end the thread: the transport is closed and
// closed() is emitted.

#include <orvek/iomatemini/Command.h>
#include <orvek/usbxpress/USBXpress.h>

#include <QThread>

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>

namespace orvek::iomatemini {

/// Threads: run() is the worker thread. connect and close come from the thread that drives the device's
/// connection, input and setOutput from the execution thread, requestReset from the caller of the device's direct
/// execution. The transport belongs to the worker thread while it runs and to connect and close otherwise (both
/// stop the thread before they touch it). `inputMutex_` guards the input byte, `commandMutex_` the output
/// command's text while it is sent or changed, `resetMutex_` the reset request; no two are held at once. The
/// running flag is atomic: connect and close set and clear it, the thread reads it once per pass and clears it
/// when it ends by itself, so that the next connect starts a new thread.
class IomateMini : public QThread {
    Q_OBJECT

public:
    /// The description the box's bridge reports begins with this text.
    static constexpr const char* productText = "LumKit Mini";
    /// The box's setup request (six characters and CR) and the six bytes it answers with.
    static constexpr const char* setupRequest = "SETUP!\r";
    static constexpr const char* setupAnswer = "READY\r";
    /// Reply lines are kept up to this length; longer ones are cut and never match.
    static constexpr int lineLimit = 127;
    /// Commands sent in a row without a reply line after which the box counts as gone.
    static constexpr int unansweredLimit = 5;

    /// A worker with a closed transport, the two commands and the output value 0.
    explicit IomateMini(QObject* parent = nullptr);
    /// Stops the thread (waiting for it) and closes the transport.
    ~IomateMini() override;

    /// Stops a running thread and closes the transport, opens the box ("LumKit Mini" by prefix, 512000 baud, 8
    /// data bits, stop bits 0, parity 0, 200 ms read time-out), flushes both directions and sends the setup
    /// request up to five times until the box answers; then sets the read time-out given here and starts the
    /// thread with the caller's priority. False when the box is not found, does not answer, or a transport step
    /// fails; the transport is closed then.
    bool connect(int readTimeoutMs);
    /// Stops the thread, waiting for it without a limit, and closes the transport.
    void close();
    /// Transport open and thread running.
    bool isConnected() const;
    /// The last input byte the box reported (0 before the first).
    std::uint8_t input() const;
    /// The output value that the next output pass sends.
    void setOutput(std::uint8_t value);
    /// Asks the thread to reset the box at the start of its next pass: pin 0 of the bridge's latch goes low for
    /// 10 ms, then the command sequence starts again with the input request.
    void requestReset();

signals:
    /// The thread's last step, whatever ended it.
    void closed();

protected:
    void run() override;

private:
    /// Stops the thread if it runs and closes the transport.
    void stop();
    /// Pin 0 low, 10 ms, pin 0 high; a transport failure is swallowed.
    void resetDevice();
    /// Stores the input byte of a reply line "EW<digit><any>0=hhhh\r"; other lines change nothing.
    void takeReply(const QByteArray& line);

    std::unique_ptr<usbxpress::USBXpress> transport_;

    mutable std::mutex inputMutex_;
    std::uint8_t input_ = 0;

    std::mutex commandMutex_;
    GetDI inputCommand_;
    SetDO outputCommand_;
    /// The commands in the order they are sent: the input request, then the output word.
    const Command* const commands_[2] = {&inputCommand_, &outputCommand_};

    std::atomic<bool> running_{false};
    std::atomic<int> readTimeoutMs_{200};

    std::mutex resetMutex_;
    bool resetRequested_ = false;
};

} // namespace orvek::iomatemini
