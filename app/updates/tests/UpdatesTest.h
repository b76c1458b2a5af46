#pragma once

#include <orvek/qt/MessageBox.h>

#include <QApplication>
#include <QString>
#include <QStringList>

#include <functional>

namespace updates_test {

/// The one application of a test program; its home directory and settings lie in a temporary folder.
QApplication& application();
/// The temporary folder standing for the home directory.
QString home();

/// Records every message box while it lives, answering each with its default button.
class BoxRecorder {
public:
    BoxRecorder();
    ~BoxRecorder();
    BoxRecorder(const BoxRecorder&) = delete;
    BoxRecorder& operator=(const BoxRecorder&) = delete;

    const QList<orvek::qt::MessageBox::Request>& boxes() const { return boxes_; }

private:
    QList<orvek::qt::MessageBox::Request> boxes_;
    orvek::qt::MessageBox::Handler previous_;
};

/// Processes events until `done` holds or `milliseconds` have passed; gives `done`'s last answer.
bool processEventsUntil(const std::function<bool()>& done, int milliseconds = 10000);

} // namespace updates_test
