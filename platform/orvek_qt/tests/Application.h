#pragma once

#include <QApplication>
#include <QString>

#include <ostream>

namespace orvek_qt_test {

/// The one application of the test program, made on first use (offscreen, as CTest runs it).
inline QApplication& application() {
    static int argc = 1;
    static char name[] = "orvek_qt_test";
    static char* argv[] = {name, nullptr};
    static QApplication app(argc, argv);
    return app;
}

} // namespace orvek_qt_test

/// Lets GoogleTest print texts in its messages.
inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }
