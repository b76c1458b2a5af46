/*
 * Wraps the robot connection in a QObject that pumps its library events on a 100 ms repeating
 * timer and forwards the connection callbacks as Qt signals. The timer starts and stops only
 * through events posted to this object's thread.
 */
#include "MyCom.h"

#include <QCoreApplication>
#include <QEvent>

namespace vantro {

namespace {

const QEvent::Type startPumping = static_cast<QEvent::Type>(1000);
const QEvent::Type stopPumping = static_cast<QEvent::Type>(1001);

} // namespace

MyCom::MyCom() : QObject(), Com("device_vantro", true, false), pumpTimer_(this) {
    pumpTimer_.setInterval(100);
    pumpTimer_.setSingleShot(false);
    QObject::connect(&pumpTimer_, &QTimer::timeout, this, &MyCom::on_processEventsTimer_timeout);
}

MyCom::~MyCom() = default;

void MyCom::setTimerEnabled(bool on) {
    pump_ = on;
    // Posting instead of touching the timer keeps every timer call on the owner thread, while the
    // flag set first stops pumping at once.
    QCoreApplication::postEvent(this, new QEvent(on ? startPumping : stopPumping));
}

// Events of other types are left untouched and not accepted.
void MyCom::customEvent(QEvent* event) {
    if (event->type() == startPumping) {
        pumpTimer_.start();
        event->accept();
    } else if (event->type() == stopPumping) {
        pumpTimer_.stop();
        event->accept();
    }
}

void MyCom::on_processEventsTimer_timeout() {
    // A tick already queued when the flag was cleared returns here without pumping.
    if (!pump_)
        return;
    processComEvents();
    processPowerButtonEvents();
    processChargerEvents();
    processFactory4Events();
}

void MyCom::comErrorEvent(const char* errorString) { emit error(QString::fromLatin1(errorString)); }

void MyCom::comConnectedEvent() { emit connected(); }

void MyCom::comClosedEvent() {
    emit disconnected();
    quality_ = 0;
}

void MyCom::comLogEvent(const char* message, int level) { emit log(QString::fromLatin1(message), level); }

} // namespace vantro
