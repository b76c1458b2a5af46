#pragma once

// Message boxes answered in place of a user, for the editor's and the GUI program's tests.

#include <orvek/qt/MessageBox.h>

#include <QList>
#include <QStringList>

#include <deque>

namespace editor_test {

/// While it exists, records every message box ("title|text", and its icon) and answers with the next
/// queued button, or with the box's default answer when none is queued.
struct BoxRecorder {
    BoxRecorder() {
        previous = orvek::qt::MessageBox::setHandler([this](const orvek::qt::MessageBox::Request& request) {
            boxes.append(request.title + "|" + request.text);
            icons.append(request.icon);
            if (answers.empty())
                return orvek::qt::MessageBox::defaultAnswer(request);
            const QMessageBox::StandardButton answer = answers.front();
            answers.pop_front();
            return answer;
        });
    }
    ~BoxRecorder() { orvek::qt::MessageBox::setHandler(previous); }
    BoxRecorder(const BoxRecorder&) = delete;
    BoxRecorder& operator=(const BoxRecorder&) = delete;

    QStringList boxes;
    QList<QMessageBox::Icon> icons;
    std::deque<QMessageBox::StandardButton> answers;
    orvek::qt::MessageBox::Handler previous;
};

} // namespace editor_test
