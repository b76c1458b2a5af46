#pragma once

#include <QMessageBox>
#include <QString>

#include <functional>

class QWidget;

namespace orvek {
namespace qt {

/// The one way the editor, its plug-ins and the GUI program show a message box.
///
/// A box is answered, in this order of precedence:
/// - by the handler installed with setHandler (tests record the box and choose the answer);
/// - when the environment variable VANVIEW_MSGBOX_LOG names a file: one line "icon<TAB>title<TAB>text"
///   (line breaks of the texts written as "\n") is appended to that file and the box's default
///   button is the answer, without showing anything, so that whole-program tests run unattended;
/// - otherwise the box is shown modally.
class MessageBox {
public:
    /// What a box shows and offers.
    struct Request {
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        QString title;
        QString text;
        /// How `text` is shown; Qt::RichText for a box with links (its text must then be escaped HTML).
        Qt::TextFormat textFormat = Qt::AutoText;
        QMessageBox::StandardButtons buttons = QMessageBox::Ok;
        /// NoButton: the first accepting button of `buttons` (see defaultAnswer).
        QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
        QWidget* parent = nullptr;
    };
    using Handler = std::function<QMessageBox::StandardButton(const Request& request)>;

    /// Shows the box as described above and gives the chosen button.
    static QMessageBox::StandardButton show(const Request& request);

    static QMessageBox::StandardButton critical(QWidget* parent, const QString& title, const QString& text,
                                                QMessageBox::StandardButtons buttons = QMessageBox::Ok,
                                                QMessageBox::StandardButton defaultButton = QMessageBox::NoButton);
    static QMessageBox::StandardButton warning(QWidget* parent, const QString& title, const QString& text,
                                               QMessageBox::StandardButtons buttons = QMessageBox::Ok,
                                               QMessageBox::StandardButton defaultButton = QMessageBox::NoButton);
    static QMessageBox::StandardButton information(QWidget* parent, const QString& title, const QString& text,
                                                   QMessageBox::StandardButtons buttons = QMessageBox::Ok,
                                                   QMessageBox::StandardButton defaultButton = QMessageBox::NoButton);
    static QMessageBox::StandardButton question(QWidget* parent, const QString& title, const QString& text,
                                                QMessageBox::StandardButtons buttons = QMessageBox::Yes |
                                                                                      QMessageBox::No,
                                                QMessageBox::StandardButton defaultButton = QMessageBox::NoButton);

    /// Installs the handler (an empty one removes it) and gives the previous one.
    static Handler setHandler(Handler handler);

    /// The button a box answers with when nobody chooses: its default button, else the first of
    /// Ok, Save, SaveAll, Open, Yes, YesToAll, Retry, Ignore, Apply, Close, Cancel, No, NoToAll,
    /// Abort, Discard, Reset, RestoreDefaults, Help it offers, else NoButton.
    static QMessageBox::StandardButton defaultAnswer(const Request& request);

    /// The line written to the VANVIEW_MSGBOX_LOG file for a box, without its line end.
    static QString logLine(const Request& request);
};

} // namespace qt
} // namespace orvek
