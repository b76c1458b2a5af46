/*
 * Shows message boxes through one path, MessageBox::show, which the four icon shortcuts feed with
 * a Request. An installed handler answers first. Otherwise, when an environment variable names a
 * log file, the box is appended there as one tab-separated line and answered with its default
 * button without being shown; failing both, a real QMessageBox runs modally. defaultAnswer decides
 * which button counts as the default in both the logged and the shown case.
 */
#include <orvek/qt/MessageBox.h>

#include <QFile>
#include <QtGlobal>

namespace orvek {
namespace qt {

namespace {

MessageBox::Handler& currentHandler() {
    static MessageBox::Handler handler;
    return handler;
}

QString iconName(QMessageBox::Icon icon) {
    switch (icon) {
    case QMessageBox::Critical:
        return QStringLiteral("critical");
    case QMessageBox::Warning:
        return QStringLiteral("warning");
    case QMessageBox::Information:
        return QStringLiteral("information");
    case QMessageBox::Question:
        return QStringLiteral("question");
    default:
        return QStringLiteral("none");
    }
}

// Turns every line break into the two characters backslash and n so a message stays on one log
// line; "\r\n" is handled first so it yields one escape, not two.
QString oneLine(QString text) {
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\\n"));
    text.replace(QLatin1Char('\n'), QStringLiteral("\\n"));
    text.replace(QLatin1Char('\r'), QStringLiteral("\\n"));
    return text;
}

// Collects the arguments into a Request and leaves its textFormat at its default value.
QMessageBox::StandardButton ask(QMessageBox::Icon icon, QWidget* parent, const QString& title, const QString& text,
                                QMessageBox::StandardButtons buttons, QMessageBox::StandardButton defaultButton) {
    MessageBox::Request request;
    request.icon = icon;
    request.title = title;
    request.text = text;
    request.buttons = buttons;
    request.defaultButton = defaultButton;
    request.parent = parent;
    return MessageBox::show(request);
}

} // namespace

QMessageBox::StandardButton MessageBox::show(const Request& request) {
    if (const Handler& handler = currentHandler())
        return handler(request);

    const QString logFile = qEnvironmentVariable("VANVIEW_MSGBOX_LOG");
    if (!logFile.isEmpty()) {
        QFile file(logFile);
        // Append mode keeps earlier lines, so one log can collect every box of a run. A file that
        // cannot be opened only gives a warning, and the box is still answered with its default.
        if (file.open(QIODevice::WriteOnly | QIODevice::Append))
            file.write((logLine(request) + QLatin1Char('\n')).toUtf8());
        else
            qWarning("Cannot append to the message box log \"%s\": %s", qPrintable(logFile),
                     qPrintable(file.errorString()));
        return defaultAnswer(request);
    }

    QMessageBox box(request.icon, request.title, request.text, request.buttons, request.parent);
    box.setTextFormat(request.textFormat);
    // The same choice as in the log case, so a shown box preselects the button a logged one would
    // have answered with.
    const QMessageBox::StandardButton defaultButton = defaultAnswer(request);
    if (defaultButton != QMessageBox::NoButton)
        box.setDefaultButton(defaultButton);
    // For standard buttons, exec returns the clicked StandardButton value, which the cast passes
    // on.
    return static_cast<QMessageBox::StandardButton>(box.exec());
}

QMessageBox::StandardButton MessageBox::critical(QWidget* parent, const QString& title, const QString& text,
                                                 QMessageBox::StandardButtons buttons,
                                                 QMessageBox::StandardButton defaultButton) {
    return ask(QMessageBox::Critical, parent, title, text, buttons, defaultButton);
}

QMessageBox::StandardButton MessageBox::warning(QWidget* parent, const QString& title, const QString& text,
                                                QMessageBox::StandardButtons buttons,
                                                QMessageBox::StandardButton defaultButton) {
    return ask(QMessageBox::Warning, parent, title, text, buttons, defaultButton);
}

QMessageBox::StandardButton MessageBox::information(QWidget* parent, const QString& title, const QString& text,
                                                    QMessageBox::StandardButtons buttons,
                                                    QMessageBox::StandardButton defaultButton) {
    return ask(QMessageBox::Information, parent, title, text, buttons, defaultButton);
}

QMessageBox::StandardButton MessageBox::question(QWidget* parent, const QString& title, const QString& text,
                                                 QMessageBox::StandardButtons buttons,
                                                 QMessageBox::StandardButton defaultButton) {
    return ask(QMessageBox::Question, parent, title, text, buttons, defaultButton);
}

MessageBox::Handler MessageBox::setHandler(Handler handler) {
    Handler previous = std::move(currentHandler());
    currentHandler() = std::move(handler);
    return previous;
}

// An explicit default counts only when it is among the buttons; otherwise the first button present
// in the order below wins. Buttons Yes|No without a default give Yes; buttons Cancel|Discard with
// default Ok give Cancel, since Ok is not offered and Cancel comes before Discard.
QMessageBox::StandardButton MessageBox::defaultAnswer(const Request& request) {
    if (request.defaultButton != QMessageBox::NoButton && request.buttons.testFlag(request.defaultButton))
        return request.defaultButton;
    static const QMessageBox::StandardButton order[] = {
        QMessageBox::Ok,    QMessageBox::Save,    QMessageBox::SaveAll, QMessageBox::Open,
        QMessageBox::Yes,   QMessageBox::YesToAll, QMessageBox::Retry,  QMessageBox::Ignore,
        QMessageBox::Apply, QMessageBox::Close,   QMessageBox::Cancel,  QMessageBox::No,
        QMessageBox::NoToAll, QMessageBox::Abort, QMessageBox::Discard, QMessageBox::Reset,
        QMessageBox::RestoreDefaults, QMessageBox::Help};
    for (const QMessageBox::StandardButton button : order)
        if (request.buttons.testFlag(button))
            return button;
    return QMessageBox::NoButton;
}

// Three tab-separated fields: icon name, escaped title, escaped text.
QString MessageBox::logLine(const Request& request) {
    return iconName(request.icon) + QLatin1Char('\t') + oneLine(request.title) + QLatin1Char('\t') +
           oneLine(request.text);
}

} // namespace qt
} // namespace orvek
