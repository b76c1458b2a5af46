#pragma once

// What the editor's tests share: the one offscreen application with its settings store and home folder
// in a temporary folder, temporary files and pictures, and the capture of Qt's debug output.

#include <QApplication>
#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QPointF>
#include <QPolygonF>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

class QWidget;

#include <initializer_list>
#include <ostream>

/// Lets GoogleTest print texts in its messages.
inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }

namespace editor_test {

/// The application of the test program, made on first use: offscreen, named as the GUI program names
/// itself, its settings store and the home folder ($HOME) in a temporary folder of the program.
QApplication& application();

/// The temporary folder that holds the settings store and the home folder.
QString sandbox();

/// Empties the settings store.
void clearSettings();

/// A folder of its own for a test, removed with the object.
class TempFolder {
public:
    TempFolder();
    QString path() const { return dir_.path(); }
    /// The path of a name below the folder.
    QString path(const QString& name) const { return dir_.filePath(name); }
    /// Writes a file (folders made as needed) and gives its path.
    QString write(const QString& name, const QByteArray& content) const;
    /// Saves a picture as PNG and gives its path.
    QString writeImage(const QString& name, const QImage& image) const;

private:
    QTemporaryDir dir_;
};

/// Saves what the widget draws as <name>.png into the folder that VANVIEW_SCREENSHOT_DIR names, when it
/// names one, so that the screens can be looked at.
void screenshot(QWidget& widget, const QString& name);
/// The same for a picture that a test composed (several windows as the screen shows them).
void screenshot(const QImage& picture, const QString& name);
/// The same for the screen as a user sees it: the window `below` with the window `above` over it, each at its
/// place on the screen of `below`.
void screenshotAbove(QWidget& below, QWidget& above, const QString& name);

/// Loads the shipped catalogues of the user interface (vanview2/translations) and makes German the
/// language; false when the catalogues do not load.
bool speakGerman();

/// A picture of one colour.
QImage solid(int width, int height, const QColor& colour);
/// The bytes of a file; empty when it cannot be read.
QByteArray contentOf(const QString& path);
/// The polygon through the points, in their order.
inline QPolygonF polyline(std::initializer_list<QPointF> points) { return QPolygonF(QVector<QPointF>(points)); }

/// The ids of the unit types that the unit.xml files below a folder declare, sorted: what a start-up on the
/// shipped data folder must list, however many types later plug-ins add to it.
QStringList declaredUnitTypes(const QString& folder);

/// Collects what Qt's debug and warning output says while it exists (one text per message).
class MessageCapture {
public:
    MessageCapture();
    ~MessageCapture();
    MessageCapture(const MessageCapture&) = delete;
    MessageCapture& operator=(const MessageCapture&) = delete;

    const QStringList& messages() const { return messages_; }
    bool contains(const QString& message) const { return messages_.contains(message); }
    void clear() { messages_.clear(); }
    /// Records one message (the message handler calls it).
    void add(const QString& message) { messages_.append(message); }

private:
    QStringList messages_;
};

} // namespace editor_test
