#pragma once

// The robot device's connection to its robot.

#include <orvek/vantro/api2/Com.h>

#include <QObject>
#include <QString>
#include <QTimer>

#include <atomic>

namespace vantro {

/// The robot API's connection as a QObject: its callbacks become the signals `error`, `connected`, `disconnected`
/// and `log`, emitted on the thread that pumps. Between runs a 100 ms timer of its own pumps the link, power-button,
/// charger and fleet events on the thread it belongs to (the robot device's owner thread); during a run the robot
/// device pumps every event itself in its read pass and switches this pumping off.
///
/// Threads: `setTimerEnabled` may be called from any thread: it sets the pump flag at once and posts the start or
/// stop of the timer to the connection's own thread (events of type 1000 and 1001), so the timer is only touched
/// there. A tick that comes after the flag was cleared pumps nothing, even while the stop is still queued. The flag
/// and the quality are atomic.
class MyCom : public QObject, public orvek::vantro::api2::Com {
    Q_OBJECT
public:
    /// The connection "device_vantro" with keep-alive and without frame logging; the timer stands until
    /// `setTimerEnabled(true)` is handled by the event loop.
    MyCom();
    ~MyCom() override;

    /// Pump between runs (true) or not.
    void setTimerEnabled(bool on);
    /// The connection's quality: 0 (no callback of the library gives another value).
    float quality() const { return quality_; }
    /// Whether the pump flag is set.
    bool timerEnabled() const { return pump_; }
    /// Whether the pump timer runs; for the owner thread.
    bool timerActive() const { return pumpTimer_.isActive(); }

    void comErrorEvent(const char* errorString) override;
    void comConnectedEvent() override;
    /// Emits `disconnected`, then the quality becomes 0.
    void comClosedEvent() override;
    void comLogEvent(const char* message, int level) override;

signals:
    void error(QString errorString);
    void connected();
    void disconnected();
    void log(QString message, int level);
    /// Declared for a library that reports a quality; nothing emits it.
    void connectionQuality(float quality);

protected:
    /// Type 1000 starts the pump timer, 1001 stops it.
    void customEvent(QEvent* event) override;

private slots:
    void on_processEventsTimer_timeout();

private:
    QTimer pumpTimer_;
    std::atomic<bool> pump_{false};
    std::atomic<float> quality_{0};
};

} // namespace vantro
